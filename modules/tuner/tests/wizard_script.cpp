/*
 * Drives a modal wizard from inside its own message loop. Play gives DriveModal a callback that
 * runs one turn at a time; a turn reads the controls' texts and enabled states, then posts the
 * input whose effect the following turn checks. Input is posted, not sent, so the turn returns
 * before the wizard handles it. LineRecorder subclasses the line controls, and its static window
 * procedure finds the recorder through one file-level pointer.
 */
#include "wizard_script.h"

#include "calib_msg.h"
#include "control_test_support.h"
#include "tuner_resource.h"
#include "window_picture.h"

namespace wizard_test {

namespace {

std::string Text(HWND window) {
  // Keeps at most 1023 characters; a missing control reads as an empty string, the same as a blank
  // line.
  char text[1024] = {};
  if (window) ::GetWindowTextA(window, text, sizeof text);
  return text;
}

bool Enabled(HWND wizard, int id) { return ::IsWindowEnabled(::GetDlgItem(wizard, id)) != FALSE; }

}  // namespace

std::string Msg(int code) {
  std::string text;
  EXPECT_TRUE(CCalibMsg::ModuleString(code, &text)) << code;
  return text;
}

Look Read(HWND wizard) {
  Look look;
  look.group = Text(::GetDlgItem(wizard, IDC_STEP_GROUP));
  look.info1 = Text(::GetDlgItem(wizard, IDC_INFO_LINE1));
  look.info2 = Text(::GetDlgItem(wizard, IDC_INFO_LINE2));
  look.status = Text(::GetDlgItem(wizard, IDC_STATUS_LINE));
  look.action = Text(::GetDlgItem(wizard, IDC_ACTION_LINE));
  look.nextCaption = Text(::GetDlgItem(wizard, IDC_NEXT));
  look.retry = Enabled(wizard, IDC_RETRY);
  look.next = Enabled(wizard, IDC_NEXT);
  look.cancel = Enabled(wizard, IDCANCEL);
  return look;
}

void Press(HWND wizard, int id) {
  ::PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(wizard, id)));
}

void PressEscape(HWND wizard) {
  // Without a focused window in this thread the key goes to the wizard itself.
  HWND focus = ::GetFocus();
  ::PostMessageA(focus ? focus : wizard, WM_KEYDOWN, VK_ESCAPE, 0);
}

void PressCloseBox(HWND wizard) { ::PostMessageA(wizard, WM_SYSCOMMAND, SC_CLOSE, 0); }

void Picture(HWND wizard, const std::string& name) {
  const std::string file = "tuner-" + name + ".png";
  const WindowPictureFacts facts = SaveWindowPicture(wizard, file.c_str());
  EXPECT_TRUE(facts.taken && facts.saved) << file;
}

namespace {
LineRecorder* g_recorder = nullptr;
}  // namespace

LineRecorder::LineRecorder(HWND wizard) {
  EXPECT_EQ(g_recorder, nullptr) << "one line recorder at a time";
  g_recorder = this;
  for (int id : {IDC_INFO_LINE1, IDC_INFO_LINE2, IDC_STATUS_LINE, IDC_ACTION_LINE}) {
    HWND window = ::GetDlgItem(wizard, id);
    if (!window) continue;
    // The entry goes in first because the swap returns the old procedure into it. Growth of the
    // vector may move entries, so Proc searches by window and holds no pointer.
    lines_.push_back({window, id, nullptr, {}});
    lines_.back().previous =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
}

LineRecorder::~LineRecorder() {
  for (const Line& line : lines_) {
    if (::IsWindow(line.window)) ::SetWindowLongPtrA(line.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(line.previous));
  }
  g_recorder = nullptr;
}

std::vector<std::string> LineRecorder::TextsOf(int id) const {
  for (const Line& line : lines_)
    if (line.id == id) return line.texts;
  return {};
}

LRESULT CALLBACK LineRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_recorder) {
    for (Line& line : g_recorder->lines_) {
      if (line.window != window) continue;
      // Noted before the control sees it, so a text equal to the current one is recorded too.
      if (message == WM_SETTEXT) line.texts.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
      return ::CallWindowProcA(line.previous, window, message, wParam, lParam);
    }
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void Play(const char* what, const std::vector<Turn>& turns, const std::function<void()>& open) {
  size_t next = 0;
  // A picture handles the queued messages, the loop's ticks among them: a
  // tick that comes while a turn runs waits for the next one.
  bool inTurn = false;
  const bool done = control_test::DriveModal(
      what,
      [&](HWND wizard) {
        if (next >= turns.size()) return true;
        if (inTurn) return false;
        inTurn = true;
        turns[next++](wizard);
        inTurn = false;
        // With 3 turns the ticks return false, false, true; true reports the script as played to
        // the end.
        return next >= turns.size();
      },
      open);
  EXPECT_TRUE(done) << what << ": " << next << " of " << turns.size() << " turns ran";
}

}  // namespace wizard_test
