// The preview's palette: black and white for packed bilevel lines, the
// input's palette for the rest, none without one.
#include <gtest/gtest.h>

#include "rastra_imagedata.h"
#include "scan_preview_palette.h"

namespace {

// Checks which palette PreviewPaletteOf picks from the output's data type and the input's palette.
// Packed output is tried both without an input palette and with a full grey one, and must give the
// same two colours each time.
TEST(ScanPreviewPalette, PackedBilevelIsBlackThenWhiteWhateverTheInput) {
  const CIPalette grey(0, 255);
  // The cast gives both list entries one type; a bare nullptr beside &grey would not compile here.
  for (const CIPalette* input : {static_cast<const CIPalette*>(nullptr), &grey}) {
    const auto palette = PreviewPaletteOf(CI_DT_PACKED, input);
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->GetSize(), 2);
    const RGBTRIPLE black = palette->GetColor(0), white = palette->GetColor(1);
    // The bytes are added as int, so the sum is 0 only when all three are 0.
    EXPECT_EQ(black.rgbtRed + black.rgbtGreen + black.rgbtBlue, 0);
    EXPECT_EQ(white.rgbtRed, 255);
    EXPECT_EQ(white.rgbtGreen, 255);
    EXPECT_EQ(white.rgbtBlue, 255);
  }
}

TEST(ScanPreviewPalette, OtherOutputKeepsTheInputPaletteOrHasNone) {
  const CIPalette ramp(10, 19);
  const auto kept = PreviewPaletteOf(CI_DT_GREY, &ramp);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->GetSize(), 10);
  // The ramp runs from 10 to 19, so entry 3 is 10 + 3 = 13.
  EXPECT_EQ(kept->GetColor(3).rgbtRed, 13);
  EXPECT_FALSE(PreviewPaletteOf(CI_DT_RGB, nullptr).has_value());
  EXPECT_FALSE(PreviewPaletteOf(CI_DT_RUNLENGTH, nullptr).has_value());
}

}  // namespace
