/*
 * Takes one in-place editor for real numbers through a refused key, a new text and Enter, then
 * checks the single label edit recorded for it.
 */
#include <gtest/gtest.h>

#include "basekit_editdoubleinplace.h"
#include "pf/debug_output.h"
#include "window_test_support.h"

namespace {

TEST(CXEditDoubleInPlace, ChecksKeysAndReportsTheValueInItsRange) {
  HWND owner = MakeTestWindow("Owner");
  HWND list = MakeTestChild(owner, 70, 0, "");
  TakeLabelEdits();
  auto* editor = new CXEditDoubleInPlace(2, 4, "1.50");
  editor->SetMinMax(0, 5);
  ASSERT_TRUE(editor->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), CWnd::FromHandle(list), 71));
  // The handle is copied while the editor exists; once Enter has closed the window, the test uses
  // the handle and no longer the pointer.
  const HWND window = editor->m_hWnd;
  PfTakeBeeps();
  editor->SetSel(4, 4);
  editor->SendMessage(WM_CHAR, '.', 1);
  EXPECT_EQ(PfTakeBeeps().size(), 1u) << "a second point is refused";
  editor->SetSel(0, 4);
  // The 9 replaces the selected "1.50" and is accepted although the maximum is 5. Leaving limits
  // it to 5, shown with two decimals.
  editor->SendMessage(WM_CHAR, '9', 1);
  editor->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  DrainMessages();
  EXPECT_FALSE(IsWindow(window));
  const std::vector<LabelEdit> edits = TakeLabelEdits();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].item, 2);
  EXPECT_EQ(edits[0].subItem, 4);
  EXPECT_EQ(edits[0].text, "5.00") << "put into its range when the focus left";
  DestroyWindow(owner);
  DrainMessages();
}

}  // namespace
