// The list of the paper format dialogs: a report list that draws its rows
// itself, with grid lines between rows and columns and whole rows
// highlighted. A click on a cell of the row that has the focus opens an
// editor over the cell; Tab and Shift+Tab move the editor to the next or
// previous cell that may be edited. A derived class decides which cells may
// be edited, which editor a cell gets and the colours of each cell.
#pragma once

#include "pf/afxcmn.h"

// Posted to the list by Tab (wParam 0) or Shift+Tab (wParam 1) while a cell
// is edited: the editor moves on once the edit that the key ended is stored.
enum GridListMessage : UINT {
  kGridTabMove = WM_USER + 69,
};

// The control id of the editor over a cell.
constexpr UINT kGridCellEditorId = 6969;

// How much of a selected row is highlighted.
enum GridHighlightMode : int {
  kHighlightLabel = 0,        // the first column's label only
  kHighlightRow = 1,          // from the first column's label to the row's right edge
  kHighlightWholeRow = 2,     // the row's bounds, its images included
  kHighlightToClientEdge = 3, // from the first column's label to the client's right edge
};

class CGridListCtrl : public CListCtrl {
 public:
  CGridListCtrl();
  ~CGridListCtrl() override;

  // Draws one row: its background, images, the cells in their colours and
  // the focus rectangle.
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // The editor of a cell, not yet created; null lets the list make a plain
  // in-place edit field. The editor deletes itself when its window goes.
  virtual CEdit* CreateCellEditor(int row, int column, const CString& text, DWORD_PTR data);
  // Nonzero when the cell may be edited (every cell, unless a derived class
  // says otherwise).
  virtual int CanEditCell(int row, int column, DWORD_PTR data);
  // The colours of a cell, given filled in with the defaults (column -1:
  // the row's background outside its cells).
  virtual void GetCellColors(int row, int column, DWORD_PTR data, BOOL highlighted, BOOL focused,
                             COLORREF& text, COLORREF& background);

  // A mode of GridHighlightMode; returns the previous one (an unknown mode
  // changes nothing).
  int SetHighlightMode(int mode);
  int GetHighlightMode() const { return m_highlightMode; }
  void SetHorzGridLines(BOOL on);
  void SetVertGridLines(BOOL on);
  COLORREF GetSelectionBk() const { return m_colours.selectedBk; }
  void SetUnfocusedSelectionBk(COLORREF colour);
  // With exclusive selection a click, an arrow key or a Tab move leaves one row
  // selected. Returns the previous setting.
  BOOL SetExclusiveSelection(BOOL on);

  // A column as wide as its heading plus 15 pixels. With LVCF_SUBITEM in
  // `mask` its sub-item is `subItem`, or its index when that is -1.
  int InsertColumn(int index, LPCSTR text, UINT mask = LVCF_TEXT | LVCF_FMT, int format = LVCFMT_LEFT,
                   int subItem = -1);
  // The larger of the column's automatic width and its heading with two
  // spaces on either side.
  void AutoSizeColumn(int column);
  // Column 0 inserts a row at `row` (with `image` unless it is -1); other
  // columns set the row's text in that column.
  BOOL SetCell(int row, int column, LPCSTR text, int image = -1);
  // Selects and focuses the row, or takes both away.
  void SelectItem(int row, BOOL select);
  // Exchanges two rows whole: data, state, image, indent and every
  // column's text.
  BOOL SwapRows(int rowA, int rowB);
  // The cell's text as a decimal number ('.' as the point); 0 when it is
  // none.
  double GetCellDouble(int row, int column) const;
  // The cell's text becomes `number` written with the printf `format`
  // ('.' as the point whatever the locale).
  void SetCellFormatted(int row, int column, double number, LPCSTR format);
  // Opens an editor over the cell, scrolling it into view; null when the
  // row or column does not exist, the column is 4 pixels wide or less or
  // no editor can be made.
  CEdit* EditCell(int row, int column);

  // The cell being edited (-1 when none).
  int GetEditRow() const { return m_editing ? m_editRow : -1; }
  int GetEditColumn() const { return m_editing ? m_editColumn : -1; }

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnVScroll(UINT code, UINT position, CWnd* scrollBar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  LRESULT OnTabMove(WPARAM backward, LPARAM);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);

 private:
  int ColumnCount() const;
  // The row and column under a client point; false when there is none.
  bool CellAt(CPoint point, int& row, int& column) const;
  // The row's highlight rectangle in the current mode.
  CRect HighlightRect(int row) const;
  void DeselectAllBut(int row);
  // The focused and the selected rows, redrawn without erasing.
  void RedrawFocusAndSelection();
  void DrawGridLines();
  void SetRedraw(BOOL on);

  int m_highlightMode = kHighlightLabel;
  BOOL m_horzGridLines = FALSE;
  BOOL m_vertGridLines = FALSE;
  // Horizontal lines end where the columns end (else at the client's edge).
  BOOL m_horzLinesToColumnsEnd = TRUE;
  // The colours of rows, selections and lines, from the system colours.
  struct Colours {
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF cellBk = ::GetSysColor(COLOR_WINDOW);
    COLORREF listBk = ::GetSysColor(COLOR_WINDOW);
    COLORREF selectedText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    COLORREF selectedBk = ::GetSysColor(COLOR_HIGHLIGHT);
    COLORREF unfocusedSelectedText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    COLORREF unfocusedSelectedBk = ::GetSysColor(COLOR_GRAYTEXT);
    COLORREF horzLinePen = ::GetSysColor(COLOR_BTNFACE);
    COLORREF vertLinePen = ::GetSysColor(COLOR_BTNFACE);
  } m_colours;

  BOOL m_editing = FALSE;
  CRect m_editStrip;
  int m_editRow = -1;
  int m_editColumn = -1;
  BOOL m_tabbing = FALSE;
  BOOL m_exclusiveSelection = FALSE;
  // A click that ended an open edit, posted again once the edit is stored.
  BOOL m_pendingClick = FALSE;
  MSG m_pendingMessage{};
};
