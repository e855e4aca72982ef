// The Océ writer: rows of exactly the row length, the spool copied to the
// output, and the common print scale.
#include "printers/oce.h"

#include "plot_test_util.h"

namespace plot_test {
namespace {

using OceWriter = PlotTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

TEST_F(OceWriter, RowsArePaddedToTheRowLength) {
  // The defaults: 1807 bytes a row. A 200-byte row ends in 1607 zero bytes.
  const Job job = Run({CI_TYPE_OCE, kPacked, {Bytes(200, 0x00), Bytes(200, 0x0F)}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Concat({Bytes(200, 0xFF), Bytes(1607, 0), Bytes(200, 0xF0), Bytes(1607, 0)}), job.file);
}

TEST_F(OceWriter, LongerRowsAreCut) {
  SetWords(CI_TYPE_OCE, {832, 3, 0, 406});
  const Job job = Run({CI_TYPE_OCE, kPacked, {{0x00, 0x0F, 0xF0, 0x00, 0x00}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{0xFF, 0xF0, 0x0F}), job.file);
}

TEST_F(OceWriter, NoRowLengthWritesNothing) {
  for (int length : {0, -5}) {
    SCOPED_TRACE(length);
    SetWords(CI_TYPE_OCE, {832, length, 0, 406});
    const Job job = Run({CI_TYPE_OCE, kPacked, {{0x00}, {0x00}}});
    EXPECT_EQ(0, job.error);
    EXPECT_TRUE(job.file.empty());
  }
}

// The spool ends on the channel's output, row by row, as the rows would
// have been written there directly; its file goes away.
TEST_F(OceWriter, TheSpoolIsCopiedToTheOutput) {
  SetWords(CI_TYPE_OCE, {832, 300, 0, 406});
  const std::vector<Bytes> lines = {Bytes(250, 0x00), Bytes(100, 0x3C), Bytes(280, 0xA5)};
  const Job direct = Run({CI_TYPE_OCE, kPacked, lines}, "direct");
  ASSERT_EQ(0, direct.error);
  ASSERT_EQ(900u, direct.file.size());
  SetWords(CI_TYPE_OCE, {832, 300, 1, 406});
  const Job spooled = Run({CI_TYPE_OCE, kPacked, lines}, "spooled");
  ASSERT_EQ(0, spooled.error);
  EXPECT_EQ(direct.file, spooled.file);
  EXPECT_EQ(0u, TempFiles());
  EXPECT_EQ(1, Words(CI_TYPE_OCE, 4)[2]);

  // No temporary folder: the rows go to the output directly, and the word
  // says so.
  setenv("TMP", Path("missing").c_str(), 1);
  const Job fallback = Run({CI_TYPE_OCE, kPacked, lines}, "fallback");
  ASSERT_EQ(0, fallback.error);
  EXPECT_EQ(direct.file, fallback.file);
  EXPECT_EQ(0, Words(CI_TYPE_OCE, 4)[2]);
}

TEST_F(OceWriter, ScaledLinesAreMergedOrRepeated) {
  SetWords(CI_TYPE_OCE, {832, 2, 0, 406});
  SetScale(5000);
  Job job = Run({CI_TYPE_OCE, kPacked, {{0x00, 0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{0xF0, 0x00, 0x0F, 0xF0}), job.file);

  SetScale(30000);
  job = Run({CI_TYPE_OCE, kPacked, {{0x7F}, {0xFE}}}, "triple");
  ASSERT_EQ(0, job.error);
  const Bytes first = {0xE0, 0x00}, last = {0x00, 0x00};  // the last row's black lies beyond 2 bytes
  EXPECT_EQ(Concat({first, first, first, last}), job.file);
}

TEST_F(OceWriter, RawImagesPassThroughUnchanged) {
  const Job job = Run({CI_TYPE_OCE, Desc(CI_KIND_RAW), {{5, 6}, {7}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{5, 6, 7}), job.file);
}

}  // namespace
}  // namespace plot_test
