// The list view class (SysListView32): columns, rows and sub-items, their
// rectangles and hit tests, selection and focus with their notifications,
// scrolling by rows and pixels, and the mouse and keys. In every view style
// the rows lie as in the report view: one row per item below the header, a
// row spanning all columns.
#include <algorithm>
#include <cstring>

#include "listview_internal.h"

namespace pf_controls {

namespace {

// Keeps a list's columns and rows in one ListView record and answers the window messages that
// read, change, scroll or click them. ListViewProc takes the messages in: LVM codes go on to the
// column, geometry and item handlers, and mouse and keys end in ChangeState. The rectangles and
// hit tests rest on three shared values: top, counted in rows, scrollX, counted in pixels, and a
// cached rowHeight that must be zeroed when the font, style or images change. Notifications run
// the parent's code in the middle of an operation, so rows and even the window may be gone when
// they return; hence the repeated IsWindow and ValidRow checks.
constexpr int kAutoSizeMargin = 12;
constexpr int kWheelRows = 3;

// While redraw is off the request is dropped, not queued. WM_SETREDRAW makes up for it by
// invalidating the whole client when drawing is turned on again.
void Invalidate(HWND hwnd, ListView* l, const RECT* rect = nullptr) {
  if (l->redraw) InvalidateRect(hwnd, rect, TRUE);
}

// The rectangle is widened to the full client, because the columns may end short of the right edge
// and the strip beside them belongs to the same row on screen.
void InvalidateRow(HWND hwnd, ListView* l, int row) {
  RECT client;
  GetClientRect(hwnd, &client);
  RECT r = RowRect(hwnd, l, row, LVIR_BOUNDS);
  r.left = client.left;
  r.right = client.right;
  Invalidate(hwnd, l, &r);
}

int RowCount(const ListView* l) { return static_cast<int>(l->rows.size()); }
bool ValidRow(const ListView* l, int row) { return row >= 0 && row < RowCount(l); }

// No list, or one whose size can't be read, counts as 0 wide, so the callers can add the result
// without testing for images first.
int ImageWidth(HIMAGELIST list) {
  int cx = 0, cy = 0;
  return list && ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
}

int StringWidth(HWND hwnd, const ListView* l, const std::string& text) {
  HDC dc = GetDC(hwnd);
  // Without a device context the width is an estimate of 6 pixels a character, so "Name" gives 24.
  if (!dc) return static_cast<int>(text.size()) * 6;
  HGDIOBJ old = SelectObject(dc, FontOf(l));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The old font has to be selected back before the context is released, or the list's font would
  // stay selected in it.
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return static_cast<int>(size.cx);
}

// The header takes the columns, their widths, formats and the sideways
// scroll position of the rows.
void LayoutHeader(HWND hwnd, ListView* l) {
  if (!l->header) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const bool shown = (ListStyle(hwnd) & LVS_NOCOLUMNHEADER) == 0;
  // The header starts scrollX to the left of the client, so its width needs that much more to
  // still reach the right edge. With a client of 300 and scrollX 50 it is at least 350 wide,
  // running from -50 to 300.
  const int width = std::max(static_cast<int>(client.right) + l->scrollX, TotalColumnWidth(l));
  SetWindowPos(l->header, nullptr, -l->scrollX, 0, width, PF_HEADER_HEIGHT,
               SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Copies one column's text, width and justification into the header item of the same index. The
// two lists must stay in step, so it is called after the column is stored, with insert true only
// for a new one.
void SyncHeaderItem(ListView* l, int column, bool insert) {
  if (!l->header) return;
  const ListColumn& c = l->columns[static_cast<std::size_t>(column)];
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = const_cast<LPSTR>(c.text.c_str());
  item.cxy = c.width;
  // Only the justification bits of the column format are passed on, as these have the same values
  // in both controls; other format bits stay in the ListColumn.
  item.fmt = (c.format & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessageA(l->header, insert ? HDM_INSERTITEMA : HDM_SETITEMA, static_cast<WPARAM>(column),
               reinterpret_cast<LPARAM>(&item));
}

void UpdateScrollBars(HWND hwnd, ListView* l) {
  // With LVS_NOSCROLL neither bar is touched, though top and scrollX still work and can be changed
  // by messages.
  if (ListStyle(hwnd) & LVS_NOSCROLL) return;
  RECT client;
  GetClientRect(hwnd, &client);
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  v.nMin = 0;
  // The range is inclusive, so it ends at the last row index. With a page set, Windows limits the
  // thumb to nMax - nPage + 1: 100 rows and a page of 10 give 99 - 10 + 1 = 90, the same last top
  // row that ScrollTo allows.
  v.nMax = std::max(RowCount(l) - 1, 0);
  v.nPage = static_cast<UINT>(CountPerPage(hwnd, l));
  v.nPos = l->top;
  SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  h.nMin = 0;
  h.nMax = std::max(TotalColumnWidth(l) - 1, 0);
  h.nPage = static_cast<UINT>(std::max(static_cast<int>(client.right), 0));
  h.nPos = l->scrollX;
  SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
}

// Scrolls to first row `top` and sideways position `x`, both kept in range.
void ScrollTo(HWND hwnd, ListView* l, int top, int x) {
  RECT client;
  GetClientRect(hwnd, &client);
  // The last top row is the one that fills the final page, and a list shorter than a page stays at
  // 0. Callers can therefore pass positions far out of range, such as RowCount for the end.
  top = std::clamp(top, 0, std::max(RowCount(l) - CountPerPage(hwnd, l), 0));
  x = std::clamp(x, 0, std::max(TotalColumnWidth(l) - static_cast<int>(client.right), 0));
  // An unchanged position returns before any repaint, and also leaves a label edit open. Callers
  // that need the bars refreshed regardless must call UpdateScrollBars themselves, as WM_SIZE
  // does.
  if (top == l->top && x == l->scrollX) return;
  l->top = top;
  l->scrollX = x;
  // The editor sits over a row that has just moved, so the edit is ended instead of being carried
  // along.
  if (l->editor) EndLabelEdit(hwnd, l, true);
  LayoutHeader(hwnd, l);
  UpdateScrollBars(hwnd, l);
  Invalidate(hwnd, l);
}

void AfterRowsChanged(HWND hwnd, ListView* l) {
  // Removing rows can leave top past the new end: with a page of 10, going from 100 rows at top 90
  // to 50 rows brings top back to 40. The row height must be up to date or zeroed before this
  // call, since the page size depends on it.
  l->top = std::clamp(l->top, 0, std::max(RowCount(l) - CountPerPage(hwnd, l), 0));
  UpdateScrollBars(hwnd, l);
  Invalidate(hwnd, l);
}

// Packs a row event into NMLISTVIEW and returns the parent's answer. The row's data travels along,
// so the parent can find its own record without asking the list. A row of -1 stands for no
// particular row, as with a column click.
LRESULT NotifyRow(HWND hwnd, UINT code, int row, int subItem, UINT newState, UINT oldState, UINT changed,
                  LPARAM data, POINT at = POINT{0, 0}) {
  NMLISTVIEW info{};
  info.hdr.code = code;
  info.iItem = row;
  info.iSubItem = subItem;
  info.uNewState = newState;
  info.uOldState = oldState;
  info.uChanged = changed;
  info.ptAction = at;
  info.lParam = data;
  return NotifyParentEx(hwnd, &info.hdr);
}

bool ChangeState(HWND hwnd, ListView* l, int row, UINT state, UINT mask);

// One row's state change, with LVN_ITEMCHANGING (which may refuse it) and
// LVN_ITEMCHANGED.
bool ChangeOne(HWND hwnd, ListView* l, int row, UINT state, UINT mask) {
  if (!ValidRow(l, row)) return false;
  const UINT old = l->rows[static_cast<std::size_t>(row)].state;
  // Bits outside the mask keep their old value and bits inside take the new one. With old 2, state
  // 1 and mask 3 the result is 1; with mask 1 it would be 3.
  const UINT next = (old & ~mask) | (state & mask);
  // Asking for the state a row already has succeeds without any notification, so repeated calls
  // don't reach the parent.
  if (next == old) return true;
  const LPARAM data = l->rows[static_cast<std::size_t>(row)].data;
  if (NotifyRow(hwnd, LVN_ITEMCHANGING, row, 0, next, old, LVIF_STATE, data) != 0) return false;
  // The parent may have deleted rows or destroyed the window while answering, so both are checked
  // again, and the row is looked up by index afresh because a reference into the vector could be
  // stale.
  if (!IsWindow(hwnd) || !ValidRow(l, row)) return false;
  l->rows[static_cast<std::size_t>(row)].state = next;
  InvalidateRow(hwnd, l, row);
  NotifyRow(hwnd, LVN_ITEMCHANGED, row, 0, next, old, LVIF_STATE, data);
  return true;
}

// A state change; the focus moves from the row that had it, and a single
// selection list deselects the row selected before.
bool ChangeState(HWND hwnd, ListView* l, int row, UINT state, UINT mask) {
  if (row == -1) {
    bool all = true;
    // The call stands before && so that it runs for each row even after one has refused; the other
    // way round the first refusal would skip the rest. The result is true only if no row refused.
    for (int i = 0; i < RowCount(l); ++i) all = ChangeState(hwnd, l, i, state, mask) && all;
    return all;
  }
  if (!ValidRow(l, row)) return false;
  // Only bits both named in the mask and set in the state count as gaining focus or selection.
  // Clearing them needs no work on other rows.
  const bool focusing = (mask & state & LVIS_FOCUSED) != 0;
  const bool selecting = (mask & state & LVIS_SELECTED) != 0 && (ListStyle(hwnd) & LVS_SINGLESEL);
  // Runs only when focus or a single selection is being given, and reads the row count on each
  // pass since the notifications may change it. The other rows lose their bits before the target
  // row gains them, so the parent hears of the loss first.
  for (int i = 0; focusing || selecting ? i < RowCount(l) : false; ++i) {
    if (i == row) continue;
    UINT drop = 0;
    if (focusing) drop |= LVIS_FOCUSED;
    if (selecting) drop |= LVIS_SELECTED;
    if (l->rows[static_cast<std::size_t>(i)].state & drop) ChangeOne(hwnd, l, i, 0, drop);
  }
  return ChangeOne(hwnd, l, row, state, mask);
}

void EnsureVisible(HWND hwnd, ListView* l, int row, bool partialOk) {
  if (!ValidRow(l, row)) return;
  // A client too low for one whole row gives a page of 0; taking 1 keeps the arithmetic below from
  // scrolling past the wanted row.
  const int page = std::max(CountPerPage(hwnd, l), 1);
  int top = l->top;
  if (row < top) top = row;
  if (row >= top + page) {
    // A partly shown row right below the page will do when allowed.
    RECT client;
    GetClientRect(hwnd, &client);
    const bool partlyShown = HeaderHeight(l) + (row - top) * RowHeight(hwnd, l) < client.bottom;
    // Puts the row at the bottom of the page: with a page of 10 and row 12, top becomes 3, and
    // rows 3 to 12 are shown.
    if (!(partialOk && partlyShown)) top = row - page + 1;
  }
  ScrollTo(hwnd, l, top, l->scrollX);
}

// Fills in the caller's structure and returns the row, or -1. Points outside the client, or on the
// header, get direction flags, which can combine: above and to the left sets both. The sub-item is
// worked out only on request and is 0 otherwise.
int HitTest(HWND hwnd, ListView* l, LVHITTESTINFO* info, bool subItems) {
  RECT client;
  GetClientRect(hwnd, &client);
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = 0;
  const POINT pt = info->pt;
  if (pt.x < 0) info->flags |= LVHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= LVHT_TORIGHT;
  if (pt.y < HeaderHeight(l)) info->flags |= LVHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= LVHT_BELOW;
  if (info->flags) return -1;
  // The division is by a row height of at least 1, which RowHeight guarantees. With top 5 and rows
  // 20 high, a point 45 pixels below the header is in row 5 + 2 = 7.
  const int row = l->top + (pt.y - HeaderHeight(l)) / RowHeight(hwnd, l);
  const RECT bounds = ValidRow(l, row) ? RowRect(hwnd, l, row, LVIR_BOUNDS) : RECT{};
  if (!ValidRow(l, row) || pt.x < bounds.left || pt.x >= bounds.right) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  // Every cell of the row counts as the item's label; the icon is the
  // image area at the start of the first column.
  const RECT icon = RowRect(hwnd, l, row, LVIR_ICON);
  info->flags = pt.x >= icon.left && pt.x < icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  // Whatever lies left of the icon counts as the state image, including the space taken by the
  // row's indent.
  if (pt.x < icon.left) info->flags = LVHT_ONITEMSTATEICON;
  info->iItem = row;
  if (subItems) {
    for (int c = 0; c < static_cast<int>(l->columns.size()); ++c) {
      const RECT cell = CellRect(hwnd, l, row, c);
      // The answer is the column's own sub-item number, not its position, as the two can differ.
      // Cells take in their left edge but not the right one, so a point on a border belongs to the
      // column on its right.
      if (pt.x >= cell.left && pt.x < cell.right) info->iSubItem = l->columns[static_cast<std::size_t>(c)].subItem;
    }
  }
  return row;
}

// Copies the fields the mask asks for from a row to the caller's item. Text works for any
// sub-item; image, data, state and indent belong to the row as a whole and are filled only for
// sub-item 0.
void FillItem(const ListRow& row, LVITEMA* item) {
  if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    CopyOut(row.Text(item->iSubItem), item->pszText, static_cast<std::size_t>(item->cchTextMax));
  }
  if (item->iSubItem != 0) return;
  if (item->mask & LVIF_IMAGE) item->iImage = row.image;
  if (item->mask & LVIF_PARAM) item->lParam = row.data;
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  if (item->mask & LVIF_INDENT) item->iIndent = row.indent;
}

// Returns the index the row really got, which may differ from the one asked for: an index past the
// end appends, and a sorting style ignores it. Only sub-item 0 can create a row; other texts are
// set afterwards.
int InsertRow(HWND hwnd, ListView* l, const LVITEMA* item) {
  if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
  ListRow row;
  if ((item->mask & LVIF_TEXT) && item->pszText) row.SetText(0, item->pszText);
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  if (item->mask & LVIF_PARAM) row.data = item->lParam;
  if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
  // Focus and selection are held back here, so they can't appear on the row without the change
  // notifications and the clearing of other rows that ChangeState does.
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask & ~(LVIS_FOCUSED | LVIS_SELECTED);
  int at = std::min(item->iItem, RowCount(l));
  const DWORD style = ListStyle(hwnd);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const bool up = (style & LVS_SORTASCENDING) != 0;
    at = 0;
    while (at < RowCount(l)) {
      const int order = l->rows[static_cast<std::size_t>(at)].Text(0).compare(row.Text(0));
      // Stops at the first row that must come after the new one, so equal texts keep their order
      // of insertion. Ascending "a", "c" with a new "b" gives position 1. This relies on the rows
      // being in order already.
      if (up ? order > 0 : order < 0) break;
      ++at;
    }
  }
  l->rows.insert(l->rows.begin() + at, row);
  // A label being edited at or below the new row has moved down by one. With no edit the index is
  // taken to be negative here, and the test leaves it alone.
  if (l->editRow >= at) ++l->editRow;
  NotifyRow(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, row.data);
  // A selection or focus given at insertion goes through the usual change.
  if ((item->mask & LVIF_STATE) && IsWindow(hwnd)) {
    const UINT given = item->state & item->stateMask & (LVIS_FOCUSED | LVIS_SELECTED);
    if (given) ChangeState(hwnd, l, at, given, given);
  }
  AfterRowsChanged(hwnd, l);
  return at;
}

BOOL DeleteRow(HWND hwnd, ListView* l, int row) {
  if (!ValidRow(l, row)) return FALSE;
  if (l->editor && l->editRow == row) EndLabelEdit(hwnd, l, false);
  // Sent while the row is still in place, so the parent can read it and release what its data
  // refers to.
  NotifyRow(hwnd, LVN_DELETEITEM, row, 0, 0, 0, 0, l->rows[static_cast<std::size_t>(row)].data);
  if (!IsWindow(hwnd) || !ValidRow(l, row)) return FALSE;
  l->rows.erase(l->rows.begin() + row);
  if (l->editRow > row) --l->editRow;
  AfterRowsChanged(hwnd, l);
  return TRUE;
}

void DeleteAllRows(HWND hwnd, ListView* l) {
  if (l->editor) EndLabelEdit(hwnd, l, false);
  // A nonzero answer to LVN_DELETEALLITEMS spares the per-row notifications.
  NMLISTVIEW all{};
  all.hdr.code = LVN_DELETEALLITEMS;
  all.iItem = -1;
  const bool each = NotifyParentEx(hwnd, &all.hdr) == 0;
  if (!IsWindow(hwnd)) return;
  // Goes from the last row to the first, and the rows stay in the list until clear, so each index
  // in a notification still names its row.
  for (int i = RowCount(l) - 1; each && i >= 0; --i) {
    NotifyRow(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, l->rows[static_cast<std::size_t>(i)].data);
    if (!IsWindow(hwnd)) return;
  }
  l->rows.clear();
  l->top = 0;
  AfterRowsChanged(hwnd, l);
}

// Finds the width that fits the longest text of the column by measuring each row, so the cost
// grows with the row count. The fixed margin is added once to the text width, and the first column
// also makes room for its small and state images.
int AutoWidth(HWND hwnd, ListView* l, int column, bool withHeader) {
  const ListColumn& c = l->columns[static_cast<std::size_t>(column)];
  int width = 0;
  for (const ListRow& row : l->rows) width = std::max(width, StringWidth(hwnd, l, row.Text(c.subItem)));
  width += kAutoSizeMargin;
  if (column == 0) width += ImageWidth(l->images[LVSIL_SMALL]) + ImageWidth(l->images[LVSIL_STATE]);
  if (withHeader) {
    width = std::max(width, StringWidth(hwnd, l, c.text) + kAutoSizeMargin);
    // The last column reaches the client's right edge.
    if (column + 1 == static_cast<int>(l->columns.size())) {
      RECT client;
      GetClientRect(hwnd, &client);
      const int left = TotalColumnWidth(l) - c.width;
      // The left edge is taken as the total less this column's width, which holds because it is
      // the last. With a client of 300, no scrolling and 200 pixels of other columns, it becomes
      // at least 100 wide.
      width = std::max(width, static_cast<int>(client.right) + l->scrollX - left);
    }
  }
  return width;
}

void SetColumnWidth(HWND hwnd, ListView* l, int column, int width) {
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    width = AutoWidth(hwnd, l, column, width == LVSCW_AUTOSIZE_USEHEADER);
  }
  // A width below 0 that isn't one of the two automatic codes becomes 0, so the sums of column
  // widths never shrink.
  l->columns[static_cast<std::size_t>(column)].width = std::max(width, 0);
  SyncHeaderItem(l, column, false);
  LayoutHeader(hwnd, l);
  UpdateScrollBars(hwnd, l);
  Invalidate(hwnd, l);
}

void ApplyColumn(ListColumn& c, const LVCOLUMNA* info, int index) {
  if ((info->mask & LVCF_TEXT) && info->pszText) c.text = info->pszText;
  if (info->mask & LVCF_WIDTH) c.width = std::max(info->cx, 0);
  if (info->mask & LVCF_FMT) c.format = info->fmt;
  if (info->mask & LVCF_IMAGE) c.image = info->iImage;
  // Unlike the other fields the sub-item is written even when the mask leaves it out, falling back
  // to the column's index. That suits a new column; LVM_SETCOLUMNA has to put the old number back.
  c.subItem = (info->mask & LVCF_SUBITEM) ? info->iSubItem : index;
}

// Moves the focus and the selection to `row` (a single selection), as the
// keys do.
void MoveTo(HWND hwnd, ListView* l, int row) {
  // Needed before the clamp, whose upper limit would be -1 for an empty list, below the lower one.
  if (RowCount(l) == 0) return;
  row = std::clamp(row, 0, RowCount(l) - 1);
  // Deselects the others here because ChangeState does so only for single selection lists, while
  // the plain keys and clicks leave one row selected in either kind.
  for (int i = 0; i < RowCount(l); ++i) {
    if (i != row && (l->rows[static_cast<std::size_t>(i)].state & LVIS_SELECTED)) ChangeState(hwnd, l, i, 0, LVIS_SELECTED);
  }
  ChangeState(hwnd, l, row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  EnsureVisible(hwnd, l, row, false);
}

int FocusedRow(const ListView* l) {
  for (int i = 0; i < RowCount(l); ++i) {
    if (l->rows[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) return i;
  }
  return -1;
}

void Click(HWND hwnd, ListView* l, UINT message, WPARAM keys, LPARAM lParam) {
  // Read before SetFocus, since a click that only brings the focus to the list must not start a
  // label edit.
  const bool hadFocus = GetFocus() == hwnd;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  LVHITTESTINFO hit{PointOf(lParam), 0, -1, 0};
  const int row = HitTest(hwnd, l, &hit, true);
  const bool multi = (ListStyle(hwnd) & LVS_SINGLESEL) == 0;
  // A new press cancels an edit still waiting for the button to come up.
  l->pendingEditRow = -1;
  if (row >= 0) {
    // The state before the click decides two things below: whether a right click keeps the
    // selection, and whether this is a click on a row already chosen.
    const UINT before = l->rows[static_cast<std::size_t>(row)].state;
    if (multi && (keys & MK_CONTROL) && message == WM_LBUTTONDOWN) {
      // Ctrl flips the selection of this row and leaves the others, and the row takes the focus
      // either way.
      ChangeState(hwnd, l, row, ((before & LVIS_SELECTED) ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (!(message == WM_RBUTTONDOWN && (before & LVIS_SELECTED))) {
      MoveTo(hwnd, l, row);
    }
    const RECT label = RowRect(hwnd, l, row, LVIR_LABEL);
    const bool onLabel = hit.pt.x >= label.left && hit.pt.x < label.right;
    // An edit needs a plain left press on the label of a row that was focused and selected
    // already, in a list that had the focus. It is only noted here; WM_LBUTTONUP starts it.
    if (message == WM_LBUTTONDOWN && hadFocus && onLabel && (ListStyle(hwnd) & LVS_EDITLABELS) &&
        (before & (LVIS_FOCUSED | LVIS_SELECTED)) == (LVIS_FOCUSED | LVIS_SELECTED) && !(keys & (MK_CONTROL | MK_SHIFT))) {
      l->pendingEditRow = row;
    }
  } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
    ChangeState(hwnd, l, -1, 0, LVIS_SELECTED);
  }
  if (!IsWindow(hwnd)) return;
  NMITEMACTIVATE info{};
  info.hdr.code = message == WM_RBUTTONDOWN ? NM_RCLICK : message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK;
  info.iItem = row;
  info.iSubItem = hit.iSubItem;
  info.ptAction = hit.pt;
  // Sent for clicks beside the rows as well, with item -1, and after the selection has changed, so
  // the parent sees the new state.
  NotifyParentEx(hwnd, &info.hdr);
}

void Key(HWND hwnd, ListView* l, WPARAM key) {
  NMLVKEYDOWN info{};
  info.hdr.code = LVN_KEYDOWN;
  info.wVKey = static_cast<WORD>(key);
  // The parent hears of the key first and its answer isn't used. The focused row is looked up only
  // afterwards, because the parent may have changed it.
  NotifyParentEx(hwnd, &info.hdr);
  if (!IsWindow(hwnd)) return;
  const int focus = FocusedRow(l);
  const int page = std::max(CountPerPage(hwnd, l), 1);
  switch (key) {
    case VK_UP: MoveTo(hwnd, l, focus < 0 ? 0 : focus - 1); break;
    // Without a focused row the index is -1, so Down goes to row 0. MoveTo clamps the targets, so
    // stepping off either end stays on the last or first row.
    case VK_DOWN: MoveTo(hwnd, l, focus + 1); break;
    case VK_PRIOR: MoveTo(hwnd, l, focus - page + 1); break;
    case VK_NEXT: MoveTo(hwnd, l, focus + page - 1); break;
    case VK_HOME: MoveTo(hwnd, l, 0); break;
    case VK_END: MoveTo(hwnd, l, RowCount(l) - 1); break;
    case VK_F2:
      if ((ListStyle(hwnd) & LVS_EDITLABELS) && focus >= 0) BeginLabelEdit(hwnd, l, focus);
      break;
    default: break;
  }
}

// Turns a scroll bar command into a wished position without checking its range; ScrollTo does
// that. Units are the caller's: rows for the vertical bar, pixels for the horizontal one.
int ScrollPosition(HWND hwnd, int bar, WPARAM wParam, int now, int line, int page, int last) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return now - line;
    case SB_LINEDOWN: return now + line;
    case SB_PAGEUP: return now - page;
    case SB_PAGEDOWN: return now + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      // The position carried in the message has only 16 bits, so the thumb is read from the bar
      // itself, which gives all 32.
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd, bar, &info);
      return info.nTrackPos;
    }
    default: return now;
  }
}

// Repaints the rows whose look may depend on whether the list has the keyboard focus, leaving the
// rest of the client alone.
void RedrawFocusedAndSelected(HWND hwnd, ListView* l) {
  for (int i = 0; i < RowCount(l); ++i) {
    if (l->rows[static_cast<std::size_t>(i)].state & (LVIS_FOCUSED | LVIS_SELECTED)) InvalidateRow(hwnd, l, i);
  }
}

LRESULT ColumnMessage(HWND hwnd, ListView* l, UINT message, WPARAM wParam, LPARAM lParam) {
  // The signed cast keeps a -1 sent as WPARAM negative, so the range checks below can reject it.
  const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int count = static_cast<int>(l->columns.size());
  switch (message) {
    case LVM_INSERTCOLUMNA: {
      const auto* info = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!info || index < 0) return -1;
      const int at = std::min(index, count);
      ListColumn c;
      ApplyColumn(c, info, at);
      l->columns.insert(l->columns.begin() + at, c);
      SyncHeaderItem(l, at, true);
      LayoutHeader(hwnd, l);
      UpdateScrollBars(hwnd, l);
      Invalidate(hwnd, l);
      return at;
    }
    case LVM_SETCOLUMNA: {
      const auto* info = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!info || index < 0 || index >= count) return FALSE;
      ListColumn& c = l->columns[static_cast<std::size_t>(index)];
      // Saved because ApplyColumn overwrites it with the index when the caller gives no sub-item,
      // which would make the column show another text.
      const int subItem = c.subItem;
      ApplyColumn(c, info, index);
      if (!(info->mask & LVCF_SUBITEM)) c.subItem = subItem;
      SyncHeaderItem(l, index, false);
      LayoutHeader(hwnd, l);
      Invalidate(hwnd, l);
      return TRUE;
    }
    case LVM_GETCOLUMNA: {
      auto* info = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!info || index < 0 || index >= count) return FALSE;
      const ListColumn& c = l->columns[static_cast<std::size_t>(index)];
      if ((info->mask & LVCF_TEXT) && info->pszText && info->cchTextMax > 0) {
        CopyOut(c.text, info->pszText, static_cast<std::size_t>(info->cchTextMax));
      }
      if (info->mask & LVCF_WIDTH) info->cx = c.width;
      if (info->mask & LVCF_FMT) info->fmt = c.format;
      if (info->mask & LVCF_SUBITEM) info->iSubItem = c.subItem;
      if (info->mask & LVCF_IMAGE) info->iImage = c.image;
      if (info->mask & LVCF_ORDER) info->iOrder = index;
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= count) return FALSE;
      if (l->editor) EndLabelEdit(hwnd, l, true);
      l->columns.erase(l->columns.begin() + index);
      if (l->header) SendMessageA(l->header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
      LayoutHeader(hwnd, l);
      UpdateScrollBars(hwnd, l);
      Invalidate(hwnd, l);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < count ? l->columns[static_cast<std::size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= count) return FALSE;
      // The width comes packed in the low word. Reading it as a signed 16-bit value turns 0xFFFF
      // back into -1, so the automatic width codes survive.
      SetColumnWidth(hwnd, l, index, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
      return TRUE;
    default:
      return 0;
  }
}

LRESULT ItemMessage(HWND hwnd, ListView* l, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (message) {
    case LVM_GETITEMCOUNT:
      return RowCount(l);
    case LVM_INSERTITEMA:
      return InsertRow(hwnd, l, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      return DeleteRow(hwnd, l, index);
    case LVM_DELETEALLITEMS:
      DeleteAllRows(hwnd, l);
      return TRUE;
    case LVM_GETITEMA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !ValidRow(l, item->iItem)) return FALSE;
      FillItem(l->rows[static_cast<std::size_t>(item->iItem)], item);
      return TRUE;
    }
    case LVM_SETITEMA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item || !ValidRow(l, item->iItem) || item->iSubItem < 0) return FALSE;
      ListRow& row = l->rows[static_cast<std::size_t>(item->iItem)];
      if (item->mask & LVIF_TEXT) row.SetText(item->iSubItem, item->pszText ? item->pszText : "");
      if (item->iSubItem == 0) {
        if (item->mask & LVIF_IMAGE) row.image = item->iImage;
        if (item->mask & LVIF_PARAM) row.data = item->lParam;
        if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
      }
      // The state comes last: its notifications can run code that deletes rows, after which the
      // reference above must not be used. It also means they carry data set by this same message.
      InvalidateRow(hwnd, l, item->iItem);
      if ((item->mask & LVIF_STATE) && item->iSubItem == 0) {
        return ChangeState(hwnd, l, item->iItem, item->state, item->stateMask) ? TRUE : FALSE;
      }
      return TRUE;
    }
    case LVM_SETITEMTEXTA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item || !ValidRow(l, index) || item->iSubItem < 0) return FALSE;
      l->rows[static_cast<std::size_t>(index)].SetText(item->iSubItem, item->pszText ? item->pszText : "");
      InvalidateRow(hwnd, l, index);
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !item->pszText || item->cchTextMax <= 0) return 0;
      if (!ValidRow(l, index)) {
        // The buffer is ended even for a missing row, so a caller that ignores the 0 reads an
        // empty text and not what was there before.
        item->pszText[0] = '\0';
        return 0;
      }
      return CopyOut(l->rows[static_cast<std::size_t>(index)].Text(item->iSubItem), item->pszText,
                     static_cast<std::size_t>(item->cchTextMax));
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      // Index -1 is let through on purpose, since ChangeState takes it as all rows.
      if (!item || (index != -1 && !ValidRow(l, index))) return FALSE;
      return ChangeState(hwnd, l, index, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
      return ValidRow(l, index) ? (l->rows[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(l->rows.begin(), l->rows.end(), [](const ListRow& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      const UINT flags = LOWORD(static_cast<DWORD_PTR>(lParam));
      const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
      const int step = (flags & LVNI_ABOVE) ? -1 : 1;
      // The start row itself is not tested: from index 2 the search begins at 3, or at 1 going up.
      // A negative index starts at the first row, or at the last when going up. With no state
      // asked for, the neighbouring row is the answer.
      for (int i = index < 0 ? (step > 0 ? 0 : RowCount(l) - 1) : index + step; i >= 0 && i < RowCount(l); i += step) {
        const UINT state = l->rows[static_cast<std::size_t>(i)].state;
        if ((wanted & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        if ((wanted & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        return i;
      }
      return -1;
    }
    default:
      return 0;
  }
}

LRESULT GeometryMessage(HWND hwnd, ListView* l, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (message) {
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // On input the left field holds the code of the wanted part; it is read before the rectangle
      // is written over it.
      if (!rect || !ValidRow(l, index)) return FALSE;
      *rect = RowRect(hwnd, l, index, rect->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      // Sub-item 0 names the whole row for LVIR_BOUNDS, as for an item.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !ValidRow(l, index)) return FALSE;
      // Both inputs arrive inside the rectangle that will hold the answer, so they are copied out
      // first.
      const int subItem = rect->top;
      const int code = rect->left;
      if (subItem == 0 && code != LVIR_LABEL) {
        *rect = RowRect(hwnd, l, index, code);
        return TRUE;
      }
      for (int c = 0; c < static_cast<int>(l->columns.size()); ++c) {
        // The column is searched by its sub-item number, as position and number may differ. A
        // sub-item that no column shows gives FALSE.
        if (l->columns[static_cast<std::size_t>(c)].subItem != subItem) continue;
        *rect = CellRect(hwnd, l, index, c);
        if (c == 0 && code == LVIR_LABEL) *rect = RowRect(hwnd, l, index, LVIR_LABEL);
        return TRUE;
      }
      return FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return info ? HitTest(hwnd, l, info, message == LVM_SUBITEMHITTEST) : -1;
    }
    case LVM_ENSUREVISIBLE:
      if (!ValidRow(l, index)) return FALSE;
      EnsureVisible(hwnd, l, index, lParam != 0);
      return TRUE;
    case LVM_SCROLL: {
      // dy in pixels, taken in whole rows (rounded away from 0).
      const int dy = static_cast<int>(static_cast<INT_PTR>(lParam));
      const int h = RowHeight(hwnd, l);
      // With rows 20 high, 30 pixels become (30 + 19) / 20 = 2 rows and -30 become -2, so a small
      // nonzero distance still moves one row. The sideways distance is in the index and stays in
      // pixels.
      const int rows = dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h);
      ScrollTo(hwnd, l, l->top + rows, l->scrollX + index);
      return TRUE;
    }
    case LVM_GETTOPINDEX:
      return l->top;
    case LVM_GETCOUNTPERPAGE:
      return CountPerPage(hwnd, l);
    case LVM_GETSTRINGWIDTHA: {
      const auto* text = reinterpret_cast<const char*>(lParam);
      return text ? StringWidth(hwnd, l, text) : 0;
    }
    case LVM_REDRAWITEMS:
      for (int i = std::max(index, 0); i <= static_cast<int>(lParam) && i < RowCount(l); ++i) InvalidateRow(hwnd, l, i);
      return TRUE;
    case LVM_UPDATE:
      if (!ValidRow(l, index)) return FALSE;
      InvalidateRow(hwnd, l, index);
      // Paints at once instead of waiting for the next WM_PAINT from the queue.
      UpdateWindow(hwnd);
      return TRUE;
    default:
      return 0;
  }
}

}  // namespace

DWORD ListStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

HFONT FontOf(const ListView* l) {
  return l->font() ? l->font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Computes the height once and keeps it until rowHeight is set to 0. The text height plus 2 and
// the small image height plus 1 compete, the larger winning: text 13 high gives 15, and 16-pixel
// images raise that to 17. The result is at least 1, since other functions divide by it.
int RowHeight(HWND hwnd, ListView* l) {
  if (l->rowHeight > 0) return l->rowHeight;
  int height = 16;
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old = SelectObject(dc, FontOf(l));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) height = static_cast<int>(tm.tmHeight) + 2;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  int cx = 0, cy = 0;
  if (l->images[LVSIL_SMALL] && ImageList_GetIconSize(l->images[LVSIL_SMALL], &cx, &cy)) height = std::max(height, cy + 1);
  // Owner-drawn rows are as high as the parent says.
  if (ListStyle(hwnd) & LVS_OWNERDRAWFIXED) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTVIEW;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // The parent gets the computed height as a starting value, so one that doesn't answer leaves
    // it unchanged.
    measure.itemHeight = static_cast<UINT>(height);
    if (HWND parent = GetParent(hwnd)) {
      SendMessageA(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    if (measure.itemHeight > 0 && measure.itemHeight < 0x8000) height = static_cast<int>(measure.itemHeight);
  }
  l->rowHeight = std::max(height, 1);
  return l->rowHeight;
}

// The header's own style says whether it is shown: a list in a dialog not
// yet on screen lays out its rows below the header all the same.
int HeaderHeight(const ListView* l) {
  return l->header && (GetWindowLongA(l->header, GWL_STYLE) & WS_VISIBLE) ? PF_HEADER_HEIGHT : 0;
}

int TotalColumnWidth(const ListView* l) {
  int total = 0;
  for (const ListColumn& c : l->columns) total += c.width;
  return total;
}

// Counts whole rows only: 100 pixels below the header with rows 17 high give 5. The result can be
// 0 in a very low window, which callers that page by it raise to 1.
int CountPerPage(HWND hwnd, ListView* l) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(static_cast<int>(client.bottom) - HeaderHeight(l), 0) / RowHeight(hwnd, l);
}

// Places a cell in client coordinates without clipping, so rows above top get positions above the
// header's lower edge. With top 5 and rows 17 high, row 7 starts 34 pixels below the header. A
// column equal to the count gives zero width, which RowRect relies on when there are no columns.
RECT CellRect(HWND hwnd, ListView* l, int row, int column) {
  const int h = RowHeight(hwnd, l);
  const int y = HeaderHeight(l) + (row - l->top) * h;
  int x = -l->scrollX;
  for (int c = 0; c < column; ++c) x += l->columns[static_cast<std::size_t>(c)].width;
  const int width = column < static_cast<int>(l->columns.size()) ? l->columns[static_cast<std::size_t>(column)].width : 0;
  return RECT{x, y, x + width, y + h};
}

RECT RowRect(HWND hwnd, ListView* l, int row, int code) {
  RECT bounds = CellRect(hwnd, l, row, 0);
  bounds.right = bounds.left + TotalColumnWidth(l);
  const int firstRight = bounds.left + (l->columns.empty() ? 0 : l->columns[0].width);
  const int indent = ValidRow(l, row) ? l->rows[static_cast<std::size_t>(row)].indent * ImageWidth(l->images[LVSIL_SMALL]) : 0;
  RECT icon = bounds;
  // Indent, state image, icon and label follow one another, each cut at the end of the first
  // column. With a column of 100, indent 1 and images 16 wide, the icon spans 32 to 48 and the
  // label 48 to 100; in a column of 40 the icon ends at 40 and the label is empty.
  icon.left = std::min(bounds.left + indent + ImageWidth(l->images[LVSIL_STATE]), firstRight);
  icon.right = std::min(icon.left + ImageWidth(l->images[LVSIL_SMALL]), firstRight);
  RECT label = bounds;
  label.left = icon.right;
  label.right = std::max(firstRight, static_cast<int>(label.left));
  switch (code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    case LVIR_SELECTBOUNDS:
      if (l->extendedStyle & LVS_EX_FULLROWSELECT) return bounds;
      return RECT{icon.left, bounds.top, label.right, bounds.bottom};
    // The bounds code and unknown codes alike give the full row across all columns.
    default: return bounds;
  }
}

COLORREF TextColor(const ListView* l) { return l->textColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : l->textColor; }
COLORREF BackColor(const ListView* l) { return l->backColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : l->backColor; }

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<ListView>(hwnd, message, wParam, lParam, &result)) return result;
  ListView* l = ControlOf<ListView>(hwnd);
  // Messages that arrive while the window has no ListView attached get the default handling.
  if (!l) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(l, message, wParam, lParam, &result)) {
    if (message == WM_SETFONT) {
      // Must come before AfterRowsChanged, which would otherwise compute the page from the height
      // of the old font.
      l->rowHeight = 0;
      if (l->header) SendMessageA(l->header, WM_SETFONT, wParam, lParam);
      AfterRowsChanged(hwnd, l);
    }
    return result;
  }
  if (message >= LVM_FIRST && message < LVM_FIRST + 0x100) {
    switch (message) {
      case LVM_INSERTCOLUMNA:
      case LVM_SETCOLUMNA:
      case LVM_GETCOLUMNA:
      case LVM_DELETECOLUMN:
      case LVM_GETCOLUMNWIDTH:
      case LVM_SETCOLUMNWIDTH:
        return ColumnMessage(hwnd, l, message, wParam, lParam);
      case LVM_GETITEMRECT:
      case LVM_GETSUBITEMRECT:
      case LVM_HITTEST:
      case LVM_SUBITEMHITTEST:
      case LVM_ENSUREVISIBLE:
      case LVM_SCROLL:
      case LVM_GETTOPINDEX:
      case LVM_GETCOUNTPERPAGE:
      case LVM_GETSTRINGWIDTHA:
      case LVM_REDRAWITEMS:
      case LVM_UPDATE:
        return GeometryMessage(hwnd, l, message, wParam, lParam);
      case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(l->header);
      case LVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, l, static_cast<int>(static_cast<INT_PTR>(wParam))));
      case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(l->editor);
      case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(TextColor(l));
      case LVM_SETTEXTCOLOR: l->textColor = static_cast<COLORREF>(lParam); Invalidate(hwnd, l); return TRUE;
      case LVM_GETBKCOLOR: return static_cast<LRESULT>(BackColor(l));
      case LVM_SETBKCOLOR: l->backColor = static_cast<COLORREF>(lParam); Invalidate(hwnd, l); return TRUE;
      case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(l->textBackColor == CLR_DEFAULT ? BackColor(l) : l->textBackColor);
      case LVM_SETTEXTBKCOLOR: l->textBackColor = static_cast<COLORREF>(lParam); Invalidate(hwnd, l); return TRUE;
      case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(l->images[wParam]) : 0;
      case LVM_SETIMAGELIST: {
        if (wParam > LVSIL_STATE) return 0;
        HIMAGELIST old = l->images[wParam];
        l->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        l->rowHeight = 0;
        AfterRowsChanged(hwnd, l);
        // The former list goes back to the caller and is not destroyed here.
        return reinterpret_cast<LRESULT>(old);
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(l->extendedStyle);
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = l->extendedStyle;
        // A mask of 0 means all bits, so the style is replaced as a whole. Otherwise only the
        // masked bits change: old 0x21 with mask 0x20 and value 0 leaves 0x01.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        l->extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        Invalidate(hwnd, l);
        return static_cast<LRESULT>(old);
      }
      default:
        return ItemMessage(hwnd, l, message, wParam, lParam);
    }
  }
  switch (message) {
    case WM_CREATE: {
      HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
      // Created without WS_VISIBLE; LayoutHeader then shows or hides it by the list's style, and
      // HeaderHeight follows that. If creation fails the header stays null and the rows start at
      // the top.
      l->header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | HDS_HORZ | HDS_BUTTONS, 0, 0, 0, PF_HEADER_HEIGHT,
                                  hwnd, nullptr, instance, nullptr);
      LayoutHeader(hwnd, l);
      UpdateScrollBars(hwnd, l);
      return 0;
    }
    case WM_DESTROY:
      if (l->editor) EndLabelEdit(hwnd, l, false);
      // The rows go while the window still exists, so the parent gets its delete notifications and
      // can release the data it attached to them.
      DeleteAllRows(hwnd, l);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_STYLECHANGED:
      // The header comes first, because showing or hiding it changes the height left for the rows,
      // which AfterRowsChanged measures. The row height is dropped too, as the owner-drawn style
      // affects it.
      LayoutHeader(hwnd, l);
      l->rowHeight = 0;
      AfterRowsChanged(hwnd, l);
      return 0;
    case WM_SIZE:
      LayoutHeader(hwnd, l);
      // Passing the present position makes ScrollTo clamp it to the new size: a larger client can
      // show rows or columns that were scrolled away. When nothing needs moving it returns early,
      // so the bars are updated separately.
      ScrollTo(hwnd, l, l->top, l->scrollX);
      UpdateScrollBars(hwnd, l);
      Invalidate(hwnd, l);
      return 0;
    case WM_SETREDRAW:
      l->redraw = wParam != 0;
      if (l->redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->hwndFrom == l->header && header->code == HDN_ITEMCLICKA) {
        const auto* click = reinterpret_cast<const NMHEADERA*>(lParam);
        // The list doesn't sort by itself; it tells the parent which header item was clicked, with
        // no row.
        if (!(ListStyle(hwnd) & LVS_NOSORTHEADER)) NotifyRow(hwnd, LVN_COLUMNCLICK, -1, click->iItem, 0, 0, 0, 0);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Click(hwnd, l, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (l->pendingEditRow >= 0) {
        const int row = l->pendingEditRow;
        // Cleared before the edit begins, so another button message arriving meanwhile can't start
        // it twice. The row is checked because the click notification may have removed it.
        l->pendingEditRow = -1;
        if (ValidRow(l, row)) BeginLabelEdit(hwnd, l, row);
      }
      return 0;
    case WM_KEYDOWN:
      Key(hwnd, l, wParam);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move between its controls, and Key
      // would not see them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      RedrawFocusedAndSelected(hwnd, l);
      NMHDR info{};
      info.code = message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS;
      NotifyParentEx(hwnd, &info);
      return 0;
    }
    case WM_VSCROLL: {
      const int page = std::max(CountPerPage(hwnd, l), 1);
      ScrollTo(hwnd, l, ScrollPosition(hwnd, SB_VERT, wParam, l->top, 1, page, RowCount(l)), l->scrollX);
      return 0;
    }
    case WM_HSCROLL: {
      RECT client;
      GetClientRect(hwnd, &client);
      ScrollTo(hwnd, l, l->top,
               ScrollPosition(hwnd, SB_HORZ, wParam, l->scrollX, 8, std::max(static_cast<int>(client.right), 1),
                              TotalColumnWidth(l)));
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The cast to a signed value keeps the direction: turning away from the user is positive and
      // lowers top. One notch of 120 moves three rows up.
      const int notches = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / WHEEL_DELTA;
      ScrollTo(hwnd, l, l->top - notches * kWheelRows, l->scrollX);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claiming the erase is done keeps the default fill from running before WM_PAINT, which
      // leaves the background to PaintList.
      return 1;
    case WM_PAINT:
      PaintList(hwnd, l);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
