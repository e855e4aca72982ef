// The list box class: single selection, LBS_MULTIPLESEL (a click toggles)
// and LBS_EXTENDEDSEL (Shift and Ctrl extend). Items and selection live
// here; a QListWidget shows them. Owner-drawn styles are drawn as texts.
#include <QListWidget>
#include <QScrollBar>
#include <cstring>
#include <set>

#include "controls_internal.h"
#include "list_model.h"

namespace pf_controls {

namespace {

// Runs the list box messages on a ListBox object that holds items, selection, caret and scroll
// position. ListBoxProc changes that state first and then has SyncView copy texts, marks and top
// index into the QListWidget; the selection is not read back from the widget. Clicks, keys and
// typed letters that choose an item go through UserSelect, which applies the style's rules and
// notifies the parent, while LB_ messages change the state without a notification. The style
// decides which store counts: `selection` for a single choice, `selected` for the two multiple
// styles.
class ListBox : public Control {
 public:
  using Control::Control;
  ListModel items;
  int selection = -1;      // single selection
  std::set<int> selected;  // multiple selection
  // The item that keys start from in the multiple styles; LB_GETCURSEL reports it there.
  int caretIndex = 0;
  // The fixed end of a Shift range; a plain or Ctrl click in the extended style moves it.
  int anchor = 0;
  int top = 0;
  int itemHeight = 16;
};

using ListWidget = InputWidget<QListWidget>;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool IsMulti(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

bool IsSelected(HWND hwnd, const ListBox* l, int index) {
  return IsMulti(hwnd) ? l->selected.count(index) != 0 : l->selection == index;
}

void SyncView(HWND hwnd, ListBox* l) {
  if (!HaveGui()) return;
  QStringList texts;
  std::vector<bool> marks;
  for (int i = 0; i < l->items.count(); ++i) {
    texts << ToQt(l->items.at(i).text);
    marks.push_back(IsSelected(hwnd, l, i));
  }
  const int top = l->top;
  // The lambda holds references to locals, so OnGui must have run it before this function returns.
  OnGui([&] {
    auto* list = dynamic_cast<ListWidget*>(PfWindowWidget(hwnd));
    if (!list) return;
    // Signals are held back, so that filling and marking the list does not look like a choice by
    // the user.
    list->blockSignals(true);
    bool same = list->count() == texts.size();
    for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text() == texts[i];
    // The widget's items are rebuilt only when a text or the count differs; a mere change of
    // selection or scroll position leaves them in place.
    if (!same) {
      list->clear();
      list->addItems(texts);
    }
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(marks[static_cast<std::size_t>(i)]);
    // Set after the texts, as refilling the list changes the range that the value must fit in.
    if (list->verticalScrollBar()) list->verticalScrollBar()->setValue(top);
    list->blockSignals(false);
  });
}

void Notify(HWND hwnd, WORD code) {
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

int ItemAt(HWND hwnd, ListBox* l, POINT pt) {
  int index = -1;
  bool measured = false;
  OnGui([&] {
    if (auto* list = dynamic_cast<ListWidget*>(PfWindowWidget(hwnd))) {
      // indexAt expects viewport coordinates, while the point is relative to the whole widget.
      const QPoint inView = list->viewport()->mapFrom(list, QPoint(pt.x, pt.y));
      const QModelIndex at = list->indexAt(inView);
      index = at.isValid() ? at.row() : -1;
      measured = true;
    }
  });
  // Without a widget the row is worked out: with top 2 and rows of 16, y 40 gives 2 + 40 / 16 = 4.
  // `measured` keeps this from replacing a widget's answer that no item lies there.
  if (!measured) index = l->top + pt.y / std::max(1, l->itemHeight);
  return l->items.valid(index) ? index : -1;
}

void UserSelect(HWND hwnd, ListBox* l, int index, bool shift, bool control) {
  // Also takes the -1 of a click on empty space or a failed letter search, which then changes
  // nothing.
  if (!l->items.valid(index)) return;
  const DWORD style = StyleOf(hwnd);
  if (style & LBS_NOSEL) return;
  if (style & LBS_MULTIPLESEL) {
    if (!l->selected.erase(index)) l->selected.insert(index);
  } else if (style & LBS_EXTENDEDSEL) {
    if (shift) {
      // The range runs from the anchor to the item, both included, and replaces the old selection
      // unless Ctrl is held. The anchor stays: with anchor 2, Shift on 5 selects 2 to 5, and Shift
      // on 3 then selects 2 to 3.
      if (!control) l->selected.clear();
      for (int i = std::min(l->anchor, index); i <= std::max(l->anchor, index); ++i) l->selected.insert(i);
    } else if (control) {
      if (!l->selected.erase(index)) l->selected.insert(index);
      l->anchor = index;
    } else {
      l->selected = {index};
      l->anchor = index;
    }
  } else {
    // Choosing the selected item again sends no LBN_SELCHANGE, as nothing changed.
    if (l->selection == index) {
      l->caretIndex = index;
      return;
    }
    l->selection = index;
  }
  l->caretIndex = index;
  SyncView(hwnd, l);
  Notify(hwnd, LBN_SELCHANGE);
}

// Keeps the selection and the caret on the same items after an insertion
// (+1) or removal (-1) at `index`.
void ShiftIndexes(ListBox* l, int index, int delta) {
  // A removed item's index becomes -1 and higher ones move by delta: after removing 2, a selection
  // of {1, 2, 5} becomes {1, 4}. An index of -1 lies below any valid `index` and stays.
  auto shift = [&](int& i) {
    if (delta < 0 && i == index) {
      i = -1;
    } else if (i >= index) {
      i += delta;
    }
  };
  shift(l->selection);
  std::set<int> moved;
  for (int i : l->selected) {
    shift(i);
    if (i >= 0) moved.insert(i);
  }
  l->selected = moved;
  // The inner max keeps the upper bound at 0 for an empty list, as clamp needs it not to lie below
  // the lower one.
  l->caretIndex = std::clamp(l->caretIndex, 0, std::max(0, l->items.count() - 1));
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<ListBox>(hwnd, message, wParam, lParam, &result)) return result;
  ListBox* l = ControlOf<ListBox>(hwnd);
  if (!l) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(l, message, wParam, lParam, &result)) return result;
  const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (message) {
    case WM_CREATE:
      // Set before any item is added, as ListModel does not sort items it already holds.
      l->items.set_sorted((StyleOf(hwnd) & LBS_SORT) != 0);
      AttachWidget(hwnd, [hwnd] {
        auto* list = new ListWidget(hwnd);
        list->setProperty("pf_control", true);
        // Both multiple styles use MultiSelection, as UserSelect applies the rules for clicks and
        // the widget only has to show several marks.
        list->setSelectionMode(IsMulti(hwnd) ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        list->setFrameStyle(QFrame::NoFrame);
        list->setVerticalScrollBarPolicy((StyleOf(hwnd) & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy((StyleOf(hwnd) & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->viewport()->setMouseTracking(true);
        return list;
      });
      SyncView(hwnd, l);
      return 0;
    case WM_GETDLGCODE:
      // Asks a dialog to leave arrow keys and characters to the list instead of using them to move
      // the focus.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
      const int at = l->items.Add(lParam ? reinterpret_cast<const char*>(lParam) : "");
      ShiftIndexes(l, at, +1);
      SyncView(hwnd, l);
      return at;
    }
    case LB_INSERTSTRING: {
      const int at = l->items.Insert(index, lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (at < 0) return LB_ERR;
      ShiftIndexes(l, at, +1);
      SyncView(hwnd, l);
      return at;
    }
    case LB_DELETESTRING:
      if (!l->items.Remove(index)) return LB_ERR;
      ShiftIndexes(l, index, -1);
      SyncView(hwnd, l);
      return l->items.count();
    case LB_RESETCONTENT:
      l->items.Clear();
      l->selection = -1;
      l->selected.clear();
      l->caretIndex = l->anchor = l->top = 0;
      SyncView(hwnd, l);
      return 0;
    case LB_GETCOUNT:
      return l->items.count();
    case LB_GETCURSEL:
      if (IsMulti(hwnd)) return l->items.valid(l->caretIndex) ? l->caretIndex : LB_ERR;
      return l->selection;
    case LB_SETCURSEL:
      if (IsMulti(hwnd)) return LB_ERR;
      // An invalid index such as -1 clears the selection, and the answer is then LB_ERR although
      // the call did its work.
      l->selection = l->items.valid(index) ? index : -1;
      if (l->selection >= 0) l->caretIndex = l->selection;
      SyncView(hwnd, l);
      return l->selection >= 0 ? l->selection : LB_ERR;
    case LB_GETSEL: {
      const int item = index;
      if (!l->items.valid(item)) return LB_ERR;
      return IsSelected(hwnd, l, item) ? 1 : 0;
    }
    case LB_SETSEL: {
      if (!IsMulti(hwnd)) return LB_ERR;
      const auto item = static_cast<int>(lParam);
      if (item == -1) {
        if (wParam) {
          for (int i = 0; i < l->items.count(); ++i) l->selected.insert(i);
        } else {
          l->selected.clear();
        }
      } else {
        if (!l->items.valid(item)) return LB_ERR;
        if (wParam) {
          l->selected.insert(item);
        } else {
          l->selected.erase(item);
        }
      }
      SyncView(hwnd, l);
      return 0;
    }
    case LB_GETSELCOUNT:
      return IsMulti(hwnd) ? static_cast<LRESULT>(l->selected.size()) : LB_ERR;
    case LB_GETSELITEMS: {
      if (!IsMulti(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // wParam is the number of places in the caller's array here, so `index` is a limit and not
      // an item. The set is ordered, so the items come out ascending.
      for (int i : l->selected) {
        if (n >= index || !out) break;
        out[n++] = i;
      }
      return n;
    }
    case LB_GETTEXT: {
      if (!l->items.valid(index) || !lParam) return LB_ERR;
      const std::string& text = l->items.at(index).text;
      // The message carries no buffer size: the caller needs room for LB_GETTEXTLEN plus 1 bytes,
      // the last for the closing zero.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
      return l->items.valid(index) ? static_cast<LRESULT>(l->items.at(index).text.size()) : LB_ERR;
    case LB_FINDSTRING: {
      const int found = l->items.FindPrefix(index, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return found < 0 ? LB_ERR : found;
    }
    case LB_FINDSTRINGEXACT: {
      const int found = l->items.FindExact(index, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
      if (IsMulti(hwnd)) return LB_ERR;
      const int found = l->items.FindPrefix(index, lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (found < 0) return LB_ERR;
      l->selection = l->caretIndex = found;
      SyncView(hwnd, l);
      return found;
    }
    case LB_GETITEMDATA:
      return l->items.valid(index) ? static_cast<LRESULT>(l->items.at(index).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!l->items.valid(index)) return LB_ERR;
      l->items.at(index).data = static_cast<ULONG_PTR>(lParam);
      return 0;
    case LB_GETTOPINDEX:
      return l->top;
    case LB_SETTOPINDEX:
      if (!l->items.valid(index) && index != 0) return LB_ERR;
      l->top = index;
      SyncView(hwnd, l);
      return 0;
    case LB_GETITEMHEIGHT:
      return l->itemHeight;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0) return LB_ERR;
      l->itemHeight = LOWORD(lParam);
      return 0;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !l->items.valid(index)) return LB_ERR;
      RECT client;
      GetClientRect(hwnd, &client);
      // Relative to the top item: with top 2 and height 16, item 5 is at y 48 and item 0 at -32,
      // above the window.
      const int y = (index - l->top) * l->itemHeight;
      *rect = RECT{0, y, client.right, y + l->itemHeight};
      return 0;
    }
    case LB_SETCARETINDEX:
      if (!l->items.valid(index)) return LB_ERR;
      l->caretIndex = index;
      return 0;
    case LB_GETCARETINDEX:
      return l->caretIndex;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      UserSelect(hwnd, l, ItemAt(hwnd, l, PointOf(lParam)), (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      Notify(hwnd, LBN_DBLCLK);
      return 0;
    case WM_MOUSEWHEEL: {
      // A notch towards the user (-120) gives +3 items. Less than a notch, such as 60, divides to
      // 0 and does not scroll.
      const int steps = -static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA * 3;
      l->top = std::clamp(l->top + steps, 0, std::max(0, l->items.count() - 1));
      SyncView(hwnd, l);
      return 0;
    }
    case WM_KEYDOWN: {
      const int count = l->items.count();
      if (count == 0) return 0;
      int target = IsMulti(hwnd) ? l->caretIndex : std::max(l->selection, 0);
      switch (static_cast<int>(wParam)) {
        // With nothing selected `target` starts at 0, and the first Down takes item 0 itself
        // instead of passing on to 1.
        case VK_DOWN: case VK_RIGHT: target = std::min(count - 1, target + (l->selection < 0 && !IsMulti(hwnd) ? 0 : 1)); break;
        case VK_UP: case VK_LEFT: target = std::max(0, target - 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        case VK_NEXT: target = std::min(count - 1, target + 8); break;
        case VK_PRIOR: target = std::max(0, target - 8); break;
        case VK_SPACE:
          // Passing `control` makes an extended list toggle the caret's item instead of selecting
          // it alone.
          if (IsMulti(hwnd)) UserSelect(hwnd, l, l->caretIndex, false, true);
          return 0;
        default: return 0;
      }
      // In this style the movement keys shift the caret only; Space toggles the item it stands on.
      if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
        l->caretIndex = target;
        return 0;
      }
      UserSelect(hwnd, l, target, GetKeyState(VK_SHIFT) < 0, false);
      return 0;
    }
    case WM_CHAR: {
      const auto ch = static_cast<char>(wParam & 0xFF);
      if (static_cast<unsigned char>(ch) < 0x20) return 0;
      const int from = IsMulti(hwnd) ? l->caretIndex : l->selection;
      // The search starts after the current item and wraps around, so typing the same letter again
      // goes through the items that begin with it.
      UserSelect(hwnd, l, l->items.FindPrefix(from, std::string(1, ch)), false, false);
      return 0;
    }
    case WM_SETFOCUS:
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
    case WM_PAINT:
      return PaintThroughWidget(hwnd, message, WM_CTLCOLORLISTBOX);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
