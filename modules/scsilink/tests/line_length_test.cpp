// scanGetLineLength: the width of a run-length line and the rounding of a
// packed line length to whole lines of the buffer.
#include <gtest/gtest.h>

#include <vector>

#include "scsilink.h"

namespace {

TEST(LineLengthTest, RunLengthWidthOfTheFirstLine) {
  const struct {
    std::vector<unsigned char> data;
    int width;
  } cases[] = {
      {{0x05, 0x03, 0x00, 0x05, 0x04, 0x00}, 8},
      {{0x85, 0xFF, 0x00}, 5 + 127},  // the white bit does not count
      {{0x00, 0x05, 0x00}, 0},        // an empty first line
      {{0x05, 0x03}, 0},              // no line end within the buffer
      {{}, 0},
  };
  for (const auto& c : cases) {
    for (int type : {0, 0x100, 0x7F00}) {  // only the low byte of the type counts
      int lineLength = -7;
      EXPECT_EQ(0, scanGetLineLength(c.data.data(), static_cast<int>(c.data.size()), &lineLength, type));
      EXPECT_EQ(c.width, lineLength) << "type " << type << ", " << c.data.size() << " bytes";
    }
  }
}

TEST(LineLengthTest, PackedLengthBecomesTheNearestThatFitsTheBuffer) {
  const struct {
    int length;
    int given;
    int expected;
  } cases[] = {
      {1000, 300, 333},  // remainder 100 is not above 150: 1000 / 3
      {1000, 400, 500},  // remainder 200 is not above 200: 1000 / 2
      {1000, 600, 500},  // remainder 400 is above 300: 1000 / 2
      {1000, 250, 250},  // whole lines already
      {1000, 3000, 1000},  // less than half a line: the buffer is one line
      {1000, 1500, 1000},
      {1000, 1800, 1000},  // more than half a line: 1000 / 1
      {1000, 0, 0},      // nothing to round
      {1000, -40, -40},
      {0, 300, 300},
  };
  for (const auto& c : cases) {
    for (int type : {1, 5, 0x105}) {
      int lineLength = c.given;
      EXPECT_EQ(0, scanGetLineLength(nullptr, c.length, &lineLength, type));
      EXPECT_EQ(c.expected, lineLength) << c.length << " bytes, line " << c.given << ", type " << type;
    }
  }
}

TEST(LineLengthTest, OtherTypesChangeNothing) {
  const unsigned char data[] = {0x05, 0x00};
  for (int type : {2, 3, 4, 6, 0xFF}) {
    int lineLength = 123;
    EXPECT_EQ(0, scanGetLineLength(data, 2, &lineLength, type));
    EXPECT_EQ(123, lineLength);
  }
}

}  // namespace
