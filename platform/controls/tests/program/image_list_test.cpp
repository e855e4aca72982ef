// Image lists: images cut from a strip, masks from a key colour, and the
// background under masked pixels kept or filled as the drawing style says.
#include <memory>

#include "controls_test_support.h"
#include "pf/imagelist.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kPaper = RGB(0, 160, 0);
constexpr COLORREF kBack = RGB(200, 200, 0);

// A 32-bit bitmap drawn on through its own memory DC.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill)
      : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(width, height, 1, 32, nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The bitmap, let go of the DC so that others may select it.
  HBITMAP Release() {
    SelectObject(dc_, old_);
    return bitmap_;
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Two 4 x 3 images: the first ink with a key-coloured left column, the
// second all paper.
HBITMAP TwoImageStrip(Canvas& strip) {
  for (int y = 0; y < 3; ++y) {
    SetPixel(strip.dc(), 0, y, kKey);
    for (int x = 1; x < 4; ++x) SetPixel(strip.dc(), x, y, kInk);
    for (int x = 4; x < 8; ++x) SetPixel(strip.dc(), x, y, kPaper);
  }
  return strip.Release();
}

struct MaskedDrawCase {
  const char* name;
  UINT flags;
  COLORREF background;
  UINT style;
  COLORREF expectedUnderKey;
};

class ImageListMaskedDraw : public ::testing::TestWithParam<MaskedDrawCase> {};

TEST_P(ImageListMaskedDraw, TheKeyColumnShowsWhatTheStyleSays) {
  const MaskedDrawCase& c = GetParam();
  Canvas strip(9, 3, kKey);  // one spare column: no third image
  HIMAGELIST list = ImageList_Create(4, 3, c.flags, 2, 2);
  ASSERT_NE(list, nullptr);
  ImageList_SetBkColor(list, c.background);
  EXPECT_EQ(ImageList_AddMasked(list, TwoImageStrip(strip), kKey), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);

  Canvas target(10, 5, kBack);
  ASSERT_TRUE(ImageList_Draw(list, 0, target.dc(), 2, 1, c.style));
  EXPECT_EQ(target.At(2, 1), c.expectedUnderKey);
  EXPECT_EQ(target.At(2, 3), c.expectedUnderKey);
  EXPECT_EQ(target.At(3, 1), kInk);
  EXPECT_EQ(target.At(5, 3), kInk);
  // Outside the image nothing changed.
  EXPECT_EQ(target.At(1, 1), kBack);
  EXPECT_EQ(target.At(6, 1), kBack);
  EXPECT_EQ(target.At(3, 4), kBack);
  ASSERT_TRUE(ImageList_Draw(list, 1, target.dc(), 6, 1, c.style));
  EXPECT_EQ(target.At(6, 1), kPaper);
  EXPECT_TRUE(ImageList_Destroy(list));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ImageListMaskedDraw,
    ::testing::Values(MaskedDrawCase{"TransparentKeepsTheBackground", ILC_MASK, RGB(1, 2, 3), ILD_TRANSPARENT, kBack},
                      MaskedDrawCase{"NormalWithoutColourKeepsIt", ILC_MASK, CLR_NONE, ILD_NORMAL, kBack},
                      MaskedDrawCase{"NormalFillsWithTheListColour", ILC_MASK, RGB(1, 2, 3), ILD_NORMAL, RGB(1, 2, 3)},
                      MaskedDrawCase{"WithoutMasksTheKeyIsDrawn", ILC_COLOR32, CLR_NONE, ILD_TRANSPARENT, kKey}),
    [](const ::testing::TestParamInfo<MaskedDrawCase>& info) { return std::string(info.param.name); });

TEST(ImageList, ImagesAppendAndAnswerTheirFirstIndex) {
  HIMAGELIST list = ImageList_Create(4, 3, ILC_MASK, 0, 4);
  Canvas first(8, 3, kKey);
  Canvas second(12, 3, kKey);
  EXPECT_EQ(ImageList_AddMasked(list, TwoImageStrip(first), kKey), 0);
  EXPECT_EQ(ImageList_AddMasked(list, second.Release(), kKey), 2);
  EXPECT_EQ(ImageList_GetImageCount(list), 5);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 3);
  ImageList_Destroy(list);
}

TEST(ImageList, BadHandlesIndexesAndSizesAreRefused) {
  EXPECT_EQ(ImageList_Create(0, 3, ILC_MASK, 1, 1), nullptr);
  HIMAGELIST list = ImageList_Create(4, 3, ILC_MASK, 1, 1);
  Canvas narrow(3, 3, kKey);  // narrower than one image
  EXPECT_EQ(ImageList_AddMasked(list, narrow.Release(), kKey), -1);
  EXPECT_EQ(ImageList_AddMasked(list, nullptr, kKey), -1);
  Canvas target(4, 3, kBack);
  EXPECT_FALSE(ImageList_Draw(list, 0, target.dc(), 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Destroy(list));
  // A destroyed list is not used again.
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(ImageList_SetBkColor(list, kBack), CLR_NONE);
  EXPECT_FALSE(ImageList_Draw(list, 0, target.dc(), 0, 0, ILD_NORMAL));
}

}  // namespace
