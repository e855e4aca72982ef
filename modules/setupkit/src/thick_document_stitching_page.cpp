/*
 * Moves the stitch mode and the camera offsets between the controls and the scanner. Reading and
 * writing each open the scanner for their own scope. The mode and offsets remembered from the last
 * read or write decide whether anything is sent. Enabling of the offset rows follows the check box
 * on update, read and click.
 */
#include "thick_document_stitching_page.h"

#include "plexor_interface.h"
#include "scanner_opening.h"
#include "setupkit_resource.h"

CScannerSetupPage2A::CScannerSetupPage2A() : CThickDocumentPage(IDD_THICK_DOCUMENT_PAGE_A) {}

bool CScannerSetupPage2A::AdjustChecked() const { return ::IsDlgButtonChecked(m_hWnd, IDC_THICK_ADJUST_CHECK) == BST_CHECKED; }

void CScannerSetupPage2A::UpdateControls() {
  CThickDocumentPage::UpdateControls();
  EnableOffsets(AdjustChecked());
}

void CScannerSetupPage2A::ReadFromScanner() {
  if (!m_pScanner) return;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  int mode = 0;
  if (m_pScanner->GetStitchMode(&mode) == 0) {
    m_nStitchMode = mode == 1 ? 1 : 0;
    CheckDlgButton(IDC_THICK_ADJUST_CHECK, m_nStitchMode ? BST_CHECKED : BST_UNCHECKED);
    EnableOffsets(m_nStitchMode != 0);
  }
  ReadOffsets();
}

void CScannerSetupPage2A::WriteToScanner() {
  if (!m_hWnd || !m_pScanner) return;
  const int checked = AdjustChecked() ? 1 : 0;
  const bool modeChanged = m_nStitchMode != checked;
  if (modeChanged) m_nStitchMode = checked;
  // Called before the test below, not inside it, so that edited offsets are remembered even when
  // the mode has changed too.
  const bool offsetsChanged = TakeChangedOffsets();
  if (!modeChanged && !offsetsChanged) return;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  m_pScanner->SetStitchMode(m_nStitchMode);
  m_pScanner->SetExtendedStitchOffsets(m_offsets[0], m_offsets[1], m_offsets[2]);
  m_pScanner->AdjustStitching();
}

BOOL CScannerSetupPage2A::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_THICK_ADJUST_CHECK && HIWORD(wParam) == BN_CLICKED) {
    EnableOffsets(AdjustChecked());
    return TRUE;
  }
  return CThickDocumentPage::OnCommand(wParam, lParam);
}
