// Drawing the grid list: each row with its highlight, images and cells in
// the colours the derived class gives, and the grid lines over the rows.
#include <algorithm>
#include <string>

#include "grid_list_ctrl.h"
#include "pf/gdi.h"
#include "pf/imagelist.h"

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand in
// a cell as it is. DT_NOCLIP leaves the clipping to the region that DrawItem sets on the DC.
constexpr UINT kCellTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP;

UINT TextJustification(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// Leaves its text colour and background mode set on the DC; DrawItem's RestoreDC takes them back.
void DrawCellText(HDC dc, const CString& text, RECT rect, COLORREF colour, UINT justification) {
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextA(dc, text, text.GetLength(), &rect, kCellTextFormat | justification);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

}  // namespace

CRect CGridListCtrl::HighlightRect(int row) const {
  CRect bounds, label;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  switch (m_highlightMode) {
    case kHighlightLabel:
      return label;
    case kHighlightWholeRow:
      return bounds;
    case kHighlightToClientEdge: {
      CRect client;
      GetClientRect(&client);
      // The wider of the two ends wins: a row ending at 200 in a client 300 wide is highlighted to
      // 300, one ending at 500 to 500.
      return CRect(label.left, bounds.top, std::max(bounds.right, client.right), bounds.bottom);
    }
    default:
      // Starts at the label, so the images to its left stay outside the highlight.
      return CRect(label.left, bounds.top, bounds.right, bounds.bottom);
  }
}

void CGridListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  const int row = static_cast<int>(item->itemID);
  // Pairs with the RestoreDC at the end, which undoes the clip region, colours and background mode
  // set on the way.
  const int saved = ::SaveDC(dc);

  LVITEMA state{};
  state.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
  state.iItem = row;
  // The list fills in only the state bits asked for; the overlay and state image indices, read
  // further down, lie in this mask too.
  state.stateMask = 0xFFFF;
  GetItem(&state);
  const DWORD_PTR data = static_cast<DWORD_PTR>(state.lParam);
  const BOOL focus = ::GetFocus() == m_hWnd;
  // A selected row shows its selection with the focus, or always with the
  // show-selection-always style; none while a cell is edited.
  const bool selectionShown = (state.state & LVIS_SELECTED) && (focus || (GetStyle() & LVS_SHOWSELALWAYS));
  // m_tabbing covers the gap in a Tab move: the old edit has cleared m_editing and the next editor
  // is not open yet, so without it the row could be painted highlighted in between.
  const BOOL highlighted = ((state.state & LVIS_DROPHILITED) || selectionShown) && !m_editing && !m_tabbing;

  CRect bounds, label, icon;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  GetItemRect(row, &icon, LVIR_ICON);
  SIZE space{};
  ::GetTextExtentPoint32A(dc, " ", 1, &space);
  // The margin is two spaces wide. With a space of 4 pixels it is 8: the first column's text
  // starts 4 in and ends 8 short, the other columns' text keeps 8 on both sides.
  const int offset = 2 * static_cast<int>(space.cx);

  const CRect highlight = HighlightRect(row);
  if (highlighted) {
    FillSolid(dc, highlight, focus ? m_colours.selectedBk : m_colours.unfocusedSelectedBk);
  } else {
    ::SetTextColor(dc, m_colours.text);
    ::SetBkColor(dc, m_colours.listBk);
    FillSolid(dc, bounds, m_colours.cellBk);
  }
  // Sets the defaults for the row's state first and calls GetCellColors last, so that a colour
  // chosen there replaces the default, on a highlighted row as well.
  auto cellColours = [&](int column, COLORREF& text, COLORREF& background) {
    if (!highlighted) {
      text = m_colours.text;
      background = m_colours.cellBk;
    } else if (focus) {
      text = m_colours.selectedText;
      background = m_colours.selectedBk;
    } else {
      text = m_colours.unfocusedSelectedText;
      background = m_colours.unfocusedSelectedBk;
    }
    if (column == -1) background = m_colours.listBk;
    GetCellColors(row, column, data, highlighted, focus, text, background);
  };

  // The first column: images and label, clipped to the column.
  const int firstRight = bounds.left + GetColumnWidth(0);
  // A second save within the first. IntersectClipRect can only narrow the region, so without
  // restoring this one the further columns would be clipped away.
  const int beforeFirst = ::SaveDC(dc);
  ::IntersectClipRect(dc, bounds.left, bounds.top, firstRight, bounds.bottom);
  // Bits 12 to 15 hold a one-based index, 0 meaning no image: 0x2000 gives 2, which draws image 1
  // of the list.
  const UINT stateImage = (state.state & LVIS_STATEIMAGEMASK) >> 12;
  if (HIMAGELIST states = GetImageList(LVSIL_STATE); states && stateImage > 0) {
    ImageList_Draw(states, static_cast<int>(stateImage) - 1, dc, bounds.left, bounds.top, ILD_TRANSPARENT);
  }
  if (HIMAGELIST small = GetImageList(LVSIL_SMALL); small && state.iImage >= 0 && bounds.Width() > 1) {
    // Sizes of 0 draw the whole image. The overlay index has the same bits in the item state and
    // in the draw flags, so it passes through unshifted.
    ImageList_DrawEx(small, state.iImage, dc, icon.left, icon.top, 0, 0, CLR_NONE,
                     highlighted ? m_colours.selectedBk : m_colours.listBk,
                     ILD_TRANSPARENT | (state.state & LVIS_OVERLAYMASK) | (highlighted ? ILD_BLEND50 : 0));
  }
  COLORREF text = 0, background = 0;
  cellColours(0, text, background);
  // Covers the label only, so a colour given to the first cell does not reach behind the images.
  // Unlike the further columns, this one is filled even when its text is empty.
  FillSolid(dc, label, background);
  CRect labelText = label;
  labelText.left += offset / 2;
  labelText.right -= offset;
  DrawCellText(dc, GetItemText(row, 0), labelText, text, DT_LEFT);
  ::RestoreDC(dc, beforeFirst);

  // The further columns, clipped to the row; empty cells keep the row's
  // background.
  ::IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
  int left = firstRight;
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  // GetColumn fails past the last column, which ends the loop.
  for (int c = 1; GetColumn(c, &column); ++c) {
    const CRect cell(left, bounds.top, left + column.cx, bounds.bottom);
    // Moves on before the test for empty text, or the cells after an empty one would shift left.
    // With the first column ending at 100 and widths 60 and 40, the cells span 100 to 160 and 160
    // to 200.
    left = cell.right;
    const CString cellText = GetItemText(row, c);
    if (cellText.IsEmpty()) continue;
    cellColours(c, text, background);
    FillSolid(dc, cell, background);
    CRect textRect = cell;
    textRect.DeflateRect(offset, 0);
    DrawCellText(dc, cellText, textRect, text, TextJustification(column.fmt));
  }

  if ((state.state & LVIS_FOCUSED) && focus) ::DrawFocusRect(dc, &highlight);
  ::RestoreDC(dc, saved);
}

void CGridListCtrl::OnPaint() {
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) {
    Default();
    return;
  }
  if ((m_highlightMode == kHighlightRow || m_highlightMode == kHighlightToClientEdge) && GetItemCount() > 0) {
    // A highlight that reaches the client's edge is repainted to that edge.
    CRect client, rows, update;
    GetClientRect(&client);
    GetItemRect(0, &rows, LVIR_BOUNDS);
    // The update rectangle must be read before Default, whose painting validates it. Only the
    // strip right of the rows is added, at the height already due for repainting.
    if (rows.right < client.right && ::GetUpdateRect(m_hWnd, &update, FALSE)) {
      const CRect extra(rows.right, update.top, client.right, update.bottom);
      ::InvalidateRect(m_hWnd, &extra, FALSE);
    }
  }
  Default();
  // Comes last, since the row fills would cover lines drawn earlier. The painting is over by then,
  // hence the client DC in DrawGridLines.
  DrawGridLines();
}

void CGridListCtrl::DrawGridLines() {
  if (!m_horzGridLines && !m_vertGridLines) return;
  CRect client;
  GetClientRect(&client);
  int top = 0;
  // The lines start below a visible header, and at the client's top without one.
  if (CWnd* header = CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
      header && header->IsWindowVisible()) {
    CRect rect;
    header->GetWindowRect(&rect);
    ScreenToClient(&rect);
    top = rect.bottom;
  }
  const int scrolled = ::GetScrollPos(m_hWnd, SB_HORZ);
  int columnsEnd = -scrolled;
  const int columns = ColumnCount();
  for (int c = 0; c < columns; ++c) columnsEnd += GetColumnWidth(c);

  CClientDC dc(this);
  if (m_vertGridLines) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_colours.vertLinePen);
    HGDIOBJ old = ::SelectObject(dc, pen);
    int x = -scrolled;
    for (int c = 0; c < columns; ++c) {
      x += GetColumnWidth(c);
      if (x >= client.right) break;
      // The line takes the column's last pixel. Scrolled by 30, columns 80 and 50 wide end at 50
      // and 100, with lines at 49 and 99.
      DrawLine(dc, x - 1, top, x - 1, client.bottom);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  CRect first;
  if (m_horzGridLines && GetItemCount() > 0 && GetItemRect(GetTopIndex(), &first, LVIR_BOUNDS)) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_colours.horzLinePen);
    HGDIOBJ old = ::SelectObject(dc, pen);
    const int right = m_horzLinesToColumnsEnd ? std::min(columnsEnd, static_cast<int>(client.right)) : client.right;
    const int height = first.Height();
    const int page = GetCountPerPage();
    // Counts the rows that fit the page, not the items, so the lines go on below the last item.
    // With top 20 and height 16 they lie at 35, 51 and so on.
    for (int i = 1; i <= page && height > 0; ++i) {
      const int y = top + i * height - 1;
      DrawLine(dc, 0, y, right, y);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
}
