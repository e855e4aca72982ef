// The button class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons. The check state, the pushed state and the click
// logic live here; Qt's buttons show them.
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "controls_internal.h"

namespace pf_controls {

namespace {

// Runs each button window from a per-window record, with a Qt widget as its picture. Messages
// enter ButtonProc and change the record, and Show copies it to the widget; an owner-drawn button
// has no such widget, so it is invalidated and its parent draws it. Mouse, space key and BM_CLICK
// all end in Click, which settles the check state through BM_SETCHECK before it sends BN_CLICKED.
// Nothing watches the record, so code that changes what is visible must call Show or invalidate
// afterwards. The dialog helpers at the end work purely by messages.
class Button : public Control {
 public:
  using Control::Control;
  UINT check = BST_UNCHECKED;
  bool pushed = false;   // drawn pressed
  bool tracking = false;  // the mouse button went down on it
  bool spaceDown = false;
  bool focused = false;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

// Read from the window style on each call rather than kept in the record, because BM_SETSTYLE can
// change the type during the window's life.
DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

// Owner-drawn buttons are left out on purpose: MakeWidget gives them no push widget, and
// ButtonProc handles their painting separately.
bool IsPush(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX || type == BS_USERBUTTON;
}
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// A button text without its mnemonic marks, for widgets that would take the
// mnemonic as a Qt shortcut of their own ("&&" stays a literal "&").
QString WithoutMnemonic(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone mark is dropped and the letter after it is kept, so "Save &As" becomes "Save As". A
    // pair is copied whole and the index moves past its second half, which would otherwise be
    // taken for the start of a new mark.
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += "&&";
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return ToQt(out);
}

using PushWidget = InputWidget<QPushButton>;
using CheckWidget = InputWidget<QCheckBox>;
using RadioWidget = InputWidget<QRadioButton>;
// A group box as the dialogs draw it: an etched frame whose top line runs
// through the middle of the title, the title on the dialog's colour at the
// frame's left.
class GroupWidget : public InputWidget<QGroupBox> {
 public:
  using InputWidget::InputWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString text = title();
    const int top = text.isEmpty() ? 0 : metrics.height() / 2;
    // The right and bottom edges are pulled in by one to leave room for the second, offset line.
    // In a widget 100 pixels wide the shadow runs over columns 0 to 98 and the highlight over 1 to
    // 99, which gives the etched look.
    const QRect frame = rect().adjusted(0, top, -1, -1);
    painter.setPen(PfQColor(GetSysColor(COLOR_3DSHADOW)));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(PfQColor(GetSysColor(COLOR_3DHILIGHT)));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (text.isEmpty()) return;
    const QRect place(kTitleIndent, 0, metrics.horizontalAdvance(text) + 2 * kTitlePadding, metrics.height());
    // Filling the title's place with the window colour cuts the gap in the frame's top line, so it
    // has to come after both rectangles and before the text.
    painter.fillRect(place, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(place, Qt::AlignCenter | Qt::TextSingleLine, text);
  }

 private:
  static constexpr int kTitleIndent = 6;   // pixels from the frame's left to the title's background
  static constexpr int kTitlePadding = 2;  // pixels of background either side of the title
};

QWidget* MakeWidget(HWND hwnd) {
  const DWORD type = TypeOf(hwnd);
  QWidget* widget = nullptr;
  if (IsPush(type)) {
    widget = new PushWidget(hwnd);
  } else if (IsCheck(type)) {
    auto* box = new CheckWidget(hwnd);
    box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    widget = box;
  } else if (IsRadio(type)) {
    auto* radio = new RadioWidget(hwnd);
    // Qt would otherwise uncheck sibling radio buttons by itself. Which buttons belong together is
    // decided by the dialog group in Click, and the widget must follow the record alone.
    radio->setAutoExclusive(false);
    widget = radio;
  } else if (type == BS_GROUPBOX) {
    widget = new GroupWidget(hwnd);
    // A group box lies over the area of the controls it surrounds, so its widget must let mouse
    // events through.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  } else {
    return nullptr;  // owner-drawn: the window's image
  }
  // Show looks for this mark before it touches a window's widget, so a widget that was not made
  // here is left alone.
  widget->setProperty("pf_control", true);
  return widget;
}

// Brings the widget in line with the state.
void Show(HWND hwnd) {
  Button* b = ControlOf<Button>(hwnd);
  if (!b) return;
  const std::string text = WindowText(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const DWORD type = style & BS_TYPEMASK;
  const UINT check = b->check;
  const bool pushed = b->pushed;
  QIcon icon;
  // An image counts only while the style has BS_BITMAP or BS_ICON. Without one of them, or when
  // the icon data cannot be had, the icon stays null and the text is shown instead.
  if (b->image && (style & (BS_BITMAP | BS_ICON))) {
    PfIconData data;
    if (b->imageType == IMAGE_BITMAP) {
      icon = QIcon(QPixmap::fromImage(PfBitmapImage(static_cast<HBITMAP>(b->image))));
    } else if (PfGetIconData(static_cast<HICON>(b->image), &data)) {
      icon = QIcon(QPixmap::fromImage(data.image));
    }
  }
  OnGui([&] {
    QWidget* widget = PfWindowWidget(hwnd);
    if (!widget || !widget->property("pf_control").toBool()) return;
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      group->setTitle(WithoutMnemonic(text));
      return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;
    button->setText(icon.isNull() ? ToQt(text) : QString());
    button->setIcon(icon);
    // Leaves three pixels on each side of the image: a button of 75 by 23 gets an icon size of 69
    // by 17.
    if (!icon.isNull()) button->setIconSize(button->size() - QSize(6, 6));
    button->setShortcut(QKeySequence());  // mnemonics go through the dialog
    button->setDown(pushed);
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
      box->setCheckState(check == BST_CHECKED         ? Qt::Checked
                         : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(button)) {
      radio->setChecked(check == BST_CHECKED);
    } else if (auto* push = qobject_cast<QPushButton*>(button)) {
      push->setDefault(type == BS_DEFPUSHBUTTON);
    }
  });
}

// Every change of the pressed look goes through here. An unchanged value returns at once, so a
// stream of mouse moves inside the button causes neither repeated notifications nor repaints. The
// field is set before the parent is told, so a BM_GETSTATE sent from its handler already sees the
// new value.
void SetPushed(HWND hwnd, Button* b, bool pushed) {
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  if (style & BS_NOTIFY) NotifyParent(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
  if ((style & BS_TYPEMASK) == BS_OWNERDRAW) {
    InvalidateRect(hwnd, nullptr, FALSE);
  } else {
    Show(hwnd);
  }
}

// What a click does before the parent hears of it.
void Click(HWND hwnd, Button* b) {
  const DWORD type = TypeOf(hwnd);
  switch (type) {
    case BS_AUTOCHECKBOX:
      SendMessageA(hwnd, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Steps through unchecked, checked and indeterminate and back: 0 becomes 1, 1 becomes 2, and
      // (2 + 1) % 3 is 0 again.
      SendMessageA(hwnd, BM_SETCHECK, (b->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON: {
      // The others of its group go out.
      HWND dialog = GetParent(hwnd);
      if (dialog) {
        HWND item = hwnd;
        // The group walk wraps round, so it normally ends on coming back to the clicked button.
        // The counter bounds it should the walk never get back there.
        for (int guard = 0; guard < 4096; ++guard) {
          item = GetNextDlgGroupItem(dialog, item, FALSE);
          if (!item || item == hwnd) break;
          // The class is tested before the type, since the same style bits mean something else on
          // a window of another class.
          if (ControlOf<Button>(item) && TypeOf(item) == BS_AUTORADIOBUTTON) {
            SendMessageA(item, BM_SETCHECK, BST_UNCHECKED, 0);
          }
        }
      }
      SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      break;
    }
    default:
      break;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

// Asks the parent to draw the button by sending WM_DRAWITEM with the record translated into ODS_
// flags. The device context is valid only between BeginPaint and EndPaint, so the message is sent
// rather than posted. Without a parent nothing is drawn, but EndPaint still runs and the window
// counts as painted.
void PaintOwnerDrawn(HWND hwnd, Button* b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemAction = ODA_DRAWENTIRE;
  if (b->pushed) dis.itemState |= ODS_SELECTED;
  if (b->focused) dis.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  GetClientRect(hwnd, &dis.rcItem);
  if (HWND parent = GetParent(hwnd)) {
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

// Lifecycle gets each message first and may finish it; after that a window without a record falls
// back to the default procedure. The type is read once before the switch, so it is the type from
// before any change that the message itself makes.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Button>(hwnd, message, wParam, lParam, &result)) return result;
  Button* b = ControlOf<Button>(hwnd);
  if (!b) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(b, message, wParam, lParam, &result)) return result;
  const DWORD type = TypeOf(hwnd);
  switch (message) {
    case WM_CREATE:
      AttachWidget(hwnd, [hwnd] { return MakeWidget(hwnd); });
      Show(hwnd);
      return 0;
    case WM_SETTEXT: {
      // The default procedure has to store the text first, because Show reads it back from the
      // window.
      const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      Show(hwnd);
      if (type == BS_OWNERDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW || type == BS_PUSHBOX) {
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      }
      return DLGC_BUTTON;
    case BM_GETCHECK:
      return b->check;
    case BM_SETCHECK: {
      UINT check = static_cast<UINT>(wParam);
      // Values above 2 count as checked, and so does the indeterminate value on a type with two
      // states. Types that cannot be checked ignore the message.
      if (check > BST_INDETERMINATE) check = BST_CHECKED;
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
      if (!IsCheck(type) && !IsRadio(type)) return 0;
      if (b->check != check) {
        b->check = check;
        Show(hwnd);
      }
      // A radio button that is checked becomes a tab stop of its group.
      if (IsRadio(type)) {
        // This runs even when the check did not change, so setting the same value again still
        // corrects the tab stop. As Click unchecks the rest of the group, Tab then lands on the
        // checked button.
        const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        SetWindowLongA(hwnd, GWL_STYLE, check == BST_CHECKED ? (style | static_cast<LONG>(WS_TABSTOP))
                                                             : (style & ~static_cast<LONG>(WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value fills the low two bits and the flags lie above it: a checked, pressed and
      // focused button gives 1 | 4 | 8 = 13.
      return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, b, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
      // Replaces just the low word, which holds the button's own style bits; the general window
      // bits in the high word, such as visible and disabled, are kept.
      const LONG newStyle = (style & ~0xFFFF) | static_cast<LONG>(wParam & 0xFFFF);
      if (newStyle != style) {
        SetWindowLongA(hwnd, GWL_STYLE, newStyle);
        Show(hwnd);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      // Pressing and releasing gives a BS_NOTIFY parent the same pair of highlight notifications
      // as a real click, ahead of BN_CLICKED.
      SetPushed(hwnd, b, true);
      SetPushed(hwnd, b, false);
      Click(hwnd, b);
      return 0;
    case BM_SETIMAGE: {
      // The previous handle goes back to the caller and is not deleted here, so freeing images
      // remains the caller's task. A null image brings the text back.
      HANDLE old = b->image;
      b->image = reinterpret_cast<HANDLE>(lParam);
      b->imageType = static_cast<UINT>(wParam);
      Show(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return wParam == b->imageType ? reinterpret_cast<LRESULT>(b->image) : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      // The second press of a quick pair arrives as a double click. It is reported if the style
      // asks for that and then handled as a normal press, so rapid clicking loses no clicks.
      if (message == WM_LBUTTONDBLCLK && (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_NOTIFY)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
      }
      SetFocus(hwnd);
      // With the capture, moves and the release reach this window even when the pointer has left
      // it.
      SetCapture(hwnd);
      b->tracking = true;
      SetPushed(hwnd, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        RECT client;
        GetClientRect(hwnd, &client);
        // The button pops up when the pointer leaves it and goes down again on return, so at
        // release the pushed state tells whether the pointer was last inside.
        SetPushed(hwnd, b, PtInRect(&client, PointOf(lParam)) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->tracking) {
        // Must be read before SetPushed clears it. Tracking also ends before the capture is
        // released, because ReleaseCapture sends WM_CAPTURECHANGED and that case must find nothing
        // left to cancel.
        const bool inside = b->pushed;
        b->tracking = false;
        SetPushed(hwnd, b, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        // The BN_UNHILITE just sent may have led the parent to destroy this window, hence the test
        // before the click.
        if (inside && IsWindow(hwnd)) Click(hwnd, b);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture in mid-press: the press is dropped without a click.
      if (b->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        b->tracking = false;
        SetPushed(hwnd, b, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 of lParam is set when the key was already down, so auto-repeat does not start the
      // press again.
      if (wParam == VK_SPACE && type != BS_GROUPBOX && !(lParam & (1 << 30))) {
        b->spaceDown = true;
        SetPushed(hwnd, b, true);
      }
      return 0;
    case WM_KEYUP:
      // A release counts only if the press began here; a space bar held while the focus arrived
      // does not click.
      if (wParam == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        SetPushed(hwnd, b, false);
        Click(hwnd, b);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      b->focused = true;
      if (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      if (type == BS_OWNERDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      // Losing the focus abandons a press by the space bar, as its release will go to another
      // window.
      if (b->spaceDown) {
        b->spaceDown = false;
        SetPushed(hwnd, b, false);
      }
      if (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      if (type == BS_OWNERDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (type == BS_OWNERDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
    case WM_PAINT:
      if (type == BS_OWNERDRAW) {
        if (message == WM_PAINT) PaintOwnerDrawn(hwnd, b);
        // Reporting the background as erased leaves the whole surface to the parent's WM_DRAWITEM
        // code.
        return message == WM_ERASEBKGND ? 1 : 0;
      }
      return PaintThroughWidget(hwnd, message, IsPush(type) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls

// The value goes through BM_SETCHECK, so the limits applied there hold here too. FALSE means just
// that the dialog has no such control.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessageA(button, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing control gives 0, the same as an unchecked button.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return 0;
  return static_cast<UINT>(SendMessageA(button, BM_GETCHECK, 0, 0));
}

// Goes by control ids among the direct children, not by dialog groups. With 101, 103 and 102 as
// arguments, 101 and 103 are unchecked and 102 is checked; a check id outside the range unchecks
// them all. Reversed bounds are swapped, and the result is FALSE if no child lies in the range.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (first > last) std::swap(first, last);
  bool any = false;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id < first || id > last) continue;
    SendMessageA(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    any = true;
  }
  return any ? TRUE : FALSE;
}
