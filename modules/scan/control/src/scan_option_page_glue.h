// The scan actions' side of the option set: each call goes to the scan
// panel's current option page (nothing without one).
#pragma once

#include "scan_seam_option_page.h"
#include "so_page_basic.h"
#include "so_scan_panel.h"

// Passes the scan actions' option calls on to whichever page the panel shows at that moment. The
// page is looked up anew in each call and not kept, so a change of page takes effect with the next
// call.
class CScanOptionPageGlue : public CScanOptionPageSeam {
 public:
  explicit CScanOptionPageGlue(CSOScanPanel& panel) : m_panel(panel) {}
  void ApplyToScanner() override {
    if (CSOPageBasic* page = m_panel.GetCurrentOptionPage()) page->ApplyToScanner();
  }
  void GetWindow(CXValue* x, CXValue* y, CXValue* width, CXValue* length) override {
    // Without a page the four values stay as the caller set them.
    if (CSOPageBasic* page = m_panel.GetCurrentOptionPage()) page->GetWindow(x, y, width, length);
  }
  int SetWindow(const CXValue& x, const CXValue& y, const CXValue& width, const CXValue& length,
                int apertureCard) override {
    CSOPageBasic* page = m_panel.GetCurrentOptionPage();
    // Here 0 can also mean that there was no page.
    return page ? page->SetWindow(x, y, width, length, apertureCard) : 0;
  }
  void SaveWindow() override {
    if (CSOPageBasic* page = m_panel.GetCurrentOptionPage()) page->SaveWindow();
  }
  void RestoreWindow() override {
    if (CSOPageBasic* page = m_panel.GetCurrentOptionPage()) page->RestoreWindow();
  }

 private:
  // Not owned: the panel must outlive this object.
  CSOScanPanel& m_panel;
};
