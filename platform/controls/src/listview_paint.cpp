// Drawing the list view's rows: owner-drawn rows go to the parent one
// WM_DRAWITEM at a time; others are drawn here, cell by cell, with the
// selection highlighted and the focus rectangle around the focused row.
#include "listview_internal.h"

namespace pf_controls {

namespace {

constexpr int kCellTextInset = 6;  // a cell's text keeps this far from its edges

// Only the justification bits count; other flags in the format are masked off, and what is neither
// right nor centred is drawn to the left.
UINT JustifyOf(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// The parent gets the selected state whether or not the list has the focus, but the focus state
// only while it does.
void DrawOwnerRow(HWND hwnd, ListView* l, HDC dc, int row, bool focused) {
  const ListRow& r = l->rows[static_cast<std::size_t>(row)];
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTVIEW;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemID = static_cast<UINT>(row);
  item.itemAction = ODA_DRAWENTIRE;
  if (r.state & LVIS_SELECTED) item.itemState |= ODS_SELECTED;
  if ((r.state & LVIS_FOCUSED) && focused) item.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) item.itemState |= ODS_DISABLED;
  item.hwndItem = hwnd;
  item.hDC = dc;
  item.rcItem = RowRect(hwnd, l, row, LVIR_BOUNDS);
  item.itemData = static_cast<ULONG_PTR>(r.data);
  // The parent may leave its own font, colours or clipping in the DC. Restoring it gives the next
  // row the same start.
  const int saved = SaveDC(dc);
  if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  RestoreDC(dc, saved);
}

void DrawRow(HWND hwnd, ListView* l, HDC dc, int row, bool focused) {
  const ListRow& r = l->rows[static_cast<std::size_t>(row)];
  const DWORD style = ListStyle(hwnd);
  // A drop target is highlighted regardless of focus; a selected row needs the focus or
  // LVS_SHOWSELALWAYS.
  const bool highlighted =
      (r.state & LVIS_DROPHILITED) || ((r.state & LVIS_SELECTED) && (focused || (style & LVS_SHOWSELALWAYS)));
  const RECT select = RowRect(hwnd, l, row, LVIR_SELECTBOUNDS);
  if (highlighted) {
    FillRect(dc, &select, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  }
  const RECT icon = RowRect(hwnd, l, row, LVIR_ICON);
  if (l->images[LVSIL_SMALL] && r.image >= 0 && icon.right > icon.left) {
    ImageList_Draw(l->images[LVSIL_SMALL], r.image, dc, icon.left, icon.top, ILD_TRANSPARENT);
  }
  // The state image is a one-based number in bits 12 to 15: 0x2000 gives 2, which draws image 1 of
  // the list, and 0 draws none.
  const UINT stateImage = (r.state & LVIS_STATEIMAGEMASK) >> 12;
  if (l->images[LVSIL_STATE] && stateImage > 0) {
    ImageList_Draw(l->images[LVSIL_STATE], static_cast<int>(stateImage) - 1, dc, icon.left - (icon.left - select.left),
                   icon.top, ILD_TRANSPARENT);
  }
  SetBkMode(dc, TRANSPARENT);
  for (int c = 0; c < static_cast<int>(l->columns.size()); ++c) {
    const ListColumn& column = l->columns[static_cast<std::size_t>(c)];
    // The text is chosen by the column's sub-item, not by its place among the columns.
    const std::string& text = r.Text(column.subItem);
    if (text.empty()) continue;
    RECT cell = c == 0 ? RowRect(hwnd, l, row, LVIR_LABEL) : CellRect(hwnd, l, row, c);
    // Only a cell wholly inside the selection takes the highlight's text colour. With a selection
    // from 0 to 200, a cell from 150 to 260 keeps the normal one.
    const bool inHighlight = highlighted && cell.left >= select.left && cell.right <= select.right;
    SetTextColor(dc, inHighlight && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColor(l));
    // The first column starts 3 pixels in, the others 6. A later cell 10 pixels wide would run
    // from 6 to 4 and is skipped.
    cell.left += c == 0 ? kCellTextInset / 2 : kCellTextInset;
    cell.right -= kCellTextInset;
    if (cell.right <= cell.left) continue;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell,
              JustifyOf(c == 0 ? LVCFMT_LEFT : column.format) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS |
                  DT_NOPREFIX);
  }
  if ((r.state & LVIS_FOCUSED) && focused) DrawFocusRect(dc, &select);
}

// Lines fall on the last pixel of a column or row. Scrolled by 30, columns of 60 and 80 end at 30
// and 110, so their lines are at 29 and 109.
void DrawGridLines(HWND hwnd, ListView* l, HDC dc, const RECT& client) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, pen);
  const int top = HeaderHeight(l);
  int x = -l->scrollX;
  for (const ListColumn& c : l->columns) {
    x += c.width;
    if (x >= client.right) break;
    MoveToEx(dc, x - 1, top, nullptr);
    LineTo(dc, x - 1, client.bottom);
  }
  const int h = RowHeight(hwnd, l);
  // Starts below the header and runs to the bottom of the client area, past the last row too. The
  // height must be above 0 or the loop would not advance.
  for (int y = top + h - 1; y < client.bottom; y += h) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, client.right, y);
  }
  // A pen still selected in a DC cannot be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void PaintList(HWND hwnd, ListView* l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(BackColor(l));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(l));
  const bool focused = GetFocus() == hwnd;
  const bool ownerDrawn = (ListStyle(hwnd) & LVS_OWNERDRAWFIXED) != 0;
  // One row more than a full page, for the row cut off at the bottom. With top 10, 5 per page and
  // 100 rows, rows 10 to 15 are drawn.
  const int last = std::min(static_cast<int>(l->rows.size()), l->top + CountPerPage(hwnd, l) + 1);
  for (int row = l->top; row < last; ++row) {
    const RECT bounds = RowRect(hwnd, l, row, LVIR_BOUNDS);
    RECT strip{client.left, bounds.top, client.right, bounds.bottom};
    RECT shown;
    if (!IntersectRect(&shown, &strip, &ps.rcPaint)) continue;
    if (ownerDrawn) {
      DrawOwnerRow(hwnd, l, dc, row, focused);
    } else {
      DrawRow(hwnd, l, dc, row, focused);
    }
  }
  // Drawn after the rows so that highlights do not cover the lines.
  if (l->extendedStyle & LVS_EX_GRIDLINES) DrawGridLines(hwnd, l, dc, client);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace pf_controls
