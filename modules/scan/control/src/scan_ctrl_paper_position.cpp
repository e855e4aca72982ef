// Where the current scanner takes its paper. The control keeps the
// operator's choice (the preference "Paper position" at the start and after
// a confirmed preferences sheet, the Paper menu's tick between); a scanner
// that leaves the choice takes the paper there, any other where it fixes
// it. The scanner and the Paper menu's check mark always get the same.
#include "paper_format_list.h"
#include "paper_position.h"
#include "plexor_interface.h"
#include "scan_ctrl.h"
#include "so_scan_panel.h"

int CScanCtrl::PaperCentring() const {
  const int preferred = m_paperCentred ? kPaperCentre : kPaperSide;
  return LoadedPaperPosition(PaperPositionModeOf(CurrentScannerInterface()), preferred) == kPaperCentre ? 1 : 0;
}

void CScanCtrl::GivePaperCentring(int centred) {
  if (CSScannerInterface* scanner = CurrentScannerInterface()) scanner->SetPaperLoadCentered(centred);
  if (m_pPanel) m_pPanel->CheckPaperCentreLoad(centred);
}

void CScanCtrl::GiveAutomaticPaperCentring() {
  // The paper's edges are found on the glass and place the window there;
  // only an aperture-card scanner centres every card.
  GivePaperCentring(GetCurrentScannerType() == kApertureCardScanner ? 1 : 0);
}

void CScanCtrl::TakePreferredPaperPosition() {
  m_paperCentred = m_preferences.m_nPaperPosition != kPaperSide ? 1 : 0;
  GivePaperCentring(PaperCentring());
}

int CScanCtrl::SetPaperLoadCentered(int centered) {
  m_paperCentred = centered ? 1 : 0;
  GivePaperCentring(PaperCentring());
  return 1;
}
