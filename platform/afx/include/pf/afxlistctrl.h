// The framework's wrappers of the list view and its header: each member is
// the control's message (pf/listview.h).
#pragma once

#include "pf/afxwin.h"
#include "pf/listview.h"

// Lets framework code drive a list view and its header strip as window objects. Neither class adds
// a data member: rows, columns and selection live in the control behind the inherited m_hWnd, so a
// window must be created, attached or subclassed first. Rows and columns are addressed by index,
// and an insertion or deletion shifts the ones after it. Owner drawing runs the other way, from
// the parent's notification through OnChildNotify to DrawItem.
class CImageList;

class PF_AFX_API CHeaderCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetItemCount() const;
  BOOL GetItem(int index, HDITEMA* item) const;
  BOOL SetItem(int index, HDITEMA* item);
  int InsertItem(int index, HDITEMA* item);
  BOOL DeleteItem(int index);
  BOOL GetItemRect(int index, LPRECT rect) const;
};

class PF_AFX_API CListCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Owner-drawn rows (LVS_OWNERDRAWFIXED) draw here (the parent reflects
  // WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Columns. The sub-item of a column inserted without one is its index.
  int InsertColumn(int column, const LVCOLUMNA* info);
  // The default subItem is -1 because 0 is a real sub-item, the row's own label.
  int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL GetColumn(int column, LVCOLUMNA* info) const;
  BOOL SetColumn(int column, const LVCOLUMNA* info);
  BOOL DeleteColumn(int column);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  CHeaderCtrl* GetHeaderCtrl() const;

  // Rows and sub-items.
  int GetItemCount() const;
  // Inserts whole rows only, so iSubItem must be 0; fill the other cells afterwards through the
  // returned index, as a sorted list may place the row elsewhere.
  int InsertItem(const LVITEMA* item);
  int InsertItem(int index, LPCSTR text);
  int InsertItem(int index, LPCSTR text, int image);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  BOOL GetItem(LVITEMA* item) const;
  BOOL SetItem(const LVITEMA* item);
  BOOL SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM data);
  CString GetItemText(int index, int subItem) const;
  int GetItemText(int index, int subItem, LPSTR buffer, int size) const;
  BOOL SetItemText(int index, int subItem, LPCSTR text);
  DWORD_PTR GetItemData(int index) const;
  BOOL SetItemData(int index, DWORD_PTR data);

  // Selection and focus.
  UINT GetItemState(int index, UINT mask) const;
  // Only bits set in mask change: state 0 with mask LVIS_SELECTED deselects the row and leaves its
  // focus alone.
  BOOL SetItemState(int index, UINT state, UINT mask);
  // The search leaves out the row at index itself, so pass -1 to include row 0.
  int GetNextItem(int index, int flags) const;
  UINT GetSelectedCount() const;
  // Walks the selected rows: the position is the row + 1, null after the last.
  POSITION GetFirstSelectedItemPosition() const;
  // Returns the row at position and advances it: with rows 0 and 3 selected, position goes 1, 4,
  // null. The + 1 keeps row 0 apart from the null end mark; check for null before each call.
  int GetNextSelectedItem(POSITION& position) const;

  // Geometry and scrolling.
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  BOOL GetSubItemRect(int index, int subItem, int code, CRect& rect) const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  int HitTest(LVHITTESTINFO* info) const;
  int SubItemHitTest(LVHITTESTINFO* info);
  BOOL EnsureVisible(int index, BOOL partialOk);
  BOOL Scroll(CSize size);
  BOOL RedrawItems(int first, int last);
  BOOL Update(int index);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  int GetStringWidth(LPCSTR text) const;

  // Label editing.
  CEdit* EditLabel(int index);
  CEdit* GetEditControl() const;

  // Looks.
  HIMAGELIST SetImageList(CImageList* images, int which);
  HIMAGELIST GetImageList(int which) const;
  COLORREF GetTextColor() const;
  BOOL SetTextColor(COLORREF color);
  COLORREF GetBkColor() const;
  BOOL SetBkColor(COLORREF color);
  COLORREF GetTextBkColor() const;
  BOOL SetTextBkColor(COLORREF color);
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD style);
};
