// The empty lut control: an ellipse that touches the four sides of any
// size, and its picture.
#include "luted_control_test_support.h"
#include "window_picture.h"

using namespace luted_control_test;

namespace {
class LutControl : public ViewControlTest {};
}  // namespace

TEST_F(LutControl, TheEllipseTouchesAllFourSides) {
  struct Size {
    int width, height;
  };
  // An oblong with even sides, a tall one with odd sides and a square: the outline has to reach
  // the last pixel row and column in each.
  for (const Size& size : {Size{120, 60}, Size{41, 97}, Size{200, 200}}) {
    SCOPED_TRACE(size.width);
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdLutCtrl, DIID__DlutEvents, size.width, size.height));
    const int cx = size.width / 2, cy = size.height / 2;
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(PixelAt(cx, 0), black);
    EXPECT_EQ(PixelAt(cx, size.height - 1), black);
    EXPECT_EQ(PixelAt(0, cy), black);
    EXPECT_EQ(PixelAt(size.width - 1, cy), black);
    // A white corner and a white centre show an unfilled outline, not a rectangle or a solid
    // shape.
    EXPECT_EQ(PixelAt(0, 0), white);
    EXPECT_EQ(PixelAt(cx, cy), white);
    if (size.width == 120) {
      const WindowPictureFacts facts = SaveWindowPicture(window, "luted_lut_control.png");
      ASSERT_TRUE(facts.taken);
      EXPECT_TRUE(facts.saved) << facts.path;
    }
    // Called by hand to give the next size a fresh window; the framework's own TearDown then
    // matches the last SetUp.
    TearDown();
    SetUp();
  }
}
