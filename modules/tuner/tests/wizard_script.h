// Plays the operator of the calibration wizard inside its modal loop: a
// list of turns, each looking at the wizard as it stands and pressing a
// button (or a key) for the next. Every look can be saved as a picture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pf/afxctl.h"

namespace wizard_test {

// Counts every event that reaches it.
class CountingSink : public PfDispatchBase {
 public:
  int events = 0;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    ++events;
    return S_OK;
  }
};

// What the operator sees: the four lines, the buttons and Next's caption.
struct Look {
  std::string group, info1, info2, status, action, nextCaption;
  bool retry = false, next = false, cancel = false;
};
Look Read(HWND wizard);

// The text of message `code` in the module's string table.
std::string Msg(int code);

// Presses a button of the wizard (posted, as a click is).
void Press(HWND wizard, int id);
// Escape on the focused control, as the keyboard sends it.
void PressEscape(HWND wizard);
// The close box of the caption.
void PressCloseBox(HWND wizard);

// Saves a picture of the wizard as "tuner-<name>.png" and expects it saved.
void Picture(HWND wizard, const std::string& name);

// Records every text that the wizard's four lines are given from the
// moment it is made (their window procedures subclassed), so that a test
// sees the texts of a body after which the wizard closes. One at a time;
// it outlives the wizard.
class LineRecorder {
 public:
  explicit LineRecorder(HWND wizard);
  ~LineRecorder();
  LineRecorder(const LineRecorder&) = delete;
  LineRecorder& operator=(const LineRecorder&) = delete;
  // The texts line `id` was given, in order.
  std::vector<std::string> TextsOf(int id) const;

 private:
  static LRESULT CALLBACK Proc(HWND line, UINT message, WPARAM wParam, LPARAM lParam);
  struct Line {
    HWND window;
    int id;
    WNDPROC previous;
    std::vector<std::string> texts;
  };
  std::vector<Line> lines_;
};

// One turn: looks at the wizard and acts; the last turn's action must end
// the dialog.
using Turn = std::function<void(HWND wizard)>;

// Runs `open` (which enters the wizard's modal loop) and plays `turns` in
// it, one per tick of the loop; fails the test naming `what` when the
// turns did not all run.
void Play(const char* what, const std::vector<Turn>& turns, const std::function<void()>& open);

}  // namespace wizard_test
