// The netpbm reader the peer tests share: headers with comments, the three
// binary kinds and 16-bit samples read as stored; a raster cut short, another
// format or a size out of range refused with what is wrong.
#include "pnm_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The header is copied without a terminating zero, so the raster starts right after its last
// character and the text itself must supply the newline that ends a netpbm header.
Bytes File(const std::string& header, const Bytes& raster) {
  Bytes file(header.begin(), header.end());
  file.insert(file.end(), raster.begin(), raster.end());
  return file;
}

// Raster sizes follow from the header: a bitmap 9 pixels wide takes two bytes a row, so two rows
// give 4, and one colour pixel takes 3 bytes, or 6 with 16-bit samples. The colour case supplies a
// fourth byte, 9, that must not reach the data. A bitmap header states no maximum value, and 1 is
// expected for it.
TEST(PnmImage, ReadsEachKindAsStored) {
  struct Case {
    const char* what;
    Bytes file;
    char kind;
    int width, height, maxval;
    Bytes data;
  } cases[] = {
      {"bitmap", File("P4\n9 2\n", {0x80, 0x80, 0x7F, 0x00}), '4', 9, 2, 1, {0x80, 0x80, 0x7F, 0x00}},
      {"grey with comments", File("P5 # made by a peer\n2 1\n# depth\n255\n", {7, 200}), '5', 2, 1, 255, {7, 200}},
      {"colour, bytes past the raster", File("P6\n1 1\n255\n", {1, 2, 3, 9}), '6', 1, 1, 255, {1, 2, 3}},
      {"16-bit colour", File("P6\n1 1\n65535\n", {1, 2, 3, 4, 5, 6}), '6', 1, 1, 65535, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pnm_test::PnmImage image;
    ASSERT_TRUE(pnm_test::ReadPnmBytes(c.file, image));
    EXPECT_EQ(image.kind, c.kind);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.maxval, c.maxval);
    EXPECT_EQ(image.data, c.data);
  }
}

// The second count in a message is what the header calls for: 3 x 2 grey pixels need 6 bytes, 4 x
// 4 colour pixels need 4 x 4 x 3 = 48.
TEST(PnmImage, RefusesWhatIsNoWholeImage) {
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"raster cut short", File("P5\n3 2\n255\n", {1, 2, 3, 4, 5}), "cut short: 5 of 6 raster bytes"},
      {"bitmap cut short", File("P4\n9 2\n", {0, 0, 0}), "cut short: 3 of 4 raster bytes"},
      {"16-bit raster cut short", File("P6\n1 1\n65535\n", {1, 2, 3, 4, 5}), "cut short: 5 of 6 raster bytes"},
      {"header only", File("P6\n4 4\n255", {}), "cut short: 0 of 48 raster bytes"},
      {"empty file", {}, "not a binary netpbm image"},
      {"plain text netpbm", File("P2\n1 1\n255\n7\n", {}), "not a binary netpbm image"},
      {"no width", File("P5\nx 1\n255\n", {0}), "width is not a number"},
      {"zero height", File("P5\n1 0\n255\n", {}), "height 0 is outside"},
      {"maximum value past 16 bits", File("P5\n1 1\n65536\n", {0, 0}), "maximum value 65536 is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pnm_test::PnmImage image;
    const ::testing::AssertionResult parsed = pnm_test::ReadPnmBytes(c.file, image);
    ASSERT_FALSE(parsed);
    // Only part of the message is matched, so the wording around it can change without breaking
    // the cases.
    EXPECT_NE(std::string(parsed.message()).find(c.message), std::string::npos) << parsed.message();
  }
}

TEST(PnmImage, RgbOfSpreadsBitmapAndGrey) {
  // The top two bits of 0x80 are 1 and 0, so the two pixels come out black, then white.
  pnm_test::PnmImage bitmap{'4', 2, 1, {0x80}, 1};
  EXPECT_EQ(pnm_test::RgbOf(bitmap), (Bytes{0, 0, 0, 255, 255, 255})) << "1 is black";
  pnm_test::PnmImage grey{'5', 2, 1, {9, 200}};
  EXPECT_EQ(pnm_test::RgbOf(grey), (Bytes{9, 9, 9, 200, 200, 200}));
}

}  // namespace
