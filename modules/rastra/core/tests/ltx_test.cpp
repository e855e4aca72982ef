// The LTX writer: header, rows and trailer byte for byte, the limits of
// each model, and the common print scale.
#include "printers/ltx.h"

#include "plot_test_util.h"

namespace plot_test {
namespace {

using LtxWriter = PlotTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
const Bytes kTrailer = {0x02, 0x80};

Bytes Header(uint32_t height, uint32_t width) {
  return Concat({{0x01, 0x80, 0x01, 0x00}, Le16(height), Le16(width), {0x00, 0x00}});
}

TEST_F(LtxWriter, AJobByteForByte) {
  // Black = 1: trailing white bytes are dropped, the byte 26 (line 0xE5)
  // goes as 24; a white row is an empty one. Width 20 and 2 lines are
  // rounded up to 24 and 8.
  JobSpec spec{CI_TYPE_LTX, kPacked, {{0x00, 0xE5, 0xFF}, {0xFF, 0xFF, 0xFF}}};
  spec.width = 20;
  const Job job = Run(spec);
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(8, 24), {0x02, 0x00, 0xFF, 0x18}, {0x00, 0x00}, kTrailer}), job.file);
}

// A request without a width gives the header the first line's width in
// whole bytes, never 0.
TEST_F(LtxWriter, ARequestWithoutAWidthTakesTheFirstLines) {
  JobSpec spec{CI_TYPE_LTX, kPacked, {{0x00, 0xE5, 0xFF}, {0xFF, 0xFF, 0xFF}}};
  spec.width = 0;
  const Job job = Run(spec);
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(8, 24), {0x02, 0x00, 0xFF, 0x18}, {0x00, 0x00}, kTrailer}), job.file);
}

TEST_F(LtxWriter, EachModelLimitsTheHeaderAndTheRows) {
  struct Case {
    int model;
    uint32_t height, width;
    size_t row;
  } cases[] = {{0, 7088, 9322, 886}, {1, 6656, 9432, 832}, {2, 4792, 6882, 599}, {3, 4672, 6648, 584}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SetWords(CI_TYPE_LTX, {c.model});
    JobSpec spec{CI_TYPE_LTX, kPacked, {Bytes(1000, 0x00)}, 8000};
    spec.width = 10000;
    const Job job = Run(spec);
    ASSERT_EQ(0, job.error);
    EXPECT_EQ(Concat({Header(c.height, c.width), Le16(uint32_t(c.row)), Bytes(c.row, 0xFF), kTrailer}), job.file);
  }
}

// A model outside 0 to 3 is a bad setting: the core's error 8, as for the
// other writers' settings, not a runtime error number.
TEST_F(LtxWriter, AModelOutsideZeroToThreeIsRefused) {
  for (int model : {-1, 4}) {
    SCOPED_TRACE(model);
    SetWords(CI_TYPE_LTX, {model});
    const Job job = Run({CI_TYPE_LTX, kPacked, {{0x00}}});
    EXPECT_EQ(ci_err(CI_E_CORRUPT), job.error);
    EXPECT_EQ(0, job.refused_at);
    EXPECT_TRUE(job.file.empty());
  }
}

// At 50 % the header sizes are halved before they are rounded up, and
// lines 1 and 2 are merged into row 1.
TEST_F(LtxWriter, ScaledHeaderAndRows) {
  SetScale(5000);
  JobSpec spec{CI_TYPE_LTX, kPacked, {{0x00, 0xFF}, {0xFF, 0x00}, {0x0F, 0xFF}}, 100};
  spec.width = 100;
  const Job job = Run(spec);
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Header(56, 56), {0x01, 0x00, 0xF0}, {0x01, 0x00, 0xCF}, kTrailer}), job.file);
}

TEST_F(LtxWriter, RawImagesPassThroughUnchanged) {
  const Job job = Run({CI_TYPE_LTX, Desc(CI_KIND_RAW), {{26, 0}, {1}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{26, 0, 1}), job.file);
}

}  // namespace
}  // namespace plot_test
