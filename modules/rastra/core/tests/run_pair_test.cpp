// The three run-pair formats (VIF, overlay RLC, Pro Scan RLC) on what they
// share: round trips, the width and record limits of their 16-bit fields,
// the line limit, records that break the pair order, and damaged files.
#include <algorithm>
#include <string>

#include "damaged_file.h"
#include "run_pair_test_util.h"

namespace raster_test {
namespace {

using RunPairTest = rastra_test::CoreTest;

const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

struct Format {
  const char* name;
  int type;
  const char* file;
  bool bigEndian;
  bool fromRight;   // pairs counted from the right edge, rightmost first
  int64_t mostRecord;
  size_t header;    // bytes before the first record
  size_t trailer;   // bytes after the last record
};

const Format kFormats[] = {
    {"VIF", CI_TYPE_VIF, "image.vif", false, true, 131072, 4, 0},
    {"overlay RLC", CI_TYPE_RLC, "image.rlc", true, true, 131072, 4, 208 + 344},
    {"Pro Scan RLC", CI_TYPE_PRO_RLC, "image.rlc", true, false, 131066, 24, 0},
};

// A file's header as its writer writes it, for files made by hand.
Bytes HeaderOf(const Format& f, int lines, int width) {
  if (f.type == CI_TYPE_PRO_RLC)
    return Cat({{'R', 'L', 'C', 0, 0, 0, 0, 1}, Words({lines, width}, true), {0, 0, 0x01, 0x2C}, Bytes(8, 0)});
  return Words({lines, width}, f.bigEndian);
}

// A record of stored pairs; `count` overrides the number of pairs stated.
Bytes RecordOf(const Format& f, const std::vector<std::pair<int, int>>& pairs, int count = -1) {
  Bytes out = Words({count < 0 ? int(pairs.size()) : count}, f.bigEndian);
  for (auto [s, e] : pairs) {
    const Bytes w = Words({s, e}, f.bigEndian);
    out.insert(out.end(), w.begin(), w.end());
  }
  return out;
}

TEST_F(RunPairTest, ImagesReadBackPixelForPixel) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    Noise noise(11);
    for (int width : {1, 7, 8, 100, 127, 128, 1001, 4099}) {
      SCOPED_TRACE(width);
      std::vector<Bytes> lines;
      for (int y = 0; y < 17; ++y) {
        if (y == 3) lines.push_back(SpansLine(width, {}));
        else if (y == 5) lines.push_back(SpansLine(width, {{0, width}}));
        else lines.push_back(SpansLine(width, RandomSpans(noise, width)));
      }
      const std::string path = Path(f.file);
      ASSERT_EQ(0, WriteImage(path, f.type, kRuns, lines, -1, 400));
      EXPECT_EQ(f.type, ci_filetype(path.c_str()));  // the ".rlc" probe tells the two apart
      const ReadResult r = ReadImage(path, f.type);
      EXPECT_EQ(width, r.info.width);
      EXPECT_EQ(17, r.info.height);
      ASSERT_EQ(lines.size(), r.lines.size());
      const size_t padded = size_t(width + 7) / 8 * 8;
      for (size_t y = 0; y < lines.size(); ++y) {
        EXPECT_EQ(CI_FORM_RUNS, r.lines[y].desc.form);
        std::vector<bool> want = BlackOf(lines[y]);
        want.resize(padded, false);
        EXPECT_EQ(want, BlackOf(r.lines[y].bytes)) << "line " << y;
      }
      EXPECT_EQ(-1, r.end);
      // Seeking forward and back lands on the same lines.
      OpenedImage image(path, f.type);
      Line line;
      for (int target : {9, 2, 16, 0}) {
        ASSERT_EQ(0, image.SeekRead(target, line)) << target;
        EXPECT_EQ(r.lines[size_t(target)].bytes, line.bytes) << target;
      }
      EXPECT_NE(0, image.Seek(18));
    }
  }
}

// Packed lines are turned into runs by the channel; a line longer than the
// first is cut at its width, a shorter one ends white.
TEST_F(RunPairTest, LinesKeepTheFirstLinesWidth) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = Path(f.file);
    ASSERT_EQ(0, WriteImage(path, f.type, kPacked, {{0x0F, 0xF0}, {0x00, 0x00, 0x00}, {0x7F}}));
    const ReadResult r = ReadImage(path, f.type);
    ASSERT_EQ(3u, r.lines.size());
    EXPECT_EQ(16, r.info.width);
    std::vector<bool> cut(16, true), shorter(16, false);
    shorter[0] = true;
    EXPECT_EQ(cut, BlackOf(r.lines[1].bytes));
    EXPECT_EQ(shorter, BlackOf(r.lines[2].bytes));
  }
}

// Widths are 16-bit fields: a wider first line is refused before anything
// is written, instead of a width that wraps.
TEST_F(RunPairTest, FirstLineWiderThan65535PixelsIsRefused) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = Path(f.file);
    EXPECT_EQ(ci_err(CI_E_COMPLEX), WriteImage(path, f.type, kRuns, {SpansLine(65536, {{0, 5}})}));
    EXPECT_TRUE(ReadAll(path).empty());
    ASSERT_EQ(0, WriteImage(path, f.type, kRuns, {SpansLine(65535, {{65530, 65535}})}));
    const ReadResult r = ReadImage(path, f.type, 1 << 12);
    EXPECT_EQ(65535, r.info.width);
    ASSERT_EQ(1u, r.lines.size());
    const std::vector<bool> px = BlackOf(r.lines[0].bytes);
    ASSERT_EQ(65536u, px.size());
    EXPECT_EQ(5, std::count(px.begin(), px.end(), true));
    EXPECT_TRUE(px[65534] && !px[65535] && !px[65529]);
  }
}

// The longest record each format takes: one more run is refused with
// error 19 at its line, the lines before it stay.
TEST_F(RunPairTest, RecordsLongerThanTheFormatTakesAreRefused) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const int fits = int((f.mostRecord - 2) / 4);   // runs
    const std::string path = Path(f.file);
    const Bytes longest = Alternating(2 * fits - 1);
    const Bytes tooLong = Alternating(2 * fits + 1);
    ASSERT_EQ(0, WriteImage(path, f.type, kRuns, {longest}));
    EXPECT_EQ(f.header + 2 + 4 * size_t(fits) + f.trailer, ReadAll(path).size());
    const ReadResult back = ReadImage(path, f.type, 1 << 20);
    ASSERT_EQ(1u, back.lines.size());
    std::vector<bool> got = BlackOf(back.lines[0].bytes);
    ASSERT_LE(size_t(2 * fits - 1), got.size());
    got.resize(size_t(2 * fits - 1));
    EXPECT_EQ(BlackOf(longest), got);
    EXPECT_EQ(ci_err(CI_E_COMPLEX), WriteImage(path, f.type, kRuns, {tooLong}));
    EXPECT_TRUE(ReadAll(path).empty()) << "a refused first line left a header behind";
    // A refused first line leaves nothing: the line after it starts the file.
    ASSERT_TRUE(OpenWrite(path, f.type));
    Bytes first = tooLong, second = SpansLine(20, {{4, 6}});
    first.push_back(0);
    second.push_back(0);
    ci_line refused = LineOf(kRuns, first.data(), int(tooLong.size()));
    ci_line taken = LineOf(kRuns, second.data(), int(second.size() - 1));
    EXPECT_EQ(0, ci_write(&refused));
    EXPECT_EQ(ci_err(CI_E_COMPLEX), refused.error);
    EXPECT_EQ(1, ci_write(&taken));
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
    const ReadResult r = ReadImage(path, f.type);
    EXPECT_EQ(20, r.info.width);
    ASSERT_EQ(1u, r.lines.size());
    EXPECT_EQ(f.header + 2 + 4 + f.trailer, ReadAll(path).size());
  }
}

TEST_F(RunPairTest, Line65535IsRefused) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const Repeated r = WriteRepeated(Path(f.file), f.type, kRuns, SpansLine(20, {{3, 9}}), 65540);
    EXPECT_EQ(65534, r.taken);
    EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
    EXPECT_EQ(0, r.closed);
    const ReadResult back = ReadImage(Path(f.file), f.type);
    EXPECT_EQ(65534u, back.lines.size());
    EXPECT_EQ(-1, back.end);
  }
}

// Records that break the pair order or reach past the row: an end past the
// width is cut at it, anything else fails the line with error 8, and
// nothing is written outside the line.
TEST_F(RunPairTest, PairsOutsideTheRowOrOutOfOrder) {
  constexpr int kWidth = 100;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pairs;
    int count;      // the stated count, -1 for the pairs' number
    bool corrupt;
  };
  const std::vector<Case> cases = {
      {"an end past the width is cut at it", {{10, 120}}, -1, false},
      {"an end of 65535 is cut at the width", {{0, 65535}}, -1, false},
      {"touching pairs join", {{10, 20}, {20, 30}}, -1, false},
      {"a start at the width", {{100, 101}}, -1, true},
      {"a start far past the width", {{65534, 65535}}, -1, true},
      {"an empty pair", {{5, 5}}, -1, true},
      {"a falling pair", {{20, 10}}, -1, true},
      {"pairs out of order", {{50, 60}, {10, 20}}, -1, true},
      {"overlapping pairs", {{10, 30}, {20, 40}}, -1, true},
      {"a pair after one cut at the width", {{10, 120}, {99, 100}}, -1, true},
      {"more runs than the row has pixels", std::vector<std::pair<int, int>>(101, {0, 1}), 101, true},
      {"a count of 65535 with no pairs", {}, 65535, true},
      {"a count past the pairs", {{10, 20}}, 2, true},
  };
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string path = Path(f.file);
      WriteAll(path, Cat({HeaderOf(f, 1, kWidth), RecordOf(f, c.pairs, c.count)}));
      // A buffer only just large enough for the widest valid line.
      const DamagedRead r = ReadDamaged(path, f.type);
      ASSERT_TRUE(r.opened);
      if (c.corrupt) {
        EXPECT_EQ(0, r.delivered);
        EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
        continue;
      }
      std::vector<bool> want(104, false);
      for (auto [s, e] : c.pairs) {
        e = std::min(e, kWidth);
        const int a = f.fromRight ? kWidth - e : s, b = f.fromRight ? kWidth - s : e;
        for (int x = a; x < b; ++x) want[size_t(x)] = true;
      }
      const ReadResult back = ReadImage(path, f.type);
      ASSERT_EQ(1u, back.lines.size());
      EXPECT_EQ(want, BlackOf(back.lines[0].bytes));
    }
  }
}

// A line that does not fit the caller's buffer is refused with error 19
// before a byte past the buffer is written.
TEST_F(RunPairTest, LineWiderThanTheCallersBufferIsRefused) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = Path(f.file);
    ASSERT_EQ(0, WriteImage(path, f.type, kRuns, {Alternating(40)}));
    OpenedImage image(path, f.type, 40);  // 41 run bytes with the padding, and the 0 byte
    ASSERT_TRUE(image.ok());
    Line line;
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(CI_E_COMPLEX), image.error());
  }
}

TEST_F(RunPairTest, HeadersWithoutAWidthAreRefused) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    for (const Bytes& file : {Cat({HeaderOf(f, 1, 0), RecordOf(f, {})}), CutTo(HeaderOf(f, 1, 8), 3)}) {
      const std::string path = Path(f.file);
      WriteAll(path, file);
      const o_i r = OpenRead(path, f.type);
      EXPECT_EQ(0, r.handle);
      EXPECT_EQ(ci_err(CI_E_CORRUPT), r.error);
    }
  }
}

// Data that end before the header's last line: error 8 at the first line
// that cannot be read, never a shorter image.
TEST_F(RunPairTest, DamagedCopiesOfWrittenFilesAreReported) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    Noise noise(5);
    std::vector<Bytes> lines;
    for (int y = 0; y < 9; ++y) lines.push_back(SpansLine(300, RandomSpans(noise, 300)));
    const std::string path = Path(f.file);
    ASSERT_EQ(0, WriteImage(path, f.type, kRuns, lines));
    const Bytes whole = ReadAll(path);
    // The records without what follows them: cut copies of the data.
    const Bytes records = CutTo(whole, whole.size() - f.trailer);
    std::vector<Damaged> copies = CutCopies(records, f.header);
    copies.push_back({"the line count raised past the data",
                      WithField(whole, f.type == CI_TYPE_PRO_RLC ? 8 : 0, 10, 2, f.bigEndian)});
    ExpectDamageReported(path, f.type, copies);
  }
}

}  // namespace
}  // namespace raster_test
