// A one-bit mask laid over a picture in two passes (AND with a {white, grey}
// table, then OR with {black, grey}): the mask's set pixels become exactly
// the grey, every other pixel keeps its colour. Also the alert beep.
#include <tuple>
#include <vector>

#include "gdi_test_support.h"
#include "pf/debug_output.h"

namespace {

// The colour table directly follows the header, as in a BITMAPINFO, which itself declares room for
// only one entry. The pointer from get() is good only while this object lives.
struct TwoColourInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colours[2]{};
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// The colour zero is for clear mask bits and one for set bits. A positive height means the rows
// are stored bottom-up.
TwoColourInfo MaskInfo(int width, int height, RGBQUAD zero, RGBQUAD one) {
  TwoColourInfo info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 2;
  info.colours[0] = zero;
  info.colours[1] = one;
  return info;
}

TEST(MaskOverlay, AndThenOrWithTwoEntryTablesPaintsExactGreyAndKeepsTheRest) {
  // A 4 x 2 picture of colours whose bits differ from grey 192's everywhere.
  const COLORREF picture[2][4] = {{RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x3f, 0x81, 0xc0), RGB(1, 2, 3)},
                                  {RGB(200, 10, 77), RGB(64, 128, 255), RGB(192, 192, 192), RGB(250, 5, 130)}};
  // Mask rows top-down: 1001 / 0110, stored bottom-up with 4-byte rows.
  const unsigned char mask[] = {0x60, 0, 0, 0, 0x90, 0, 0, 0};
  // The mask in picture order: 0x90 is 1001, the top row, although it is stored second, and 0x60
  // is 0110, the bottom row.
  const bool set[2][4] = {{true, false, false, true}, {false, true, true, false}};
  // A border one pixel wide in a colour of its own surrounds the picture, to show any write
  // outside the target rectangle.
  Canvas canvas(6, 4, RGB(9, 9, 9));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(canvas.dc(), 1 + x, 1 + y, picture[y][x]);

  const RGBQUAD white{255, 255, 255, 0}, black{0, 0, 0, 0}, grey{192, 192, 192, 0};
  // Where the bit is clear, AND with white changes nothing. Where it is set, AND with 192 keeps
  // only the top two bits of each channel: 77 becomes 64.
  const TwoColourInfo andInfo = MaskInfo(4, 2, white, grey);
  // OR with black changes nothing, and OR with 192 fills both top bits: 64 becomes 192. Without
  // the AND pass, 77 would end as 205.
  const TwoColourInfo orInfo = MaskInfo(4, 2, black, grey);
  // The result is the number of scan lines copied, not a plain success flag.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 1, 1, 4, 2, 0, 0, 4, 2, mask, andInfo.get(), DIB_RGB_COLORS, SRCAND), 2);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 1, 1, 4, 2, 0, 0, 4, 2, mask, orInfo.get(), DIB_RGB_COLORS, SRCPAINT), 2);

  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      EXPECT_EQ(GetPixel(canvas.dc(), 1 + x, 1 + y), set[y][x] ? RGB(192, 192, 192) : picture[y][x]);
    }
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(9, 9, 9)) << "outside the mask nothing changes";
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 3), RGB(9, 9, 9));
}

TEST(MaskOverlay, EachPassAloneCombinesWithTheTableColour) {
  // The highest bit is the leftmost pixel, so pixel 0 takes the colour high and pixel 1 the colour
  // low. The other three bytes pad the row to four.
  const unsigned char mask[] = {0x80, 0, 0, 0};  // 1 0
  // An RGBQUAD starts with blue, so high is RGB(0xaa, 0xcc, 0xf0). The channels all differ, which
  // would expose a swap of red and blue.
  const RGBQUAD low{0x0f, 0x33, 0x55, 0}, high{0xf0, 0xcc, 0xaa, 0};
  const TwoColourInfo info = MaskInfo(2, 1, low, high);
  const COLORREF under = RGB(0x99, 0x66, 0x3c);
  // For red in pixel 0, 0xaa and 0x99 give 0x88 under SRCAND and 0xbb under SRCPAINT.
  for (const auto& [rop, first, second] :
       {std::tuple{SRCAND, RGB(0xaa & 0x99, 0xcc & 0x66, 0xf0 & 0x3c), RGB(0x55 & 0x99, 0x33 & 0x66, 0x0f & 0x3c)},
        std::tuple{SRCPAINT, RGB(0xaa | 0x99, 0xcc | 0x66, 0xf0 | 0x3c), RGB(0x55 | 0x99, 0x33 | 0x66, 0x0f | 0x3c)}}) {
    SCOPED_TRACE(testing::Message() << std::hex << rop);
    Canvas canvas(2, 1, under);
    ASSERT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 1, 0, 0, 2, 1, mask, info.get(), DIB_RGB_COLORS, rop), 1);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), first);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), second);
  }
}

TEST(MessageBeep, IsRecordedWithTheKernelBeeps) {
  // The result is dropped: this call only clears away beeps recorded earlier, so that the count
  // below is exact.
  PfTakeBeeps();
  EXPECT_TRUE(MessageBeep(0xFFFFFFFFu));
  EXPECT_TRUE(MessageBeep(0x30u));
  const std::vector<PfBeepRecord> beeps = PfTakeBeeps();
  ASSERT_EQ(beeps.size(), 2u);
  // A message beep has no pitch: the record holds frequency 0 and carries the beep type in the
  // duration field.
  EXPECT_EQ(beeps[0].frequency, 0u);
  EXPECT_EQ(beeps[0].duration, 0xFFFFFFFFu);
  EXPECT_EQ(beeps[1].duration, 0x30u);
}

}  // namespace
