// The page a tone dialog belongs to, for the dialogs' tests: a top-level
// window that records each report its dialog's Apply sends (the dialog in
// lParam, wParam beside it) and calls `onReport` while the dialog reports.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pf/afxwin.h"

namespace tone_dialog_test {

class ReportRecorder : public CWnd {
 public:
  // Records the messages `report`.
  explicit ReportRecorder(UINT report) : report_(report) {
    CreateEx(0, AfxRegisterWndClass(0), "Scan page", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr);
  }
  ~ReportRecorder() override {
    if (m_hWnd) DestroyWindow();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == report_) {
      applied.push_back(lParam);
      wParams.push_back(wParam);
      if (onReport) onReport(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // The dialog a report's lParam names.
  template <typename Dialog>
  static Dialog* Sender(LPARAM lParam) {
    return reinterpret_cast<Dialog*>(static_cast<std::intptr_t>(lParam));
  }

  std::vector<LPARAM> applied;
  std::vector<WPARAM> wParams;
  std::function<void(LPARAM)> onReport;

 private:
  UINT report_;
};

}  // namespace tone_dialog_test
