// Aperture cards: the punched Hollerith code read from the card, shown in
// the value label and logged, and the paper size it gives.
#include <algorithm>
#include <array>
#include <cstring>

#include "pf/afxwin.h"
#include "plexor_interface.h"
#include "scan_ctrl.h"
#include "scan_ctrl_batch.h"
#include "scan_ctrl_resource.h"
#include "so_scan_panel.h"

namespace {

// ReadHollerithString writes the card's 80 characters and a terminating
// zero; the area is larger, and the text is taken only up to its end.
constexpr std::size_t kHollerithArea = 128;

}  // namespace

bool CScanCtrl::ReadHollerith(std::string& text) {
  text.clear();
  CSScannerInterface* scanner = CurrentScannerInterface();
  if (!scanner) return false;
  std::array<char, kHollerithArea> area{};
  if (scanner->ReadHollerithString(m_preferences.m_nApertureCardType, area.data()) != 0) return false;
  text.assign(area.data(), strnlen(area.data(), area.size()));
  return true;
}

void CScanCtrl::ShowCardCode() {
  if (!m_apertureCard) return;
  std::string code;
  ReadHollerith(code);
  SetValueLabel(code.c_str());
  if (m_pBatch && m_pBatch->IsActive() && m_pBatch->IsLogging() && m_preferences.m_nLogHollerithCodes) {
    m_pBatch->Log().SetEntry(kLogHollerithData, code.c_str());
  }
}

int CScanCtrl::SelectCardPaperSize() {
  // The settings page's answer of what to do without a size; 0 also when
  // no search ran.
  int handling = 0;
  if (m_apertureCard) {
    std::string code;
    if (ReadHollerith(code) && !code.empty() && m_pPanel && m_pPanel->SetHollerithPaper(code.c_str(), handling)) {
      return 0;
    }
  }
  CString text;
  text.LoadString(IDS_PANE_SIZE_UNKNOWN);
  SetPane(kPanePaper, static_cast<const char*>(text));
  if (GetBatchScan() && handling == 0) return 2;
  AfxMessageBox(IDS_PANE_SIZE_UNKNOWN, MB_OK | MB_ICONWARNING);
  return 1;
}
