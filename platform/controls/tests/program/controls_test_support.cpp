// Helpers of the controls' tests.
#include "controls_test_support.h"

#include "pf/ui_qt.h"

// Posts input to controls and records what they send back, for dialogs and for plain parent
// windows. PressKey and TypeText post to the focus window and then call Pump, so the input has
// been handled when they return. Both window procedures find their record through a pointer stored
// in the window from its creation parameter, so the record must outlive the window. ParentTest
// gives each test one such parent.
void Pump(HWND dialog) {
  // Handling a message may destroy the dialog, so IsWindow is asked again for each one before
  // IsDialogMessageA gets the handle.
  PumpMessages([dialog](MSG* msg) { return dialog && IsWindow(dialog) && IsDialogMessageA(dialog, msg); });
}

void PressKey(int virtualKey, HWND dialog, bool shift, bool control, bool alt) {
  HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr) << "no focus window";
  const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
  if (shift) PfPostInputMessage(focus, WM_KEYDOWN, VK_SHIFT, 1);
  if (control) PfPostInputMessage(focus, WM_KEYDOWN, VK_CONTROL, 1);
  const LPARAM altBit = alt ? (1 << 29) : 0;
  PfPostInputMessage(focus, down, static_cast<WPARAM>(virtualKey), 1 | altBit);
  Pump(dialog);
  // The key down may have moved the focus, as Tab does, so the key up goes to the new focus
  // window, or to the old one if none has it.
  focus = GetFocus() ? GetFocus() : focus;
  // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
  PfPostInputMessage(focus, up, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001u) | altBit);
  if (control) PfPostInputMessage(focus, WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
  if (shift) PfPostInputMessage(focus, WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001u));
  Pump(dialog);
}

void TypeText(const std::string& text, HWND dialog) {
  HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr) << "no focus window";
  for (const char c : text) {
    // Without the unsigned cast a byte such as 0xC3 could be sign-extended into a huge WPARAM
    // instead of 195.
    PfPostInputMessage(focus, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  Pump(dialog);
}

RECT ChildRect(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* record = reinterpret_cast<DialogRecord*>(lParam);
    return record && record->onInit ? record->onInit(dialog) : TRUE;
  }
  auto* record = reinterpret_cast<DialogRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages such as WM_SETFONT come before WM_INITDIALOG, when no record is stored yet.
  if (!record) return FALSE;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    record->commands.emplace_back(id, code);
    if (record->onCommand) record->onCommand(dialog, id, code);
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    record->notifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    // For WM_NOTIFY the procedure's return value only says that the message was handled; the
    // sender gets its answer from DWLP_MSGRESULT.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, record->notifyAnswer);
    return TRUE;
  }
  return FALSE;
}

namespace {

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<ParentRecord*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    record = static_cast<ParentRecord*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  }
  // Messages sent before WM_NCCREATE have no record yet. WM_NCCREATE itself goes on to the default
  // case, whose result lets the creation continue.
  if (!record) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_NOTIFY: {
      // The code is copied now because the NMHDR belongs to the sender and may be gone when a test
      // reads the record.
      ParentRecord::Message m{message, wParam, lParam,
                              message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code : 0u};
      record->messages.push_back(m);
      if (record->onMessage) record->onMessage(m);
      return message == WM_NOTIFY ? record->notifyAnswer : 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (record->ctlBrush) {
        SetTextColor(reinterpret_cast<HDC>(wParam), record->ctlText);
        SetBkColor(reinterpret_cast<HDC>(wParam), record->ctlBack);
        return reinterpret_cast<LRESULT>(record->ctlBrush);
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

std::vector<int> ParentRecord::CommandCodes(int id) const {
  std::vector<int> codes;
  for (const Message& m : messages) {
    if (m.message == WM_COMMAND && LOWORD(m.wParam) == id) codes.push_back(HIWORD(m.wParam));
  }
  return codes;
}

std::vector<UINT> ParentRecord::NotifyCodes() const {
  std::vector<UINT> codes;
  for (const Message& m : messages) {
    if (m.message == WM_NOTIFY) codes.push_back(m.notifyCode);
  }
  return codes;
}

std::vector<std::pair<int, int>> ParentRecord::Scrolls(UINT message) const {
  std::vector<std::pair<int, int>> scrolls;
  for (const Message& m : messages) {
    // The position is a signed 16-bit value: -5 arrives as 65531, and the cast to SHORT restores
    // it.
    if (m.message == message) scrolls.emplace_back(LOWORD(m.wParam), static_cast<SHORT>(HIWORD(m.wParam)));
  }
  return scrolls;
}

HWND MakeParent(ParentRecord* record, int width, int height) {
  // The static initialiser registers the class once per process, since a second registration under
  // the same name would fail.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = "PfControlsTestParent";
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "PfControlsTestParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, width, height, nullptr,
                         nullptr, nullptr, record);
}

HWND MakeControl(const char* className, DWORD style, HWND parent, int id, int x, int y, int width, int height,
                 const char* text) {
  return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

void ParentTest::SetUp() {
  parent_ = MakeParent(&record_);
  ASSERT_NE(parent_, nullptr);
}

void ParentTest::TearDown() {
  // Destroys the child controls too; the pump then handles what is left in the queue while record_
  // still exists.
  DestroyWindow(parent_);
  Pump();
}

HWND ParentTest::Make(const char* className, DWORD style, int id, const char* text, int width, int height) {
  HWND control = MakeControl(className, style, parent_, id, 10, 10, width, height, text);
  EXPECT_NE(control, nullptr);
  return control;
}
