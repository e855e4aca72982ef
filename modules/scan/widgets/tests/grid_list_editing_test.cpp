// The grid list under the operator's hand: a click focuses a row before a
// second one edits a cell, locked cells stay shut, a click elsewhere stores
// the edit and opens the next, Enter and Escape end an edit, Tab and
// Shift+Tab move the editor over the cells that may be edited, and EditCell
// refuses what it cannot edit.
#include "grid_list_fixture.h"

namespace {

// Both clicks land on the same cell, so only the focus left by the first can make the second one
// open the editor. Every Click runs the posted messages through SettleWindows before it returns,
// so the checks see the finished state.
TEST_F(GridListTest, AClickFocusesARowAndASecondClickEditsTheCell) {
  Click(2, 1);
  EXPECT_EQ(grid_.GetNextItem(-1, LVNI_FOCUSED), 2);
  EXPECT_EQ(grid_.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(Editor(), nullptr) << "a row without the focus only becomes selected";
  EXPECT_EQ(grid_.GetEditRow(), -1);

  Click(2, 1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(grid_.GetEditRow(), 2);
  EXPECT_EQ(grid_.GetEditColumn(), 1);
  char text[32] = "";
  ::GetWindowTextA(Editor(), text, sizeof text);
  EXPECT_STREQ(text, "420");
  // Press posts its keys to whichever window has the focus, so the tests that type Enter, Escape
  // or Tab depend on the editor taking it on opening.
  EXPECT_EQ(::GetFocus(), Editor());
  // The editor lies inside its cell, 4 pixels in from its left edge, and is
  // aligned like the column.
  CRect editor;
  ::GetWindowRect(Editor(), &editor);
  grid_.ScreenToClient(&editor);
  const CPoint middle = CellPoint(2, 1);
  // CellPoint adds half the column width to the cell's left edge, so taking the same half off
  // gives the edge back. With the row starting at x = 0, the middle is 110 + 35 = 145 and the cell
  // begins at 110; the editor then spans 114 to 181.
  const int cellLeft = middle.x - kColumnWidths[1] / 2;
  EXPECT_EQ(editor.left, cellLeft + 4);
  EXPECT_EQ(editor.right, cellLeft + kColumnWidths[1] + 1);
  EXPECT_NE(::GetWindowLongA(Editor(), GWL_STYLE) & ES_RIGHT, 0);
}

TEST_F(GridListTest, ALockedCellOfTheFocusedRowIgnoresTheClick) {
  grid_.locked = {{1, 2}};
  Click(1, 2);
  Click(1, 2);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid_.GetNextItem(-1, LVNI_FOCUSED), 1);
  // The row already has the focus, so one click is enough here. It shows that the lock holds for
  // the single cell and not for its row.
  Click(1, 1);
  EXPECT_NE(Editor(), nullptr);
}

TEST_F(GridListTest, AClickOnAnotherCellStoresTheEditAndOpensTheNext) {
  OpenEditor(0, 1);
  Type("215.9");
  // Row 0 kept the focus from OpenEditor, so this one click both stores the old edit and opens the
  // next editor. On another row it would be a first click, which opens none.
  Click(0, 2);
  EXPECT_EQ(Text(0, 1), "215.9");
  ASSERT_NE(Editor(), nullptr) << "the click that ended the edit opens the next one";
  EXPECT_EQ(grid_.GetEditRow(), 0);
  EXPECT_EQ(grid_.GetEditColumn(), 2);
  char text[32] = "";
  ::GetWindowTextA(Editor(), text, sizeof text);
  EXPECT_STREQ(text, "297");
}

TEST_F(GridListTest, EnterKeepsTheEditAndEscapeDropsIt) {
  struct Case {
    const char* name;
    UINT key;
    const char* stored;
  };
  const Case cases[] = {{"Enter", VK_RETURN, "279.4"}, {"Escape", VK_ESCAPE, "594"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEditor(3, 1);
    Type("279.4");
    Press(c.key);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid_.GetEditRow(), -1);
    EXPECT_EQ(Text(3, 1), c.stored);
    EXPECT_EQ(::GetFocus(), grid_.m_hWnd);
    // Enter has left 279.4 in the cell, while the Escape case expects to find the fixture's 594
    // again.
    grid_.SetItemText(3, 1, "594");
  }
}

TEST_F(GridListTest, TabAndShiftTabMoveTheEditorOverTheCellsThatMayBeEdited) {
  struct Case {
    const char* name;
    int row, column;
    bool shift;
    int nextRow, nextColumn;  // -1: no editor afterwards
  };
  // Moves run in reading order and wrap at the row ends: Tab from (1, 2) goes to (2, 0), and
  // Shift+Tab from (2, 0) goes back to (1, 2). With (3, 1) locked, a move along row 3 jumps
  // between columns 0 and 2. At either end of the grid the edit closes and no editor follows.
  const Case cases[] = {
      {"Tab to the next column", 1, 0, false, 1, 1},
      {"Tab from the last column to the next row", 1, 2, false, 2, 0},
      {"Tab past a locked cell", 3, 0, false, 3, 2},
      {"Shift+Tab to the previous column", 2, 2, true, 2, 1},
      {"Shift+Tab from the first column to the previous row", 2, 0, true, 1, 2},
      {"Shift+Tab past a locked cell", 3, 2, true, 3, 0},
      {"Shift+Tab in the first cell", 0, 0, true, -1, -1},
      {"Tab in the last cell", 5, 2, false, -1, -1},
  };
  grid_.locked = {{3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEditor(c.row, c.column);
    // Kept so that the end of the loop can put the cell back, and each case starts from the
    // fixture's values.
    const std::string before = Text(c.row, c.column);
    Type("edited");
    Press(VK_TAB, c.shift);
    EXPECT_EQ(Text(c.row, c.column), "edited") << "the edit the key ended is stored";
    EXPECT_EQ(grid_.GetEditRow(), c.nextRow);
    EXPECT_EQ(grid_.GetEditColumn(), c.nextColumn);
    EXPECT_EQ(Editor() != nullptr, c.nextRow >= 0);
    if (c.nextRow >= 0) {
      EXPECT_EQ(grid_.GetNextItem(-1, LVNI_FOCUSED), c.nextRow);
      EXPECT_EQ(grid_.GetItemState(c.nextRow, LVIS_SELECTED), LVIS_SELECTED);
      EXPECT_EQ(::GetFocus(), Editor());
      // Escape closes the editor the key opened without changing the cell it moved to.
      Press(VK_ESCAPE);
    }
    EXPECT_EQ(grid_.GetSelectedCount(), 1u) << "exclusive selection";
    grid_.SetItemText(c.row, c.column, before.c_str());
  }
}

TEST_F(GridListTest, ScrollingEndsTheEditBeforeTheRowsMove) {
  // The fixture's 6 rows grow to 30, more than the list's 174 pixels of height can show, so there
  // is something to scroll.
  for (int r = kRowCount; r < 30; ++r) grid_.SetCell(r, 0, "C");
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  const Case cases[] = {
      {"the scroll bar", WM_VSCROLL, SB_LINEDOWN},
      {"the wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEditor(1, 1);
    Type("300");
    // Read after the editor is open, so that only the scroll message can account for a larger top
    // index.
    const int top = grid_.GetTopIndex();
    grid_.SendMessage(c.message, c.wParam, 0);
    SettleWindows();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Text(1, 1), "300");
    EXPECT_GT(grid_.GetTopIndex(), top);
    // Brings the list back to its top, so that row 1 is in view for the next case's clicks.
    grid_.EnsureVisible(0, FALSE);
  }
}

TEST_F(GridListTest, EditCellRefusesWhatItCannotEdit) {
  grid_.SetColumnWidth(2, 4);
  struct Case {
    const char* name;
    int row, column;
    bool opens;
  };
  // The bad indices lie just outside the grid: columns run from 0 to 2 and rows from 0 to 5, so 3,
  // -1 and kRowCount are the nearest wrong values. The last case shows that a direct call opens an
  // editor without a click having focused the row.
  const Case cases[] = {
      {"a column 4 pixels wide", 1, 2, false},
      {"a column that does not exist", 1, 3, false},
      {"a negative column", 1, -1, false},
      {"a row that does not exist", kRowCount, 1, false},
      {"a cell of a wide column", 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEdit* editor = grid_.EditCell(c.row, c.column);
    EXPECT_EQ(editor != nullptr, c.opens);
    if (editor) Press(VK_ESCAPE);
  }
  // Together with the refused 4 pixels above, this pins the limit from both sides.
  grid_.SetColumnWidth(2, 5);
  EXPECT_NE(grid_.EditCell(1, 2), nullptr) << "5 pixels are enough";
  Press(VK_ESCAPE);
}

TEST_F(GridListTest, EditCellScrollsAHiddenColumnIntoView) {
  // Column 2 now starts at 400 + 70 = 470, well past the right edge of a list that is 284 pixels
  // wide.
  grid_.SetColumnWidth(0, 400);
  SettleWindows();
  CEdit* editor = grid_.EditCell(0, 2);
  ASSERT_NE(editor, nullptr);
  CRect rect, client;
  editor->GetWindowRect(&rect);
  grid_.ScreenToClient(&rect);
  grid_.GetClientRect(&client);
  EXPECT_GE(rect.left, 0);
  EXPECT_LE(rect.right, client.right);
  // A moved scroll bar shows that the list itself scrolled, rather than the editor being placed
  // inside the view on its own.
  EXPECT_GT(::GetScrollPos(grid_.m_hWnd, SB_HORZ), 0);
  Press(VK_ESCAPE);
}

TEST_F(GridListTest, ExclusiveSelectionLeavesTheClickedRowAlone) {
  Click(4, 0);
  // Selecting through SetItemState does not clear the other rows, even with exclusive selection
  // on. That is how the test gets two selected rows for the next click to reduce to one.
  grid_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_EQ(grid_.GetSelectedCount(), 2u);
  // A click that edits a cell of the focused row deselects the others.
  Click(4, 1);
  EXPECT_NE(Editor(), nullptr);
  EXPECT_EQ(grid_.GetSelectedCount(), 1u);
  EXPECT_EQ(grid_.GetItemState(4, LVIS_SELECTED), LVIS_SELECTED);
  // Ending the edit hands the focus back to the list, which Press needs for the arrow key below to
  // reach it.
  Press(VK_ESCAPE);
  // The arrow keys still reach the list and move the selection.
  grid_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // The focus is still on row 4, so Down moves it to 5, the last row, and the selection of rows 0
  // and 4 gives way to that one.
  Press(VK_DOWN);
  EXPECT_EQ(grid_.GetNextItem(-1, LVNI_FOCUSED), 5);
  EXPECT_EQ(grid_.GetSelectedCount(), 1u);
}

TEST_F(GridListTest, ADoubleClickSelectsTheRowAtItsHeight) {
  // The double-click message is posted on its own, with no click before it, so the row has no
  // focus yet. The point lies in the last column, away from the row's label, and must still select
  // the row.
  const CPoint at = CellPoint(3, 2);
  ::PfPostInputMessage(grid_.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SettleWindows();
  EXPECT_EQ(grid_.GetNextItem(-1, LVNI_FOCUSED), 3);
  EXPECT_EQ(grid_.GetSelectedCount(), 1u);
  EXPECT_EQ(Editor(), nullptr);
}

}  // namespace
