// The gamma filter: tables applied to grey and to each byte of colour
// pixels, the next filter's failure reported, lines without tone values
// refused.
#include <gtest/gtest.h>

#include <array>

#include "pipe_test_util.h"
#include "rastra_gammafilter.h"

using namespace pipetest;

namespace {

using Table = std::array<unsigned char, 256>;

Table Identity() {
  Table t;
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  return t;
}
Table Inverted() {
  Table t;
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(255 - i);
  return t;
}
Table Constant(unsigned char v) {
  Table t;
  t.fill(v);
  return t;
}

CapturedLine RunOne(Table first, Table second, Table third, int dataType, Bytes bytes, int width) {
  CIGammaFilter filter(first.data(), second.data(), third.data());
  CaptureTail tail;
  Attach(filter, tail, 64);
  const Bytes before = bytes;
  CIImageData line = LineOver(bytes, dataType, width);
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(bytes, before) << "the incoming line was changed";
  EXPECT_EQ(tail.lines.size(), 1u);
  return tail.lines.empty() ? CapturedLine{} : tail.lines[0];
}

TEST(GammaFilter, IdentityTablesPassLinesUnchanged) {
  const Bytes grey{0, 17, 128, 255};
  EXPECT_EQ(RunOne(Identity(), Identity(), Identity(), CI_DT_GREY, grey, 4).bytes, grey);
  const Bytes rgb{1, 2, 3, 250, 251, 252};
  EXPECT_EQ(RunOne(Identity(), Identity(), Identity(), CI_DT_RGB, rgb, 2).bytes, rgb);
}

TEST(GammaFilter, InvertedFirstTableInvertsGrey) {
  EXPECT_EQ(RunOne(Inverted(), Constant(7), Constant(7), CI_DT_GREY, {0, 17, 128, 255}, 4).bytes,
            (Bytes{255, 238, 127, 0}));
}

// Byte 0, 1 and 2 of each pixel, as they lie in memory, go through the
// first, second and third table.
TEST(GammaFilter, ColourBytesGoThroughTheirTables) {
  for (int type : {CI_DT_RGB, CI_DT_BGR}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(RunOne(Constant(1), Constant(2), Constant(3), type, {9, 9, 9, 8, 8, 8}, 2).bytes,
              (Bytes{1, 2, 3, 1, 2, 3}));
  }
}

TEST(GammaFilter, ReportsTheNextFiltersFailure) {
  Table t = Identity();
  CIGammaFilter filter(t.data(), t.data(), t.data());
  CaptureTail tail;
  tail.FailFromLine(1, CI_ERR_WRITE);
  Attach(filter, tail, 16);
  Bytes bytes{1, 2};
  CIImageData line = LineOver(bytes, CI_DT_GREY, 2);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
}

// A bilevel or palette line is not three bytes a pixel: it is refused
// rather than read past its end.
TEST(GammaFilter, RefusesLinesWithoutToneValues) {
  Table t = Identity();
  for (int type : {CI_DT_PACKED, CI_DT_RUNLENGTH, CI_DT_PAL256_RGB, CI_DT_PAL16_BGR, CI_DT_PLANES}) {
    SCOPED_TRACE(type);
    CIGammaFilter filter(t.data(), t.data(), t.data());
    CaptureTail tail;
    Attach(filter, tail, 64);
    Bytes bytes{0x80 | 8, 0};
    CIImageData line = LineOver(bytes, type, 8);
    EXPECT_EQ(filter.Put(&line), 0);
    EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
    EXPECT_TRUE(tail.lines.empty());
  }
}

TEST(GammaFilter, RefusesALineLongerThanItsBuffer) {
  Table t = Identity();
  CIGammaFilter filter(t.data(), t.data(), t.data());
  CaptureTail tail;
  Attach(filter, tail, 5);
  Bytes bytes(6, 1);
  CIImageData line = LineOver(bytes, CI_DT_RGB, 2);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_LIBC);
}

}  // namespace
