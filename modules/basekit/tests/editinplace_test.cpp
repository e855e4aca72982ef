/*
 * Opens an editor over a list cell and checks what reaches the list's owner when editing ends.
 * Keys are sent straight to the editor, the message queue is drained, and the recorded label edits
 * are then taken. Enter and Escape both close the window and give one record, with the text after
 * Enter and without it after Escape.
 */
#include <gtest/gtest.h>

#include "basekit_editinplace.h"
#include "window_test_support.h"

namespace {

// A list window (id 77) inside its owner; the owner records the
// end-of-label-edit notifications.
class InPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = MakeTestWindow("Owner");
    list_ = MakeTestChild(owner_, 77, 0, "");
    // Discards records from earlier tests, since the tests expect exactly one.
    TakeLabelEdits();
  }
  void TearDown() override {
    // Destroying the owner destroys its child windows too, so list_ needs no call of its own.
    DestroyWindow(owner_);
    DrainMessages();
  }
  // An editor over cell (3, 1) with the text "A4"; it deletes itself.
  CXEditInPlace* Open() {
    auto* editor = new CXEditInPlace(3, 1, "A4");
    EXPECT_TRUE(editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 40, 25), CWnd::FromHandle(list_), 88));
    return editor;
  }

  HWND owner_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(InPlace, OpensWithTheCellsTextSelectedAndFocused) {
  CXEditInPlace* editor = Open();
  const HWND window = editor->m_hWnd;
  EXPECT_EQ(GetFocus(), window);
  CString text;
  editor->GetWindowText(text);
  EXPECT_STREQ(text, "A4");
  // -1 is no valid position, so a GetSel that set nothing would fail the checks below.
  int start = -1, end = -1;
  editor->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
  DestroyWindow(window);  // deletes the editor
  DrainMessages();
}

TEST_F(InPlace, EnterSendsTheEditedTextAndEscapeNone) {
  CXEditInPlace* editor = Open();
  HWND window = editor->m_hWnd;
  // The cell's text opens selected, so the x replaces "A4" and the result is "x", not "A4x".
  editor->SendMessage(WM_CHAR, 'x', 1);
  editor->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  DrainMessages();
  EXPECT_FALSE(IsWindow(window)) << "gone with the focus";
  std::vector<LabelEdit> edits = TakeLabelEdits();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].to, owner_);
  EXPECT_EQ(edits[0].id, 77u) << "the list's control id";
  EXPECT_EQ(edits[0].from, list_);
  EXPECT_EQ(edits[0].fromId, 88u) << "the editor's control id";
  EXPECT_EQ(edits[0].item, 3);
  EXPECT_EQ(edits[0].subItem, 1);
  ASSERT_TRUE(edits[0].hasText);
  EXPECT_EQ(edits[0].text, "x");
  EXPECT_EQ(edits[0].length, 1);

  // A second editor is needed because the first deleted itself when its window closed.
  editor = Open();
  window = editor->m_hWnd;
  editor->SendMessage(WM_CHAR, 'y', 1);
  editor->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  DrainMessages();
  EXPECT_FALSE(IsWindow(window));
  edits = TakeLabelEdits();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_FALSE(edits[0].hasText) << "cancelled: no text";
  EXPECT_EQ(edits[0].length, 0);
}

TEST_F(InPlace, WidensToItsTextWithinTheList) {
  CXEditInPlace* editor = Open();
  const HWND window = editor->m_hWnd;
  CRect before;
  editor->GetWindowRect(&before);
  // The first W replaces the selected "A4"; the rest lengthen the text to 40 characters, far wider
  // than the 35 units the editor was created with.
  for (int i = 0; i < 40; ++i) editor->SendMessage(WM_CHAR, 'W', 1);
  CRect after;
  editor->GetWindowRect(&after);
  EXPECT_GT(after.Width(), before.Width());
  CRect list;
  GetClientRect(list_, &list);
  // The editor's left edge is at 5 in the list, so its width may be at most the list's width less
  // 5: a list 200 wide would allow 195.
  EXPECT_LE(after.Width(), list.right - 5) << "not past the list's right edge";
  DestroyWindow(window);
  DrainMessages();
}

}  // namespace
