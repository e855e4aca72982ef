/*
 * Opens a closed scanner and closes it again at the end of the scope; m_opened stays false for one
 * found open, so the destructor leaves it open.
 */
#include "scanner_opening.h"

#include "pf/afxwin.h"
#include "plexor_interface.h"
#include "setupkit_resource.h"

ScannerOpening::ScannerOpening(CSScannerInterface* scanner, Failure failure) : m_scanner(scanner) {
  if (!m_scanner) return;
  if (m_scanner->IsScannerOpened()) {
    m_usable = true;
    return;
  }
  if (m_scanner->OpenScanner() == 0) {
    m_opened = m_usable = true;
    return;
  }
  if (failure == Failure::kTell) AfxMessageBox(IDS_CANNOT_OPEN_SCANNER, MB_OK);
}

ScannerOpening::~ScannerOpening() {
  if (m_opened) m_scanner->CloseScanner();
}
