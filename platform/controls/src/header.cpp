// The header control (SysHeader32): one row of column titles, each a raised
// button face with its text, drawn with GDI on the window's image. The items
// lie side by side from the left edge in insertion order; a click on one
// tells the parent (HDN_ITEMCLICKA).
#include "controls_internal.h"
#include "pf/listview.h"

namespace pf_controls {

namespace {

// Keeps an ordered list of column titles, answers the HDM_ messages that read and change it,
// paints the row and finds the column under a point. HeaderProc is the entry: a message that
// changes the list edits `items` and invalidates the window, and the next WM_PAINT draws the new
// state. No position is stored: ItemRect adds up the widths before an item each time, and
// painting, hit testing and HDM_GETITEMRECT share it, so they agree. HeaderProc checks indexes
// from messages before they reach ItemRect, which checks none itself.
struct HeaderItem {
  std::string text;
  int width = 0;
  int format = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
  int image = -1;
};

class Header : public Control {
 public:
  using Control::Control;
  // The position in this vector is both the item's index and its place in the row; HDM_GETITEMA
  // reports it as iOrder too.
  std::vector<HeaderItem> items;
};

// The left edge is the sum of the widths before `index`: with widths 50, 80 and 30, item 2 spans x
// 130 to 160. `index` must be valid, as the vector is read unchecked; the height is that of the
// whole client area.
RECT ItemRect(const Header* h, HWND hwnd, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  int x = 0;
  for (int i = 0; i < index; ++i) x += h->items[static_cast<std::size_t>(i)].width;
  return RECT{x, 0, x + h->items[static_cast<std::size_t>(index)].width, client.bottom};
}

// Only the fields named in the mask are written, so a new item keeps its defaults and HDM_SETITEMA
// leaves the rest as it was. A negative width becomes 0, which keeps the running sum in ItemRect
// from going backwards.
void ApplyItem(HeaderItem& item, const HDITEMA* info) {
  if ((info->mask & HDI_TEXT) && info->pszText) item.text = info->pszText;
  if (info->mask & HDI_WIDTH) item.width = std::max(info->cxy, 0);
  if (info->mask & HDI_FORMAT) item.format = info->fmt;
  if (info->mask & HDI_LPARAM) item.data = info->lParam;
  if (info->mask & HDI_IMAGE) item.image = info->iImage;
}

// How far an item's text stays from its edges: the raised edge and two
// pixels, so that a title padded with a space or two on each side (as lists
// size their columns) is drawn whole.
constexpr int kHeaderTextInset = 4;

void Paint(HWND hwnd, Header* h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  // The whole client area is filled here, which is why WM_ERASEBKGND can report the background as
  // done.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = SelectObject(dc, h->font() ? static_cast<HGDIOBJ>(h->font()) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  int right = 0;
  for (std::size_t i = 0; i < h->items.size(); ++i) {
    RECT r = ItemRect(h, hwnd, static_cast<int>(i));
    right = r.right;
    if (r.right <= r.left) continue;
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
    RECT text{r.left + kHeaderTextInset, r.top, r.right - kHeaderTextInset, r.bottom};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    const int justify = h->items[i].format & HDF_JUSTIFYMASK;
    format |= justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
    const std::string& s = h->items[i].text;
    // An item 8 pixels wide or less has no room between its two insets of 4, so its title is
    // skipped.
    if (!s.empty() && text.right > text.left) DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text, format);
  }
  // The rest of the row is an empty button face.
  if (right < client.right) {
    RECT rest{right, 0, client.right, client.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

int HitTest(HWND hwnd, const Header* h, HDHITTESTINFO* info) {
  RECT client;
  GetClientRect(hwnd, &client);
  info->iItem = -1;
  if (info->pt.x < 0) {
    info->flags = HHT_TOLEFT;
    return -1;
  }
  for (int i = 0; i < static_cast<int>(h->items.size()); ++i) {
    const RECT r = ItemRect(h, hwnd, i);
    // Right edges are exclusive, so neighbours never claim the same pixel and an item of width 0
    // is never hit.
    if (info->pt.x >= r.left && info->pt.x < r.right && info->pt.y >= 0 && info->pt.y < client.bottom) {
      // The last three pixels of an item count as its divider: in an item from 0 to 100, x 97 to
      // 99. The index is reported either way.
      info->flags = info->pt.x >= r.right - 3 ? HHT_ONDIVIDER : HHT_ONHEADER;
      info->iItem = i;
      return i;
    }
  }
  // No item was hit: at or past the client's right edge is HHT_TORIGHT, while empty space after
  // the last item, or a point above or below the row, is HHT_NOWHERE.
  info->flags = info->pt.x >= client.right ? HHT_TORIGHT : HHT_NOWHERE;
  return -1;
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Header>(hwnd, message, wParam, lParam, &result)) return result;
  Header* h = ControlOf<Header>(hwnd);
  if (!h) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(h, message, wParam, lParam, &result)) return result;
  // Going through INT_PTR keeps a wParam of -1 negative, so the range checks below refuse it.
  const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int count = static_cast<int>(h->items.size());
  switch (message) {
    case HDM_GETITEMCOUNT:
      return count;
    case HDM_INSERTITEMA: {
      const auto* info = reinterpret_cast<const HDITEMA*>(lParam);
      if (!info || index < 0) return -1;
      // An index past the end appends: 9 in a header of three items inserts at 3, and 3 is
      // returned.
      const int at = std::min(index, count);
      HeaderItem item;
      ApplyItem(item, info);
      h->items.insert(h->items.begin() + at, item);
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case HDM_DELETEITEM:
      if (index < 0 || index >= count) return FALSE;
      h->items.erase(h->items.begin() + index);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case HDM_SETITEMA: {
      const auto* info = reinterpret_cast<const HDITEMA*>(lParam);
      if (!info || index < 0 || index >= count) return FALSE;
      ApplyItem(h->items[static_cast<std::size_t>(index)], info);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMA: {
      auto* info = reinterpret_cast<HDITEMA*>(lParam);
      if (!info || index < 0 || index >= count) return FALSE;
      const HeaderItem& item = h->items[static_cast<std::size_t>(index)];
      // The text goes into the caller's buffer, whose size is cchTextMax; without a buffer the
      // other fields are still filled in.
      if ((info->mask & HDI_TEXT) && info->pszText && info->cchTextMax > 0) {
        CopyOut(item.text, info->pszText, static_cast<std::size_t>(info->cchTextMax));
      }
      if (info->mask & HDI_WIDTH) info->cxy = item.width;
      if (info->mask & HDI_FORMAT) info->fmt = item.format;
      if (info->mask & HDI_LPARAM) info->lParam = item.data;
      if (info->mask & HDI_IMAGE) info->iImage = item.image;
      if (info->mask & HDI_ORDER) info->iOrder = index;
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || index < 0 || index >= count) return FALSE;
      *rect = ItemRect(h, hwnd, index);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      return info ? HitTest(hwnd, h, info) : -1;
    }
    case HDM_LAYOUT: {
      // The header takes the top row of the area; the rest is left below it.
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc) return FALSE;
      RECT& area = *layout->prc;
      const bool hidden = (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & HDS_HIDDEN) != 0;
      // A hidden header takes no height, so the area is handed back unchanged.
      const int height = hidden ? 0 : PF_HEADER_HEIGHT;
      if (layout->pwpos) {
        *layout->pwpos = WINDOWPOS{};
        layout->pwpos->hwnd = hwnd;
        layout->pwpos->x = area.left;
        layout->pwpos->y = area.top;
        layout->pwpos->cx = area.right - area.left;
        layout->pwpos->cy = height;
      }
      area.top += height;
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      HDHITTESTINFO hit{PointOf(lParam), 0, -1};
      if (HitTest(hwnd, h, &hit) < 0) return 0;
      NMHEADERA info{};
      info.hdr.code = HDN_ITEMCLICKA;
      info.iItem = hit.iItem;
      info.iButton = 0;
      // The parent can change the items in answer, so nothing here reads them after this call.
      NotifyParentEx(hwnd, &info.hdr);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, h);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
