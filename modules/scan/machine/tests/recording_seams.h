// Recording doubles of the seams through which the scan actions reach the
// control's views, option page, wait window and error box. Each call goes
// into a log as text ("SetLinePosAll(70000)"); the answers are fields the
// test sets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan_seam_error_box.h"
#include "scan_seam_option_page.h"
#include "scan_seam_view_set.h"
#include "scan_seam_wait_window.h"

namespace scan_machine_test {

using SeamLog = std::vector<std::string>;

inline std::string CallText(const std::string& name, std::initializer_list<long long> args = {}) {
  std::string text = name + "(";
  const char* separator = "";
  for (long long a : args) {
    text += separator + std::to_string(a);
    separator = ", ";
  }
  return text + ")";
}

// The preview shows the paper from line `top` on: a window point (x, y) is
// the paper point (x, top + y).
class RecordingViewSet : public CScanViewSetSeam {
 public:
  SeamLog log;
  RECT clientRect{0, 0, 400, 300};
  int top = 0;
  int paperWidth = 1000;
  int paperLength = 0;
  int paperLineNo = 0;

  int SetCurrent(int index) override { return Log(CallText("SetCurrent", {index})); }
  int GetCurrentClientRect(RECT* rect) const override {
    *rect = clientRect;
    return 1;
  }
  int PointToPaperCurrent(int x, int y, int* px, int* py) override {
    *px = x;
    *py = top + y;
    return 1;
  }
  int GetCurrentPaperSize(int* width, int* length) const override {
    *width = paperWidth;
    *length = paperLength;
    return 1;
  }
  int GetCurrentPaperLineNo() override { return paperLineNo; }
  int MoveCurrentToTop() override { return Log("MoveCurrentToTop()"); }
  int SetPaperWidthAll(int width) override { return Log(CallText("SetPaperWidthAll", {width})); }
  int SetLinePosAll(int line) override { return Log(CallText("SetLinePosAll", {line})); }
  void MoveToTopAll() override { Log("MoveToTopAll()"); }
  int SetFrameMovableAll(int movable) override { return Log(CallText("SetFrameMovableAll", {movable})); }
  int EnableScrollBarsAll(int vertical, int horizontal) override {
    return Log(CallText("EnableScrollBarsAll", {vertical, horizontal}));
  }

 private:
  int Log(std::string text) {
    log.push_back(std::move(text));
    return 1;
  }
};

// An option page whose option set holds a scan window; SaveWindow keeps one
// copy, RestoreWindow writes it back, as the real page does.
class RecordingOptionPage : public CScanOptionPageSeam {
 public:
  SeamLog log;
  CXValue x, y, width, length;
  int lastApertureCard = -1;

  void ApplyToScanner() override { log.push_back("ApplyToScanner()"); }
  void GetWindow(CXValue* outX, CXValue* outY, CXValue* outWidth, CXValue* outLength) override {
    log.push_back("GetWindow()");
    if (outX) *outX = x;
    if (outY) *outY = y;
    if (outWidth) *outWidth = width;
    if (outLength) *outLength = length;
  }
  int SetWindow(const CXValue& newX, const CXValue& newY, const CXValue& newWidth, const CXValue& newLength,
                int apertureCard) override {
    log.push_back(CallText("SetWindow", {apertureCard}));
    x = newX;
    y = newY;
    width = newWidth;
    length = newLength;
    lastApertureCard = apertureCard;
    return 1;
  }
  void SaveWindow() override {
    log.push_back("SaveWindow()");
    if (saved_) return;
    saved_ = true;
    savedX_ = x;
    savedY_ = y;
    savedWidth_ = width;
    savedLength_ = length;
  }
  void RestoreWindow() override {
    log.push_back("RestoreWindow()");
    if (!saved_) return;
    x = savedX_;
    y = savedY_;
    width = savedWidth_;
    length = savedLength_;
    saved_ = false;
  }
  bool HasSavedWindow() const { return saved_; }

 private:
  bool saved_ = false;
  CXValue savedX_, savedY_, savedWidth_, savedLength_;
};

// Wait windows that log into one shared log, each under its serial number
// ("1: SetText(2113)"); `live` counts those made and not yet deleted.
struct WaitWindowRecord {
  SeamLog log;
  int made = 0;
  int live = 0;
  // A window that cannot be made (null from the factory) or created.
  bool failMaking = false;
  bool failCreating = false;
  CWnd* lastParent = nullptr;
};

class RecordingWaitWindow : public CScanWaitWindowSeam {
 public:
  RecordingWaitWindow(WaitWindowRecord& record, int serial) : record_(record), serial_(serial) { ++record_.live; }
  ~RecordingWaitWindow() override { --record_.live; }

  BOOL Create() override {
    Log("Create()");
    return record_.failCreating ? FALSE : TRUE;
  }
  void CenterOverParentOf(CWnd*) override { Log("CenterOverParentOf()"); }
  void SetText(UINT stringId) override { Log(CallText("SetText", {stringId})); }
  int OpenAnimation(UINT clipId) override {
    Log(CallText("OpenAnimation", {clipId}));
    return 1;
  }
  void ShowAnimation(int show) override { Log(CallText("ShowAnimation", {show})); }
  void Destroy() override { Log("Destroy()"); }

 private:
  void Log(const std::string& text) { record_.log.push_back(std::to_string(serial_) + ": " + text); }
  WaitWindowRecord& record_;
  int serial_;
};

inline ScanWaitWindowFactory RecordingWaitWindowFactory(WaitWindowRecord& record) {
  return [&record](CWnd* parent) -> std::unique_ptr<CScanWaitWindowSeam> {
    record.lastParent = parent;
    if (record.failMaking) return nullptr;
    return std::make_unique<RecordingWaitWindow>(record, ++record.made);
  };
}

// What the error boxes were given, one entry per box shown.
struct ErrorBoxShown {
  int kind = -1;
  int code = -1;
  std::string title;
};

struct ErrorBoxRecord {
  std::vector<ErrorBoxShown> shown;
  // Runs while a box is modal (as notifications arrive during a dialog).
  std::function<void()> whileModal;
};

class RecordingErrorBox : public CScanErrorBoxSeam {
 public:
  explicit RecordingErrorBox(ErrorBoxRecord& record) : record_(record) {}
  void SetErrorKind(int kind) override { box_.kind = kind; }
  void SetErrorCode(int code) override { box_.code = code; }
  void SetTitle(const CString& title) override { box_.title = static_cast<const char*>(title); }
  INT_PTR DoModal() override {
    record_.shown.push_back(box_);
    if (record_.whileModal) record_.whileModal();
    return IDOK;
  }

 private:
  ErrorBoxRecord& record_;
  ErrorBoxShown box_;
};

inline ScanErrorBoxFactory RecordingErrorBoxFactory(ErrorBoxRecord& record) {
  return [&record]() -> std::unique_ptr<CScanErrorBoxSeam> { return std::make_unique<RecordingErrorBox>(record); };
}

}  // namespace scan_machine_test
