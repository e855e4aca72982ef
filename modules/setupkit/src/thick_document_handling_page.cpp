#include "thick_document_handling_page.h"

#include "plexor_interface.h"
#include "scanner_opening.h"
#include "setupkit_resource.h"

namespace {

// The paper handling method for thick documents.
constexpr int kThickDocuments = 1;

}  // namespace

CScannerSetupPage2B::CScannerSetupPage2B() : CThickDocumentPage(IDD_THICK_DOCUMENT_PAGE_B) {}

void CScannerSetupPage2B::ReadFromScanner() {
  if (!m_pScanner) return;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  int method = 0;
  if (m_pScanner->GetPaperHandlingMethod(&method) == 0) {
    m_nMethod = method;
    CheckDlgButton(IDC_USE_THICK_CHECK, method == kThickDocuments ? BST_CHECKED : BST_UNCHECKED);
  }
  ReadOffsets();
}

void CScannerSetupPage2B::WriteToScanner() {
  if (!m_hWnd || !m_pScanner) return;
  const int checked = ::IsDlgButtonChecked(m_hWnd, IDC_USE_THICK_CHECK) == BST_CHECKED ? kThickDocuments : 0;
  const bool offsetsChanged = TakeChangedOffsets();
  // The method read stays the one compared with: once the box differs from
  // it, every OK writes again.
  if (!offsetsChanged && m_nMethod == checked) return;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  m_pScanner->SetPaperHandlingMethod(checked);
  m_pScanner->SetExtendedStitchOffsets(m_offsets[0], m_offsets[1], m_offsets[2]);
}
