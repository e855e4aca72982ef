// The up-down control (msctls_updown32): two arrows that step a position in
// a 16-bit (or 32-bit) range. Each step asks the parent first (UDN_DELTAPOS,
// which may refuse it), then moves the position, shows it in the buddy with
// UDS_SETBUDDYINT and tells the parent with WM_VSCROLL / WM_HSCROLL
// (SB_THUMBPOSITION). Holding an arrow repeats the step.
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cstdlib>

#include "controls_internal.h"

namespace pf_controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds: holding an arrow pauses for 500 before the first repeat, then steps every 100.
constexpr UINT kFirstRepeat = 500;
constexpr UINT kRepeat = 100;

// Names the direction of a step, not a place. In a horizontal control Up is the right half and
// Down the left.
enum class Half { None, Up, Down };

class UpDown : public Control {
 public:
  using Control::Control;
  int lower = 100;  // the platform's default range runs from 100 down to 0
  int upper = 0;
  int position = 0;
  int base = 10;
  HWND buddy = nullptr;
  // Step uses the increment of the first entry only; the default is a step of 1.
  std::vector<UDACCEL> accel{{0, 1}};
  // The arrow being held with the mouse. None means no press is under way, and then neither the
  // timer nor EndPress does anything.
  Half pressed = Half::None;
};

// Paints from its own copies of the pressed half and the orientation, which SyncView sets.
class ArrowsWidget : public InputWidget<QWidget> {
 public:
  explicit ArrowsWidget(HWND hwnd) : InputWidget<QWidget>(hwnd) {}
  Half pressed = Half::None;
  bool horizontal = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect all = rect();
    QRect first = all, second = all;
    if (horizontal) {
      // An odd pixel goes to the second half: a width of 17 splits into 8 and 9. HalfAt divides
      // the same way, so clicks match the picture.
      first.setWidth(all.width() / 2);
      second.setLeft(first.right() + 1);
    } else {
      first.setHeight(all.height() / 2);
      second.setTop(first.bottom() + 1);
    }
    // First half: up (vertical) or left, the decreasing side of a
    // horizontal control.
    const Half firstHalf = horizontal ? Half::Down : Half::Up;
    const Half secondHalf = horizontal ? Half::Up : Half::Down;
    DrawHalf(painter, first, firstHalf, horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp);
    DrawHalf(painter, second, secondHalf, horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown);
  }

 private:
  void DrawHalf(QPainter& painter, const QRect& area, Half half, QStyle::PrimitiveElement arrow) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = area;
    option.state |= pressed == half ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    arrowOption.rect = area.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(arrow, &arrowOption, &painter, this);
  }
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

void SyncView(HWND hwnd, UpDown* u) {
  // Has to be called after each change of `pressed`, or the arrow keeps its old look.
  const Half pressed = u->pressed;
  const bool horizontal = (StyleOf(hwnd) & UDS_HORZ) != 0;
  OnGui([&] {
    if (auto* widget = dynamic_cast<ArrowsWidget*>(PfWindowWidget(hwnd))) {
      widget->pressed = pressed;
      widget->horizontal = horizontal;
      widget->update();
    }
  });
}

std::string FormatPosition(HWND hwnd, const UpDown* u) {
  char text[32];
  if (u->base == 16) {
    // Shows the low 16 bits with four digits: 255 becomes 0x00FF and -1 becomes 0xFFFF.
    // Hexadecimal numbers get no separators.
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(u->position) & 0xFFFFu);
    return text;
  }
  std::snprintf(text, sizeof text, "%d", u->position);
  std::string digits = text;
  if (StyleOf(hwnd) & UDS_NOTHOUSANDS) return digits;
  // Thousands separators, as the platform shows them.
  const bool negative = !digits.empty() && digits[0] == '-';
  const std::string magnitude = negative ? digits.substr(1) : digits;
  std::string grouped = negative ? "-" : "";
  const std::size_t n = magnitude.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes where the number of digits left is a multiple of three: 1234567 gets one before
    // index 1 (6 left) and index 4 (3 left), giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += magnitude[i];
  }
  return grouped;
}

// The number the buddy shows (separators ignored); false when it shows none.
bool ReadBuddy(const UpDown* u, int* value) {
  if (!u->buddy || !IsWindow(u->buddy)) return false;
  std::string text = WindowText(u->buddy);
  std::string digits;
  for (const char c : text) {
    // Undoes the grouping of FormatPosition: "1,234" is read as 1234.
    if (c != ',' && c != ' ') digits += c;
  }
  if (digits.empty()) return false;
  char* end = nullptr;
  // In base 16 strtol accepts the 0x prefix, so the form that FormatPosition writes can be read
  // back.
  const long parsed = std::strtol(digits.c_str(), &end, u->base == 16 ? 16 : 10);
  // Anything after the number rejects the whole text, such as "12px". `value` is written only on
  // success, so callers can preset it.
  if (!end || *end != '\0') return false;
  *value = static_cast<int>(parsed);
  return true;
}

int Clamp(const UpDown* u, int value) {
  // The range may run downward, as the default from 100 to 0 does, while std::clamp needs the
  // smaller bound first. With that default, 150 becomes 100.
  return std::clamp(value, std::min(u->lower, u->upper), std::max(u->lower, u->upper));
}

void ShowInBuddy(HWND hwnd, const UpDown* u) {
  if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && u->buddy && IsWindow(u->buddy)) {
    SetWindowTextA(u->buddy, FormatPosition(hwnd, u).c_str());
  }
}

// Places the control beside its buddy (UDS_ALIGNRIGHT / UDS_ALIGNLEFT), the
// buddy giving up the room.
void Align(HWND hwnd, UpDown* u) {
  const DWORD style = StyleOf(hwnd);
  if (!u->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(hwnd);
  // Both windows are placed in the coordinates of one parent, so a buddy elsewhere is left where
  // it is.
  if (!parent || GetParent(u->buddy) != parent) return;
  RECT buddy;
  GetWindowRect(u->buddy, &buddy);
  POINT corners[2] = {{buddy.left, buddy.top}, {buddy.right, buddy.bottom}};
  // GetWindowRect answers in screen coordinates, but MoveWindow takes those of the parent's client
  // area.
  MapWindowPoints(nullptr, parent, corners, 2);
  RECT own;
  GetWindowRect(hwnd, &own);
  int width = own.right - own.left;
  // A control created without a width gets that of a vertical scroll bar.
  if (width <= 0) width = GetSystemMetrics(SM_CXVSCROLL);
  const int height = corners[1].y - corners[0].y;
  // The buddy and the control together fill the buddy's former area: a buddy 100 wide beside a
  // control of 17 shrinks to 83. It never goes below 0.
  const int buddyWidth = std::max(0, static_cast<int>(corners[1].x - corners[0].x) - width);
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(u->buddy, corners[0].x, corners[0].y, buddyWidth, height, TRUE);
    MoveWindow(hwnd, corners[0].x + buddyWidth, corners[0].y, width, height, TRUE);
  } else {
    MoveWindow(hwnd, corners[0].x, corners[0].y, width, height, TRUE);
    MoveWindow(u->buddy, corners[0].x + width, corners[0].y, buddyWidth, height, TRUE);
  }
}

// Returns the former buddy, which keeps its present size. A null buddy just detaches, as Align
// then does nothing.
HWND SetBuddy(HWND hwnd, UpDown* u, HWND buddy) {
  HWND old = u->buddy;
  u->buddy = buddy;
  Align(hwnd, u);
  return old;
}

// One step in the direction of `half`.
void Step(HWND hwnd, UpDown* u, Half half) {
  int current = u->position;
  // The user may have typed into the buddy, so the step starts from the number shown there,
  // brought into range. If it cannot be read, the stored position is used.
  if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && ReadBuddy(u, &current)) u->position = Clamp(u, current);
  const int increment = u->accel.empty() ? 1 : static_cast<int>(u->accel.front().nInc);
  // The up arrow moves toward the upper end of the range as given.
  const int direction = (half == Half::Up) == (u->upper >= u->lower) ? 1 : -1;
  NMUPDOWN nm{};
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = u->position;
  nm.iDelta = direction * increment;
  if (NotifyParentEx(hwnd, &nm.hdr) != 0) return;  // refused
  // The parent may have destroyed the window while handling UDN_DELTAPOS, so the state is not
  // touched after that.
  if (!IsWindow(hwnd)) return;
  // The position the parent saw, moved by the step it may have changed.
  int target = nm.iPos + nm.iDelta;
  const int low = std::min(u->lower, u->upper), high = std::max(u->lower, u->upper);
  if (target < low || target > high) {
    if (StyleOf(hwnd) & UDS_WRAP) {
      // Wrapping lands on the far end itself and drops the excess: in 0 to 100, a step of 5 from
      // 100 goes to 0, not to 4. Without UDS_WRAP it stays at 100.
      target = target < low ? high : low;
    } else {
      target = Clamp(u, target);
    }
  }
  u->position = target;
  ShowInBuddy(hwnd, u);
  if (HWND parent = GetParent(hwnd)) {
    const UINT scroll = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The message has room for 16 bits only, so a position of 70000 arrives as 4464. UDM_GETPOS32
    // gives the full value.
    SendMessageA(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(static_cast<SHORT>(u->position))),
                 reinterpret_cast<LPARAM>(hwnd));
  }
}

Half HalfAt(HWND hwnd, POINT pt) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (StyleOf(hwnd) & UDS_HORZ) return pt.x >= client.right / 2 ? Half::Up : Half::Down;
  return pt.y < client.bottom / 2 ? Half::Up : Half::Down;
}

// Ends a press from whichever side it comes: the button released or the capture lost. Without a
// press it does nothing, so SB_ENDSCROLL is sent once per press.
void EndPress(HWND hwnd, UpDown* u) {
  if (u->pressed == Half::None) return;
  // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this window and can
  // lead back here.
  u->pressed = Half::None;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  SyncView(hwnd, u);
  if (HWND parent = GetParent(hwnd)) {
    const UINT scroll = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    SendMessageA(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(static_cast<SHORT>(u->position))),
                 reinterpret_cast<LPARAM>(hwnd));
  }
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<UpDown>(hwnd, message, wParam, lParam, &result)) return result;
  UpDown* u = ControlOf<UpDown>(hwnd);
  if (!u) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(u, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE:
      AttachWidget(hwnd, [hwnd] {
        auto* widget = new ArrowsWidget(hwnd);
        widget->setProperty("pf_control", true);
        return widget;
      });
      // The automatic buddy is the window just before this one in the z-order.
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, u, GetWindow(hwnd, GW_HWNDPREV));
      SyncView(hwnd, u);
      return 0;
    case UDM_SETRANGE:
      // The low word is the upper end and the high word the lower, both signed: MAKELONG(100, 0)
      // means lower 0 and upper 100.
      u->upper = static_cast<SHORT>(LOWORD(lParam));
      u->lower = static_cast<SHORT>(HIWORD(lParam));
      u->position = Clamp(u, u->position);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(u->upper), static_cast<WORD>(u->lower));
    case UDM_SETRANGE32:
      u->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
      u->upper = static_cast<int>(lParam);
      u->position = Clamp(u, u->position);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = u->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = u->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = u->position;
      // Sets the position and the buddy's text without asking or telling the parent. The 16-bit
      // form reads a signed low word.
      u->position = Clamp(u, message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam));
      ShowInBuddy(hwnd, u);
      return message == UDM_SETPOS ? static_cast<WORD>(static_cast<SHORT>(old)) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool error = false;
      if (StyleOf(hwnd) & UDS_SETBUDDYINT) {
        int value = 0;
        // The buddy's text counts as the current position. If it cannot be read, the last position
        // is returned along with the error mark; a control with no buddy reports no error.
        if (ReadBuddy(u, &value)) {
          u->position = Clamp(u, value);
        } else {
          error = u->buddy != nullptr;
        }
      }
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return u->position;
      }
      return MAKELONG(static_cast<WORD>(static_cast<SHORT>(u->position)), static_cast<WORD>(error ? 1 : 0));
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(hwnd, u, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(u->buddy);
    case UDM_SETACCEL: {
      const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      if (!accel || wParam == 0) return FALSE;
      // wParam is the number of entries. The check above keeps the list from being emptied.
      u->accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      // Copies no more than the caller has room for but returns the full count, so a call with no
      // buffer can ask for the size.
      const std::size_t n = std::min<std::size_t>(wParam, u->accel.size());
      for (std::size_t i = 0; out && i < n; ++i) out[i] = u->accel[i];
      return static_cast<LRESULT>(u->accel.size());
    }
    case UDM_SETBASE: {
      // Any other base is refused with 0 and changes nothing.
      if (wParam != 10 && wParam != 16) return 0;
      const int old = u->base;
      u->base = static_cast<int>(wParam);
      return old;
    }
    case UDM_GETBASE:
      return u->base;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to step as well.
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      u->pressed = HalfAt(hwnd, PointOf(lParam));
      // With the capture, the button's release reaches this window even if the mouse has left it
      // by then.
      SetCapture(hwnd);
      SyncView(hwnd, u);
      Step(hwnd, u, u->pressed);
      // The messages sent by Step may have destroyed the window or ended the press, so the repeat
      // starts only if the arrow is still held.
      if (IsWindow(hwnd) && u->pressed != Half::None) SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRepeatTimer && u->pressed != Half::None) {
        // Setting a timer with the same id replaces its interval, here from 500 to 100. It is done
        // before Step, so a press that ends during the step also stops the timer.
        SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
        Step(hwnd, u, u->pressed);
      }
      return 0;
    case WM_LBUTTONUP:
      EndPress(hwnd, u);
      return 0;
    case WM_CAPTURECHANGED:
      // When another window takes the capture, the button's release may never arrive here, so the
      // press ends now.
      if (reinterpret_cast<HWND>(lParam) != hwnd) EndPress(hwnd, u);
      return 0;
    case WM_KEYDOWN:
      if (StyleOf(hwnd) & UDS_ARROWKEYS) {
        // Right goes with Up and left with Down, the same pairing as the halves of a horizontal
        // control.
        if (wParam == VK_UP || wParam == VK_RIGHT) Step(hwnd, u, Half::Up);
        if (wParam == VK_DOWN || wParam == VK_LEFT) Step(hwnd, u, Half::Down);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
