// HALO CUT reader and writer: records byte for byte, packets checked
// against the record and the width, the 16-bit header limits, round trips,
// damaged files, and ImageMagick reading our files.
#include "formats/desktop/cut.h"

#include "bilevel_codes_util.h"

namespace raster_test {
namespace {

using CutFiles = rastra_test::CoreTest;

// Lines in this form are one byte per run: the high bit set means white, the low seven bits give
// the length. 0x85 is 5 white pixels, 0x03 is 3 black ones.
const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);

// Both sizes are stored low byte first: 300 becomes 0x2C, 0x01. The casts keep 16 bits only, so
// callers must stay within 65535.
Bytes Header(int width, int height) {
  return {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 0, 0};
}

// The count covers the body alone, not its own two bytes, and the body includes its closing 0x80.
Bytes Record(const Bytes& body) {
  Bytes r = {uint8_t(body.size()), uint8_t(body.size() >> 8)};
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

// The height is stated as given, not taken from the number of bodies, so the two can be made to
// disagree.
Bytes CutFile(int width, int height, const std::vector<Bytes>& bodies) {
  Bytes f = Header(width, height);
  for (const Bytes& b : bodies) {
    const Bytes r = Record(b);
    f.insert(f.end(), r.begin(), r.end());
  }
  return f;
}

// In a record a count byte with the high bit set is a run and the next byte its value, 1 for white
// and 0 for black; 0x80 ends the line. 300 white pixels become 127 + 127 + 46, and 46 is coded as
// 0xAE.
TEST(CutRecord, RunsOfOneColourJoinedAndCutAt127) {
  struct Case {
    const char* what;
    Bytes runs;
    Bytes record;
  } cases[] = {
      {"300 white", Runs({{true, 300}}), {7, 0, 0xFF, 1, 0xFF, 1, 0xAE, 1, 0x80}},
      {"black, white", Runs({{false, 3}, {true, 5}}), {5, 0, 0x83, 0, 0x85, 1, 0x80}},
      {"split white runs joined", {0x82, 0x83, 0x01}, {5, 0, 0x85, 1, 0x81, 0, 0x80}},
      {"empty line", {}, {1, 0, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Room for the worst case: a count and a value for each run byte, two bytes of record count
    // and the closing 0x80. The 300 white pixels fill it exactly: 2 x 3 + 3 = 9.
    Bytes out(2 * c.runs.size() + 3);
    out.resize(size_t(cut_record(c.runs.data(), int(c.runs.size()), 1000, out.data())));
    EXPECT_EQ(c.record, out);
  }
  // Cut at the width.
  const Bytes runs = Runs({{false, 6}, {true, 300}});
  Bytes out(2 * runs.size() + 3);
  // At width 10 the 6 black pixels stay whole and only 4 of the 300 white ones are kept.
  out.resize(size_t(cut_record(runs.data(), int(runs.size()), 10, out.data())));
  EXPECT_EQ((Bytes{5, 0, 0x86, 0, 0x84, 1, 0x80}), out);
}

// A converted image keeps its source's width: lines of a 10-pixel packed
// image arrive as 16 pixels of runs, and are cut to the 10 the header states.
TEST_F(CutFiles, LinesAreCutToTheRequestedWidth) {
  const std::vector<int> row = {1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
  Bytes runs = RunsOf(row);
  runs.push_back(0x86);  // white padding to 16 pixels
  ASSERT_EQ(0, WriteImage(Path("ten.cut"), CI_TYPE_CUT, kRuns, {runs, runs}, -1, 300, 10));
  const ReadResult r = ReadImage(Path("ten.cut"), CI_TYPE_CUT);
  EXPECT_EQ(10, r.info.width);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  EXPECT_EQ(row, BlackPixels(r.lines[1], 10));
}

TEST_F(CutFiles, AWhiteLineOf300PixelsIsWrittenAsThreePackets) {
  ASSERT_EQ(0, WriteImage(Path("w.cut"), CI_TYPE_CUT, kRuns, {Runs({{true, 300}}), Runs({{true, 300}})}));
  // The whole file is compared, so the height must have been completed to 2 and nothing may follow
  // the second record.
  Bytes want = Header(300, 2);
  for (int i = 0; i < 2; ++i) want.insert(want.end(), {7, 0, 0xFF, 1, 0xFF, 1, 0xAE, 1, 0x80});
  EXPECT_EQ(want, ReadAll(Path("w.cut")));
}

// A count byte with the high bit clear is a literal: that many values follow, one per pixel.
TEST_F(CutFiles, LiteralPacketsAndPaddingToAWholeByte) {
  // 10 pixels: a literal black, white, black, then a run of 7 white.
  WriteAll(Path("l.cut"), CutFile(10, 1, {{0x03, 0, 1, 0, 0x87, 1, 0x80}}));
  const ReadResult r = ReadImage(Path("l.cut"), CI_TYPE_CUT);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  EXPECT_EQ(10, r.info.width);
  // The six header bytes hold no resolution, so the reader must not claim one.
  EXPECT_EQ(0, r.info.res_known);
  EXPECT_EQ(CI_FORM_RUNS, r.lines[0].desc.form);
  // Runs merge: B1 W1 B1 W13 (white up to 16 pixels).
  EXPECT_EQ((Bytes{0x01, 0x81, 0x01, 0x8D}), r.lines[0].bytes);
}

// Packets that reach past the record or the width are damage, not pixels.
TEST_F(CutFiles, PacketsPastTheRecordOrTheWidthAreErrors) {
  // At width 10 the first body asks for 5 + 6 = 11 pixels and the second for 11 literal ones. The
  // third ends before its run's value, and the fourth holds two of five values.
  struct Case {
    const char* what;
    Bytes body;
  } cases[] = {
      {"run past the width", {0x85, 1, 0x86, 0, 0x80}},
      {"literal past the width", {0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"run without its value", {0x85}},
      {"literal past the record", {0x05, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sound second record follows the bad one, so the file still has bytes where the first
    // record ends. A reader that checked only for the end of the file would take them as pixels.
    WriteAll(Path("bad.cut"), CutFile(10, 2, {c.body, {0x8A, 1, 0x80}}));
    OpenedImage image(Path("bad.cut"), CI_TYPE_CUT);
    ASSERT_TRUE(image.ok());
    Line line;
    EXPECT_EQ(0, image.Read(line));
    // A read gives 0 at the regular end too; only the error value, -1 there, tells the two apart.
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
  }
}

TEST_F(CutFiles, RoundTripKeepsEveryPixel) {
  // None of these widths is a multiple of 8, so each line comes back with white padding that the
  // comparison must leave out.
  for (int width : {1, 10, 300, 2401}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 40, uint32_t(width));
    ASSERT_EQ(0, WriteImage(Path("rt.cut"), CI_TYPE_CUT, kRuns, RunLines(rows)));
    const ReadResult r = ReadImage(Path("rt.cut"), CI_TYPE_CUT);
    EXPECT_EQ(width, r.info.width);
    EXPECT_EQ(40, r.info.height);
    EXPECT_EQ(-1, r.end);
    EXPECT_EQ(rows, PixelsOf(r, width));
    // Seeking reads the records it passes.
    OpenedImage image(Path("rt.cut"), CI_TYPE_CUT);
    Line line;
    ASSERT_EQ(0, image.SeekRead(33, line));
    EXPECT_EQ(rows[33], BlackPixels(line, width));
  }
}

TEST_F(CutFiles, TheHeadersSixteenBitsAreNotWrapped) {
  // Line 65536 is refused; the header keeps 65535.
  const Repeated r = WriteRepeated(Path("long.cut"), CI_TYPE_CUT, kRuns, Runs({{true, 8}}), 65536);
  // 65535 is the largest value two bytes hold; a count of 65536 would be stated as 0.
  EXPECT_EQ(65535, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  const Bytes f = ReadAll(Path("long.cut"));
  ASSERT_GE(f.size(), 6u);
  EXPECT_EQ(0xFF, f[2]);
  EXPECT_EQ(0xFF, f[3]);
  // A first line of 65536 pixels is refused.
  const Repeated wide = WriteRepeated(Path("wide.cut"), CI_TYPE_CUT, kRuns, Runs({{true, 65536}}), 1);
  EXPECT_EQ(0, wide.taken);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), wide.refused);
  // The limit itself is still accepted, which pins the refusal above to the first width that does
  // not fit.
  const Repeated widest = WriteRepeated(Path("w65535.cut"), CI_TYPE_CUT, kRuns, Runs({{false, 65535}}), 1);
  EXPECT_EQ(1, widest.taken);
}

TEST_F(CutFiles, ARecordPastItsSixteenBitCountIsRefused) {
  // Alternating single pixels over 65535 pixels need 131071 record bytes.
  std::vector<int> row(65535);
  // No two neighbours share a colour, so no runs can be joined and each pixel costs two bytes.
  for (size_t x = 0; x < row.size(); ++x) row[x] = int(x & 1);
  const Repeated r = WriteRepeated(Path("busy.cut"), CI_TYPE_CUT, kRuns, RunsOf(row), 1);
  // The width alone is acceptable, as the test before shows, so the refusal comes from the
  // record's size. Cut to 16 bits, 131071 would read as a plausible 65535.
  EXPECT_EQ(ci_err(CI_E_COMPLEX), r.refused);
}

TEST_F(CutFiles, DamagedFilesAreReportedNotShortened) {
  const auto rows = Drawing(123, 30, 7);
  ASSERT_EQ(0, WriteImage(Path("src.cut"), CI_TYPE_CUT, kRuns, RunLines(rows)));
  const Bytes f = ReadAll(Path("src.cut"));
  std::vector<Damaged> copies = CutCopies(f, 6);
  copies.push_back({"cut after the header", CutTo(f, 6)});
  // No end mark follows the last record, so a 31st line can only run into the end of the file.
  copies.push_back({"height raised by one", WithField(f, 2, 31, 2, false)});
  copies.push_back({"height raised to the largest", WithField(f, 2, 0xFFFF, 2, false)});
  copies.push_back({"width shrunk below the packets", WithField(f, 0, 5, 2, false)});
  // Offset 6 is the first record's count, directly after the header.
  copies.push_back({"first count past the end", WithField(f, 6, 0xFFFF, 2, false)});
  ExpectDamageReported(Path("cut"), CI_TYPE_CUT, copies);
  // The spoiling starts at offset 8, behind the first count. 0xFF asks for a run of 127 pixels and
  // 0x7F for 127 literal ones, both more than the width of 123.
  ExpectDamageReported(Path("spoiled"), CI_TYPE_CUT,
                       {{"data spoiled with run packets", Spoiled(f, 8, 40, 0xFF)},
                        {"data spoiled with literals", Spoiled(f, 8, 40, 0x7F)},
                        {"width spoiled upwards", WithField(f, 0, 4000, 2, false)}},
                       false);
}

TEST_F(CutFiles, ImageMagickReadsOurFiles) {
  SUITE_NEED_PEER("/usr/bin/convert");
  for (int width : {10, 301}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 29, 11);
    ASSERT_EQ(0, WriteImage(Path("im.cut"), CI_TYPE_CUT, kRuns, RunLines(rows)));
    // The prefix names the input format outright, and the threshold brings the picture down to the
    // two levels a PBM holds.
    ASSERT_TRUE(PeerOk({"/usr/bin/convert", "CUT:" + Path("im.cut"), "-threshold", "50%", "pbm:" + Path("im.pbm")}, "",
                       "", Path("err.txt")));
    std::vector<std::vector<int>> read;
    int w = 0;
    ASSERT_TRUE(PbmPixels(Path("im.pbm"), read, w));
    // Padding written into the file would show here as 16 or 304 pixels.
    EXPECT_EQ(width, w);
    EXPECT_EQ(rows, read);
  }
}

}  // namespace
}  // namespace raster_test
