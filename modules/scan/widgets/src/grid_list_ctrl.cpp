// The grid list's set-up and its operations on columns, rows and cells.
#include "grid_list_ctrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>
#include <system_error>
#include <vector>

#include "basekit_editinplace.h"

namespace {

// What a column heading is widened by when the column is inserted.
constexpr int kHeadingMargin = 15;
// Every state bit a row carries over in a swap.
constexpr UINT kRowStateBits =
    LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;

// Report view, rows drawn by the list and cells edited in place.
DWORD GridStyle(DWORD style) { return (style | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_EDITLABELS) & ~LVS_SMALLICON; }

// Made once, on first use, and kept until the program ends. It is null when newlocale fails, so
// callers have to check.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// A row as SwapRows carries it: item data, state, image, indent and texts.
struct RowCopy {
  // Its mask leaves the text out; all columns' texts, the first included, travel in `texts`.
  LVITEMA item{};
  std::vector<CString> texts;
};

}  // namespace

CGridListCtrl::CGridListCtrl() {
  HandleMessage(kGridTabMove, &CGridListCtrl::OnTabMove);
  // The list view sends this notification to its parent; the reflected handler lets the list store
  // the edit itself.
  HandleReflectedNotify(LVN_ENDLABELEDITA, &CGridListCtrl::OnEndLabelEdit);
}

CGridListCtrl::~CGridListCtrl() = default;

BOOL CGridListCtrl::PreCreateWindow(CREATESTRUCTA& cs) {
  // The view type is a two-bit field: setting LVS_REPORT (1) and clearing LVS_SMALLICON (2) gives
  // report view whichever type was asked for, LVS_LIST (3) included.
  cs.style = static_cast<LONG>(GridStyle(static_cast<DWORD>(cs.style)));
  return CListCtrl::PreCreateWindow(cs);
}

void CGridListCtrl::PreSubclassWindow() {
  // A list from a dialog template gets the same style as a created one.
  const DWORD style = GetStyle();
  if (GridStyle(style) != style) ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GridStyle(style)));
  CListCtrl::PreSubclassWindow();
}

CEdit* CGridListCtrl::CreateCellEditor(int row, int column, const CString& text, DWORD_PTR) {
  return new CXEditInPlace(row, column, text);
}

int CGridListCtrl::CanEditCell(int, int, DWORD_PTR) { return 1; }

// The caller has already filled in the default colours, so doing nothing keeps them.
void CGridListCtrl::GetCellColors(int, int, DWORD_PTR, BOOL, BOOL, COLORREF&, COLORREF&) {}

int CGridListCtrl::SetHighlightMode(int mode) {
  const int previous = m_highlightMode;
  // Relies on the modes being numbered 0 to 3 without gaps; a mode added at the end must move the
  // upper bound.
  if (mode < kHighlightLabel || mode > kHighlightToClientEdge) return previous;
  m_highlightMode = mode;
  // Without a window there is nothing to redraw, so the mode may be set before the list is
  // created.
  if (m_hWnd) Invalidate(TRUE);
  return previous;
}

void CGridListCtrl::SetHorzGridLines(BOOL on) {
  m_horzGridLines = on;
  if (m_hWnd) Invalidate(TRUE);
}

void CGridListCtrl::SetVertGridLines(BOOL on) {
  m_vertGridLines = on;
  if (m_hWnd) Invalidate(TRUE);
}

void CGridListCtrl::SetUnfocusedSelectionBk(COLORREF colour) {
  m_colours.unfocusedSelectedBk = colour;
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CGridListCtrl::SetExclusiveSelection(BOOL on) {
  const BOOL previous = m_exclusiveSelection;
  // Only the setting changes here: rows that are already selected stay selected.
  m_exclusiveSelection = on;
  return previous;
}

int CGridListCtrl::InsertColumn(int index, LPCSTR text, UINT mask, int format, int subItem) {
  LVCOLUMNA info{};
  // The width is always passed, whatever `mask` says, because `cx` is computed below. A null text
  // counts as empty and gives a column 15 pixels wide.
  info.mask = mask | LVCF_WIDTH;
  info.pszText = const_cast<LPSTR>(text ? text : "");
  info.fmt = format;
  info.cx = GetStringWidth(info.pszText) + kHeadingMargin;
  if (mask & LVCF_SUBITEM) info.iSubItem = subItem == -1 ? index : subItem;
  return CListCtrl::InsertColumn(index, &info);
}

void CGridListCtrl::AutoSizeColumn(int column) {
  if (column < 0 || column >= ColumnCount()) return;
  // The list works out the automatic width only by applying it, so it is set, read back and then
  // replaced by the larger value.
  SetColumnWidth(column, LVSCW_AUTOSIZE);
  const int automatic = GetColumnWidth(column);
  // Starts empty so that a heading that cannot be read counts as none; longer headings are
  // measured by their first 255 characters.
  char heading[256] = "";
  LVCOLUMNA info{};
  info.mask = LVCF_TEXT;
  info.pszText = heading;
  info.cchTextMax = sizeof heading;
  GetColumn(column, &info);
  const std::string padded = std::string("  ") + heading + "  ";
  SetColumnWidth(column, std::max(automatic, GetStringWidth(padded.c_str())));
}

BOOL CGridListCtrl::SetCell(int row, int column, LPCSTR text, int image) {
  // InsertItem answers the new row's index or a negative value. Column 0 must therefore come first
  // for a row, and calling it again for the same row inserts another one instead of changing the
  // text.
  if (column == 0) return (image == -1 ? InsertItem(row, text) : InsertItem(row, text, image)) >= 0;
  return SetItemText(row, column, text);
}

void CGridListCtrl::SelectItem(int row, BOOL select) {
  // The mask names both bits, so passing 0 clears both while the row's other state bits stay.
  SetItemState(row, select ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL CGridListCtrl::SwapRows(int rowA, int rowB) {
  const int rows = GetItemCount();
  if (rowA < 0 || rowB < 0 || rowA >= rows || rowB >= rows) return FALSE;
  if (rowA == rowB) return TRUE;
  const int columns = ColumnCount();
  auto read = [&](int row) {
    RowCopy copy;
    copy.item.mask = LVIF_PARAM | LVIF_STATE | LVIF_IMAGE | LVIF_INDENT;
    copy.item.iItem = row;
    copy.item.stateMask = kRowStateBits;
    GetItem(&copy.item);
    for (int c = 0; c < columns; ++c) copy.texts.push_back(GetItemText(row, c));
    return copy;
  };
  // Both rows are read before either is written; a focus or a single
  // selection that moves with a row leaves the other row as it arrives.
  const RowCopy a = read(rowA);
  const RowCopy b = read(rowB);
  // Taken by value because the copy's row number is changed to the row it is written to.
  auto write = [&](int row, RowCopy copy) {
    for (int c = 0; c < columns; ++c) SetItemText(row, c, copy.texts[static_cast<std::size_t>(c)]);
    copy.item.iItem = row;
    // With the full mask, clear bits are written too: an unselected row that lands on a selected
    // place takes the selection away there.
    copy.item.stateMask = kRowStateBits;
    SetItem(&copy.item);
  };
  write(rowA, b);
  write(rowB, a);
  return TRUE;
}

double CGridListCtrl::GetCellDouble(int row, int column) const {
  const CString text = GetItemText(row, column);
  const char* begin = text;
  const char* end = begin + text.GetLength();
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand. It
  // stops at the first character that does not fit: " +12.5 mm" gives 12.5, "12,5" gives 12. A
  // number out of range gives 0.
  if (begin < end && *begin == '+') ++begin;
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value);
  return result.ec == std::errc() ? value : 0.0;
}

void CGridListCtrl::SetCellFormatted(int row, int column, double number, LPCSTR format) {
  if (!format) return;
  // The C locale for the number: a cell reads back with GetCellDouble.
  const locale_t c = CLocale();
  // uselocale switches the calling thread only. If the C locale could not be made, `previous`
  // stays null and the number is written in the current locale.
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  // The first pass only measures: 2.5 with "%.2f" needs 4 characters. The second writes them, the
  // + 1 being room for the terminator. `format` must take exactly one double; a failed measurement
  // leaves the cell empty.
  const int length = std::snprintf(nullptr, 0, format, number);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0) std::snprintf(text.data(), text.size() + 1, format, number);
  // Restored before the cell is written, so the C locale covers nothing but the formatting.
  if (previous) uselocale(previous);
  SetItemText(row, column, text.c_str());
}

int CGridListCtrl::ColumnCount() const {
  LVCOLUMNA info{};
  // Columns are counted by asking for one after the other until the list refuses. The width is
  // requested because it needs no text buffer.
  info.mask = LVCF_WIDTH;
  int count = 0;
  while (GetColumn(count, &info)) ++count;
  return count;
}

// After FALSE the list does not draw its changes until TRUE is sent, so the two calls belong in
// pairs on every path.
void CGridListCtrl::SetRedraw(BOOL on) { SendMessage(WM_SETREDRAW, on); }
