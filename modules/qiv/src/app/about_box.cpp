/*
 * Shows the About dialog with the application's product name and version and, when the main frame
 * has a scan view, an adapter that answers the dialog's scanner questions from it.
 */
#include "app/about_box.h"

#include "app/qiv_app.h"
#include "dialogs/about_dialog.h"
#include "dialogs/scanner_info_source.h"
#include "frame/main_frame.h"
#include "views/ocx_scan.h"

namespace qiv {

namespace {

// The scan view's answers about the current scanner, as the About box asks.
class ScanViewInfo : public ScannerInfoSource {
 public:
  explicit ScanViewInfo(COcxScan* scan) : m_scan(scan) {}
  CString InfoText(const char* name) override { return m_scan->GetScannerInfoText(name); }
  int InfoNumber(const char* name) override { return m_scan->GetScannerNumber(name); }
  bool IsApertureCardScanner() override {
    const int type = m_scan->GetScannerNumber("Info Scanner Type");
    int apertureCard = 0;
    m_scan->TranslateScanMethod("Info Scanner Type ACS", &apertureCard);
    // Without the zero test, type 0 would match an apertureCard that the translation left at 0.
    return type != 0 && type == apertureCard;
  }

 private:
  COcxScan* m_scan;
};

}  // namespace

void ShowAboutBox() {
  CQivApp* app = QivApp();
  if (!app) return;
  CMainFrame* frame = QivMainFrame();
  COcxScan* scan = frame ? frame->ScanView() : nullptr;
  // The adapter's methods do not check their view, so without one the dialog gets null instead.
  ScanViewInfo info(scan);
  CAboutDlg dialog(app->ProductName().c_str(), app->VersionText().c_str(), scan ? &info : nullptr, frame);
  dialog.DoModal();
}

}  // namespace qiv
