// The grid list's operations and looks: its forced style, column widths,
// rows swapped whole in either order, numbers in cells, the colours of a
// drawn row, the grid lines, and a picture of a list being edited.
#include <vector>

#include "grid_list_fixture.h"
#include "pf/gdi.h"

namespace {

TEST_F(GridListTest, TheListIsAlwaysAnOwnerDrawnReportWithLabelEditing) {
  PaperGrid other;
  ASSERT_TRUE(other.Create(WS_CHILD | LVS_LIST | LVS_SMALLICON, CRect(0, 0, 100, 50), &parent_, 301));
  const DWORD style = other.GetStyle();
  // Within the type mask LVS_REPORT is 1 and LVS_LIST is 3, so merely adding the report bit would
  // leave the list type in place. Equality shows that the type bits were replaced.
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_NE(style & LVS_OWNERDRAWFIXED, 0u);
  EXPECT_NE(style & LVS_EDITLABELS, 0u);
  other.DestroyWindow();

  // A list of a dialog template, taken over by the object, gets the same.
  HWND plain = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_LIST | LVS_SMALLICON, 0, 0, 100, 50, parent_.m_hWnd,
                                 reinterpret_cast<HMENU>(302), nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  PaperGrid subclassed;
  // Here the window exists before the object, so the style has to be changed on a live control
  // instead of being passed at creation.
  ASSERT_TRUE(subclassed.SubclassWindow(plain));
  EXPECT_EQ(subclassed.GetStyle() & (LVS_TYPEMASK | LVS_OWNERDRAWFIXED | LVS_EDITLABELS),
            LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_EDITLABELS);
  subclassed.DestroyWindow();
}

TEST_F(GridListTest, ColumnsAreAsWideAsTheirHeadings) {
  const int at = grid_.InsertColumn(3, "Paper name", LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM, LVCFMT_LEFT, -1);
  ASSERT_EQ(at, 3);
  // The mask has no LVCF_WIDTH, so the width comes from the list: the heading's own width plus 15
  // pixels.
  EXPECT_EQ(grid_.GetColumnWidth(3), grid_.GetStringWidth("Paper name") + 15);
  LVCOLUMNA info{};
  info.mask = LVCF_SUBITEM;
  ASSERT_TRUE(grid_.GetColumn(3, &info));
  EXPECT_EQ(info.iSubItem, 3) << "sub-item -1 names the column's index";

  // A heading wider than the cells sets the width; cells wider than it do.
  grid_.AutoSizeColumn(3);
  // The new column has no cell text yet, so the heading alone decides, measured with two spaces on
  // each side.
  EXPECT_EQ(grid_.GetColumnWidth(3), grid_.GetStringWidth("  Paper name  "));
  grid_.SetItemText(0, 3, "A very long name for a paper format");
  grid_.AutoSizeColumn(3);
  EXPECT_GT(grid_.GetColumnWidth(3), grid_.GetStringWidth("  Paper name  "));
}

TEST_F(GridListTest, SetHighlightModeTakesTheKnownModes) {
  EXPECT_EQ(grid_.SetHighlightMode(kHighlightToClientEdge), kHighlightRow);
  // The setter returns the mode in force before the call. The unknown 7 gets that answer too but
  // changes nothing, as the next line checks.
  EXPECT_EQ(grid_.SetHighlightMode(7), kHighlightToClientEdge);
  EXPECT_EQ(grid_.GetHighlightMode(), kHighlightToClientEdge);
  EXPECT_EQ(grid_.SetExclusiveSelection(FALSE), TRUE);
}

// Everything SwapRows carries, row by row.
struct RowSnapshot {
  std::vector<std::string> texts;
  DWORD_PTR data;
  UINT state;
  int image;
  // The defaulted comparison takes in each field, so one added later is compared as well.
  bool operator==(const RowSnapshot&) const = default;
};

std::vector<RowSnapshot> Snapshot(const CGridListCtrl& grid) {
  std::vector<RowSnapshot> rows;
  for (int r = 0; r < grid.GetItemCount(); ++r) {
    LVITEMA item{};
    item.mask = LVIF_STATE | LVIF_IMAGE;
    item.iItem = r;
    // Without a state mask the list would report no state bits, and lost states would go
    // unnoticed.
    item.stateMask = 0xFFFF;
    grid.GetItem(&item);
    RowSnapshot row{{}, grid.GetItemData(r), item.state, item.iImage};
    for (int c = 0; c < 3; ++c) row.texts.push_back(static_cast<const char*>(grid.GetItemText(r, c)));
    rows.push_back(row);
  }
  return rows;
}

TEST_F(GridListTest, SwapRowsGivesTheSameResultInEitherOrder) {
  // Rows 5 and 2 get different states, and row 5 an image of its own, so that whatever SwapRows
  // failed to carry would show in the comparison.
  grid_.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | (2u << 12),
                     LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_STATEIMAGEMASK);
  grid_.SetItemState(2, LVIS_DROPHILITED, LVIS_DROPHILITED);
  grid_.SetItem(5, 0, LVIF_IMAGE, nullptr, 3, 0, 0, 0);
  const std::vector<RowSnapshot> before = Snapshot(grid_);

  grid_.SwapRows(5, 2);
  const std::vector<RowSnapshot> oneWay = Snapshot(grid_);
  EXPECT_EQ(oneWay[2], before[5]);
  EXPECT_EQ(oneWay[5], before[2]);
  // The rows outside the swap, including those between the two, must stay as they were.
  for (int r : {0, 1, 3, 4}) EXPECT_EQ(oneWay[static_cast<std::size_t>(r)], before[static_cast<std::size_t>(r)]);

  grid_.SwapRows(2, 5);
  EXPECT_EQ(Snapshot(grid_), before) << "swapping back restores every row";
  grid_.SwapRows(2, 5);
  EXPECT_EQ(Snapshot(grid_), oneWay) << "(2, 5) gives what (5, 2) gave";
  // Row numbers start at 0, so kRowCount is one past the last row and the swap is refused.
  EXPECT_FALSE(grid_.SwapRows(2, kRowCount));
}

TEST_F(GridListTest, CellsReadAndWriteDecimalNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  // Reading takes the number at the start of the text: leading spaces and a sign are accepted,
  // whatever follows is ignored as in "841 mm", and text without a number gives 0.
  const Case cases[] = {{"12.5", 12.5}, {"", 0.0}, {"wide", 0.0}, {" 7", 7.0}, {"-3.25", -3.25}, {"+2", 2.0}, {"841 mm", 841.0}};
  for (const Case& c : cases) {
    grid_.SetItemText(0, 1, c.text);
    EXPECT_DOUBLE_EQ(grid_.GetCellDouble(0, 1), c.value) << '"' << c.text << '"';
  }
  grid_.SetCellFormatted(1, 2, 12.5, "%.2f");
  EXPECT_EQ(Text(1, 2), "12.50");
  EXPECT_DOUBLE_EQ(grid_.GetCellDouble(1, 2), 12.5);
}

// Rows drawn into a bitmap of the list's size: the background of a cell
// away from its text.
class GridListDrawing : public GridListTest {
 protected:
  // Calls DrawItem directly on a memory DC, so the result does not depend on what is visible on
  // the screen.
  COLORREF CellBackground(int row, int column) {
    CRect client;
    grid_.GetClientRect(&client);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // The item state can stay 0, because DrawItem takes only the DC and the row from here and asks
    // the list itself for state and focus.
    DRAWITEMSTRUCT item{ODT_LISTVIEW, 300, static_cast<UINT>(row), ODA_DRAWENTIRE, 0, grid_.m_hWnd, dc, {}, 0};
    grid_.GetItemRect(row, &item.rcItem, LVIR_BOUNDS);
    grid_.DrawItem(&item);
    const CPoint middle = CellPoint(row, column);
    // Goes back half the column's width from the middle and one pixel in: for a cell from 50 to
    // 110 that is 80 - 30 + 1 = 51. The text starts further in, so the pixel shows background.
    const COLORREF colour = ::GetPixel(dc, middle.x - grid_.GetColumnWidth(column) / 2 + 1, item.rcItem.top + 1);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return colour;
  }
};

TEST_F(GridListDrawing, CellsTakeTheColoursOfTheirState) {
  const COLORREF unfocused = RGB(0x40, 0x80, 0x40), own = RGB(0xC0, 0x20, 0x20);
  grid_.SetUnfocusedSelectionBk(unfocused);
  grid_.backgrounds[{4, 2}] = own;
  grid_.SetItemText(3, 1, "");
  // This colour must not appear: DrawItem skips an empty cell before it asks for colours.
  grid_.backgrounds[{3, 1}] = own;
  struct Case {
    const char* name;
    int row, column;
    bool selected, focused;
    COLORREF expected;
  };
  const Case cases[] = {
      {"a plain row", 0, 1, false, true, ::GetSysColor(COLOR_WINDOW)},
      {"selected in a focused list", 2, 1, true, true, ::GetSysColor(COLOR_HIGHLIGHT)},
      {"selected in a list without the focus", 2, 2, true, false, unfocused},
      {"a cell the derived class colours", 4, 2, false, true, own},
      {"an empty cell keeps the row's background", 3, 1, true, true, ::GetSysColor(COLOR_HIGHLIGHT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.SelectItem(c.row, c.selected);
    // DrawItem compares the real focus window with the list, so the focus has to be moved in
    // earnest.
    if (c.focused) {
      grid_.SetFocus();
    } else {
      parent_.SetFocus();
    }
    EXPECT_EQ(CellBackground(c.row, c.column), c.expected);
    // Row 2 serves two cases, so each one clears its selection again.
    grid_.SelectItem(c.row, FALSE);
  }
}

TEST_F(GridListDrawing, NoRowIsHighlightedWhileACellIsEdited) {
  OpenEditor(2, 0);
  // Looks at column 2 while the editor is over column 0, since the whole row loses its highlight
  // and not just the edited cell.
  EXPECT_EQ(CellBackground(2, 2), ::GetSysColor(COLOR_WINDOW));
  Press(VK_ESCAPE);
  EXPECT_EQ(CellBackground(2, 2), ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(GridListTest, GridLinesLieAlongTheColumnsAndRows) {
  auto pixel = [this](int x, int y) {
    // Invalidate with UpdateWindow paints at once, so the pixel read next shows the current grid
    // line settings.
    grid_.Invalidate(TRUE);
    grid_.UpdateWindow();
    HDC dc = ::GetDC(grid_.m_hWnd);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(grid_.m_hWnd, dc);
    return colour;
  };
  CRect row;
  grid_.GetItemRect(1, &row, LVIR_BOUNDS);
  // The lines take the last pixel of a column or row: a column 80 wide in an unscrolled list has
  // its line at 79.
  const int columnEnd = kColumnWidths[0] - 1;
  const int rowEnd = row.bottom - 1;
  // Two pixels into the second column, clear of the vertical line, so only a horizontal line can
  // colour this point.
  const int inCell = row.left + kColumnWidths[0] + 2;
  const COLORREF line = ::GetSysColor(COLOR_BTNFACE), cell = ::GetSysColor(COLOR_WINDOW);
  // Both points show the cell colour first, so the line colour found later must come from the
  // setting just switched on.
  EXPECT_EQ(pixel(columnEnd, row.top + 2), cell);
  EXPECT_EQ(pixel(inCell, rowEnd), cell);
  grid_.SetVertGridLines(TRUE);
  EXPECT_EQ(pixel(columnEnd, row.top + 2), line);
  EXPECT_EQ(pixel(inCell, rowEnd), cell);
  grid_.SetHorzGridLines(TRUE);
  EXPECT_EQ(pixel(inCell, rowEnd), line);
}

TEST_F(GridListTest, PictureOfAListBeingEdited) {
  grid_.SetHorzGridLines(TRUE);
  grid_.SetVertGridLines(TRUE);
  // With both selection colours equal, the look of a selected row no longer depends on which
  // window has the focus.
  grid_.SetUnfocusedSelectionBk(grid_.GetSelectionBk());
  grid_.locked = {{4, 0}};
  grid_.backgrounds[{4, 0}] = ::GetSysColor(COLOR_BTNFACE);
  OpenEditor(1, 1);
  Type("300");
  // Taken while the editor is still open with the typed text in it.
  const WindowPictureFacts facts = SaveWindowPicture(parent_.m_hWnd, "scan-grid-list-editing.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 3);
}

}  // namespace

namespace {

TEST_F(GridListTest, PictureOfASelectedRowWithTheFocus) {
  grid_.SetHorzGridLines(TRUE);
  grid_.SetVertGridLines(TRUE);
  // A click on a row without the focus only selects and focuses it; no editor opens, which would
  // suppress the highlight.
  Click(2, 1);
  const WindowPictureFacts facts = SaveWindowPicture(parent_.m_hWnd, "scan-grid-list-selected.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  // At least one pixel in the highlight colour shows that the selected row was drawn as such.
  EXPECT_GT(CountPicturePixels(facts.path, ::GetSysColor(COLOR_HIGHLIGHT)), 0);
}

}  // namespace
