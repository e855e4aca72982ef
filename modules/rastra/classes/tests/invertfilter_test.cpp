// The invert filter: every form of line inverted on a copy, the next
// filter's failure reported, lines that do not fit refused.
#include <gtest/gtest.h>

#include "pipe_test_util.h"
#include "rastra_invertfilter.h"

using namespace pipetest;

namespace {

// Sends single lines through an invert filter and compares what arrives at a capturing tail with
// bytes worked out by hand. Each test joins filter and tail with Attach before the first Put, then
// reads tail.lines or the filter's last error. The table covers forms that fit one case layout;
// separate planes and palette lines have their own tests, since they need another constructor or
// another expectation.
struct InvertCase {
  const char* name;
  int dataType;
  int width;
  Bytes in;
  Bytes expected;
};

TEST(InvertFilter, InvertsEachFormOnACopy) {
  const InvertCase cases[] = {
      {"grey", CI_DT_GREY, 4, {0, 1, 128, 255}, {255, 254, 127, 0}},
      {"packed", CI_DT_PACKED, 12, {0xF0, 0x0A}, {0x0F, 0xF5}},
      {"run-length", CI_DT_RUNLENGTH, 0, RunLength({1, 1, 0, 0, 0}), RunLength({0, 0, 1, 1, 1})},
      {"rgb", CI_DT_RGB, 2, {10, 20, 30, 40, 50, 60}, {245, 235, 225, 215, 205, 195}},
      {"bgr", CI_DT_BGR, 1, {1, 2, 3}, {254, 253, 252}},
  };
  for (const InvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    CIInvertFilter filter;
    CaptureTail tail;
    Attach(filter, tail, 64);
    // The line is laid over this copy, so comparing it with c.in after the Put shows whether the
    // filter inverted in place.
    Bytes bytes = c.in;
    CIImageData line = LineOver(bytes, c.dataType, c.width);
    // Set on the input so that the last check can tell whether the inverted copy carries the
    // direction over.
    line.SetDirection(CI_DIR_BACKWARD);
    ASSERT_EQ(filter.Put(&line), 1);
    EXPECT_EQ(bytes, c.in) << "the incoming line was changed";
    ASSERT_EQ(tail.lines.size(), 1u);
    EXPECT_EQ(tail.lines[0].bytes, c.expected);
    EXPECT_EQ(tail.lines[0].dataType, c.dataType);
    EXPECT_EQ(tail.lines[0].width, c.width);
    EXPECT_EQ(tail.lines[0].direction, CI_DIR_BACKWARD);
  }
}

TEST(InvertFilter, InvertsSeparatePlanes) {
  CIInvertFilter filter;
  CaptureTail tail;
  Attach(filter, tail, 64);
  Bytes r{1, 2}, g{3, 4}, b{5, 6};
  CIImageData line(r.data(), g.data(), b.data(), 2, 1, CI_DT_PLANES);
  ASSERT_EQ(filter.Put(&line), 1);
  ASSERT_EQ(tail.lines.size(), 1u);
  // The capture holds the planes one after another: red 1, 2 becomes 254, 253, then green and blue
  // follow.
  EXPECT_EQ(tail.lines[0].bytes, (Bytes{254, 253, 252, 251, 250, 249}));
}

// The core inverts a palette line's descriptor palette, not its indexes.
TEST(InvertFilter, PaletteLinePassesWithItsIndexes) {
  CIPalette palette(0, 255);
  CIInvertFilter filter(&palette);
  CaptureTail tail;
  Attach(filter, tail, 64);
  Bytes bytes{3, 7};
  CIImageData line = LineOver(bytes, CI_DT_PAL256_RGB, 2);
  ASSERT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(tail.lines.at(0).bytes, bytes);
  EXPECT_EQ(palette, CIPalette(0, 255)) << "the filter's palette is not its own to change";
}

// The next filter's failure is the filter's: a full disk behind an invert
// filter is not reported as a written line.
TEST(InvertFilter, ReportsTheNextFiltersFailure) {
  CIInvertFilter filter;
  CaptureTail tail;
  tail.FailFromLine(1, CI_ERR_WRITE);
  Attach(filter, tail, 16);
  Bytes bytes{1, 2, 3};
  CIImageData line = LineOver(bytes, CI_DT_GREY, 3);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
}

TEST(InvertFilter, RefusesWhatItCannotHold) {
  CIInvertFilter filter;
  CaptureTail tail;
  // The limit of 4 is what the five grey pixels below exceed.
  Attach(filter, tail, 4);
  Bytes bytes(5, 9);
  CIImageData wide = LineOver(bytes, CI_DT_GREY, 5);
  EXPECT_EQ(filter.Put(&wide), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_LIBC);
  // Two pixels fit the limit, so only the data type, 8, is left as a reason to refuse this line.
  CIImageData unknown(bytes.data(), 2, 1, 8);
  EXPECT_EQ(filter.Put(&unknown), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
  EXPECT_TRUE(tail.lines.empty());
}

}  // namespace
