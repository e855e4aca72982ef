// Input state: focus, activation, capture, key states, hooks, the cursor and
// the translation of Qt's keys into virtual keys.
#include <array>
#include <atomic>
#include <deque>

#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD threadId;  // 0: every thread
};

struct InputState {
  std::vector<Hook> hooks;  // newest first (registry lock)
  // Handles go up in steps of 2 (0x4000, 0x4002, ...) and are not taken back on unhooking, so a
  // stale handle does not match a newer hook.
  std::uintptr_t nextHook = 0x4000;
  HWND capture = nullptr;  // registry lock
  HWND foreground = nullptr;
  std::atomic<int> cursorX{0};
  std::atomic<int> cursorY{0};
  HCURSOR cursor = nullptr;
  // The keys as they are at this moment, for all threads together. The elements are atomic because
  // they are read and written without the registry lock; each queue's keyState is a separate
  // record that follows the messages retrieved.
  std::array<std::atomic<bool>, 256> async{};
  std::mutex textMutex;
  std::deque<std::pair<LPARAM, std::string>> texts;
  // Starts above zero because an extra-info value of zero means that a key has no text.
  LPARAM nextText = 0x50460000;
  PfIconResourceLoader loader = nullptr;
  std::map<std::uintptr_t, HCURSOR> standardCursors;
  std::map<std::uintptr_t, HICON> standardIcons;
};

InputState& State() {
  // Never destroyed, so threads that run until the very end of the process can still use it.
  static auto* state = new InputState;
  return *state;
}

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }
bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

// The first hook of a type that applies to the calling thread, after
// `after` when given.
std::optional<Hook> NextHook(int type, HHOOK after) {
  // Returns a copy, so that callers run the hook procedure after the lock is released and the
  // procedure may itself add or remove hooks.
  Lock lock(Registry().mutex);
  const DWORD thread = GetCurrentThreadId();
  // With `after` given, hooks are skipped up to and including that one. If it is no longer in the
  // list, nothing is found.
  bool passed = after == nullptr;
  for (const Hook& h : State().hooks) {
    if (!passed) {
      passed = h.handle == after;
      continue;
    }
    if (h.type == type && (h.threadId == 0 || h.threadId == thread)) return h;
  }
  return std::nullopt;
}

}  // namespace

// Runs as messages are retrieved, not as keys are pressed, so GetKeyState answers for the message
// being handled even when later input is already waiting.
void UpdateKeyStateOnRetrieve(ThreadQueue& q, const MSG& msg) {
  BYTE* ks = q.keyState;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      BYTE& s = ks[msg.wParam & 0xFF];
      // Bit 0 flips only when the key was up, so auto-repeat leaves it alone. Caps Lock goes 0x00,
      // pressed 0x81, released 0x01, pressed 0x80, released 0x00.
      if (!(s & 0x80)) s ^= 0x01;
      s |= 0x80;
      if ((msg.wParam & 0xFF) == VK_MENU || msg.message == WM_SYSKEYDOWN) {
        if (msg.lParam & (1 << 29)) ks[VK_MENU] |= 0x80;
      }
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: ks[msg.wParam & 0xFF] &= static_cast<BYTE>(~0x80); break;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message instead of a button-down, so it
    // has to set the key as well.
    case WM_LBUTTONDBLCLK: ks[VK_LBUTTON] |= 0x80; break;
    case WM_LBUTTONUP: ks[VK_LBUTTON] &= static_cast<BYTE>(~0x80); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: ks[VK_RBUTTON] |= 0x80; break;
    case WM_RBUTTONUP: ks[VK_RBUTTON] &= static_cast<BYTE>(~0x80); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: ks[VK_MBUTTON] |= 0x80; break;
    case WM_MBUTTONUP: ks[VK_MBUTTON] &= static_cast<BYTE>(~0x80); break;
    default: break;
  }
}

void SetAsyncKey(int vk, bool down) {
  if (vk > 0 && vk < 256) State().async[static_cast<std::size_t>(vk)] = down;
}

// Only the newest matching hook is called; older ones run when it passes the call on through
// CallNextHookEx. The result is true when the message is to be dropped.
bool RunInputHooks(const MSG& msg, bool remove, LPARAM extraInfo) {
  const int type = IsMouseMessage(msg.message) ? WH_MOUSE : IsKeyMessage(msg.message) ? WH_KEYBOARD : 0;
  if (!type) return false;
  auto hook = NextHook(type, nullptr);
  if (!hook) return false;
  const int code = remove ? HC_ACTION : HC_NOREMOVE;
  LRESULT result;
  if (type == WH_MOUSE) {
    // This structure lives on the stack, so a hook may use the pointer only during the call.
    MOUSEHOOKSTRUCT info{msg.pt, msg.hwnd, static_cast<UINT>(HTCLIENT), static_cast<ULONG_PTR>(extraInfo)};
    result = hook->proc(code, msg.message, reinterpret_cast<LPARAM>(&info));
  } else {
    result = hook->proc(code, msg.wParam, msg.lParam);
  }
  // A message that is only being looked at stays in the queue, whatever the hook answers.
  return remove && result != 0;
}

void RunGetMessageHooks(MSG* msg, bool remove) {
  auto hook = NextHook(WH_GETMESSAGE, nullptr);
  // The hook gets the caller's own message and may change it in place; its return value is not
  // used.
  if (hook) hook->proc(HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(msg));
}

void ForgetWindowInput(HWND hwnd) {
  Lock lock(Registry().mutex);
  InputState& s = State();
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.foreground == hwnd) s.foreground = nullptr;
  // Focus and activation belong to a thread's queue, and only the calling thread's is cleared
  // here. To forget a window's focus, the call must come from the window's own thread.
  ThreadQueue& q = CurrentQueue();
  if (q.focus == hwnd) q.focus = nullptr;
  if (q.active == hwnd) q.active = nullptr;
}

HWND GlobalCapture() {
  Lock lock(Registry().mutex);
  // Unlike GetCapture, this gives the capturing window whichever thread owns it. A handle whose
  // window is gone counts as no capture.
  return FindLocked(State().capture) ? State().capture : nullptr;
}

void SetCursorPosInternal(QPoint screen) {
  State().cursorX = screen.x();
  State().cursorY = screen.y();
}

QPoint CursorPos() { return QPoint(State().cursorX, State().cursorY); }

HWND FocusOfThread(DWORD threadId) {
  auto q = QueueOfThread(threadId);
  if (!q) return nullptr;
  Lock lock(Registry().mutex);
  return FindLocked(q->focus) ? q->focus : nullptr;
}

HWND ActiveOfThread(DWORD threadId) {
  auto q = QueueOfThread(threadId);
  if (!q) return nullptr;
  Lock lock(Registry().mutex);
  return FindLocked(q->active) ? q->active : nullptr;
}

void SendSetCursor(const MSG& msg) {
  {
    Lock lock(Registry().mutex);
    // While a window holds the capture it is not asked for a cursor, so the shape stays put during
    // a drag.
    if (State().capture) return;
  }
  if (!msg.hwnd) return;
  SendMessageA(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELONG(HTCLIENT, msg.message));
}

std::string KeyText(LPARAM extraInfo) {
  if (!extraInfo) return std::string();
  InputState& s = State();
  std::lock_guard<std::mutex> guard(s.textMutex);
  for (const auto& [id, text] : s.texts) {
    if (id == extraInfo) return text;
  }
  return std::string();
}

// A message has no room for the typed text, so the text is kept here and the returned id travels
// as the message's extra info; KeyText turns it back.
LPARAM RememberKeyText(const std::string& text) {
  InputState& s = State();
  std::lock_guard<std::mutex> guard(s.textMutex);
  const LPARAM id = s.nextText++;
  s.texts.emplace_back(id, text);
  // Only the latest 512 texts are kept. The id of an older one gives an empty string, as an
  // unknown id does.
  if (s.texts.size() > 512) s.texts.pop_front();
  return id;
}

int VirtualKeyFromQt(int key, bool keypad) {
  // Keypad keys come first because Qt uses the same code for both: '+' on the keypad is VK_ADD, on
  // the main block VK_OEM_PLUS. Keypad keys not listed here, such as Home, fall through to the
  // common table.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      case Qt::Key_Enter: return VK_RETURN;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Qt reports the character typed, while a virtual key names the key. These shifted symbols go
    // back to their digit keys as on a US keyboard: '!' is '1' and '(' is '9'.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    // Zero means that there is no virtual key for this Qt key.
    default: return 0;
  }
}

}  // namespace pf_ui

using namespace pf_ui;

// ---------------------------------------------------------------------------
// Focus, activation and capture

HWND SetFocus(HWND window) {
  ThreadQueue& q = CurrentQueue();
  if (window) {
    auto w = Find(window);
    if (!w) return nullptr;
    // A thread can give the focus only to its own windows.
    if (w->threadId != q.threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    HWND top = GetAncestor(window, GA_ROOT);
    HWND active;
    {
      Lock lock(Registry().mutex);
      active = q.active;
    }
    // Activation comes first. It sends messages whose handlers may destroy the window, hence the
    // check on the next line.
    if (top && top != active) SetActiveWindow(top);
    if (!IsWindow(window)) return nullptr;
  }
  HWND old;
  {
    Lock lock(Registry().mutex);
    old = FindLocked(q.focus) ? q.focus : nullptr;
  }
  if (old == window) return old;
  // The focus is the new window's before the old one hears WM_KILLFOCUS, so
  // that a handler that moves the focus again (a field that checks its value
  // on leaving and takes the focus back) sees where it goes and wins: the
  // window first asked for then hears no WM_SETFOCUS.
  {
    Lock lock(Registry().mutex);
    q.focus = window && FindLocked(window) ? window : nullptr;
  }
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  bool stillNew;
  {
    Lock lock(Registry().mutex);
    // False when the WM_KILLFOCUS handler has moved the focus elsewhere; the nested call then did
    // the rest for the window it chose.
    stillNew = q.focus == window;
  }
  if (stillNew && window && IsWindow(window)) {
    SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    FocusWidget(window);
  }
  return old;
}

HWND GetFocus() {
  ThreadQueue& q = CurrentQueue();
  Lock lock(Registry().mutex);
  return FindLocked(q.focus) ? q.focus : nullptr;
}

// Only a top-level window of the calling thread can become active. The return value is the window
// active before, so null can mean failure or simply that there was none.
HWND SetActiveWindow(HWND window) {
  ThreadQueue& q = CurrentQueue();
  if (window) {
    auto w = Find(window);
    if (!w) return nullptr;
    Lock lock(Registry().mutex);
    if (w->threadId != q.threadId || w->IsChild()) return nullptr;
  }
  HWND old;
  {
    Lock lock(Registry().mutex);
    old = FindLocked(q.active) ? q.active : nullptr;
    if (old == window) return old;
    q.active = window;
    // Passing null ends this thread's activation but leaves the foreground window as it was.
    if (window) State().foreground = window;
  }
  if (old) SendMessageA(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
  // The old window's handler has just run and may have destroyed the new one.
  if (window && IsWindow(window)) {
    SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    ActivateWidget(window);
  }
  return old;
}

HWND GetActiveWindow() {
  ThreadQueue& q = CurrentQueue();
  Lock lock(Registry().mutex);
  return FindLocked(q.active) ? q.active : nullptr;
}

HWND GetForegroundWindow() {
  Lock lock(Registry().mutex);
  return FindLocked(State().foreground) ? State().foreground : nullptr;
}

HWND SetCapture(HWND window) {
  auto w = Find(window);
  if (!w) return nullptr;
  HWND old;
  {
    Lock lock(Registry().mutex);
    old = FindLocked(State().capture) ? State().capture : nullptr;
    State().capture = window;
  }
  // Sent after the lock is released, so the handler can use the window functions freely. A window
  // that captures again while holding the capture is not told that it lost it.
  if (old && old != window) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock lock(Registry().mutex);
    old = FindLocked(State().capture) ? State().capture : nullptr;
    State().capture = nullptr;
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  Lock lock(Registry().mutex);
  auto w = FindLocked(State().capture);
  // Other threads get null, even though the capture exists; GlobalCapture is the one that ignores
  // the owner.
  return w && w->threadId == GetCurrentThreadId() ? State().capture : nullptr;
}

// ---------------------------------------------------------------------------
// Keys

SHORT GetKeyState(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return 0;
  const BYTE s = CurrentQueue().keyState[virtualKey];
  // A pressed key gives a negative number and bit 0 carries the toggle. A state of 0x81 returns
  // 0xFF81, which is -127; 0x01 returns 1.
  return static_cast<SHORT>(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return 0;
  // Only the pressed bit is reported; there is no toggle and no note of presses since the last
  // call.
  return State().async[static_cast<std::size_t>(virtualKey)] ? static_cast<SHORT>(0x8000) : 0;
}

namespace {

// Set 1 scan codes of the keys of a PC keyboard.
struct ScanEntry {
  int vk;
  UINT scan;
  // The unshifted character of the key, with letters in upper case; 0 when it has none.
  char character;
};
const ScanEntry kScanCodes[] = {
    {VK_ESCAPE, 0x01, 0x1B}, {'1', 0x02, '1'}, {'2', 0x03, '2'}, {'3', 0x04, '3'}, {'4', 0x05, '4'},
    {'5', 0x06, '5'}, {'6', 0x07, '6'}, {'7', 0x08, '7'}, {'8', 0x09, '8'}, {'9', 0x0A, '9'},
    {'0', 0x0B, '0'}, {VK_OEM_MINUS, 0x0C, '-'}, {VK_OEM_PLUS, 0x0D, '='}, {VK_BACK, 0x0E, '\b'},
    {VK_TAB, 0x0F, '\t'}, {'Q', 0x10, 'Q'}, {'W', 0x11, 'W'}, {'E', 0x12, 'E'}, {'R', 0x13, 'R'},
    {'T', 0x14, 'T'}, {'Y', 0x15, 'Y'}, {'U', 0x16, 'U'}, {'I', 0x17, 'I'}, {'O', 0x18, 'O'},
    {'P', 0x19, 'P'}, {VK_OEM_4, 0x1A, '['}, {VK_OEM_6, 0x1B, ']'}, {VK_RETURN, 0x1C, '\r'},
    {VK_CONTROL, 0x1D, 0}, {'A', 0x1E, 'A'}, {'S', 0x1F, 'S'}, {'D', 0x20, 'D'}, {'F', 0x21, 'F'},
    {'G', 0x22, 'G'}, {'H', 0x23, 'H'}, {'J', 0x24, 'J'}, {'K', 0x25, 'K'}, {'L', 0x26, 'L'},
    {VK_OEM_1, 0x27, ';'}, {VK_OEM_7, 0x28, '\''}, {VK_OEM_3, 0x29, '`'}, {VK_SHIFT, 0x2A, 0},
    {VK_OEM_5, 0x2B, '\\'}, {'Z', 0x2C, 'Z'}, {'X', 0x2D, 'X'}, {'C', 0x2E, 'C'}, {'V', 0x2F, 'V'},
    {'B', 0x30, 'B'}, {'N', 0x31, 'N'}, {'M', 0x32, 'M'}, {VK_OEM_COMMA, 0x33, ','},
    {VK_OEM_PERIOD, 0x34, '.'}, {VK_OEM_2, 0x35, '/'}, {VK_MULTIPLY, 0x37, '*'}, {VK_MENU, 0x38, 0},
    {VK_SPACE, 0x39, ' '}, {VK_CAPITAL, 0x3A, 0}, {VK_F1, 0x3B, 0}, {VK_F2, 0x3C, 0}, {VK_F3, 0x3D, 0},
    {VK_F4, 0x3E, 0}, {VK_F5, 0x3F, 0}, {VK_F6, 0x40, 0}, {VK_F7, 0x41, 0}, {VK_F8, 0x42, 0},
    {VK_F9, 0x43, 0}, {VK_F10, 0x44, 0}, {VK_NUMLOCK, 0x45, 0}, {VK_SCROLL, 0x46, 0},
    {VK_HOME, 0x47, 0}, {VK_UP, 0x48, 0}, {VK_PRIOR, 0x49, 0}, {VK_SUBTRACT, 0x4A, '-'},
    {VK_LEFT, 0x4B, 0}, {VK_CLEAR, 0x4C, 0}, {VK_RIGHT, 0x4D, 0}, {VK_ADD, 0x4E, '+'}, {VK_END, 0x4F, 0},
    {VK_DOWN, 0x50, 0}, {VK_NEXT, 0x51, 0}, {VK_INSERT, 0x52, 0}, {VK_DELETE, 0x53, 0},
    {VK_F11, 0x57, 0}, {VK_F12, 0x58, 0},
};

// These keys exist twice on a PC keyboard with the same scan code, once on the keypad. The
// extended bit that KeyParam sets from this answer tells them apart.
bool IsExtendedKey(int vk) {
  switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU: return true;
    default: return false;
  }
}

}  // namespace

// One table serves each direction: type 0 turns 'A' into 0x1E, type 1 turns 0x1E back into 'A',
// and type 2 gives the character. Type 3 works like type 1, so left and right keys are not told
// apart. Zero means no match.
UINT MapVirtualKeyA(UINT code, UINT mapType) {
  for (const ScanEntry& e : kScanCodes) {
    switch (mapType) {
      case 0:
        if (static_cast<UINT>(e.vk) == code) return e.scan;
        break;
      case 1:
      case 3:
        if (e.scan == code) return static_cast<UINT>(e.vk);
        break;
      case 2:
        if (static_cast<UINT>(e.vk) == code) return static_cast<UINT>(static_cast<unsigned char>(e.character));
        break;
      default: return 0;
    }
  }
  // The keypad digits have no table entry, so their characters are worked out here: VK_NUMPAD5
  // gives '5'.
  if (mapType == 2 && code >= VK_NUMPAD0 && code <= VK_NUMPAD9) return '0' + (code - VK_NUMPAD0);
  return 0;
}

namespace pf_ui {

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code in bits 16 to
// 23, then flags. Pressing Left without Alt gives 1 + 0x4B0000 + 0x1000000 = 0x014B0001.
LPARAM KeyParam(int vk, bool down, bool repeat) {
  LPARAM lParam = 1;
  lParam |= static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(vk), 0) & 0xFF) << 16;
  if (IsExtendedKey(vk)) lParam |= 1 << 24;
  // The live state of Alt is read here, so SetAsyncKey must already have recorded this key. When
  // Alt itself is released the bit is therefore clear.
  if (GetAsyncKeyState(VK_MENU) & 0x8000) lParam |= 1 << 29;
  if (!down) {
    // A release always sets both top bits, "was down" and "going up", so `repeat` matters only for
    // a press.
    lParam |= static_cast<LPARAM>(3u) << 30;
  } else if (repeat) {
    lParam |= 1 << 30;
  }
  return lParam;
}

UINT KeyMessage(int vk, bool down) {
  // The test for VK_MENU itself is needed on release: by then Alt no longer counts as down, but
  // the message must still be the WM_SYSKEYUP that matches its press.
  const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0 || vk == VK_MENU;
  const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  // Ctrl with Alt makes ordinary key messages, as AltGr needs for typing characters. F10 is a
  // system key with or without Alt.
  const bool sys = (alt && !ctrl) || vk == VK_F10;
  if (down) return sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  return sys ? WM_SYSKEYUP : WM_KEYUP;
}

}  // namespace pf_ui

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
  const bool down = !(flags & KEYEVENTF_KEYUP);
  // The old state has to be read before the next line overwrites it, or every press would look
  // like a repeat.
  const bool repeat = down && (GetAsyncKeyState(virtualKey) & 0x8000);
  SetAsyncKey(virtualKey, down);
  // The key goes to the focus of the thread of the foreground window, or of
  // the calling thread.
  HWND target = nullptr;
  if (HWND fg = GetForegroundWindow()) {
    DWORD thread = GetWindowThreadProcessId(fg, nullptr);
    target = FocusOfThread(thread);
    // A foreground thread without a focus window still gets the key, through the foreground window
    // itself.
    if (!target) target = fg;
  }
  if (!target) target = GetFocus();
  if (!target) return;
  LPARAM lParam = KeyParam(virtualKey, down, repeat);
  // A scan code from the caller replaces the one from the table; zero keeps the table's.
  if (scanCode) lParam = (lParam & ~(static_cast<LPARAM>(0xFF) << 16)) | (static_cast<LPARAM>(scanCode) << 16);
  if (flags & KEYEVENTF_EXTENDEDKEY) lParam |= 1 << 24;
  PostInput(target, KeyMessage(virtualKey, down), virtualKey, lParam, static_cast<LPARAM>(extraInfo));
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  const QPoint p = CursorPos();
  *point = POINT{p.x(), p.y()};
  return TRUE;
}

// ---------------------------------------------------------------------------
// Cursors and icons

void PfSetIconResourceLoader(PfIconResourceLoader loader) {
  Lock lock(Registry().mutex);
  State().loader = loader;
}

namespace {

int StandardShape(std::uintptr_t id) {
  switch (id) {
    case 32512: return Qt::ArrowCursor;
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32640:
    case 32646: return Qt::SizeAllCursor;
    case 32641: return Qt::ArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return -1;
  }
}

// An icon or cursor of a module, through the loader of the resources layer.
HICON LoadFromModule(HINSTANCE instance, LPCSTR name, bool cursor) {
  // The loader is copied out and called without the lock, since it is outside code that may call
  // back into these functions.
  PfIconResourceLoader loader;
  {
    Lock lock(Registry().mutex);
    loader = State().loader;
  }
  if (!loader) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return loader(instance, name, cursor);
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  if (instance) return LoadFromModule(instance, name, true);
  // Without a module only numeric ids are known. A name given as a string fails here without
  // setting an error.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  const int shape = StandardShape(id);
  if (shape < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Lock lock(Registry().mutex);
  HCURSOR& cursor = State().standardCursors[id];
  // Created on first use and then shared, so the same id gives the same handle each time. The
  // image is empty because PfQCursor goes by the shape number.
  if (!cursor) cursor = PfCreateIconFromImage(QImage(), 0, 0, true, shape);
  return cursor;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  if (instance) return LoadFromModule(instance, name, false);
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  // Checked before the map is touched, as looking up an unknown id there would add an entry for
  // it.
  if (id < 32512 || id > 32517) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Lock lock(Registry().mutex);
  HICON& icon = State().standardIcons[id];
  if (!icon) icon = PfCreateIconFromImage(StandardIconImage(id), 16, 16, false);
  return icon;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    Lock lock(Registry().mutex);
    old = State().cursor;
    // Programs tend to set the cursor on each mouse move; an unchanged one ends here without any
    // work for the user-interface thread.
    if (old == cursor) return old;
    State().cursor = cursor;
  }
  ApplyCursor(cursor);
  return old;
}

HCURSOR GetCursor() {
  Lock lock(Registry().mutex);
  return State().cursor;
}

// ---------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  // Other hook types are refused, so a caller learns at once that its hook would not be called.
  if (type != WH_MOUSE && type != WH_KEYBOARD && type != WH_GETMESSAGE && type != WH_MSGFILTER) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Registry().mutex);
  InputState& s = State();
  HHOOK handle = reinterpret_cast<HHOOK>(s.nextHook);
  s.nextHook += 2;
  // Inserted at the front, so the newest hook runs first and NextHook moves on to older ones. A
  // thread id of 0 applies to every thread.
  s.hooks.insert(s.hooks.begin(), Hook{handle, type, proc, threadId});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Lock lock(Registry().mutex);
  auto& hooks = State().hooks;
  // A hook may remove itself while it runs, because its caller works with a copy of the entry. If
  // it calls CallNextHookEx afterwards, its handle is no longer found and the chain ends there.
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  int type = 0;
  {
    Lock lock(Registry().mutex);
    for (const Hook& h : State().hooks) {
      if (h.handle == hook) type = h.type;
    }
  }
  // None of the accepted hook types is 0, so 0 here means that the handle is unknown or already
  // removed.
  if (!type) return 0;
  auto next = NextHook(type, hook);
  // The next hook is chosen for the calling thread, so hooks set for other threads are passed
  // over. At the end of the chain the result is 0, which lets the message through.
  return next ? next->proc(code, wParam, lParam) : 0;
}
