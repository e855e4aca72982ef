// The grid list under the mouse and the keys: clicks that select rows or
// open an editor over a cell, the end of an edit, Tab and Shift+Tab moving
// the editor, and the focus.
#include <algorithm>

#include "basekit_editinplace.h"
#include "grid_list_ctrl.h"
#include "pf/controls.h"

namespace {

// The editor keeps this far inside the cell's left edge, and ends this far
// short of the cell's width.
constexpr int kEditorInsetLeft = 4;
constexpr int kEditorShortfall = 3;
// A column this narrow or narrower cannot be edited.
constexpr int kNarrowestEditable = 4;

DWORD EditorAlignment(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return ES_RIGHT;
    case LVCFMT_CENTER: return ES_CENTER;
    default: return ES_LEFT;
  }
}

bool ShiftDown() { return ::GetKeyState(VK_SHIFT) < 0; }

}  // namespace

bool CGridListCtrl::CellAt(CPoint point, int& row, int& column) const {
  row = -1;
  column = -1;
  const int top = GetTopIndex();
  const int last = std::min(GetItemCount(), top + GetCountPerPage() + 1);
  for (int r = top; r < last; ++r) {
    CRect bounds;
    if (!GetItemRect(r, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(point)) continue;
    row = r;
    int left = bounds.left;
    const int columns = ColumnCount();
    for (int c = 0; c < columns; ++c) {
      const int width = GetColumnWidth(c);
      if (point.x >= left && point.x <= left + width) {
        column = c;
        break;
      }
      left += width;
    }
    return true;
  }
  return false;
}

void CGridListCtrl::DeselectAllBut(int row) {
  for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) {
    if (r != row) SetItemState(r, 0, LVIS_SELECTED);
  }
}

void CGridListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  SetRedraw(FALSE);
  int row = -1, column = -1;
  if (CellAt(point, row, column)) {
    if (!(GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED)) {
      // A row without the focus becomes selected and focused.
      Default();
    } else if (column >= 0 && CanEditCell(row, column, GetItemData(row))) {
      if (m_editing) {
        // The default handling takes the focus, which ends the open edit;
        // the click comes back once the edit is stored and opens the next.
        m_pendingClick = TRUE;
        m_pendingMessage = MSG{m_hWnd, WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y), 0, {}};
        Default();
      } else {
        EditCell(row, column);
      }
    }
    if (m_exclusiveSelection && GetSelectedCount() > 1) DeselectAllBut(row);
  }
  SetRedraw(TRUE);
}

void CGridListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  SetRedraw(FALSE);
  Default();
  const int row = HitTest(CPoint(2, point.y));
  if (row >= 0) {
    SelectItem(row, TRUE);
    if (m_exclusiveSelection) DeselectAllBut(row);
  }
  SetRedraw(TRUE);
}

CEdit* CGridListCtrl::EditCell(int row, int column) {
  if (row < 0 || row >= GetItemCount() || !EnsureVisible(row, TRUE)) return nullptr;
  LVCOLUMNA info{};
  info.mask = LVCF_FMT | LVCF_WIDTH;
  if (column < 0 || !GetColumn(column, &info) || info.cx <= kNarrowestEditable) return nullptr;

  CRect client;
  GetClientRect(&client);
  auto cellLeft = [&](CRect& bounds) {
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    int x = bounds.left;
    for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
    return x;
  };
  CRect bounds;
  int x = cellLeft(bounds);
  if (x < 0 || x > client.right) {
    // The list scrolls as far as it can; the cell is measured again.
    Scroll(CSize(x, 0));
    x = cellLeft(bounds);
  }

  CRect rect(x + kEditorInsetLeft, bounds.top, 0, bounds.bottom);
  if (column == 0) {
    CRect label;
    GetItemRect(row, &label, LVIR_LABEL);
    rect.left = label.left;
  }
  rect.right = std::min(static_cast<int>(rect.left) + static_cast<int>(info.cx) - kEditorShortfall,
                        static_cast<int>(client.right));

  const CString text = GetItemText(row, column);
  CEdit* editor = CreateCellEditor(row, column, text, GetItemData(row));
  if (!editor) editor = new CXEditInPlace(row, column, text);
  // An editor whose window cannot be made has deleted itself.
  if (!editor->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | EditorAlignment(info.fmt),
                      rect, this, kGridCellEditorId)) {
    return nullptr;
  }

  m_editStrip = CRect(client.left, bounds.top, client.right, bounds.bottom);
  ::InvalidateRect(m_hWnd, &m_editStrip, TRUE);
  m_editing = TRUE;
  m_editRow = row;
  m_editColumn = column;
  return editor;
}

void CGridListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(header);
  if (info->item.pszText) SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
  *result = 0;
  m_editing = FALSE;
  ::InvalidateRect(m_hWnd, &m_editStrip, TRUE);
  if (m_pendingClick) {
    m_pendingClick = FALSE;
    PostMessage(m_pendingMessage.message, m_pendingMessage.wParam, m_pendingMessage.lParam);
  }
}

BOOL CGridListCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_TAB && m_editing) {
      // Taking the focus ends the edit; the move follows once it is stored.
      m_tabbing = TRUE;
      SetFocus();
      PostMessage(kGridTabMove, ShiftDown() ? 1 : 0);
      return TRUE;
    }
    if (msg->wParam == VK_UP || msg->wParam == VK_DOWN) {
      ::TranslateMessage(msg);
      ::DispatchMessageA(msg);
      if (m_exclusiveSelection && m_hWnd) {
        SetRedraw(FALSE);
        for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) {
          if (!(GetItemState(r, LVIS_FOCUSED) & LVIS_FOCUSED)) SetItemState(r, 0, LVIS_SELECTED);
        }
        SetRedraw(TRUE);
      }
      return TRUE;
    }
  }
  return CListCtrl::PreTranslateMessage(msg);
}

LRESULT CGridListCtrl::OnTabMove(WPARAM backward, LPARAM) {
  if (!(GetStyle() & LVS_EDITLABELS)) {
    m_tabbing = FALSE;
    return 0;
  }
  SetRedraw(FALSE);
  const int rows = GetItemCount();
  const int columns = ColumnCount();
  int row = m_editRow, column = m_editColumn;
  bool found = false;
  while (columns > 0) {
    if (backward) {
      if (--column < 0) {
        --row;
        column = columns - 1;
      }
    } else if (++column >= columns) {
      ++row;
      column = 0;
    }
    if (row < 0 || row >= rows) break;
    if (CanEditCell(row, column, GetItemData(row))) {
      found = true;
      break;
    }
  }
  if (found) {
    EditCell(row, column);
    SelectItem(row, TRUE);
    // The editor that moved to another row takes the selection with it.
    if (m_exclusiveSelection) DeselectAllBut(row);
    UpdateWindow();
  } else {
    RedrawFocusAndSelection();
  }
  m_tabbing = FALSE;
  SetRedraw(TRUE);
  return 0;
}

void CGridListCtrl::RedrawFocusAndSelection() {
  auto redraw = [this](int row) {
    CRect bounds, label;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    const CRect strip(label.left, bounds.top, std::max(bounds.right, HighlightRect(row).right), bounds.bottom);
    ::InvalidateRect(m_hWnd, &strip, FALSE);
  };
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0) redraw(focused);
  if (!(GetStyle() & LVS_SINGLESEL)) {
    for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) redraw(r);
  }
  UpdateWindow();
}

void CGridListCtrl::OnSetFocus(CWnd* oldWnd) {
  CListCtrl::OnSetFocus(oldWnd);
  RedrawFocusAndSelection();
}

void CGridListCtrl::OnKillFocus(CWnd* newWnd) {
  CListCtrl::OnKillFocus(newWnd);
  // The editor over a cell is the list's own; the rows stay as they are.
  if (newWnd && ::IsChild(m_hWnd, newWnd->m_hWnd)) return;
  RedrawFocusAndSelection();
}

void CGridListCtrl::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  if (::GetFocus() != m_hWnd) SetFocus();
  CListCtrl::OnHScroll(code, position, scrollBar);
}

void CGridListCtrl::OnVScroll(UINT code, UINT position, CWnd* scrollBar) {
  if (::GetFocus() != m_hWnd) SetFocus();
  CListCtrl::OnVScroll(code, position, scrollBar);
}

BOOL CGridListCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // The rows move under the editor, which stays where it is: the edit ends
  // first, as it does for the scroll bars.
  if (m_editing) SetFocus();
  return CListCtrl::OnMouseWheel(flags, delta, point);
}
