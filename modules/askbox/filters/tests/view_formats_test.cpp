// The tables between the image library's data types and the view engine's
// formats: the format of each data type, the line buffer of each format
// (a four-bit line of odd width rounds up), and where the planes of a line
// lie in its buffer.
#include "view_formats.h"

#include <gtest/gtest.h>

#include "rastra_imagedata.h"

namespace {

TEST(ViewFormats, EachDataTypeGoesIntoItsFormat) {
  const std::pair<int, std::int32_t> table[] = {
      {CI_DT_RUNLENGTH, 1},
      {CI_DT_PACKED, 2},
      {CI_DT_RGB, 6},
      {CI_DT_BGR, 6},
      {CI_DT_PAL16_RGB, 3},
      {CI_DT_PAL16_BGR, 3},
      {CI_DT_PAL256_RGB, 4},
      {CI_DT_GREY, 4},
      {CI_DT_PAL256_BGR, 4},
      {CI_DT_PLANES, 0},
      {0, 0},
      {3, 0},
  };
  for (auto [type, format] : table) EXPECT_EQ(ViewFormatOfDataType(type), format) << "data type " << type;
}

TEST(ViewFormats, LineBufferSizes) {
  struct Case {
    std::int32_t format, width;
    std::size_t bytes;
  };
  const Case cases[] = {
      {1, 10, 11}, {2, 9, 2},  {2, 16, 2}, {3, 7, 4}, {3, 8, 4}, {4, 5, 5},
      {6, 5, 15},  {7, 5, 20}, {0, 5, 0},  {5, 5, 0}, {8, 5, 0}, {4, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineBufferSize(c.format, c.width), c.bytes) << "format " << c.format << ", width " << c.width;
}

TEST(ViewFormats, PlanesOfALineInItsBuffer) {
  const std::uint8_t buffer[6] = {};
  const LinePlanes rgb = PlanesOfDataType(CI_DT_RGB, buffer);
  EXPECT_EQ(rgb.red, buffer);
  EXPECT_EQ(rgb.green, buffer + 1);
  EXPECT_EQ(rgb.blue, buffer + 2);
  EXPECT_EQ(rgb.distance, 3);
  const LinePlanes bgr = PlanesOfDataType(CI_DT_BGR, buffer);
  EXPECT_EQ(bgr.red, buffer + 2);
  EXPECT_EQ(bgr.blue, buffer);
  EXPECT_EQ(bgr.distance, 3);
  for (int type : {CI_DT_RUNLENGTH, CI_DT_PACKED, CI_DT_PAL16_RGB, CI_DT_PAL256_RGB, CI_DT_GREY, CI_DT_PAL16_BGR,
                   CI_DT_PAL256_BGR}) {
    const LinePlanes p = PlanesOfDataType(type, buffer);
    EXPECT_TRUE(p.red == buffer && p.green == buffer && p.blue == buffer && p.distance == 1) << "data type " << type;
  }
}

}  // namespace
