// Golden pixels: an 8 x 8 image of each depth the viewer opens (one bit
// without a palette, a byte through a palette, 24-bit colour), loaded from a
// device and shown at 1:1 in a 32 x 24 client, sits centred with the
// workspace colour around it. The expected colours come from the case's own
// pixels and palette, never from the view engine.
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "vengine_view.h"
#include "viewer_test_support.h"
#include "window_picture.h"

using namespace viewer_test;

namespace {

constexpr int kSide = 8;
constexpr int kClientWidth = 32;
constexpr int kClientHeight = 24;
constexpr double kCentredLeft = (kClientWidth - kSide) / 2.0;
constexpr double kCentredTop = (kClientHeight - kSide) / 2.0;

// Image library data types of the three depths.
enum GoldenDataType : int { kOneBit = 2, kRgb = 16, kPaletteByte = 256 };

// The bilevel image, 'W' white and 'k' black; without a palette a set bit
// is white.
const std::array<const char*, kSide> kBilevelRows = {
    "WkkkkkkW", "kWkkkkWk", "kkWWWWkk", "WkWkkWkW", "kkkWkkkk", "WWWWWWWW", "kWkWkWkW", "kkkkkkkk",
};

COLORREF BilevelColour(int x, int y) { return kBilevelRows[y][x] == 'W' ? RGB(255, 255, 255) : RGB(0, 0, 0); }

// The palette image: pixel (x, y) holds index 3 (8y + x) + 7 of a palette
// whose red, green and blue all differ, so a lost palette, a swapped pair of
// components or a wrong index each show.
int PaletteIndex(int x, int y) { return 3 * (kSide * y + x) + 7; }
RGBTRIPLE PaletteEntry(int i) {
  RGBTRIPLE c;
  c.rgbtRed = static_cast<BYTE>(i);
  c.rgbtGreen = static_cast<BYTE>(255 - i);
  c.rgbtBlue = static_cast<BYTE>((37 * i) & 0xFF);
  return c;
}
COLORREF PaletteColour(int x, int y) {
  const RGBTRIPLE c = PaletteEntry(PaletteIndex(x, y));
  return RGB(c.rgbtRed, c.rgbtGreen, c.rgbtBlue);
}

COLORREF RgbColour(int x, int y) { return RGB(30 * x + 10, 29 * y + 5, 200 - 11 * (x + y)); }

struct Depth {
  const char* name;
  int dataType;
  COLORREF (*colour)(int x, int y);
};

std::ostream& operator<<(std::ostream& out, const Depth& depth) { return out << depth.name; }

// The device of a case: its rows written from the case's pixels.
MemoryImage* MakeImage(const Depth& depth) {
  auto* image = new MemoryImage(kSide, kSide, depth.dataType);
  if (depth.dataType == kPaletteByte) {
    std::vector<RGBTRIPLE> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(PaletteEntry(i));
    image->SetColours(palette);
  }
  const int type = depth.dataType;
  image->fill = [type](int y, unsigned char* buffer, unsigned) {
    if (type == kOneBit) buffer[0] = 0;
    for (int x = 0; x < kSide; ++x) {
      if (type == kOneBit) {
        if (kBilevelRows[y][x] == 'W') buffer[0] |= static_cast<unsigned char>(0x80 >> x);
      } else if (type == kPaletteByte) {
        buffer[x] = static_cast<unsigned char>(PaletteIndex(x, y));
      } else {
        buffer[3 * x] = GetRValue(RgbColour(x, y));
        buffer[3 * x + 1] = GetGValue(RgbColour(x, y));
        buffer[3 * x + 2] = GetBValue(RgbColour(x, y));
      }
    }
  };
  return image;
}

class GoldenPixels : public ViewerTest, public ::testing::WithParamInterface<Depth> {
 protected:
  void SetUp() override {
    Make(kClientWidth, kClientHeight);
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  }
};

TEST_P(GoldenPixels, AnEightByEightImageAtOneToOneSitsCentredInTheWorkspaceColour) {
  const Depth& depth = GetParam();
  ASSERT_TRUE(Load(MakeImage(depth)));
  ASSERT_TRUE(viewer->ScaleClear());
  ASSERT_DOUBLE_EQ(viewer->ScaleValue(), 1.0);
  // Where the image lies in the window: centred to the pixel.
  OCHANDLE engine = viewer->GetHandle();
  double left = 0, top = 0, right = 0, bottom = 0;
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
  ASSERT_NEAR(left, kCentredLeft, 1e-9);
  ASSERT_NEAR(top, kCentredTop, 1e-9);
  ASSERT_NEAR(right - left, kSide, 1e-9);
  ASSERT_NEAR(bottom - top, kSide, 1e-9);
  const int imageLeft = static_cast<int>(std::floor(left + 1e-9));
  const int imageTop = static_cast<int>(std::floor(top + 1e-9));
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  const std::string picture = std::string("viewer-golden-") + depth.name + ".png";
  EXPECT_TRUE(SaveWindowPicture(window, picture.c_str()).saved) << picture;

  const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);
  HDC dc = ::GetDC(window);
  int differing = 0;
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x) {
      const bool inside = x >= imageLeft && x < imageLeft + kSide && y >= imageTop && y < imageTop + kSide;
      const COLORREF expected = inside ? depth.colour(x - imageLeft, y - imageTop) : workspace;
      const COLORREF shown = ::GetPixel(dc, x, y);
      if (shown != expected && ++differing <= 8)
        ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << shown << ", expected " << expected;
    }
  ::ReleaseDC(window, dc);
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, GoldenPixels,
                         ::testing::Values(Depth{"one_bit_without_palette", kOneBit, BilevelColour},
                                           Depth{"byte_with_palette", kPaletteByte, PaletteColour},
                                           Depth{"rgb_24_bit", kRgb, RgbColour}),
                         [](const ::testing::TestParamInfo<Depth>& info) { return std::string(info.param.name); });

}  // namespace
