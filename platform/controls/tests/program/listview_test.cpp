// The report list view: columns, rows and sub-items, their rectangles and
// hit tests, selection and focus with their notifications, label editing,
// scrolling and owner-drawn rows.
#include <string>
#include <vector>

#include "controls_test_support.h"
#include "pf/listview.h"
#include "window_picture.h"

namespace {

// Tests the report list view by message and by simulated mouse and keyboard, from its columns and
// rows through selection, label editing and scrolling to painting. MakeList builds the list that
// the tests start from, and the small static helpers wrap the item messages. RecordChanges hooks
// the parent so that notifications are copied into changes_ and edits_, and it has to run before
// the action being observed. Through notifyAnswer a test decides how the parent replies, and that
// reply stays in force until it is set back. Expected coordinates rest on the column widths 80, 60
// and 50.
class ListViewTest : public ParentTest {
 protected:
  // A report list of 220 x 150 pixels with columns 80, 60 and 50 wide.
  HWND MakeList(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, int rows = 3) {
    HWND list = MakeControl(WC_LISTVIEWA, style, parent_, 100, 10, 10, 220, 150);
    const char* titles[] = {"Name", "Width", "Length"};
    const int widths[] = {80, 60, 50};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      column.pszText = const_cast<LPSTR>(titles[c]);
      column.cx = widths[c];
      column.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
      // The message returns the new column's index. EXPECT is used because the fatal ASSERT form
      // can't appear in a function that returns a value.
      EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)), c);
    }
    for (int r = 0; r < rows; ++r) {
      // Row r reads "A" and r, then 100 + r and 200 + r, so a text names both its row and its
      // column: "201" is row 1, column 2.
      const std::string name = "A" + std::to_string(r);
      Insert(list, r, name.c_str());
      SetText(list, r, 1, std::to_string(100 + r).c_str());
      SetText(list, r, 2, std::to_string(200 + r).c_str());
    }
    return list;
  }
  // Returns the index the row really got, which can differ from the one asked for when that lies
  // past the end.
  static int Insert(HWND list, int row, const char* text, LPARAM data = 0) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<LPSTR>(text);
    item.lParam = data;
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // The row travels in wParam and the sub-item in the structure; iItem is not set.
  static void SetText(HWND list, int row, int subItem, const char* text) {
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  // The buffer starts out zeroed, so a cell that has no text reads as an empty string. Texts are
  // cut at 63 characters.
  static std::string Text(HWND list, int row, int subItem) {
    char buffer[64] = {};
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }
  // The left field carries the code for the wanted part into the call and is overwritten with the
  // result.
  static RECT ItemRect(HWND list, int row, int code) {
    RECT r{code, 0, 0, 0};
    EXPECT_TRUE(SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // The mask limits the answer to these two bits, so tests can compare the whole value for
  // equality.
  static UINT State(HWND list, int row) {
    return static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED));
  }
  // Returns after both halves of the click have been handled, so callers can check the result
  // straight away.
  static void ClickAt(HWND list, int x, int y) {
    PfPostInputMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PfPostInputMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
  }
  // The row's centre in column `column` (columns 80, 60, 50).
  static POINT CellCentre(HWND list, int row, int column) {
    const RECT bounds = ItemRect(list, row, LVIR_BOUNDS);
    // These are the running sums of the widths: 0, 80 and 80 + 60 = 140. They hold while the
    // columns keep the widths from MakeList. The point is taken 10 pixels in from the column's
    // left edge.
    const int lefts[] = {0, 80, 140};
    return POINT{bounds.left + lefts[column] + 10, (bounds.top + bounds.bottom) / 2};
  }
  // Copies out the recorded notifications with this code, in the order they arrived.
  std::vector<NMLISTVIEW> Changes(UINT code) const {
    std::vector<NMLISTVIEW> out;
    for (const NMLISTVIEW& n : changes_) {
      if (n.hdr.code == code) out.push_back(n);
    }
    return out;
  }
  // Takes over the parent's onMessage hook. Call it before MakeList if the insertions themselves
  // are to be counted.
  void RecordChanges() {
    record_.onMessage = [this](const ParentRecord::Message& m) {
      if (m.message != WM_NOTIFY) return;
      // The common header is read first, because the code decides which larger structure lParam
      // really points to.
      const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
      if (header->code == LVN_ITEMCHANGED || header->code == LVN_ITEMCHANGING || header->code == LVN_INSERTITEM ||
          header->code == LVN_DELETEITEM || header->code == LVN_COLUMNCLICK) {
        // The structure is valid only while the message is handled, so a copy is kept.
        changes_.push_back(*reinterpret_cast<const NMLISTVIEW*>(m.lParam));
      }
      if (header->code == LVN_ENDLABELEDITA) {
        const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(m.lParam);
        // A cancelled edit arrives with a null text, which a std::string can't be built from, so a
        // marker is stored in its place.
        edits_.push_back(info->item.pszText ? info->item.pszText : "<dropped>");
      }
    };
  }
  // Grows through the whole test. Clear it after the set-up if the insertions are not wanted.
  std::vector<NMLISTVIEW> changes_;
  std::vector<std::string> edits_;
};

TEST_F(ListViewTest, ColumnsRowsAndSubItemsWithTheHeaderFollowing) {
  RecordChanges();
  HWND list = MakeList();
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // One notification for each row; setting the sub-item texts adds none.
  EXPECT_EQ(Changes(LVN_INSERTITEM).size(), 3u);
  EXPECT_EQ(Text(list, 1, 0), "A1");
  EXPECT_EQ(Text(list, 1, 2), "201");
  EXPECT_EQ(Text(list, 1, 7), "");  // a sub-item never set

  // Inserting past the end appends; the rows after an insertion move down.
  EXPECT_EQ(Insert(list, 99, "last", 42), 3);
  EXPECT_EQ(Insert(list, 1, "second"), 1);
  EXPECT_EQ(Text(list, 2, 0), "A1");
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  // The rows are now A0, second, A1, A2, last, so the row inserted with the value 42 has moved
  // from 3 to 4.
  item.iItem = 4;
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 42);
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(Text(list, 1, 0), "A1");
  // Four rows remain, so index 9 is refused.
  EXPECT_FALSE(SendMessageA(list, LVM_DELETEITEM, 9, 0));

  // The header shows the columns with their widths.
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  RECT second{};
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(second.left, 80);
  EXPECT_EQ(second.right, 140);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(100, 0));
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 100);
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  // Column 0 grew from 80 to 100, and the header must move the next column's left edge by the same
  // amount.
  EXPECT_EQ(second.left, 100);
  // Auto size: the widest text plus a margin, at least the title's with USEHEADER.
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0));
  const int autoWidth = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
  const int textWidth = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("102")));
  // The number texts in this column have three digits, so "102" serves as the widest. The list
  // adds a margin of 12 to it.
  EXPECT_EQ(autoWidth, textWidth + 12);
  EXPECT_GT(textWidth, 0);

  // A header click becomes LVN_COLUMNCLICK with the column.
  PfPostInputMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 5));
  Pump();
  ASSERT_EQ(Changes(LVN_COLUMNCLICK).size(), 1u);
  EXPECT_EQ(Changes(LVN_COLUMNCLICK)[0].iSubItem, 1);
}

TEST_F(ListViewTest, RectanglesAndHitTestsOfRowsAndCells) {
  HWND list = MakeList();
  const RECT bounds = ItemRect(list, 1, LVIR_BOUNDS);
  const int h = bounds.bottom - bounds.top;
  EXPECT_GT(h, 0);
  // Row 0 starts right under the header, so row 1 is one row height lower.
  EXPECT_EQ(bounds.top, PF_HEADER_HEIGHT + h);
  EXPECT_EQ(bounds.left, 0);
  // The row ends with its last column, 80 + 60 + 50 = 190, and not at the list's width of 220.
  EXPECT_EQ(bounds.right, 190);
  const RECT label = ItemRect(list, 1, LVIR_LABEL);
  EXPECT_EQ(label.right, 80);  // the first column, no images
  // On the way in, left holds the code and top holds the column, here 2. The answer then replaces
  // both.
  RECT cell{LVIR_BOUNDS, 2, 0, 0};
  ASSERT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell)));
  EXPECT_EQ(cell.left, 140);
  EXPECT_EQ(cell.right, 190);

  struct Case {
    POINT pt;
    int row;
    int subItem;
    UINT flags;
  };
  // Row 1 is the reference. x = 150 falls in column 2, which spans 140 to 190, and x = 200 is past
  // it. Three heights below row 1 would be row 4, but the last row is 2.
  const Case cases[] = {
      {{5, bounds.top + 1}, 1, 0, LVHT_ONITEMLABEL},
      {{150, bounds.top + 1}, 1, 2, LVHT_ONITEMLABEL},
      {{200, bounds.top + 1}, -1, 0, LVHT_NOWHERE},  // right of the last column
      {{5, bounds.top + 3 * h}, -1, 0, LVHT_NOWHERE},  // below the last row
      {{5, 2}, -1, 0, LVHT_ABOVE},                     // under the header
      {{-3, bounds.top}, -1, 0, LVHT_TOLEFT},
  };
  for (const Case& c : cases) {
    // The message returns the row, or -1 for a miss, and fills in the flags and the sub-item,
    // which is 0 for a miss.
    LVHITTESTINFO hit{c.pt, 0, 0, 0};
    EXPECT_EQ(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.row) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hit.iSubItem, c.subItem) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hit.flags, c.flags) << c.pt.x << "," << c.pt.y;
  }
}

TEST_F(ListViewTest, ClicksAndKeysMoveSelectionAndFocusWithNotifications) {
  RecordChanges();
  HWND list = MakeList(LVS_REPORT | LVS_SINGLESEL);
  // Drops the insertions recorded while the list was filled, so that the counts below concern the
  // click.
  changes_.clear();
  const POINT p = CellCentre(list, 1, 2);  // a sub-item's cell selects its row
  ClickAt(list, p.x, p.y);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(State(list, 1), LVIS_SELECTED | LVIS_FOCUSED);
  // Selection and focus arrive in a single change that goes from no bits to both, not as two
  // notifications.
  ASSERT_EQ(Changes(LVN_ITEMCHANGED).size(), 1u);
  EXPECT_EQ(Changes(LVN_ITEMCHANGED)[0].iItem, 1);
  EXPECT_EQ(Changes(LVN_ITEMCHANGED)[0].uOldState, 0u);
  EXPECT_EQ(Changes(LVN_ITEMCHANGED)[0].uNewState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(record_.NotifyCodes().back(), NM_CLICK);

  PressKey(VK_DOWN);
  EXPECT_EQ(State(list, 1), 0u);
  EXPECT_EQ(State(list, 2), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // Starting after -1 makes the search include row 0.
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  PressKey(VK_DOWN);  // the last row stays
  EXPECT_EQ(State(list, 2), LVIS_SELECTED | LVIS_FOCUSED);

  // A refused change leaves the state; a click below the rows deselects.
  record_.notifyAnswer = 1;
  // Home would move to row 0, but the answer of 1 to LVN_ITEMCHANGING forbids it, so both rows
  // keep their state.
  PressKey(VK_HOME);
  EXPECT_EQ(State(list, 0), 0u);
  EXPECT_EQ(State(list, 2), LVIS_SELECTED | LVIS_FOCUSED);
  record_.notifyAnswer = 0;
  const RECT last = ItemRect(list, 2, LVIR_BOUNDS);
  ClickAt(list, 5, last.bottom + 5);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // A click on empty space removes the selection but leaves the focus mark on the row that had it.
  EXPECT_EQ(State(list, 2), LVIS_FOCUSED);
}

TEST_F(ListViewTest, MultipleSelectionKeepsEveryRowAndControlClickToggles) {
  HWND list = MakeList(LVS_REPORT);
  LVITEMA state{};
  // stateMask names the bits to change and state gives their new values. The row index of -1 below
  // applies this to every row at once.
  state.state = state.stateMask = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
  const POINT p = CellCentre(list, 1, 0);
  // ClickAt sends no modifier keys, so the click is posted by hand with MK_CONTROL set.
  PfPostInputMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(p.x, p.y));
  PfPostInputMessage(list, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(p.x, p.y));
  Pump();
  // The row was selected, so the control click turns it off and gives it the focus. The other two
  // rows stay selected.
  EXPECT_EQ(State(list, 1), LVIS_FOCUSED);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
}

TEST_F(ListViewTest, LabelEditKeepsEnterDropsEscAndTheParentDecides) {
  RecordChanges();
  HWND list = MakeList(LVS_REPORT | LVS_EDITLABELS);
  // Enter keeps the text; the parent's TRUE makes it the label.
  HWND editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, 1, 0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0)), editor);
  EXPECT_EQ(GetFocus(), editor);
  const RECT label = ItemRect(list, 1, LVIR_LABEL);
  const RECT placed = ChildRect(editor);
  // The editor must open exactly over the label it replaces.
  EXPECT_EQ(placed.left, label.left);
  EXPECT_EQ(placed.top, label.top);
  // With the whole text selected, typing replaces "A1" instead of adding to it.
  SendMessageA(editor, EM_SETSEL, 0, -1);
  TypeText("Roll 914");
  // Set only now, because an answer of 1 when the edit began would have refused it. It is set back
  // right after Enter, so that the next edit can start.
  record_.notifyAnswer = 1;
  PressKey(VK_RETURN);
  record_.notifyAnswer = 0;
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(Text(list, 1, 0), "Roll 914");
  // Esc drops it: the notification has no text and the label stays.
  editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, 2, 0));
  ASSERT_NE(editor, nullptr);
  TypeText("x");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Text(list, 2, 0), "A2");
  // The parent's 0 keeps the old label although the text came.
  editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, 0, 0));
  ASSERT_NE(editor, nullptr);
  TypeText("y");
  SetFocus(list);  // losing the focus ends the edit, keeping the text
  Pump();
  EXPECT_FALSE(IsWindow(editor));
  // notifyAnswer is 0 here, so the parent did receive "y", as edits_ shows below, but the list did
  // not take it over.
  EXPECT_EQ(Text(list, 0, 0), "A0");
  EXPECT_EQ(edits_, (std::vector<std::string>{"Roll 914", "<dropped>", "y"}));
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0)), nullptr);
  // A parent that refuses the start gets no editor.
  record_.notifyAnswer = 1;
  // For the start of an edit a nonzero answer means no, while for its end it means that the text
  // is accepted.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, 0, 0)), nullptr);
}

TEST_F(ListViewTest, ClickOnTheFocusedRowsLabelStartsAnEditOnlyWhenTheListHadTheFocus) {
  HWND list = MakeList(LVS_REPORT | LVS_EDITLABELS | LVS_SINGLESEL);
  const POINT p = CellCentre(list, 1, 0);
  ClickAt(list, p.x, p.y);  // selects
  // This click gave the list its focus and selected the row. A click that does that must not open
  // the editor as well.
  EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);
  const POINT other = CellCentre(list, 1, 2);
  ClickAt(list, other.x, other.y);  // a sub-item cell is not the label
  EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);
  ClickAt(list, p.x, p.y);  // the label of the focused, selected row
  // The third click meets all the conditions: the list has the focus, the row is focused and
  // selected, and the point is on the label.
  HWND editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(editor, nullptr);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(IsWindow(editor));
}

// A list in a window not yet on screen (a dialog's list filled and
// scrolled before the dialog is shown) counts its header as it will when
// shown: a row it scrolls to is whole once the window appears.
TEST_F(ListViewTest, AListNotYetShownScrollsBelowItsHeader) {
  // The parent is hidden before the list is made, so the list is filled and scrolled without ever
  // having been on screen.
  ShowWindow(parent_, SW_HIDE);
  HWND list = MakeList(LVS_REPORT, 30);
  const LRESULT hiddenPage = SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0);
  // FALSE demands that the whole row be visible; a partly shown row would not do.
  SendMessageA(list, LVM_ENSUREVISIBLE, 25, FALSE);
  ShowWindow(parent_, SW_SHOW);
  // A page counted without the header while hidden would shrink when the window appears, and row
  // 25 would slip out of view.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0), hiddenPage);
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_LE(ItemRect(list, 25, LVIR_BOUNDS).bottom, client.bottom) << "the row is shown whole";
  // The first row of the page must start below the header and not underneath it. With a page of 7
  // rows that would be row 19.
  EXPECT_GE(ItemRect(list, 25 - static_cast<int>(hiddenPage) + 1, LVIR_BOUNDS).top, PF_HEADER_HEIGHT);
}

TEST_F(ListViewTest, ScrollingByRowsKeepsRowsInRange) {
  HWND list = MakeList(LVS_REPORT, 30);
  const int page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  // The sums below need a page that leaves something to scroll but holds more than two rows.
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 30);
  const int h = ItemRect(list, 0, LVIR_BOUNDS).bottom - ItemRect(list, 0, LVIR_BOUNDS).top;
  SendMessageA(list, LVM_ENSUREVISIBLE, 25, FALSE);
  // Scrolling down goes just far enough to make row 25 the last one on the page. With a page of 7
  // the top would be 25 - 7 + 1 = 19.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 25 - page + 1);
  EXPECT_EQ(ItemRect(list, 25, LVIR_BOUNDS).top, PF_HEADER_HEIGHT + (page - 1) * h);
  SendMessageA(list, LVM_ENSUREVISIBLE, 3, FALSE);
  // Scrolling up stops as soon as the wanted row is at the top.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 3);
  SendMessageA(list, LVM_SCROLL, 0, h + 1);  // pixels, whole rows
  // One pixel more than a row height counts as two whole rows, so the top goes from 3 to 5.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 5);
  SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
  // The bottom is where the last row ends a full page, and the top index goes no further.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 30 - page);
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  // One notch of the wheel away from the user moves up three rows.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 30 - page - 3);
  SendMessageA(list, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
  // Deleting rows pulls the top back.
  SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListViewTest, OwnerDrawnRowsAreDrawnByTheParentOneRowAtATime) {
  HWND list = MakeList(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  LVITEMA state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  SetFocus(list);
  std::vector<DRAWITEMSTRUCT> drawn;
  record_.onMessage = [&](const ParentRecord::Message& m) {
    // The structures are copied for comparison after painting. The device context inside them is
    // not to be used by then.
    if (m.message == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
  };
  InvalidateRect(list, nullptr, TRUE);
  // Paints at once instead of waiting for the message loop, so the rows are recorded when the call
  // returns.
  UpdateWindow(list);
  // Three rows of three columns give three messages, one for a row and not one for a cell. The
  // count must be right before the entries are indexed.
  ASSERT_EQ(drawn.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].CtlType, ODT_LISTVIEW);
    EXPECT_EQ(drawn[i].CtlID, 100u);
    EXPECT_EQ(drawn[i].itemID, i);
    EXPECT_EQ(drawn[i].hwndItem, list);
    EXPECT_EQ(drawn[i].rcItem.top, ItemRect(list, static_cast<int>(i), LVIR_BOUNDS).top);
  }
  EXPECT_EQ(drawn[0].itemState, 0u);
  // The row shows both marks: it was given the selected and focused states, and the list itself
  // holds the keyboard focus.
  EXPECT_EQ(drawn[1].itemState, ODS_SELECTED | ODS_FOCUS);
}

TEST_F(ListViewTest, PictureOfAReportList) {
  // Makes the parent large enough for the picture: the list starts at (10, 10) and is 220 x 150,
  // so it reaches 230 and 160.
  SetWindowPos(parent_, nullptr, 0, 0, 260, 190, SWP_NOMOVE | SWP_NOZORDER);
  HWND list = MakeList(LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 5);
  // The first value is the mask of styles to change and the second their new setting, so other
  // extended styles are left alone.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  LVITEMA state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  SetFocus(list);
  const WindowPictureFacts facts = SaveWindowPicture(parent_, "listview-report.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  // A picture that came out blank would have fewer colours, so this small lower bound catches it
  // without fixing exact pixels.
  EXPECT_GE(facts.colours, 4);
}

}  // namespace
