/*
 * Checks how controls are moved and sized when their dialog changes size. The table test passes
 * one rectangle through the static Place under different edge modes and needs no window. The
 * window tests bind a layout to a real parent, register children by id, call Resize directly and
 * read the children back. Results count from the rectangle a control had when first registered,
 * not from its latest position.
 */
#include "dialog_layout.h"

#include <gtest/gtest.h>

#include "test_windows.h"

namespace {

testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom
                                     << ") is not (" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom
                                     << ")";
}

struct PlaceCase {
  // The order is left, right, top, bottom, unlike RECT: at 400 x 300, {0, 2, 1, 3} moves the right
  // edge by 100 (60 to 160) and the bottom by 100 (40 to 140).
  LayoutEdges modes;
  int width, height;
  RECT expected;
};

// A control at (10, 20)-(60, 40) of a dialog that started 300 x 200.
TEST(DialogLayoutTest, EachEdgeModePlacesTheControl) {
  const RECT rect{10, 20, 60, 40};
  const PlaceCase cases[] = {
      {{0, 0, 0, 0}, 400, 300, {10, 20, 60, 40}},     {{1, 1, 1, 1}, 400, 300, {10, 20, 60, 40}},
      {{0, 2, 1, 3}, 400, 300, {10, 20, 160, 140}},    // stretches
      {{2, 2, 3, 3}, 400, 300, {110, 120, 160, 140}},  // keeps to the lower right
      {{4, 4, 5, 5}, 400, 300, {60, 70, 110, 90}},     // centred
      {{4, 4, 5, 5}, 249, 199, {-15, 20, 35, 40}},     // half of -51 and -1, truncated toward zero
      {{4, 0, 5, 0}, 400, 300, {10, 20, 60, 40}},      // 4 and 5 alone move nothing
      {{6, 6, 6, 6}, 400, 300, {13, 30, 80, 60}},      // scaled by 4/3 and 3/2
      {{4, 6, 5, 6}, 400, 300, {30, 40, 80, 60}},      // size kept, far edges scaled
      {{0, 2, 1, 3}, 300, 200, {10, 20, 60, 40}},      // the initial size
  };
  for (const PlaceCase& c : cases) {
    EXPECT_TRUE(SameRect(CDialogLayout::Place(rect, c.modes, 300, 200, c.width, c.height), c.expected))
        << c.modes.left << c.modes.right << c.modes.top << c.modes.bottom << " at " << c.width << " x " << c.height;
  }
  EXPECT_TRUE(SameRect(CDialogLayout::Place(rect, {6, 6, 6, 6}, 0, 0, 400, 300), rect))
      << "a dialog that started without size scales nothing";
}

class DialogLayoutWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_ = MakeParentWindow(300, 200);
    ASSERT_NE(parent_, nullptr);
    RECT client{};
    GetClientRect(parent_, &client);
    // The rectangles expected after a resize count from 300 x 200, so a border taken out of the
    // client area would shift them.
    ASSERT_EQ(client.right, 300) << "the parent's client area is its size";
    stretch_ = MakeChildWindow(parent_, nullptr, 1, 10, 20, 50, 20);
    corner_ = MakeChildWindow(parent_, nullptr, 2, 200, 150, 40, 30);
    layout_.Bind(parent_);
  }
  void TearDown() override {
    // Takes both children with it; draining the queue keeps leftover messages out of the next
    // test.
    DestroyWindow(parent_);
    DrainWindowMessages();
  }

  HWND parent_ = nullptr;
  HWND stretch_ = nullptr;
  HWND corner_ = nullptr;
  CDialogLayout layout_;
};

TEST_F(DialogLayoutWindowTest, ResizeMovesRegisteredControlsAndRestores) {
  layout_.AddControl(1, kEdgeStays, kEdgeFollowsWidth, kEdgeStaysToo, kEdgeFollowsHeight);
  layout_.AddControl(2, kEdgeFollowsWidth, kEdgeFollowsWidth, kEdgeFollowsHeight, kEdgeFollowsHeight);
  layout_.AddControl(99, kEdgeScales, kEdgeScales, kEdgeScales, kEdgeScales);  // no such control

  layout_.Resize(350, 200);
  EXPECT_TRUE(SameRect(ChildRect(stretch_), RECT{10, 20, 110, 40})) << "grows by 50 to the right";
  EXPECT_TRUE(SameRect(ChildRect(corner_), RECT{250, 150, 290, 180}));

  // One bad dimension voids the whole call: had the valid 300 counted, the bottom of control 1
  // would be 140, not 40.
  layout_.Resize(0, 300);
  layout_.Resize(400, 0);
  EXPECT_TRUE(SameRect(ChildRect(stretch_), RECT{10, 20, 110, 40})) << "a size below 1 does nothing";

  layout_.Resize(-1, 12345);
  EXPECT_TRUE(SameRect(ChildRect(stretch_), RECT{10, 20, 60, 40})) << "-1 restores";
  EXPECT_TRUE(SameRect(ChildRect(corner_), RECT{200, 150, 240, 180}));
}

TEST_F(DialogLayoutWindowTest, ASecondRegistrationKeepsTheFirstRectangleAndTakesTheNewModes) {
  layout_.AddControl(1, kEdgeStays, kEdgeStays, kEdgeStays, kEdgeStays);
  MoveWindow(stretch_, 100, 100, 10, 10, TRUE);
  layout_.AddControl(1, kEdgeFollowsWidth, kEdgeFollowsWidth, kEdgeFollowsHeight, kEdgeFollowsHeight);
  // Grows by 30 and 10 from the first (10, 20)-(60, 40); counted from the moved window, the result
  // would be (130, 110)-(140, 120).
  layout_.Resize(330, 210);
  EXPECT_TRUE(SameRect(ChildRect(stretch_), RECT{40, 30, 90, 50}));
}

TEST_F(DialogLayoutWindowTest, RepeatedResizingAccumulatesNoRounding) {
  layout_.AddControl(2, kEdgeScales, kEdgeScales, kEdgeScales, kEdgeScales);
  for (int width = 301; width < 320; ++width) layout_.Resize(width, 199);
  // Back at the start size the rectangle must be exact. If each step built on the one before, the
  // bottom edge would drop from 180 to 179 (179.1) at height 199 and stay there, as 179 x 200 /
  // 199 is 179.9.
  layout_.Resize(300, 200);
  EXPECT_TRUE(SameRect(ChildRect(corner_), RECT{200, 150, 240, 180}));
}

}  // namespace
