// Intergraph RLE reader and writer: records as golden words both ways, the
// record's counts checked against the file and the width, the 65535-line
// limit and the 16-bit words of a record, round trips, seeks and damaged
// files.
#include "formats/cad/rle.h"

#include "bilevel_codes_util.h"
#include "formats/cad/intergraph_header.h"
#include "formats/cad/rlefr.h"

namespace raster_test {
namespace {

using RleFiles = rastra_test::CoreTest;

const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
constexpr size_t kHeader = 1024;

// 16-bit little-endian words as bytes.
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  }
  return out;
}

// A record: type 0x5900, the words to follow, line number, offset, runs.
Bytes Record(uint16_t line, uint16_t offset, const std::vector<uint32_t>& runs) {
  Bytes r = Words({0x5900, uint32_t(runs.size() + 2), line, offset});
  for (uint32_t run : runs) {
    const Bytes w = Words({run});
    r.insert(r.end(), w.begin(), w.end());
  }
  return r;
}

Bytes RleFile(uint32_t width, uint32_t lines, const std::vector<Bytes>& records, int dpi = 300) {
  Bytes f(kHeader);
  intergraph::write_header(f.data(), intergraph::kTypeRle, 1, width, lines, dpi);
  for (const Bytes& r : records) f.insert(f.end(), r.begin(), r.end());
  return f;
}

uint32_t Le32(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}

// The record of a run-length line, word for word.
TEST(RleRecord, RunsFromWhiteCoveringTheWidth) {
  struct Case {
    const char* what;
    Bytes runs;
    uint32_t width;
    std::vector<uint32_t> words;
  } cases[] = {
      {"white, black, white", Runs({{true, 5}, {false, 3}, {true, 12}}), 20, {5, 3, 12}},
      {"a line that starts black", Runs({{false, 3}, {true, 10}, {false, 7}}), 20, {0, 3, 10, 7}},
      {"short line completed with white", Runs({{false, 3}}), 20, {0, 3, 17}},
      {"short line ending white", Runs({{false, 3}, {true, 2}}), 20, {0, 3, 17}},
      {"long line cut at the width", Runs({{true, 15}, {false, 300}}), 20, {15, 5}},
      {"split bytes joined", {0x82, 0x83, 0x01, 0x01}, 7, {5, 2}},
      {"empty line", {}, 9, {9}},
      {"a white run longer than a word", Runs({{true, 70000}}), 70000, {65535, 0, 4465}},
      {"a black run longer than a word", Runs({{false, 140000}}), 140001, {0, 65535, 0, 65535, 0, 8930, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(size_t(rle_record_bound(int(c.runs.size()), c.width)));
    const int n = rle_record(c.runs.data(), int(c.runs.size()), c.width, 7, out.data());
    ASSERT_GT(n, 0);
    out.resize(size_t(n));
    EXPECT_EQ(Record(7, 0, c.words), out);
  }
}

// The header as written, byte for byte, and the records one a line, numbered
// from 1.
TEST_F(RleFiles, TheFileIsWrittenWordForWord) {
  ASSERT_EQ(0,
            WriteImage(Path("g.rle"), CI_TYPE_RLE, kRuns,
                       {Runs({{false, 3}, {true, 17}}), Runs({{true, 20}}), Runs({{true, 4}, {false, 16}})}, -1, 400));
  Bytes want(kHeader, 0);
  const std::pair<size_t, uint8_t> fields[] = {
      {0, 0x08}, {1, 0x09},   {2, 0xFE},   {3, 0x01}, {4, 9},   {184, 20},
      {188, 3},  {192, 0x70}, {193, 0xFE}, {194, 4},  {195, 1}, {511, 3},
  };
  for (auto [at, value] : fields) want[at] = value;
  for (const Bytes& r : {Record(1, 0, {0, 3, 17}), Record(2, 0, {20}), Record(3, 0, {4, 16})})
    want.insert(want.end(), r.begin(), r.end());
  EXPECT_EQ(want, ReadAll(Path("g.rle")));
}

// A record is delivered as black for the offset, the runs from white, and
// white up to the width rounded up to a multiple of 8.
TEST_F(RleFiles, RecordsAreReadWithTheirOffset) {
  struct Case {
    const char* what;
    uint32_t width;
    Bytes record;
    Bytes line;
  } cases[] = {
      {"offset 10, runs 5, 3", 20, Record(1, 10, {5, 3}), {0x0A, 0x85, 0x03, 0x86}},
      {"no offset", 20, Record(1, 0, {5, 3, 12}), {0x85, 0x03, 0x90}},
      {"a white run of 0 first", 16, Record(1, 0, {0, 16}), {0x10}},
      {"offset and a white run of 0", 16, Record(1, 4, {0, 4}), {0x08, 0x88}},
      {"no runs", 9, Record(1, 0, {}), {0x90}},
      {"long runs split at 127", 300, Record(1, 0, {200, 100}), {0xFF, 0xC9, 0x64, 0x80 | 4}},
      {"runs past 65535 pixels in all", 70000, Record(1, 0, {65535, 0, 4465}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("r.rle"), RleFile(c.width, 1, {c.record}));
    const ReadResult r = ReadImage(Path("r.rle"), CI_TYPE_RLE);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.end, -1);
    EXPECT_EQ(r.lines[0].desc.kind, CI_KIND_BILEVEL);
    EXPECT_EQ(r.lines[0].desc.form, CI_FORM_RUNS);
    if (!c.line.empty()) {
      EXPECT_EQ(r.lines[0].bytes, c.line);
    } else {
      EXPECT_EQ(BlackPixels(r.lines[0], int(c.width)), std::vector<int>(c.width, 0));
      EXPECT_EQ(r.lines[0].bytes.size(), size_t(70000 / 127 + 1));
    }
  }
}

// The record's counts are checked against the file and the width: damage,
// never pixels outside the line or words from the next record.
TEST_F(RleFiles, CountsPastTheFileOrTheWidthAreErrors) {
  const Bytes good = Record(2, 0, {20});
  struct Case {
    const char* what;
    Bytes record;
    bool last;  // the file's last record (else the first, a good one after it)
  } cases[] = {
      {"words to follow 0", Words({0x5900, 0, 1, 0}), false},
      {"words to follow 1", Words({0x5900, 1, 1, 0}), false},
      {"runs past the width", Record(1, 0, {15, 6}), false},
      {"offset past the width", Record(1, 21, {}), false},
      {"offset and runs past the width", Record(1, 10, {5, 3, 3}), false},
      {"more words than the file holds", Words({0x5900, 0xFFFF, 1, 0, 20}), true},
      {"record head cut", Words({0x5900, 3}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("bad.rle"),
             RleFile(20, 2, c.last ? std::vector<Bytes>{good, c.record} : std::vector<Bytes>{c.record, good}));
    OpenedImage image(Path("bad.rle"), CI_TYPE_RLE);
    ASSERT_TRUE(image.ok());
    Line line;
    if (c.last) {
      ASSERT_EQ(image.Read(line), 1);
    }
    EXPECT_EQ(image.Read(line), 0);
    EXPECT_EQ(image.error(), ci_err(CI_E_CORRUPT));
  }
}

// The most run words a record holds (65533) are read; a line that needs more
// is refused by the writer.
TEST_F(RleFiles, RecordsOfTheMostWords) {
  std::vector<uint32_t> runs(65533, 1);
  WriteAll(Path("most.rle"), RleFile(65533, 1, {Record(1, 0, runs)}));
  const ReadResult r = ReadImage(Path("most.rle"), CI_TYPE_RLE);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.end, -1);
  std::vector<int> row(65533);
  for (size_t x = 0; x < row.size(); ++x) row[x] = int(x & 1);
  EXPECT_EQ(BlackPixels(r.lines[0], 65533), row);
  // Written back: 65533 runs fit, 65534 do not.
  ASSERT_EQ(0, WriteImage(Path("back.rle"), CI_TYPE_RLE, kRuns, {RunsOf(row)}));
  EXPECT_EQ(ReadAll(Path("most.rle")), ReadAll(Path("back.rle")));
  row.push_back(1);
  const Repeated busy = WriteRepeated(Path("busy.rle"), CI_TYPE_RLE, kRuns, RunsOf(row), 1);
  EXPECT_EQ(busy.refused, ci_err(CI_E_COMPLEX));
}

TEST_F(RleFiles, RoundTripKeepsEveryPixel) {
  for (int width : {1, 10, 300, 2401, 70000}) {
    SCOPED_TRACE(width);
    auto rows = Drawing(width, 40, uint32_t(width));
    rows.push_back(std::vector<int>(size_t(width), 1));
    rows.push_back(std::vector<int>(size_t(width), 0));
    ASSERT_EQ(0, WriteImage(Path("rt.rle"), CI_TYPE_RLE, kRuns, RunLines(rows), -1, 200));
    const ReadResult r = ReadImage(Path("rt.rle"), CI_TYPE_RLE);
    EXPECT_EQ(width, r.info.width);
    EXPECT_EQ(42, r.info.height);
    EXPECT_EQ(200, r.info.resolution);
    EXPECT_EQ(1, r.info.res_known);
    EXPECT_EQ(-1, r.end);
    EXPECT_EQ(rows, PixelsOf(r, width));
    for (const Line& line : r.lines) {
      int pixels = 0;
      for (uint8_t b : line.bytes) pixels += b & 0x7F;
      EXPECT_EQ(pixels, (width + 7) / 8 * 8);
    }
    // Seeks read the records they pass, forward and after a rewind.
    OpenedImage image(Path("rt.rle"), CI_TYPE_RLE);
    Line line;
    for (int target : {33, 5, 41}) {
      ASSERT_EQ(0, image.SeekRead(target, line));
      EXPECT_EQ(rows[size_t(target)], BlackPixels(line, width));
    }
    EXPECT_EQ(0, image.Seek(42));
    EXPECT_EQ(-1, image.Seek(43));
  }
}

// A converted image keeps the open request's width: packed lines of 16
// pixels are cut to the 10 of the request.
TEST_F(RleFiles, LinesAreCutToTheRequestedWidth) {
  const std::vector<int> row = {1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
  const Bytes packed = PackBlack(row);
  ASSERT_EQ(0, WriteImage(Path("ten.rle"), CI_TYPE_RLE, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {packed, packed}, -1,
                          300, 10));
  const Bytes f = ReadAll(Path("ten.rle"));
  EXPECT_EQ(Le32(f, 184), 10u);
  const ReadResult r = ReadImage(Path("ten.rle"), CI_TYPE_RLE);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(BlackPixels(r.lines[1], 10), row);
}

// 65535 lines are taken, numbered and stated; line 65536 is refused.
TEST_F(RleFiles, AtMost65535Lines) {
  const Repeated r = WriteRepeated(Path("long.rle"), CI_TYPE_RLE, kRuns, Runs({{true, 8}}), 65536);
  EXPECT_EQ(65535, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes f = ReadAll(Path("long.rle"));
  EXPECT_EQ(Le32(f, 188), 65535u);
  ASSERT_EQ(f.size(), kHeader + 65535 * 10);
  EXPECT_EQ(Bytes(f.end() - 10, f.end()), Record(65535, 0, {8}));
  const ReadResult back = ReadImage(Path("long.rle"), CI_TYPE_RLE);
  EXPECT_EQ(back.lines.size(), 65535u);
  EXPECT_EQ(back.end, -1);
}

// The header is the one CIT shares: data type 9, resolution words as there.
TEST_F(RleFiles, TheHeaderIsChecked) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    int end;
  } cases[] = {
      {"as written", 4, 9, -1},
      {"CIT data type", 4, 24, ci_err(CI_E_HEADER)},
      {"last byte 2", 511, 2, -1},
      {"last byte 1", 511, 1, ci_err(CI_E_HEADER)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes f = RleFile(20, 1, {Record(1, 0, {20})});
    f[c.at] = c.value;
    WriteAll(Path("h.rle"), f);
    const ReadResult r = ReadImage(Path("h.rle"), CI_TYPE_RLE);
    if (c.end == -1) {
      EXPECT_EQ(r.end, -1);
      EXPECT_EQ(r.lines.size(), 1u);
    } else {
      EXPECT_EQ(r.info.error, c.end);
    }
  }
  // A resolution word of 0 to 3 states no resolution: 300 dpi, not known.
  for (int word : {0, 1, 3}) {
    Bytes f = RleFile(20, 1, {Record(1, 0, {20})});
    f[192] = uint8_t(word);
    f[193] = 0;
    WriteAll(Path("res.rle"), f);
    const ReadResult r = ReadImage(Path("res.rle"), CI_TYPE_RLE);
    EXPECT_EQ(r.info.resolution, 300) << word;
    EXPECT_EQ(r.info.res_known, 0) << word;
  }
}

TEST_F(RleFiles, DamagedFilesAreReportedNotShortened) {
  const auto rows = Drawing(123, 30, 7);
  ASSERT_EQ(0, WriteImage(Path("src.rle"), CI_TYPE_RLE, kRuns, RunLines(rows)));
  const Bytes f = ReadAll(Path("src.rle"));
  std::vector<Damaged> copies = CutCopies(f, kHeader);
  copies.push_back({"cut after the header", CutTo(f, kHeader)});
  copies.push_back({"lines raised by one", WithField(f, 188, 31, 4, false)});
  copies.push_back({"lines raised to the largest", WithField(f, 188, 0x7FFFFFFF, 4, false)});
  copies.push_back({"width shrunk below the runs", WithField(f, 184, 60, 4, false)});
  copies.push_back({"width past 31 bits", WithField(f, 184, 0x80000000u, 4, false)});
  copies.push_back({"first count past the end", WithField(f, kHeader + 2, 0xFFFF, 2, false)});
  copies.push_back({"first count 1", WithField(f, kHeader + 2, 1, 2, false)});
  copies.push_back({"data start past the end", WithField(f, 2, 0xFFFF, 2, false)});
  ExpectDamageReported(Path("cut"), CI_TYPE_RLE, copies);
  ExpectDamageReported(Path("spoiled"), CI_TYPE_RLE,
                       {{"data spoiled with 0xFF", Spoiled(f, kHeader + 8, 40, 0xFF)},
                        {"data spoiled with 0", Spoiled(f, kHeader + 8, 40, 0x00)},
                        {"width raised", WithField(f, 184, 4000, 4, false)}},
                       false);
}

}  // namespace
}  // namespace raster_test
