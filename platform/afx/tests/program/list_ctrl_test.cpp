// The list view's and animation control's framework wrappers on a dialog:
// owner-drawn rows reach DrawItem through the parent's reflection, the
// members read back what the control holds, and temporary objects of the
// right classes stand for the header and the label editor.
#include <fstream>
#include <string>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "pf/afxcmn.h"
#include "temp_folder.h"

namespace {

// Runs a list view and an animation control as children of a modeless dialog and reads their state
// back through the wrappers. The fixture creates the dialog before each test and destroys it
// afterwards. DrawnList records the row numbers it is asked to draw instead of painting, so a test
// can compare the drawing requests with the rows it inserted; these requests start at the parent
// dialog, which hands them back to the list.
class DrawnList : public CListCtrl {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(item->itemID); }
  std::vector<UINT> drawn;
};

class ListCtrlWrapper : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog_.Create(IDD_VALUES)); }
  void TearDown() override {
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
  }
  CDialog dialog_{IDD_VALUES};
};

TEST_F(ListCtrlWrapper, RowsColumnsSelectionAndReflectedDrawing) {
  DrawnList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_EDITLABELS,
                          CRect(5, 5, 205, 125), &dialog_, 300));
  EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 90), 0);
  // Column 1 is tied to subitem 4, so column index and subitem number differ. The text calls below
  // use 4, not 1.
  EXPECT_EQ(list.InsertColumn(1, "Width", LVCFMT_RIGHT, 60, 4), 1);
  LVCOLUMNA column{};
  // The mask names the fields GetColumn is to fill in.
  column.mask = LVCF_SUBITEM | LVCF_WIDTH;
  ASSERT_TRUE(list.GetColumn(1, &column));
  EXPECT_EQ(column.iSubItem, 4);
  EXPECT_EQ(column.cx, 60);
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 2);

  EXPECT_EQ(list.InsertItem(0, "A4"), 0);
  EXPECT_EQ(list.InsertItem(1, "A3", 2), 1);
  EXPECT_TRUE(list.SetItemText(1, 4, "297.00"));
  EXPECT_TRUE(list.SetItemData(1, 1001));
  EXPECT_EQ(list.GetItemData(1), 1001u);
  EXPECT_EQ(std::string(list.GetItemText(1, 4)), "297.00");
  EXPECT_EQ(std::string(list.GetItemText(1, 0)), "A3");
  // A text longer than the first buffer comes back whole.
  const std::string longText(700, 'x');
  list.SetItemText(0, 4, longText.c_str());
  EXPECT_EQ(std::string(list.GetItemText(0, 4)), longText);

  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  std::vector<int> selected;
  // GetNextSelectedItem moves the position on as it answers, and a null position after the last
  // selected row ends the loop.
  for (POSITION at = list.GetFirstSelectedItemPosition(); at;) selected.push_back(list.GetNextSelectedItem(at));
  EXPECT_EQ(selected, (std::vector<int>{0, 1}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);

  CRect bounds;
  ASSERT_TRUE(list.GetItemRect(1, &bounds, LVIR_BOUNDS));
  UINT flags = 0;
  // 100 pixels in is past the 90-pixel first column, so the hit lies in the second column and
  // still counts as row 1.
  EXPECT_EQ(list.HitTest(CPoint(bounds.left + 100, bounds.top + 1), &flags), 1);
  EXPECT_EQ(flags, LVHT_ONITEMLABEL);
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(1, 4, LVIR_BOUNDS, cell));
  EXPECT_EQ(cell.left, 90);

  // Forgets rows drawn during the setup, leaving those of the repaint forced below.
  list.drawn.clear();
  dialog_.ShowWindow(SW_SHOW);
  list.Invalidate();
  list.UpdateWindow();
  Pump();
  EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1}));

  CEdit* editor = list.EditLabel(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(list.GetEditControl(), editor);
  // Taking the focus away from the label editor ends the editing, after which there is no edit
  // control to answer.
  list.SetFocus();
  Pump();
  EXPECT_EQ(list.GetEditControl(), nullptr);
  list.DestroyWindow();
}

TEST_F(ListCtrlWrapper, AnimationOpensFilesAndRefusesMissingClips) {
  CAnimateCtrl animation;
  ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, CRect(5, 5, 65, 45), &dialog_, 241));
  // The unsigned suffix selects the overload that takes a resource id.
  EXPECT_FALSE(animation.Open(217u));  // the test program has no clips
  suite_test::TempFolder folder("clip");
  const std::string path = folder.path() + "/two.clip";
  // The temporary stream closes at the end of this statement, so the whole two-frame clip is on
  // disk before Open reads it.
  std::ofstream(path) << "PFCLIP 1\nsize 1 1\ncolour a 000000\nframe\na\nframe\na\n";
  ASSERT_TRUE(animation.Open(path.c_str()));
  // The two -1 values mean up to the last frame and repeat without end, so the clip cannot finish
  // by itself before IsPlaying is asked.
  EXPECT_TRUE(animation.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)));
  EXPECT_TRUE(animation.IsPlaying());
  EXPECT_TRUE(animation.Stop());
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_TRUE(animation.Seek(1));
  PfAnimationState state{};
  ASSERT_TRUE(PfGetAnimationState(animation.m_hWnd, &state));
  EXPECT_EQ(state.frame, 1);
  EXPECT_TRUE(animation.Close());
  ASSERT_TRUE(PfGetAnimationState(animation.m_hWnd, &state));
  // With no clip open the frame is -1, which sets it apart from frame 0, the first.
  EXPECT_EQ(state.frame, -1);
  animation.DestroyWindow();
}

}  // namespace
