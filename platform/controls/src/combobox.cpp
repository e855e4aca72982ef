// The combo box class: a drop-down list (CBS_DROPDOWNLIST) or an edit field
// with a list (CBS_DROPDOWN; CBS_SIMPLE behaves the same). The items, the
// selection and the edit text live here; a QComboBox shows them and its
// popup is the dropped list. The edit field of CBS_DROPDOWN is a child edit
// control (id 1001, the first child window), as on the platform.
#include <QAbstractItemView>
#include <QComboBox>
#include <cstring>

#include "controls_internal.h"
#include "list_model.h"

namespace pf_controls {

namespace {

// Keeps the items, the selection and the dropped state in a record per window and mirrors them to
// a Qt widget through SyncView. Programs change the record by CB_ messages, which send no
// selection notices, while keys and popup choices go through paths that do notify the parent. A
// popup reports back through two registered messages: one stores the choice, the other closes the
// list and applies it. If there is an edit child, it takes the focus and holds the text, and its
// notifications are passed on as the combo box's own.
constexpr int kEditId = 1001;
constexpr int kFieldHeight = 21;
constexpr int kArrowWidth = 17;

class Combo : public Control {
 public:
  using Control::Control;
  ListModel items;
  int selection = -1;
  HWND edit = nullptr;
  // Height of field and list together, as the program gave it; the window itself stays at the
  // field's height.
  int droppedHeight = 100;
  int droppedWidth = 0;
  bool dropped = false;
  // When set, plain up and down arrows open the list instead of moving the selection.
  bool extendedUi = false;
  int chosen = -1;  // what the user took in the popup, until it closed
};

// A registered message has a number that is fixed at run time and cannot clash with the CB_ or
// WM_USER ranges. That is also why ComboBoxProc compares it before its switch.
UINT ChosenMessage() {
  static const UINT message = RegisterWindowMessageA("PfComboBoxChosen");
  return message;
}
UINT ClosedMessage() {
  static const UINT message = RegisterWindowMessageA("PfComboBoxClosed");
  return message;
}

// The kind is the low two bits of the style, a number from 1 to 3 and not separate flags.
DWORD KindOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & 0x3; }
bool HasEdit(HWND hwnd) { return KindOf(hwnd) != CBS_DROPDOWNLIST; }

class ComboWidget : public InputWidget<QComboBox> {
 public:
  explicit ComboWidget(HWND hwnd) : InputWidget<QComboBox>(hwnd) {
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int index) { SendMessageA(this->hwnd(), ChosenMessage(), static_cast<WPARAM>(index), 0); });
  }
  void showPopup() override {
    pass = true;
    QComboBox::showPopup();
    pass = false;
  }
  void hidePopup() override {
    // Read before the base class hides the view, so a call with no popup open posts nothing.
    const bool was = view() && view()->isVisible();
    QComboBox::hidePopup();
    // The choice (activated) comes after the popup closed; the control
    // finishes when both are in.
    if (was) PostMessageA(hwnd(), ClosedMessage(), 0, 0);
  }
};

// Brings the widget in line with the record and does nothing without a GUI. Signals are blocked
// meanwhile so that the update is not taken for an action of the user.
void SyncView(HWND hwnd, Combo* c) {
  if (!HaveGui()) return;
  QStringList texts;
  for (int i = 0; i < c->items.count(); ++i) texts << ToQt(c->items.at(i).text);
  const int selection = c->selection;
  const int droppedWidth = c->droppedWidth;
  OnGui([&] {
    auto* combo = dynamic_cast<ComboWidget*>(PfWindowWidget(hwnd));
    if (!combo) return;
    combo->blockSignals(true);
    QStringList current;
    for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
    // The list is rebuilt only when the texts differ, so a mere change of selection does not
    // refill it.
    if (current != texts) {
      combo->clear();
      combo->addItems(texts);
    }
    combo->setCurrentIndex(selection);
    if (droppedWidth > 0 && combo->view()) combo->view()->setMinimumWidth(droppedWidth);
    combo->blockSignals(false);
  });
}

void SetEditText(Combo* c, const std::string& text) {
  if (!c->edit) return;
  SetWindowTextA(c->edit, text.c_str());
}

// With an edit field the text is whatever stands in it, which need not match the selected item.
std::string TextOf(HWND hwnd, Combo* c) {
  if (c->edit) return WindowText(c->edit);
  return c->items.valid(c->selection) ? c->items.at(c->selection).text : std::string();
}

// An index that is not valid clears the selection and, with it, the edit field. The parent is not
// told here; callers acting for the user send the notification themselves.
void Select(HWND hwnd, Combo* c, int index) {
  c->selection = c->items.valid(index) ? index : -1;
  if (c->edit) SetEditText(c, c->selection >= 0 ? c->items.at(c->selection).text : std::string());
  SyncView(hwnd, c);
}

void PlaceEdit(HWND hwnd, Combo* c) {
  if (!c->edit) return;
  RECT client;
  GetClientRect(hwnd, &client);
  // Leaves a margin of three pixels and the arrow free: a client area of 100 by 21 gives an edit
  // field of 77 by 15. The lower bound of 0 covers windows too small for that.
  MoveWindow(c->edit, 3, 3, std::max(0, static_cast<int>(client.right) - kArrowWidth - 6),
             std::max(0, static_cast<int>(client.bottom) - 6), TRUE);
}

// Opening sets the dropped flag here, but closing leaves it to the handler of ClosedMessage, which
// also settles the choice. Without a GUI no popup can report its end, so the message is sent
// directly.
void ShowDropDown(HWND hwnd, Combo* c, bool show) {
  if (show == c->dropped) return;
  if (show) {
    NotifyParent(hwnd, CBN_DROPDOWN);
    // The parent's handler for CBN_DROPDOWN may have destroyed the window.
    if (!IsWindow(hwnd)) return;
    c->dropped = true;
    // Forgets an earlier choice, which would otherwise be applied if this popup is cancelled.
    c->chosen = -1;
    SyncView(hwnd, c);
    OnGui([&] {
      if (auto* combo = dynamic_cast<ComboWidget*>(PfWindowWidget(hwnd))) combo->showPopup();
    });
  } else {
    OnGui([&] {
      if (auto* combo = dynamic_cast<ComboWidget*>(PfWindowWidget(hwnd))) combo->hidePopup();
    });
    if (!HaveGui()) SendMessageA(hwnd, ClosedMessage(), 0, 0);
  }
}

// The user moves the selection without the list (arrow keys, letters).
void UserSelect(HWND hwnd, Combo* c, int index) {
  if (!c->items.valid(index) || index == c->selection) return;
  Select(hwnd, c, index);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

QWidget* MakeWidget(HWND hwnd) {
  auto* combo = new ComboWidget(hwnd);
  combo->setProperty("pf_control", true);
  // Typing belongs to the child edit control, so the Qt widget is not editable even for the kinds
  // with a field.
  combo->setEditable(false);
  combo->setMaxVisibleItems(30);
  return combo;
}

LRESULT TextResult(int index) { return index < 0 ? CB_ERR : index; }

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Combo>(hwnd, message, wParam, lParam, &result)) return result;
  Combo* c = ControlOf<Combo>(hwnd);
  if (!c) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Passed on before HandleFont, which may finish the message and return.
  if (message == WM_SETFONT && c->edit) SendMessageA(c->edit, WM_SETFONT, wParam, lParam);
  if (HandleFont(c, message, wParam, lParam, &result)) return result;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  if (message == ChosenMessage()) {
    c->chosen = static_cast<int>(wParam);
    return 0;
  }
  if (message == ClosedMessage()) {
    // Ignores a close that arrives when the list is already closed, so the closing notifications
    // are not sent twice.
    if (!c->dropped) return 0;
    // Cleared before any notification, so a handler that asks finds the list closed and is able to
    // open it again.
    c->dropped = false;
    const int chosen = c->chosen;
    c->chosen = -1;
    if (c->items.valid(chosen)) {
      // Compared before Select overwrites the old selection. Taking the item that was already
      // selected sends CBN_SELENDOK but no CBN_SELCHANGE.
      const bool changed = chosen != c->selection;
      Select(hwnd, c, chosen);
      if (changed) NotifyParent(hwnd, CBN_SELCHANGE);
      NotifyParent(hwnd, CBN_SELENDOK);
    } else {
      // Nothing was chosen, so the widget is set back to the selection in the record.
      SyncView(hwnd, c);
      NotifyParent(hwnd, CBN_SELENDCANCEL);
    }
    if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_CLOSEUP);
    return 0;
  }
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      c->items.set_sorted((style & CBS_SORT) != 0);
      c->droppedHeight = cs ? cs->cy : 100;
      RECT rect;
      GetWindowRect(hwnd, &rect);
      // Shrinks the new window to the field's height. SWP_NOSENDCHANGING matters: otherwise
      // WM_WINDOWPOSCHANGING would record 21 as the height of the dropped list.
      SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, kFieldHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
      AttachWidget(hwnd, [hwnd] { return MakeWidget(hwnd); });
      if (HasEdit(hwnd)) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        // Created without a size; PlaceEdit gives it its place once the handle is stored.
        c->edit = CreateWindowExA(0, "Edit", "", editStyle, 0, 0, 0, 0, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        PlaceEdit(hwnd, c);
      }
      SyncView(hwnd, c);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      // The height the program gives is the dropped list's; the field keeps
      // its own.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // A request for a height of 200 is remembered as the list's height and the window stays at
      // 21. Moves without a size change pass untouched.
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        c->droppedHeight = pos->cy;
        pos->cy = kFieldHeight;
      }
      return 0;
    }
    case WM_SIZE:
      PlaceEdit(hwnd, c);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (c->edit) {
        SetEditText(c, text ? text : "");
        return TRUE;
      }
      // Without an edit field, setting the text means selecting the item with that text; if there
      // is none, the selection stays as it was.
      const int found = c->items.FindExact(-1, text ? text : "");
      if (found < 0) return CB_ERR;
      Select(hwnd, c, found);
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyOut(TextOf(hwnd, c), reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(TextOf(hwnd, c).size());
    case WM_GETDLGCODE:
      // Asks the dialog to leave arrow keys and characters to this control, which uses them to
      // move the selection.
      return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case CB_ADDSTRING: {
      const int index = c->items.Add(lParam ? reinterpret_cast<const char*>(lParam) : "");
      // The selection must stay on the same item when one is put before it: with 2 selected, a new
      // item at 1 makes it 3. The value -1 for no selection is unaffected.
      if (c->selection >= index) ++c->selection;
      SyncView(hwnd, c);
      return index;
    }
    case CB_INSERTSTRING: {
      const int index = c->items.Insert(static_cast<int>(static_cast<INT_PTR>(wParam)),
                                        lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (index < 0) return CB_ERR;
      if (c->selection >= index) ++c->selection;
      SyncView(hwnd, c);
      return index;
    }
    case CB_DELETESTRING: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (!c->items.Remove(index)) return CB_ERR;
      // Deleting the selected item leaves nothing selected but does not touch the edit text.
      // Deleting one before it moves the index down, so 3 becomes 2.
      if (c->selection == index) {
        c->selection = -1;
      } else if (c->selection > index) {
        --c->selection;
      }
      SyncView(hwnd, c);
      return c->items.count();
    }
    case CB_RESETCONTENT:
      c->items.Clear();
      c->selection = -1;
      if (c->edit) SetEditText(c, "");
      SyncView(hwnd, c);
      return CB_OKAY;
    case CB_GETCOUNT:
      return c->items.count();
    case CB_GETCURSEL:
      return c->selection;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      Select(hwnd, c, index);
      // Passing -1 clears the selection and still returns CB_ERR, so that result does not mean
      // that nothing happened.
      return c->items.valid(index) ? index : CB_ERR;
    }
    case CB_GETLBTEXT: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (!c->items.valid(index) || !lParam) return CB_ERR;
      const std::string& text = c->items.at(index).text;
      // The message carries no buffer size: the caller must provide the length from
      // CB_GETLBTEXTLEN plus one for the terminator.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      return c->items.valid(index) ? static_cast<LRESULT>(c->items.at(index).text.size()) : CB_ERR;
    }
    case CB_FINDSTRING:
      return TextResult(c->items.FindPrefix(static_cast<int>(static_cast<INT_PTR>(wParam)),
                                            lParam ? reinterpret_cast<const char*>(lParam) : ""));
    case CB_FINDSTRINGEXACT:
      return TextResult(c->items.FindExact(static_cast<int>(static_cast<INT_PTR>(wParam)),
                                           lParam ? reinterpret_cast<const char*>(lParam) : ""));
    case CB_SELECTSTRING: {
      const int index = c->items.FindPrefix(static_cast<int>(static_cast<INT_PTR>(wParam)),
                                            lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (index < 0) return CB_ERR;
      Select(hwnd, c, index);
      return index;
    }
    case CB_GETITEMDATA: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      return c->items.valid(index) ? static_cast<LRESULT>(c->items.at(index).data) : CB_ERR;
    }
    case CB_SETITEMDATA: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (!c->items.valid(index)) return CB_ERR;
      c->items.at(index).data = static_cast<ULONG_PTR>(lParam);
      return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
      ShowDropDown(hwnd, c, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return CB_ERR;
      GetWindowRect(hwnd, rect);
      rect->bottom = rect->top + c->droppedHeight;
      return CB_OKAY;
    }
    case CB_SETDROPPEDWIDTH:
      c->droppedWidth = static_cast<int>(wParam);
      SyncView(hwnd, c);
      return c->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT rect;
      GetWindowRect(hwnd, &rect);
      // The list is never reported narrower than the field.
      return std::max<int>(c->droppedWidth, rect.right - rect.left);
    }
    case CB_SETEXTENDEDUI:
      c->extendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return c->extendedUi ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
      // An index of -1 asks for the field's own height, 21 - 6 = 15; list items are given as 16.
      return wParam == static_cast<WPARAM>(-1) ? kFieldHeight - 6 : 16;
    case CB_SETITEMHEIGHT:
      return CB_OKAY;
    case CB_LIMITTEXT:
      if (c->edit) SendMessageA(c->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!c->edit) return CB_ERR;
      return SendMessageA(c->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      // The casts to SHORT keep the sign: 0xFFFF in either half reaches the edit control as -1,
      // its special value, and not as position 65535.
      SendMessageA(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                   static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
      return TRUE;
    case WM_COMMAND:
      // The edit field's notifications, as the combo box's own.
      if (reinterpret_cast<HWND>(lParam) == c->edit && c->edit) {
        switch (HIWORD(wParam)) {
          case EN_CHANGE: NotifyParent(hwnd, CBN_EDITCHANGE); break;
          case EN_UPDATE: NotifyParent(hwnd, CBN_EDITUPDATE); break;
          case EN_SETFOCUS: NotifyParent(hwnd, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            // Focus that goes from the edit field to the combo box itself has not left the
            // control, so neither the list is closed nor the parent told.
            if (GetFocus() != hwnd) {
              if (c->dropped) ShowDropDown(hwnd, c, false);
              NotifyParent(hwnd, CBN_KILLFOCUS);
            }
            break;
          default: break;
        }
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The parts' colours come from the combo box's parent.
      if (HWND parent = GetParent(hwnd)) return SendMessageA(parent, message, wParam, lParam);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With an edit field the focus goes straight to it, as it is the part that takes the typing.
      SetFocus(c->edit ? c->edit : hwnd);
      if (c->edit) {
        // A click in the field edits; the arrow drops the list.
        RECT client;
        GetClientRect(hwnd, &client);
        // The arrow is the rightmost 17 pixels: in a client area 100 wide, a click at x = 82 stays
        // with the field and one at 83 toggles the list.
        if (PointOf(lParam).x < client.right - kArrowWidth) return 0;
      }
      ShowDropDown(hwnd, c, !c->dropped);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const int vk = static_cast<int>(wParam);
      if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && (message == WM_SYSKEYDOWN || c->extendedUi))) {
        ShowDropDown(hwnd, c, !c->dropped);
        return 0;
      }
      // Other Alt combinations keep their system meaning, such as opening menus.
      if (message == WM_SYSKEYDOWN) return DefWindowProcA(hwnd, message, wParam, lParam);
      const int count = c->items.count();
      if (count == 0) return 0;
      int target = c->selection;
      switch (vk) {
        case VK_DOWN: case VK_RIGHT: target = std::min(count - 1, target + 1); break;
        case VK_UP: case VK_LEFT: target = std::max(0, target - 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        // Pages by eight items within the list's bounds. With nothing selected the start counts as
        // 0, so the first press goes to item 8 or to the last one if the list is shorter.
        case VK_NEXT: target = std::min(count - 1, std::max(0, target) + 8); break;
        case VK_PRIOR: target = std::max(0, target - 8); break;
        default: return 0;
      }
      UserSelect(hwnd, c, target);
      return 0;
    }
    case WM_CHAR: {
      const auto ch = static_cast<char>(wParam & 0xFF);
      if (static_cast<unsigned char>(ch) < 0x20) return 0;
      // The search is given the current selection as its start; no match gives a negative index,
      // which UserSelect ignores.
      UserSelect(hwnd, c, c->items.FindPrefix(c->selection, std::string(1, ch)));
      return 0;
    }
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
        // Selects the whole text. CBN_SETFOCUS is not sent here, as it follows from the edit
        // field's EN_SETFOCUS in WM_COMMAND.
        SendMessageA(c->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Focus passing to the own edit field is no loss. For real losses with an edit field,
      // CBN_KILLFOCUS comes from the WM_COMMAND case, so it is sent here only without one.
      if (c->edit && reinterpret_cast<HWND>(wParam) == c->edit) return 0;
      if (c->dropped) ShowDropDown(hwnd, c, false);
      if (!c->edit) NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
    case WM_PAINT:
      return PaintThroughWidget(hwnd, message, WM_CTLCOLOREDIT);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
