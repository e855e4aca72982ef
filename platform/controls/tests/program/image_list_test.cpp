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

// The 50 % blend: the image's own pixels mixed with the foreground colour,
// masked pixels as the background colour says; a part of the image alone
// when a size is given.
TEST(ImageList, DrawExBlendsHalfWithTheForegroundAndKeepsTheMask) {
  struct Case {
    const char* what;
    COLORREF background;
    COLORREF foreground;
    UINT style;
    int width;
    COLORREF ink;       // at (3, 1): an ink pixel
    COLORREF underKey;  // at (2, 1): a masked pixel
    COLORREF beyond;    // at (5, 1): the second column of the part
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const auto half = [](COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b) + 1) / 2, (GetGValue(a) + GetGValue(b) + 1) / 2,
               (GetBValue(a) + GetBValue(b) + 1) / 2);
  };
  const COLORREF white = RGB(255, 255, 255);
  const Case cases[] = {
      {"no blend", CLR_NONE, white, ILD_TRANSPARENT, 0, kInk, kBack, kInk},
      {"blended with white, no background", CLR_NONE, white, ILD_TRANSPARENT | ILD_BLEND50, 0, half(kInk, white),
       kBack, half(kInk, white)},
      {"the selected style is the blend", CLR_NONE, white, ILD_SELECTED, 0, half(kInk, white), kBack,
       half(kInk, white)},
      {"default foreground: the highlight colour", CLR_NONE, CLR_DEFAULT, ILD_BLEND50, 0, half(kInk, highlight),
       kBack, half(kInk, highlight)},
      {"no foreground: no blend", CLR_NONE, CLR_NONE, ILD_BLEND50, 0, kInk, kBack, kInk},
      {"a background colour under the mask", RGB(9, 9, 9), white, ILD_NORMAL | ILD_BLEND50, 0, half(kInk, white),
       RGB(9, 9, 9), half(kInk, white)},
      {"the list's background by default", CLR_DEFAULT, white, ILD_NORMAL, 0, kInk, RGB(1, 2, 3), kInk},
      {"overlay bits draw nothing more", CLR_NONE, white, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), 0, kInk, kBack,
       kInk},
      {"two columns of the image only", CLR_NONE, white, ILD_TRANSPARENT, 2, kInk, kBack, kBack},
  };
  Canvas strip(8, 3, kKey);
  HIMAGELIST list = ImageList_Create(4, 3, ILC_MASK, 2, 2);
  ImageList_SetBkColor(list, RGB(1, 2, 3));
  ASSERT_EQ(ImageList_AddMasked(list, TwoImageStrip(strip), kKey), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas target(10, 5, kBack);
    // The image at x 2: its masked column at 2, ink from 3 to 5.
    ASSERT_TRUE(ImageList_DrawEx(list, 0, target.dc(), 2, 1, c.width, 0, c.background, c.foreground, c.style));
    EXPECT_EQ(target.At(3, 1), c.ink);
    EXPECT_EQ(target.At(2, 1), c.underKey);
    EXPECT_EQ(target.At(3, 3), c.ink) << "the last row of the image";
    EXPECT_EQ(target.At(5, 1), c.beyond);
    EXPECT_EQ(target.At(6, 1), kBack) << "right of the image";
  }
  Canvas target(4, 3, kBack);
  EXPECT_FALSE(ImageList_DrawEx(list, 0, target.dc(), 0, 0, -1, 0, CLR_NONE, CLR_NONE, ILD_NORMAL));
  ImageList_Destroy(list);
}

}  // namespace
