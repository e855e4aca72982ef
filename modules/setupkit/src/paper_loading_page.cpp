/*
 * Moves the load method and its delay between two radio buttons, an edit and the scanner.
 * ReadFromScanner fills m_nRadio and m_nDelay, keeps a copy in m_nReadRadio and m_nReadDelay and
 * shows them through the data exchange; WriteToScanner collects the controls again and calls the
 * scanner only if either differs from its copy. HasPaperLoading guards both directions, so a null
 * scanner or one of another type is not opened.
 */
#include "paper_loading_page.h"

#include "pf/afxcmn.h"
#include "plexor_interface.h"
#include "scanner_opening.h"
#include "setupkit_resource.h"

CScannerSetupPage0::CScannerSetupPage0() : CScannerSetupPageBase(IDD_PAPER_LOADING_PAGE) {}

void CScannerSetupPage0::DoDataExchange(CDataExchange* dx) {
  CScannerSetupPageBase::DoDataExchange(dx);
  DDX_Text(dx, IDC_LOAD_DELAY_EDIT, m_nDelay);
  DDV_MinMaxInt(dx, m_nDelay, 0, kLongestDelay);
  DDX_Radio(dx, IDC_MANUAL_LOAD_RADIO, m_nRadio);
}

bool CScannerSetupPage0::HasPaperLoading() const { return m_pScanner && m_pScanner->GetAttribute(naType) == 0; }

void CScannerSetupPage0::EnableDelay(bool enable) {
  EnableControls({IDC_LOAD_DELAY_LABEL, IDC_LOAD_DELAY_EDIT, IDC_LOAD_DELAY_SPIN}, enable);
}

void CScannerSetupPage0::UpdateControls() {
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_LOAD_DELAY_SPIN))) spin->SetRange(0, kLongestDelay);
  EnableControls({IDC_MANUAL_LOAD_RADIO, IDC_AUTOMATIC_LOAD_RADIO, IDC_LOAD_DELAY_LABEL, IDC_LOAD_DELAY_EDIT,
                  IDC_LOAD_DELAY_SPIN},
                 HasPaperLoading());
}

void CScannerSetupPage0::ReadFromScanner() {
  if (!HasPaperLoading()) return;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  // A failed read shows the defaults, no button and the default delay, not
  // what another scanner had.
  int method = kNoLoadMethod;
  int delay = kDefaultDelay;
  if (m_pScanner->GetPaperLoadMethod(&method, &delay) != 0) {
    method = kNoLoadMethod;
    delay = kDefaultDelay;
  }
  m_nDelay = delay;
  // The scanner's 2 for automatic becomes button index 1, while 0 (manual) and -1 (no button) pass
  // through unchanged.
  m_nRadio = method == kAutomaticLoad ? 1 : method;
  m_nReadRadio = m_nRadio;
  m_nReadDelay = m_nDelay;
  UpdateData(FALSE);
  EnableDelay(method == kAutomaticLoad);
}

void CScannerSetupPage0::WriteToScanner() {
  if (!HasPaperLoading() || !m_hWnd) return;
  // Fails when the delay is not a number from 0 to 100; nothing is then sent.
  if (!UpdateData(TRUE)) return;
  if (m_nRadio == m_nReadRadio && m_nDelay == m_nReadDelay) return;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  // The copies move on only once the scanner accepts, so a refused change still counts as changed
  // at the next write.
  if (m_pScanner->SetPaperLoadMethod(m_nRadio != 0 ? kAutomaticLoad : kManualLoad, m_nDelay) == 0) {
    m_nReadRadio = m_nRadio;
    m_nReadDelay = m_nDelay;
  }
}

BOOL CScannerSetupPage0::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == IDC_AUTOMATIC_LOAD_RADIO || id == IDC_MANUAL_LOAD_RADIO) {
      EnableDelay(id == IDC_AUTOMATIC_LOAD_RADIO);
      return TRUE;
    }
  }
  return CScannerSetupPageBase::OnCommand(wParam, lParam);
}
