// The index colour dialog: the list position of a colour count, the list or
// the free count by method, the count OK returns, and its picture.
#include "index_color_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_texts.h"
#include "index_color_dlg.h"
#include "index_color_resource.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

namespace {

using scan_dialogs_test::ItemText;

// Windows counts a control as visible only while its parents are visible too, which is why Open
// shows the dialog first.
bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

class IndexColorDialog : public ::testing::Test {
 protected:
  // The values go in before the window is created, so that the controls can be filled from them.
  void Open(int method, int colors) {
    dialog.SetValues(method, colors);
    ASSERT_TRUE(dialog.Create(IDD_INDEX_COLOR));
    dialog.ShowWindow(SW_SHOW);
  }
  // SendMessage returns after the dialog has handled the button, so its result can be checked at
  // once.
  void PressOk() { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
  void Click(int radio) {
    ::CheckRadioButton(dialog.m_hWnd, IDC_INDEX_LINEAR, IDC_INDEX_MAPS, radio);
    // CheckRadioButton moves the mark without notifying the dialog; the click message has to be
    // sent separately for list and count to swap.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), 0);
  }
  bool ListShown() const {
    return Visible(dialog.m_hWnd, IDC_INDEX_COLOR_LIST) && !Visible(dialog.m_hWnd, IDC_INDEX_COLOR_COUNT) &&
           !Visible(dialog.m_hWnd, IDC_INDEX_COLOR_SPIN);
  }
  bool CountShown() const {
    return !Visible(dialog.m_hWnd, IDC_INDEX_COLOR_LIST) && Visible(dialog.m_hWnd, IDC_INDEX_COLOR_COUNT) &&
           Visible(dialog.m_hWnd, IDC_INDEX_COLOR_SPIN);
  }
  // An accepted OK may already have closed the window, so it is destroyed only while a handle
  // remains.
  void TearDown() override {
    if (dialog.m_hWnd) dialog.DestroyWindow();
  }

  CSOIndexColorDlg dialog;
};

TEST(IndexColorValues, ConstructionIsLinearWith256Colours) {
  CSOIndexColorDlg dialog;
  EXPECT_EQ(dialog.GetMethod(), kIndexLinear);
  EXPECT_EQ(dialog.GetColors(), 256);
}

TEST_F(IndexColorDialog, CountInTheTableShowsInTheList) {
  Open(kIndexLinear, 100);
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_INDEX_COLOR_LIST), "100");
  EXPECT_TRUE(ListShown());
  PressOk();
  EXPECT_EQ(dialog.GetColors(), 100);
}

// 99 is not among the list's counts, so the first entry, 8, is selected. OK then returns 8 and the
// original 99 is gone.
TEST_F(IndexColorDialog, CountOutsideTheTableShowsTheFirstEntryAndOkReturnsIt) {
  Open(kIndexLinear, 99);
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_INDEX_COLOR_LIST), "8");
  PressOk();
  EXPECT_EQ(dialog.GetMethod(), kIndexLinear);
  EXPECT_EQ(dialog.GetColors(), 8);
}

// The same 99 is kept here because the count is typed freely; OK takes the field's current text,
// 77.
TEST_F(IndexColorDialog, AdaptiveMethodsTakeAFreeCount) {
  Open(kIndexMaps, 99);
  EXPECT_TRUE(CountShown());
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_INDEX_COLOR_COUNT), "99");
  ::SetDlgItemTextA(dialog.m_hWnd, IDC_INDEX_COLOR_COUNT, "77");
  PressOk();
  EXPECT_EQ(dialog.GetMethod(), kIndexMaps);
  EXPECT_EQ(dialog.GetColors(), 77);
}

// The count of 64 must survive the change to the free field, back to the list and to the field
// again.
TEST_F(IndexColorDialog, ChoosingAMethodSwapsListAndCount) {
  Open(kIndexLinear, 64);
  Click(IDC_INDEX_PHOTOGRAPHS);
  EXPECT_TRUE(CountShown());
  Click(IDC_INDEX_LINEAR);
  EXPECT_TRUE(ListShown());
  Click(IDC_INDEX_MAPS);
  PressOk();
  EXPECT_EQ(dialog.GetMethod(), kIndexMaps);
  EXPECT_EQ(dialog.GetColors(), 64);
}

// 1 lies just below the lower bound. The scripted boxes must exist before OK is pressed, so that
// the warning is answered by the test instead of waiting for a user.
TEST_F(IndexColorDialog, FreeCountOutsideTwoTo256KeepsTheDialogOpen) {
  Open(kIndexPhotographs, 20);
  ::SetDlgItemTextA(dialog.m_hWnd, IDC_INDEX_COLOR_COUNT, "1");
  suite_test::ScriptedMessageBoxes boxes;
  PressOk();
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_NE(dialog.m_hWnd, nullptr) << "the dialog closed over a count out of range";
}

// The range check applies to the method in use: OK takes the list's first entry, 8, and raises no
// box.
TEST_F(IndexColorDialog, HiddenCountDoesNotHoldTheLinearMethod) {
  // A count of 1 stays in the hidden field while the list is shown.
  Open(kIndexLinear, 1);
  suite_test::ScriptedMessageBoxes boxes;
  PressOk();
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_EQ(dialog.GetColors(), 8);
}

TEST_F(IndexColorDialog, Picture) {
  Open(kIndexLinear, 100);
  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "scan-index-color.png");
  EXPECT_TRUE(facts.saved) << facts.path;
}

}  // namespace
