// Combo boxes, list boxes, the up-down control, trackbars, progress bars,
// scroll bars, tab controls and tooltips.
#include <string>
#include <vector>

#include "controls_test_support.h"
#include "pf/clock.h"
#include "pf/ui_qt.h"

namespace {

// Drives list, range, tab and tooltip controls by messages and simulated input, then checks their
// state and what the parent window was told. The parent's record_ is shared by the tests: it
// collects notifications, answers them with notifyAnswer, and runs onMessage while a message is
// being handled. Posted input has no effect until Pump runs. Tests that depend on time create a
// PfManualClock first, then advance it and pump again. UpDownTest builds on the same base with an
// up-down control already tied to an edit field.
class RangeTest : public ParentTest {
 protected:
  // CB_GETLBTEXT takes no buffer length, so the items used in these tests must stay shorter than
  // 128 bytes including the terminator.
  std::string ItemText(HWND combo, int index) {
    char buffer[128] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
};

// ---------------------------------------------------------------------------
// Combo and list boxes

TEST_F(RangeTest, ASortedComboBoxKeepsItemsInCaseBlindOrderWithPointerData) {
  HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST | CBS_SORT, 100, "", 120, 150);
  for (const char* text : {"lzw", "None", "Group 4", "group 3"}) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // The order must be group 3, Group 4, lzw, None. Plain byte order would put the capitals first
  // and give Group 4, None, group 3, lzw.
  EXPECT_EQ(ItemText(combo, 0), "group 3");
  EXPECT_EQ(ItemText(combo, 1), "Group 4");
  EXPECT_EQ(ItemText(combo, 3), "None");
  // The datum is pointer-sized.
  static int target = 0;
  SendMessageA(combo, CB_SETITEMDATA, 2, reinterpret_cast<LPARAM>(&target));
  // The address of a static is used because it needs the full pointer width. A datum kept in 32
  // bits would lose its upper half on a 64-bit build.
  EXPECT_EQ(reinterpret_cast<int*>(SendMessageA(combo, CB_GETITEMDATA, 2, 0)), &target);
  // Starting from -1 searches from the first item. CB_FINDSTRING accepts a prefix, so GROUP finds
  // item 0, while the exact search needs the whole text, so "group" finds nothing. Both ignore
  // case.
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GROUP")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("group 4")), 1);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("group")), CB_ERR);
  // The selection follows its item when others come and go.
  SendMessageA(combo, CB_SETCURSEL, 2, 0);
  // The selected item, lzw, was at 2 and moves up to 1 when the item before it goes.
  SendMessageA(combo, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(combo), "lzw");
  // This deletes the selected item itself, which must leave no selection and an empty field rather
  // than pass the selection to a neighbour.
  SendMessageA(combo, CB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(TextOf(combo), "");
  // Setting the text of a drop-down list selects the item.
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("none")), TRUE);
  // Group 4 and None are the items left, so the case-blind match for "none" is index 1.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("absent")), CB_ERR);
}

TEST_F(RangeTest, TheComboBoxFieldKeepsItsHeightAndRemembersTheDroppedOne) {
  HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 100, "", 120, 150);
  RECT field;
  GetWindowRect(combo, &field);
  // The height of 150 given at creation belongs to the dropped list, so the closed field is just
  // 21 high.
  EXPECT_EQ(field.bottom - field.top, 21);
  // Resizing follows the same split. The width of 140 applies to the field, while the height of
  // 200 is kept for the dropped rectangle and the field stays at 21.
  MoveWindow(combo, 10, 10, 140, 200, TRUE);
  RECT dropped;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  GetWindowRect(combo, &field);
  EXPECT_EQ(field.bottom - field.top, 21);
  EXPECT_EQ(field.right - field.left, 140);
  EXPECT_EQ(dropped.bottom - dropped.top, 200);
}

TEST_F(RangeTest, KeysMoveTheSelectionOfADropDownList) {
  HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 100, "", 120, 150);
  for (const char* text : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SetFocus(combo);
  // Whatever filling and focusing the combo box caused is thrown away, so the codes compared below
  // come from the keys alone.
  record_.messages.clear();
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey('O');
  // With nothing selected at first, the two Down keys select 0 and then 1. The letter O then
  // searches on from there and wraps round to "one" at 0, which makes three changes.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(record_.CommandCodes(100), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_F(RangeTest, DroppingAndClosingTheListTellsTheParent) {
  HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 100, "", 120, 150);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  // The start value of -1 can't be a real count, so it would show that the handler never ran.
  int countAtDrop = -1;
  record_.onMessage = [&](const ParentRecord::Message& m) {
    // The parent can change the list before it shows.
    if (m.message == WM_COMMAND && HIWORD(m.wParam) == CBN_DROPDOWN) {
      // This runs inside the CB_SHOWDROPDOWN call, before the list opens. The count of 2 shows
      // that the new item is in place at once.
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
      countAtDrop = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    }
  };
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(countAtDrop, 2);
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  Pump();
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Closing the list without a choice reports a cancel before the close-up. Adding an item from
  // the handler sends no command of its own.
  EXPECT_EQ(record_.CommandCodes(100), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(RangeTest, ADropDownComboEditsInItsOwnEditField) {
  HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWN, 100, "", 120, 150);
  // With CBS_DROPDOWN the text lives in a child edit window, which is expected to carry the fixed
  // id 1001.
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetDlgCtrlID(edit), 1001);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(TextOf(edit), "alpha");
  SetFocus(combo);
  // Focus given to the combo box must pass on to its edit field, otherwise typed text would not
  // reach it.
  EXPECT_EQ(GetFocus(), edit);
  record_.messages.clear();
  TypeText("z");
  EXPECT_EQ(TextOf(combo), "z");  // the whole text was selected when the field took the focus
  // One typed character gives one pair of codes, the update before the change.
  EXPECT_EQ(record_.CommandCodes(100), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // A read-only field stays enabled.
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(IsWindowEnabled(edit));
  TypeText("y");
  // The typed character is ignored, so the text is still what it was before the field became
  // read-only.
  EXPECT_EQ(TextOf(combo), "z");
}

TEST_F(RangeTest, AListBoxSelectsByClickAndKeysAndNotifiesWhenAsked) {
  HWND list = Make(WC_LISTBOXA, LBS_NOTIFY | WS_VSCROLL, 100, "", 120, 120);
  for (const char* text : {"a", "b", "c"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SetFocus(list);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  // The first Down key selects row 0 because nothing was selected, and the second moves to row 1.
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  PressKey(VK_END);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  // The record was not cleared after SetFocus, so the focus code comes first, followed by one
  // change for each of the three keys.
  EXPECT_EQ(record_.CommandCodes(100),
            (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
  // This list has no LBS_NOTIFY, so the last check of the test expects no command at all from id
  // 101.
  HWND quiet = MakeControl(WC_LISTBOXA, LBS_MULTIPLESEL, parent_, 101, 150, 10, 100, 100);
  for (const char* text : {"a", "b", "c"}) SendMessageA(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // LB_SETSEL takes the on/off flag in wParam and the row in lParam, the other way round from many
  // list messages.
  SendMessageA(quiet, LB_SETSEL, TRUE, 0);
  SendMessageA(quiet, LB_SETSEL, TRUE, 2);
  int items[4] = {};
  // The 4 is the room in the array. The return value is how many rows were written, in rising
  // order.
  ASSERT_EQ(SendMessageA(quiet, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[1], 2);
  SendMessageA(quiet, LB_DELETESTRING, 0, 0);
  // Row 0 was selected and is gone. Row 2 has moved up to 1 and must bring its selection with it,
  // so one selected row remains.
  EXPECT_EQ(SendMessageA(quiet, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(quiet, LB_GETSEL, 1, 0), 1);
  EXPECT_TRUE(record_.CommandCodes(101).empty());
}

// ---------------------------------------------------------------------------
// Up-down

class UpDownTest : public RangeTest {
 protected:
  void SetUp() override {
    RangeTest::SetUp();
    // The edit field must be created before the up-down, because UDS_AUTOBUDDY takes the window
    // that precedes it as the buddy.
    buddy_ = MakeControl(WC_EDITA, ES_AUTOHSCROLL, parent_, 200, 10, 10, 60, 20, "");
    updown_ = MakeControl(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, parent_, 201, 0, 0, 16, 20);
    ASSERT_NE(updown_, nullptr);
    // UDM_SETRANGE packs the upper limit into the low word and the lower limit into the high word,
    // so this is 0 to 100.
    SendMessageA(updown_, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
    SendMessageA(updown_, UDM_SETPOS, 0, MAKELPARAM(5, 0));
  }
  // A click on the upper (up) or lower half.
  void Click(bool up) {
    // The control is 20 pixels high, so y = 2 falls on the upper arrow and y = 17 on the lower.
    // Press and release are queued together and handled by one Pump, so no time passes in which
    // the step could repeat.
    PfPostInputMessage(updown_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, up ? 2 : 17));
    PfPostInputMessage(updown_, WM_LBUTTONUP, 0, MAKELPARAM(5, up ? 2 : 17));
    Pump();
  }
  HWND buddy_ = nullptr;
  // Tied to buddy_ during SetUp, with range 0 to 100 and position 5 at the start of each test.
  HWND updown_ = nullptr;
};

TEST_F(UpDownTest, AStepAsksTheParentMovesAndShowsThePosition) {
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(updown_, UDM_GETBUDDY, 0, 0)), buddy_);
  // The position was set by message, so this text shows that UDS_SETBUDDYINT carried it over to
  // the buddy.
  EXPECT_EQ(TextOf(buddy_), "5");
  std::vector<std::pair<int, int>> deltas;
  record_.onMessage = [&](const ParentRecord::Message& m) {
    if (m.message == WM_NOTIFY && m.notifyCode == UDN_DELTAPOS) {
      const auto* nm = reinterpret_cast<const NMUPDOWN*>(m.lParam);
      // The structure belongs to the message being handled, so its numbers are copied out for the
      // later comparison.
      deltas.emplace_back(nm->iPos, nm->iDelta);
    }
  };
  Click(true);
  Click(false);
  Click(false);
  // iPos is the position before the step. The clicks go from 5 to 6, back to 5, then to 4.
  EXPECT_EQ(deltas, (std::vector<std::pair<int, int>>{{5, 1}, {6, -1}, {5, -1}}));
  EXPECT_EQ(TextOf(buddy_), "4");
  // The position is in the low word alone; the high word of the result reports errors.
  EXPECT_EQ(LOWORD(SendMessageA(updown_, UDM_GETPOS, 0, 0)), 4);
  const auto scrolls = record_.Scrolls(WM_VSCROLL);
  ASSERT_FALSE(scrolls.empty());
  // The parent is told the new position, 6, not the one the step started from. The click finishes
  // with SB_ENDSCROLL.
  EXPECT_EQ(scrolls[0], (std::pair<int, int>{SB_THUMBPOSITION, 6}));
  EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
}

TEST_F(UpDownTest, TheParentCanRefuseAStepAndTheRangeHolds) {
  // A nonzero answer to UDN_DELTAPOS cancels the step, so neither the position nor the buddy's
  // text moves.
  record_.notifyAnswer = 1;
  Click(true);
  EXPECT_EQ(TextOf(buddy_), "5");
  record_.notifyAnswer = 0;
  SendMessageA(updown_, UDM_SETPOS, 0, MAKELPARAM(100, 0));
  Click(true);
  EXPECT_EQ(TextOf(buddy_), "100");
  // The position a user typed into the buddy is where the step starts.
  SetWindowTextA(buddy_, "50");
  // The step must start from the typed 50 and not from the stored position of 100, which would
  // give 99.
  Click(false);
  EXPECT_EQ(TextOf(buddy_), "49");
  // 16-bit range: the platform's default runs from 100 down to 0.
  HWND fresh = MakeControl(UPDOWN_CLASSA, 0, parent_, 202, 200, 10, 16, 20);
  // The result has the upper limit in the low word and the lower limit in the high word. An upper
  // limit of 0 with a lower limit of 100 is a reversed range.
  EXPECT_EQ(SendMessageA(fresh, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  SendMessageA(fresh, UDM_SETRANGE, 0, MAKELPARAM(32767, -32767));
  SendMessageA(fresh, UDM_SETPOS, 0, MAKELPARAM(-32767, 0));
  // The low word comes back unsigned. A position of -32767 reads as 32769 until the cast to SHORT
  // restores the sign.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(SendMessageA(fresh, UDM_GETPOS, 0, 0))), -32767);
}

TEST_F(UpDownTest, TheParentCanChangeTheStep) {
  record_.onMessage = [](const ParentRecord::Message& m) {
    // Writing through lParam changes the control's own structure, and the control uses the altered
    // delta afterwards. The step of 1 becomes 10, so 5 goes to 15, and the lower arrow's -1
    // becomes -10.
    if (m.message == WM_NOTIFY && m.notifyCode == UDN_DELTAPOS) reinterpret_cast<NMUPDOWN*>(m.lParam)->iDelta *= 10;
  };
  Click(true);
  EXPECT_EQ(TextOf(buddy_), "15");
  Click(false);
  EXPECT_EQ(TextOf(buddy_), "5");
}

TEST_F(UpDownTest, TheBuddyShowsThousandsSeparatorsUnlessTold) {
  // The 32-bit form takes the lower limit in wParam and the upper in lParam, so its order is not
  // that of UDM_SETRANGE.
  SendMessageA(updown_, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 100000);
  SendMessageA(updown_, UDM_SETPOS32, 0, 12345);
  EXPECT_EQ(TextOf(buddy_), "12,345");
  SendMessageA(updown_, UDM_SETPOS32, 0, -1234567);
  // The value asked for lies below the range and is held at the lower limit, then shown with its
  // separator.
  EXPECT_EQ(TextOf(buddy_), "-100,000");
  // The separators do not stop the buddy's number being read.
  Click(true);
  // One step up from -100,000. Reading the buddy no further than the comma would have started from
  // -100 and shown -99.
  EXPECT_EQ(TextOf(buddy_), "-99,999");
  SetWindowLongA(updown_, GWL_STYLE, GetWindowLongA(updown_, GWL_STYLE) | static_cast<LONG>(UDS_NOTHOUSANDS));
  // The position is set again after the style change, so the buddy's text is written anew under
  // the new style.
  SendMessageA(updown_, UDM_SETPOS32, 0, 4321);
  EXPECT_EQ(TextOf(buddy_), "4321");
}

TEST_F(UpDownTest, HoldingAnArrowRepeatsOnTheLayersClock) {
  // The clock is in place before the button goes down, so the wait before repeating is measured on
  // it and not in real time.
  PfManualClock clock(1000);
  // Click can't be used here because it releases the button at once, and the arrow must stay held.
  PfPostInputMessage(updown_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));
  Pump();
  // The press itself makes one step before any time has passed.
  EXPECT_EQ(TextOf(buddy_), "6");
  // The first repeat needs the longer wait of 500; once repeating, another 100 is enough for the
  // next step.
  clock.Advance(500);
  Pump();
  EXPECT_EQ(TextOf(buddy_), "7");
  clock.Advance(100);
  Pump();
  EXPECT_EQ(TextOf(buddy_), "8");
  PfPostInputMessage(updown_, WM_LBUTTONUP, 0, MAKELPARAM(5, 2));
  Pump();
  clock.Advance(500);
  Pump();
  // Half a second after the release the value is unchanged, so letting go has stopped the repeat.
  EXPECT_EQ(TextOf(buddy_), "8");
}

// ---------------------------------------------------------------------------
// Trackbars, progress bars and scroll bars

TEST_F(RangeTest, TrackbarKeysMoveAndEndWithEndTrack) {
  HWND track = Make(TRACKBAR_CLASSA, TBS_HORZ, 100, "", 200, 30);
  // Here the minimum is in the low word and the maximum in the high word, the reverse of the
  // up-down's range message.
  SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageA(track, TBM_SETPAGESIZE, 0, 4);
  SendMessageA(track, TBM_SETPOS, TRUE, 20);
  EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 10);  // clamped
  SetFocus(track);
  PressKey(VK_HOME);
  PressKey(VK_RIGHT);
  PressKey(VK_NEXT);
  // Home goes to 0, Right adds one line to make 1, and Page Down adds the page of 4 to make 5.
  EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 5);
  // Each key sends its own code followed by TB_ENDTRACK. Setting the position by message above
  // added nothing to the record.
  EXPECT_EQ(record_.Scrolls(WM_HSCROLL), (std::vector<std::pair<int, int>>{
                                              {TB_TOP, 0}, {TB_ENDTRACK, 0}, {TB_LINEDOWN, 0}, {TB_ENDTRACK, 0},
                                              {TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}));
}

TEST_F(RangeTest, ProgressStepsWrapAroundTheRange) {
  HWND progress = Make(PROGRESS_CLASSA, 0);
  // The answer is the range that was in force before the call, here the default of 0 to 100.
  EXPECT_EQ(SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 20)), MAKELONG(0, 100));
  SendMessageA(progress, PBM_SETSTEP, 8, 0);
  std::vector<LRESULT> positions;
  for (int i = 0; i < 3; ++i) {
    SendMessageA(progress, PBM_STEPIT, 0, 0);
    positions.push_back(SendMessageA(progress, PBM_GETPOS, 0, 0));
  }
  // The third step reaches 24, past the limit of 20, and carries the excess round to 4.
  EXPECT_EQ(positions, (std::vector<LRESULT>{8, 16, 4}));
  // PBM_SETPOS returns the old position, 4. Unlike a step, a set position beyond the range stops
  // at the limit and does not wrap.
  EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 50, 0), 4);
  EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 20);
}

TEST_F(RangeTest, AScrollBarControlAsksAndTheParentMovesIt) {
  HWND bar = Make(WC_SCROLLBARA, SBS_HORZ, 100, "", 200, 17);
  // The last five values are the minimum 0, the maximum 100, a page of 10, the position 30 and an
  // unused tracking position.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);
  SetFocus(bar);
  PressKey(VK_RIGHT);
  EXPECT_EQ(record_.Scrolls(WM_HSCROLL), (std::vector<std::pair<int, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);  // the parent decides
  SetScrollPos(bar, SB_CTL, 500, TRUE);
  // The highest position is the maximum less the page plus one: 100 - 10 + 1 = 91.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);  // the last page ends at the maximum
}

// ---------------------------------------------------------------------------
// Tabs

TEST_F(RangeTest, TabsAskBeforeTheyChange) {
  HWND tab = Make(WC_TABCONTROLA, 0, 100, "", 240, 120);
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  for (const char* text : {"一般", "詳細"}) {
    item.pszText = const_cast<char*>(text);
    item.lParam = 7;
    // Using the current count as the index appends the tab, so the order in the loop is the order
    // on screen.
    SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  // The first tab is selected without being asked for, as nothing here has set a selection.
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  RECT second;
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  // Clicking the middle of the rectangle the control reports keeps the test free of font and tab
  // sizes.
  const LPARAM at = MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
  record_.notifyAnswer = 1;  // refused
  PfPostInputMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Pump();
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  record_.notifyAnswer = 0;
  PfPostInputMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Pump();
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  // The refused click leaves a TCN_SELCHANGING alone. The accepted one has the same question
  // followed by TCN_SELCHANGE.
  EXPECT_EQ(record_.NotifyCodes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));
  // The display area and the window rectangle convert both ways.
  RECT area{0, 0, 240, 120};
  // FALSE turns a window rectangle into the display area below the tabs, and TRUE goes back. The
  // round trip must return to the starting rectangle.
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  EXPECT_GT(area.top, 0);
  SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 240);
}

// ---------------------------------------------------------------------------
// Tooltips

TEST_F(RangeTest, ATooltipShowsAfterTheDelayAndHidesOnAClick) {
  PfManualClock clock(1000);
  HWND button = Make(WC_BUTTONA, BS_PUSHBUTTON, 100, "", 80, 24);
  HWND tooltip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0,
                                 parent_, nullptr, nullptr, nullptr);
  ASSERT_NE(tooltip, nullptr);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  // TTF_IDISHWND makes uId a window handle, so the tool is the whole button. TTF_SUBCLASS lets the
  // tooltip watch that window itself, so no event is relayed in this test.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = parent_;
  info.uId = reinterpret_cast<UINT_PTR>(button);
  info.lpszText = const_cast<char*>("押すと始まります");
  ASSERT_TRUE(SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  char shown[128] = {};
  // The mouse over the button, seen by the tooltip's own hook.
  PfPostInputMessage(button, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
  Pump();
  // A length of 0 means nothing is shown, because the clock has not moved since the mouse arrived.
  EXPECT_EQ(PfTooltipShownText(tooltip, shown, sizeof shown), 0);
  clock.Advance(500);
  Pump();
  // The call fills the buffer and returns its length. Both arguments are worked out before the
  // string copies anything, so it sees the filled buffer.
  EXPECT_EQ(std::string(shown, static_cast<std::size_t>(PfTooltipShownText(tooltip, shown, sizeof shown))),
            "押すと始まります");
  EXPECT_TRUE(IsWindowVisible(tooltip));
  PfPostInputMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  Pump();
  EXPECT_EQ(PfTooltipShownText(tooltip, shown, sizeof shown), 0);
  EXPECT_FALSE(IsWindowVisible(tooltip));
  DestroyWindow(tooltip);
}

TEST_F(RangeTest, ARelayedToolAsksForItsTextAndCanBeSwitchedOff) {
  PfManualClock clock(1000);
  HWND tooltip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0,
                                 parent_, nullptr, nullptr, nullptr);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = parent_;
  // Without TTF_IDISHWND this is just a number the parent picks, and the tool is the rectangle
  // below in the parent's client area.
  info.uId = 5;
  info.rect = RECT{0, 0, 50, 50};
  // The callback marker stands in for a text. The tooltip asks the parent with TTN_GETDISPINFOA
  // when it needs one.
  info.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  record_.onMessage = [](const ParentRecord::Message& m) {
    if (m.message == WM_NOTIFY && m.notifyCode == TTN_GETDISPINFOA) {
      // The text must outlive the handler, which a string literal does.
      reinterpret_cast<NMTTDISPINFOA*>(m.lParam)->lpszText = const_cast<char*>("asked");
    }
  };
  // The tool was added without TTF_SUBCLASS, so the test builds the mouse message itself and
  // relays it. The point (10, 10) is inside the 50 x 50 area.
  MSG move{parent_, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {60, 60}};
  SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  clock.Advance(500);
  Pump();
  char shown[32] = {};
  EXPECT_EQ(std::string(shown, static_cast<std::size_t>(PfTooltipShownText(tooltip, shown, sizeof shown))), "asked");
  SendMessageA(tooltip, TTM_ACTIVATE, FALSE, 0);
  // Switching the tooltip off hides it at once, with no time advanced and no messages pumped.
  EXPECT_EQ(PfTooltipShownText(tooltip, shown, sizeof shown), 0);
  // Outside the tool's area nothing shows.
  SendMessageA(tooltip, TTM_ACTIVATE, TRUE, 0);
  MSG away{parent_, WM_MOUSEMOVE, 0, MAKELPARAM(80, 80), 0, {60, 60}};
  SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
  // Twice the delay that brought the text up before, so the empty result is due to the position
  // (80, 80) and not to too short a wait.
  clock.Advance(1000);
  Pump();
  EXPECT_EQ(PfTooltipShownText(tooltip, shown, sizeof shown), 0);
  DestroyWindow(tooltip);
}

}  // namespace
