// The tab control (SysTabControl32): a row of tabs over a display area. The
// tabs, their rectangles and the selection live here; the widget paints them
// with the Qt style. Choosing a tab asks the parent first (TCN_SELCHANGING,
// which may refuse), then tells it (TCN_SELCHANGE).
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

#include "controls_internal.h"

namespace pf_controls {

namespace {

constexpr int kTabHeight = 20;
constexpr int kTabPadding = 24;
constexpr int kMinTabWidth = 30;

// One tab as the parent set it, plus the width that Measure caches so that ItemRect only has to
// add numbers.
struct TabItem {
  std::string text;
  LPARAM data = 0;
  int image = -1;
  DWORD state = 0;
  int width = kMinTabWidth;
};

class Tab : public Control {
 public:
  using Control::Control;
  std::vector<TabItem> items;
  int selection = -1;
  // Stays -1 until a user selection or TCM_SETCURFOCUS sets it; until then TCM_GETCURFOCUS answers
  // with the selection.
  int focus = -1;
};

// A copy of what is painted. SyncView fills it from the Tab and hands it over, so paintEvent never
// reads the Tab itself. Both vectors have one entry per tab, which is why one index serves both.
struct Snapshot {
  std::vector<QString> texts;
  std::vector<QRect> rects;
  int selection = -1;
};

class TabWidget : public InputWidget<QWidget> {
 public:
  explicit TabWidget(HWND hwnd) : InputWidget<QWidget>(hwnd) {}
  Snapshot shown;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts below the row of tabs, at the same height ItemRect gives them.
    frame.rect = QRect(0, kTabHeight, width(), height() - kTabHeight);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    for (std::size_t i = 0; i < shown.rects.size(); ++i) {
      QStyleOptionTab tab;
      tab.initFrom(this);
      tab.rect = shown.rects[i];
      tab.text = shown.texts[i];
      tab.shape = QTabBar::RoundedNorth;
      if (static_cast<int>(i) == shown.selection) tab.state |= QStyle::State_Selected;
      // The style draws the edges of a tab by its place in the row: of three tabs, 0 is Beginning,
      // 1 is Middle and 2 is End. A lone tab must be tested first, or i == 0 would claim it as
      // Beginning.
      tab.position = shown.rects.size() == 1 ? QStyleOptionTab::OnlyOneTab
                     : i == 0                 ? QStyleOptionTab::Beginning
                     : i + 1 == shown.rects.size() ? QStyleOptionTab::End
                                                   : QStyleOptionTab::Middle;
      style()->drawControl(QStyle::CE_TabBarTab, &tab, &painter, this);
    }
  }
};

// Adds up the widths before the tab, from a margin of 2 pixels. With widths 30 and 54, tab 1 runs
// from x 32 to 86. The index must be valid; callers check it.
RECT ItemRect(const Tab* t, int index) {
  int x = 2;
  for (int i = 0; i < index; ++i) x += t->items[static_cast<std::size_t>(i)].width;
  return RECT{x, 0, x + t->items[static_cast<std::size_t>(index)].width, kTabHeight};
}

// Sets an estimate of 6 pixels a character first and replaces it once the real font could be
// measured, so the width is usable without a device context too. "Open" is estimated at 4 * 6 + 24
// = 48; an empty text gets the minimum of 30.
void Measure(HWND hwnd, Tab* t, TabItem& item) {
  item.width = std::max(kMinTabWidth, static_cast<int>(item.text.size()) * 6 + kTabPadding);
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, t->font() ? static_cast<HGDIOBJ>(t->font()) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  if (GetTextExtentPoint32A(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size)) {
    item.width = std::max(kMinTabWidth, static_cast<int>(size.cx) + kTabPadding);
  }
  // The control's font must be out of the device context before that is released.
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

// Has to follow every change of the tabs, their widths or the selection, as the widget paints only
// its last snapshot.
void SyncView(HWND hwnd, Tab* t) {
  Snapshot snapshot;
  for (std::size_t i = 0; i < t->items.size(); ++i) {
    snapshot.texts.push_back(ToQt(t->items[i].text));
    const RECT r = ItemRect(t, static_cast<int>(i));
    snapshot.rects.push_back(PfQRect(r));
  }
  snapshot.selection = t->selection;
  OnGui([&] {
    if (auto* widget = dynamic_cast<TabWidget*>(PfWindowWidget(hwnd))) {
      widget->shown = snapshot;
      widget->update();
    }
  });
}

// Changes just the fields named in the mask. A new text is measured at once; a tab inserted
// without text keeps the minimum width.
void ApplyItem(HWND hwnd, Tab* t, TabItem& item, const TCITEMA* info) {
  if (info->mask & TCIF_TEXT) {
    item.text = info->pszText ? info->pszText : "";
    Measure(hwnd, t, item);
  }
  if (info->mask & TCIF_PARAM) item.data = info->lParam;
  if (info->mask & TCIF_IMAGE) item.image = info->iImage;
  // Bits outside dwStateMask keep their value: state 0101 with mask 0011 and new bits 0010 becomes
  // 0110.
  if (info->mask & TCIF_STATE) item.state = (item.state & ~info->dwStateMask) | (info->dwState & info->dwStateMask);
}

// The path for mouse and keyboard choices, the only one that notifies the parent. Callers may pass
// any index: -1 from a missed hit test and a step past either end stop here, as does the tab
// already selected.
void UserSelect(HWND hwnd, Tab* t, int index) {
  if (index < 0 || index >= static_cast<int>(t->items.size()) || index == t->selection) return;
  NMHDR header{};
  header.code = TCN_SELCHANGING;
  if (NotifyParentEx(hwnd, &header) != 0) return;  // refused
  // The parent may have destroyed the window while handling the notification, so the control's
  // state is not touched after that.
  if (!IsWindow(hwnd)) return;
  // Set before TCN_SELCHANGE goes out, so that a parent asking TCM_GETCURSEL in its handler gets
  // the new tab.
  t->selection = t->focus = index;
  SyncView(hwnd, t);
  header = NMHDR{};
  header.code = TCN_SELCHANGE;
  NotifyParentEx(hwnd, &header);
}

}  // namespace

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Tab>(hwnd, message, wParam, lParam, &result)) return result;
  Tab* t = ControlOf<Tab>(hwnd);
  if (!t) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(t, message, wParam, lParam, &result)) {
    if (message == WM_SETFONT) {
      // The widths depend on the font, so all tabs are measured again before the view is
      // refreshed.
      for (TabItem& item : t->items) Measure(hwnd, t, item);
      SyncView(hwnd, t);
    }
    return result;
  }
  // Taken from wParam for every message but meaningful only for those that carry a tab index
  // there; each of them checks the range itself.
  const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int count = static_cast<int>(t->items.size());
  switch (message) {
    case WM_CREATE:
      AttachWidget(hwnd, [hwnd] {
        auto* widget = new TabWidget(hwnd);
        widget->setProperty("pf_control", true);
        return widget;
      });
      return 0;
    case TCM_GETITEMCOUNT:
      return count;
    case TCM_INSERTITEMA: {
      const auto* info = reinterpret_cast<const TCITEMA*>(lParam);
      if (!info || index < 0) return -1;
      // An index past the end appends: with 3 tabs, index 10 inserts at 3.
      const int at = std::min(index, count);
      TabItem item;
      ApplyItem(hwnd, t, item, info);
      t->items.insert(t->items.begin() + at, item);
      // Keeps the same tab selected when one is inserted at or before it: selection 1 becomes 2
      // after an insert at 0. With no selection, the next line selects tab 0, without notifying
      // the parent.
      if (t->selection >= at) ++t->selection;
      if (t->selection < 0) t->selection = 0;
      SyncView(hwnd, t);
      return at;
    }
    case TCM_SETITEMA: {
      const auto* info = reinterpret_cast<const TCITEMA*>(lParam);
      if (!info || index < 0 || index >= count) return FALSE;
      ApplyItem(hwnd, t, t->items[static_cast<std::size_t>(index)], info);
      SyncView(hwnd, t);
      return TRUE;
    }
    case TCM_GETITEMA: {
      auto* info = reinterpret_cast<TCITEMA*>(lParam);
      if (!info || index < 0 || index >= count) return FALSE;
      const TabItem& item = t->items[static_cast<std::size_t>(index)];
      if ((info->mask & TCIF_TEXT) && info->pszText && info->cchTextMax > 0) {
        CopyOut(item.text, info->pszText, static_cast<std::size_t>(info->cchTextMax));
      }
      if (info->mask & TCIF_PARAM) info->lParam = item.data;
      if (info->mask & TCIF_IMAGE) info->iImage = item.image;
      if (info->mask & TCIF_STATE) info->dwState = item.state & info->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= count) return FALSE;
      t->items.erase(t->items.begin() + index);
      if (t->selection == index) {
        // The tab that moves into the gap is selected, or the new last one: deleting tab 2 of 3
        // selects tab 1. The size is read after the erase.
        t->selection = t->items.empty() ? -1 : std::min(index, static_cast<int>(t->items.size()) - 1);
      } else if (t->selection > index) {
        --t->selection;
      }
      SyncView(hwnd, t);
      return TRUE;
    case TCM_DELETEALLITEMS:
      t->items.clear();
      t->selection = t->focus = -1;
      SyncView(hwnd, t);
      return TRUE;
    case TCM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || index < 0 || index >= count) return FALSE;
      *rect = ItemRect(t, index);
      return TRUE;
    }
    case TCM_GETCURSEL:
      return t->selection;
    // Selecting by message neither asks nor tells the parent. The result is the previous
    // selection, or -1 for a bad index.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= count) return -1;
      const int old = t->selection;
      t->selection = index;
      SyncView(hwnd, t);
      return old;
    }
    case TCM_GETCURFOCUS:
      return t->focus >= 0 ? t->focus : t->selection;
    case TCM_SETCURFOCUS:
      if (index >= 0 && index < count) t->focus = index;
      return 0;
    case TCM_GETROWCOUNT:
      return 1;
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      // PtInRect leaves out the right and bottom edges, so a point on the border of two tabs
      // belongs to the right one only.
      for (int i = 0; i < count; ++i) {
        const RECT r = ItemRect(t, i);
        if (PtInRect(&r, info->pt)) {
          info->flags = TCHT_ONITEM;
          return i;
        }
      }
      info->flags = TCHT_NOWHERE;
      return -1;
    }
    case TCM_ADJUSTRECT: {
      // The display area of a window rectangle, or the window rectangle of
      // a display area (wParam TRUE).
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return 0;
      // The two branches are exact inverses. A window rectangle of 0, 0, 200, 100 gives the
      // display area 2, 22, 198, 98, and back.
      if (wParam) {
        rect->left -= 2;
        rect->top -= kTabHeight + 2;
        rect->right += 2;
        rect->bottom += 2;
      } else {
        rect->left += 2;
        rect->top += kTabHeight + 2;
        rect->right -= 2;
        rect->bottom -= 2;
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (!(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & TCS_FOCUSNEVER)) SetFocus(hwnd);
      TCHITTESTINFO hit{PointOf(lParam), 0};
      UserSelect(hwnd, t, static_cast<int>(SendMessageA(hwnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
      return 0;
    }
    case WM_KEYDOWN:
      // Left on tab 0 asks for -1 and right on the last tab asks for the count; UserSelect ignores
      // both, so the selection does not wrap.
      if (wParam == VK_LEFT) UserSelect(hwnd, t, t->selection - 1);
      if (wParam == VK_RIGHT) UserSelect(hwnd, t, t->selection + 1);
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
