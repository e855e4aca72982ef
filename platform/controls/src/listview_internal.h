// The list view's state and the pieces its sources share: geometry of rows
// and columns (listview.cpp), drawing (listview_paint.cpp) and label editing
// (listview_label_edit.cpp).
#pragma once

#include <string>
#include <vector>

#include "controls_internal.h"
#include "pf/listview.h"

namespace pf_controls {

struct ListColumn {
  std::string text;
  int width = 60;
  int format = LVCFMT_LEFT;
  int subItem = 0;
  int image = -1;
};

struct ListRow {
  std::vector<std::string> texts;  // by sub-item
  UINT state = 0;
  int image = -1;
  LPARAM data = 0;
  int indent = 0;

  const std::string& Text(int subItem) const {
    static const std::string empty;
    return subItem >= 0 && subItem < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(subItem)] : empty;
  }
  void SetText(int subItem, const std::string& text) {
    if (subItem < 0) return;
    if (subItem >= static_cast<int>(texts.size())) texts.resize(static_cast<std::size_t>(subItem) + 1);
    texts[static_cast<std::size_t>(subItem)] = text;
  }
};

class ListView : public Control {
 public:
  using Control::Control;
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  HWND header = nullptr;
  int top = 0;          // first visible row
  int scrollX = 0;      // pixels scrolled sideways
  int rowHeight = 0;    // 0: not measured yet
  DWORD extendedStyle = 0;
  COLORREF textColor = CLR_DEFAULT;
  COLORREF backColor = CLR_DEFAULT;
  COLORREF textBackColor = CLR_DEFAULT;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  bool redraw = true;
  // The label edit under way: its editor, the edit control's own procedure
  // and the row and sub-item edited.
  HWND editor = nullptr;
  WNDPROC editorProc = nullptr;
  int editRow = -1;
  bool editEnding = false;
  // A click on the label of the row that had the focus and the selection
  // while the list had the keyboard focus starts a label edit on release.
  int pendingEditRow = -1;
};

DWORD ListStyle(HWND hwnd);
int RowHeight(HWND hwnd, ListView* l);
int HeaderHeight(const ListView* l);
int TotalColumnWidth(const ListView* l);
int CountPerPage(HWND hwnd, ListView* l);
// The rectangles of row `row`: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or
// LVIR_SELECTBOUNDS, in client coordinates.
RECT RowRect(HWND hwnd, ListView* l, int row, int code);
// The span of column `column` (left edge of its cell, right edge) on row `row`.
RECT CellRect(HWND hwnd, ListView* l, int row, int column);
COLORREF TextColor(const ListView* l);
COLORREF BackColor(const ListView* l);
HFONT FontOf(const ListView* l);

// Drawing (WM_PAINT).
void PaintList(HWND hwnd, ListView* l);

// Label editing: starts the editor over the label of `row` (LVN_BEGINLABELEDITA
// may refuse); ends it, keeping the text or not.
HWND BeginLabelEdit(HWND hwnd, ListView* l, int row);
void EndLabelEdit(HWND hwnd, ListView* l, bool keep);

}  // namespace pf_controls
