// The Versatec writer: header, records and trailer byte for byte, the record
// length's fillers, raw rows, the common print scale, the spool, and the
// sizes that do not fit the records' 16-bit fields.
#include "printers/versatec.h"

#include "plot_test_util.h"

namespace plot_test {
namespace {

using VersatecWriter = PlotTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

Bytes Header(int resolution, int bytesPerLine) {
  Bytes h = {0x18, 0x01, 0x00, 0x00, 0x18, 0x02, 0x00, 0x00, 0x18, 0x02, 0x00, 0x20, 0xC0, 0x18};
  const std::string id = "IDVERSATEC RASTER FORMAT";
  h.insert(h.end(), id.begin(), id.end());
  return Concat({h, {0x82, 0x00}, Be16(uint32_t(resolution)), Be16(uint32_t(bytesPerLine))});
}

const Bytes kTrailer = {0x18, 0x02, 0x00, 0x04, 0xFF, 0xFF, 0xC2, 0x00, 0x18, 0x03, 0x00, 0x00};

// The data of a row: `inked` (black = 1) padded with zero bytes to `len`.
Bytes RowData(Bytes inked, int len) {
  inked.resize(size_t(len), 0);
  return inked;
}

Bytes Filler258() {
  Bytes f = {0xC0, 0xFF};
  f.resize(258, ' ');
  return f;
}

// Bytes per line, record length and fillers as the record layout gives
// them: the record length never holds 0x1A.
TEST_F(VersatecWriter, RecordLengthAvoidsTheEndOfFileByte) {
  struct Case {
    int len;
    uint32_t n;
    Bytes filler;
  } cases[] = {
      {1320, 0x052A, {}},                                     // the defaults
      {6654, 6914, Filler258()},                              // 6656 = 0x1A00
      {24, 28, {0xC0, 0x00}},                                 // 26 = 0x001A
      {26, 28, {}},                                           // the len field 0x001A is kept
      {6678, 0x1B1C, Concat({Filler258(), {0xC0, 0x00}})},    // 0x1A18, then 0x1B1A
      {65532, 0xFFFE, {}},                                    // the largest that fits
  };
  const Bytes line = {0x0F, 0xF0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    SetWords(CI_TYPE_VERSATEC, {-1, c.len, 0, 300, 1});
    const Job job = Run({CI_TYPE_VERSATEC, kPacked, {line}});
    ASSERT_EQ(0, job.error);
    const Bytes record = Concat({{0x18, 0x02}, Be16(c.n), Be16(uint32_t(c.len)), RowData({0xF0, 0x0F}, c.len), c.filler});
    EXPECT_EQ(Concat({Header(300, c.len), record, kTrailer}), job.file);
  }
}

TEST_F(VersatecWriter, ThreeLinesWithTheDefaults) {
  const Job job = Run({CI_TYPE_VERSATEC, kPacked, {{0x00, 0xFF, 0x0F}, {0xFF}, {0x7F, 0xFE}}});
  ASSERT_EQ(0, job.error);
  auto record = [](Bytes inked) { return Concat({{0x18, 0x02, 0x05, 0x2A, 0x05, 0x28}, RowData(inked, 1320)}); };
  EXPECT_EQ(Concat({Header(300, 1320), record({0xFF, 0x00, 0xF0}), record({}), record({0x80, 0x01}), kTrailer}),
            job.file);
  EXPECT_EQ(44u + 3 * (6 + 1320) + 12, job.file.size());
}

TEST_F(VersatecWriter, AnOddBytesPerLineIsRaisedAndStaysSo) {
  SetWords(CI_TYPE_VERSATEC, {-1, 1321, 0, 400, 1});
  const Job job = Run({CI_TYPE_VERSATEC, kPacked, {{0x00}, {0x00}}});
  ASSERT_EQ(0, job.error);
  const Bytes record = Concat({{0x18, 0x02}, Be16(1324), Be16(1322), RowData({0xFF}, 1322)});
  EXPECT_EQ(Concat({Header(400, 1322), record, record, kTrailer}), job.file);
  EXPECT_EQ(1322, Words(CI_TYPE_VERSATEC, 5)[1]);
}

TEST_F(VersatecWriter, TheEndOfFileByteIsSentAs0x18InBothFormats) {
  // Black = 1: the line byte 0xE5 is the row byte 0x1A.
  for (int format : {1, 0}) {
    SCOPED_TRACE(format);
    SetWords(CI_TYPE_VERSATEC, {-1, 4, 0, 300, format});
    const Job job = Run({CI_TYPE_VERSATEC, kPacked, {{0xE5, 0xFF, 0xE5}}});
    ASSERT_EQ(0, job.error);
    const Bytes row = {0x18, 0x00, 0x18, 0x00};
    if (format == 1)
      EXPECT_EQ(Concat({Header(300, 4), {0x18, 0x02, 0x00, 0x06, 0x00, 0x04}, row, kTrailer}), job.file);
    else
      EXPECT_EQ(row, job.file);
  }
}

TEST_F(VersatecWriter, RawRowsAreExactlyBytesPerLineEach) {
  SetWords(CI_TYPE_VERSATEC, {-1, 3, 0, 300, 0});
  // Bytes per line 3 becomes 4; a longer line is cut, a shorter one padded.
  const Job job = Run({CI_TYPE_VERSATEC, kPacked, {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x0F}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00}), job.file);
}

TEST_F(VersatecWriter, EmptyJobWritesHeaderAndTrailerInRecordsOnly) {
  for (int format : {1, 0}) {
    SCOPED_TRACE(format);
    SetWords(CI_TYPE_VERSATEC, {-1, 1320, 0, 300, format});
    const std::string path = Path("empty" + std::to_string(format));
    ASSERT_TRUE(OpenWrite(path, CI_TYPE_VERSATEC));
    // Only the closing call: an empty line.
    ci_line line = raster_test::LineOf(kPacked, nullptr, 0);
    EXPECT_EQ(0, ci_write(&line));
    EXPECT_EQ(0, line.error);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
    EXPECT_EQ(format == 1 ? Concat({Header(300, 1320), kTrailer}) : Bytes{}, ReadAll(path));
  }
}

// Rows of the common print scale: at 50 % line 0 alone makes row 0, lines 1
// and 2 are ORed into row 1, lines 3 and 4 into row 2; at 200 % every row
// is sent twice but the last, which the close sends once.
TEST_F(VersatecWriter, ScaledLinesAreCombinedOrRepeated) {
  SetWords(CI_TYPE_VERSATEC, {-1, 2, 0, 300, 0});
  // Whole black bytes, so that the halved pixels stay whole nibbles.
  const std::vector<Bytes> lines = {{0x00, 0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF},
                                    {0xFF, 0xFF, 0xFF, 0x00}, {0x0F, 0xFF, 0xFF, 0xFF}};
  SetScale(5000);
  Job job = Run({CI_TYPE_VERSATEC, kPacked, lines});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{0xF0, 0x00, 0x0F, 0xF0, 0xC0, 0x0F}), job.file);

  SetScale(20000);
  SetWords(CI_TYPE_VERSATEC, {-1, 4, 0, 300, 0});
  job = Run({CI_TYPE_VERSATEC, kPacked, {{0x0F}, {0xF0}, {0x00}}}, "double");
  ASSERT_EQ(0, job.error);
  const Bytes row0 = {0xFF, 0x00, 0x00, 0x00}, row1 = {0x00, 0xFF, 0x00, 0x00}, row2 = {0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(Concat({row0, row0, row1, row1, row2}), job.file);
}

TEST_F(VersatecWriter, BytesPerLineOrResolutionBeyondTheRecordFieldsAreRefused) {
  struct Case {
    int32_t len, resolution, format;
    int error;
  } cases[] = {
      {65533, 300, 1, ci_err(CI_E_COMPLEX)},   // raised to 65534: the record length would be 65536
      {99999, 300, 1, ci_err(CI_E_COMPLEX)},
      {1320, 70000, 1, ci_err(CI_E_COMPLEX)},  // the header's resolution field
      {1320, -1, 1, ci_err(CI_E_COMPLEX)},
      {-2, 300, 1, ci_err(CI_E_CORRUPT)},     // a bad setting, in both formats
      {-2, 300, 0, ci_err(CI_E_CORRUPT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    SCOPED_TRACE(c.resolution);
    SetWords(CI_TYPE_VERSATEC, {-1, c.len, 0, c.resolution, c.format});
    const Job job = Run({CI_TYPE_VERSATEC, kPacked, {{0x00}, {0x00}}});
    EXPECT_EQ(c.error, job.error);
    EXPECT_EQ(0, job.refused_at);
    EXPECT_TRUE(job.file.empty());
  }
}

// Raw rows take any bytes per line: the row is sized from it and from the
// scaled line, not from a fixed block. A line of 70000 bytes at 200 %
// paints 140000 bytes, of which 100000 a row are sent (99999 raised).
TEST_F(VersatecWriter, WideScaledRowsAreHeldWhole) {
  SetWords(CI_TYPE_VERSATEC, {-1, 99999, 0, 300, 0});
  SetScale(20000);
  const Job job = Run({CI_TYPE_VERSATEC, kPacked, {Bytes(70000, 0x00)}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(Bytes(100000, 0xFF), job.file);  // one row: the close sends the last once
}

// Line 250000 at 100 % is row 250000: the product of index and scale is
// formed in 64 bits. The rows between repeat the first one.
TEST_F(VersatecWriter, RowsOfLinesPastTheThirtyTwoBitProduct) {
  SetWords(CI_TYPE_VERSATEC, {-1, 2, 0, 300, 0});
  const std::string path = Path("long");
  ASSERT_TRUE(OpenWrite(path, CI_TYPE_VERSATEC));
  Bytes first = {0x0F, 0xFF}, later = {0xFF, 0x0F};
  ci_line line = rastra_test::WriteLine(kPacked, first);
  ASSERT_EQ(1, ci_write(&line)) << line.error;
  ci_channel(CI_HANDLE_WRITE)->lines_done = 250000;
  line = rastra_test::WriteLine(kPacked, later);
  ASSERT_EQ(1, ci_write(&line)) << line.error;
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const Bytes file = ReadAll(path);
  ASSERT_EQ(2u * 250001, file.size());
  EXPECT_EQ((Bytes{0xF0, 0x00}), Bytes(file.begin(), file.begin() + 2));
  EXPECT_EQ((Bytes{0xF0, 0x00}), Bytes(file.end() - 4, file.end() - 2));
  EXPECT_EQ((Bytes{0x00, 0xF0}), Bytes(file.end() - 2, file.end()));
}

TEST_F(VersatecWriter, TheSpoolGivesTheSameStreamAndGoesAway) {
  const std::vector<Bytes> lines = {{0x00, 0x1A}, {0xF0}, {0xE5}};
  const Job direct = Run({CI_TYPE_VERSATEC, kPacked, lines}, "direct");
  ASSERT_EQ(0, direct.error);
  SetWords(CI_TYPE_VERSATEC, {-1, 1320, 1, 300, 1});
  const Job spooled = Run({CI_TYPE_VERSATEC, kPacked, lines}, "spooled");
  ASSERT_EQ(0, spooled.error);
  EXPECT_EQ(direct.file, spooled.file);
  EXPECT_EQ(0u, TempFiles());

  // No temporary folder: the job is refused before anything is written.
  setenv("TMP", Path("missing").c_str(), 1);
  const Job refused = Run({CI_TYPE_VERSATEC, kPacked, lines}, "refused");
  EXPECT_EQ(ci_err(CI_E_TMPFILE), refused.error);
  EXPECT_TRUE(refused.file.empty());
}

TEST_F(VersatecWriter, RawImagesPassThroughUnchanged) {
  const Job job = Run({CI_TYPE_VERSATEC, Desc(CI_KIND_RAW), {{1, 2, 3}, {0x1A}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{1, 2, 3, 0x1A}), job.file);
}

}  // namespace
}  // namespace plot_test
