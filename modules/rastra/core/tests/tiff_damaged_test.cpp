// The TIFF reader on damaged files: a strip or tile whose data ends before
// its rows do (a byte count too small, a file cut inside it) fails each line
// it cannot deliver and the strips after it are read; a strip past the end
// of the file fails its lines with the offset error; a byte count that
// reaches past the end reads what the file holds. Then the table of damaged
// copies every reader of the core keeps to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damaged_file.h"
#include "codecs/grp4.h"
#include "tiff_test_util.h"

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

namespace {

// The image of the strip fixtures: five strips of 8, 8, 8, 8 and 5 rows,
// a width that ends inside a byte.
constexpr int kWidth = 101, kHeight = 37, kRows = 8, kStrips = 5;

const int kCorrupt = ci_err(CI_E_CORRUPT);
const int kOffset = ci_err(CI_E_TIFF_OFFSET);

// A coding of the strip fixtures: its compression tag and where its strips
// come from (the writer's selector, or -1 for T.4 with end-of-line codes,
// which the writer does not write).
struct Coding {
  const char* name;
  uint32_t compression;
  int selector;
  bool endCode;  // the data ends with an end code (EOFB, LZW's end)
};
const Coding kCodings[] = {
    {"none", 1, 0, false},    {"Modified Huffman", 2, 1, false}, {"T.4 1-D", 3, -1, false},
    {"T.6", 4, 2, true},      {"PackBits", 32773, 3, false},     {"LZW", 5, 4, true},
};

Image FixtureImage() { return drawing(kWidth, kHeight, 17); }

// T.4 one-dimensional strips: every row an end-of-line code and its runs,
// each strip completed to a byte.
std::vector<Bytes> T4Strips(const Image& img) {
  std::vector<Bytes> strips;
  g4_line line;
  for (size_t y0 = 0; y0 < img.size(); y0 += kRows) {
    g4_bits bits;
    for (size_t y = y0; y < img.size() && y < y0 + kRows; ++y) {
      const Bytes runs = runsOf(img[y]);
      EXPECT_TRUE(g4_line_from_runs(line, runs.data(), int(runs.size()) - 1, kWidth));
      EXPECT_TRUE(g4_bits_reserve(bits, 8));
      g4_put(bits, ci_eol);
      EXPECT_TRUE(g4_encode_1d(bits, line, G4_LONG_2560));
    }
    EXPECT_TRUE(g4_bits_reserve(bits, 8));
    g4_bits_align(bits);
    strips.emplace_back(bits.data, bits.data + bits.size);
    g4_bits_free(bits);
  }
  g4_line_free(line);
  return strips;
}

// A file of the fixture image in `coding`, strips of kRows rows, its
// directory and tables ahead of the strips (so that a cut falls in the
// data), in either byte order.
Bytes StripFile(const Coding& coding, const std::string& scratch, bool big) {
  const Image img = FixtureImage();
  std::vector<Bytes> strips;
  uint32_t photometric = 0;
  if (coding.selector < 0) {
    strips = T4Strips(img);
  } else {
    tifftest::writerOptions(kRows, coding.selector);
    const ci_pixdesc runs = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
    EXPECT_EQ(tifftest::writeTiff(scratch, runs, tifftest::runLines(img)), 0);
    const tifftest::Parsed p = tifftest::parse(ReadAll(scratch));
    EXPECT_EQ(p.value(259), coding.compression);
    photometric = p.value(262);
    strips = tifftest::elementsOf(p);
  }
  EXPECT_EQ(strips.size(), size_t(kStrips));
  tifftest::Builder b(big);
  std::vector<int> blocks;
  std::vector<uint32_t> counts;
  for (const Bytes& s : strips) {
    blocks.push_back(b.block(s));
    counts.push_back(uint32_t(s.size()));
  }
  b.tag(256, kWidth, 4).tag(257, kHeight, 4).tag(258, 1).tag(259, coding.compression).tag(262, photometric);
  b.offsets(273, blocks).tag(278, kRows, 4).tag(279, 4, counts);
  b.rational(282, 300, 1).rational(283, 300, 1);
  return b.build();
}

// Where strip (or tile) i of a file lies, and where its table entries are.
struct Element {
  size_t at, bytes;
  size_t offsetEntry, countEntry;  // file offsets of its two table elements
};
Element ElementOf(const tifftest::Parsed& p, uint32_t i) {
  const uint16_t offsets = p.has(324) ? 324 : 273, counts = p.has(325) ? 325 : 279;
  auto entry = [&](uint16_t tag) {
    const tifftest::Field& f = p.tags.at(tag);
    return f.count == 1 ? f.at + 8 : f.value + 4 * i;
  };
  return {p.element(offsets, i), p.element(counts, i), entry(offsets), entry(counts)};
}

// What each read of a file gave, reading on past failed lines.
struct LineResult {
  int error = 0;  // 0: delivered
  Pixels px;
  int linesDone = 0;  // the channel's count after the read
};
struct Reading {
  o_i info{};
  std::vector<LineResult> lines;  // one a read, until the image ended
  int end = 0;                    // the last read's error (-1 at the end)
};

Reading ReadOnPastFailures(const std::string& path) {
  Reading r;
  r.info = openRead(path, CI_TYPE_TIFF);
  if (r.info.handle != CI_HANDLE_READ) {
    r.end = r.info.error;
    return r;
  }
  LineBuffer b(4096);
  // Bounded: a reader that never ends its image stops the loop.
  while (r.lines.size() < size_t(kHeight) + 8) {
    LineResult l;
    const int ok = ci_read(&b.line);
    if (ok != 1 && b.line.error == -1) {
      r.end = -1;
      break;
    }
    l.error = ok == 1 ? 0 : b.line.error;
    if (ok == 1) l.px = cropped({pixelsOfLine(b.line, kWidth)}, kWidth)[0];
    int64_t status[4] = {};
    ci_job_status(CI_HANDLE_READ, status);
    l.linesDone = int(status[1]);
    r.lines.push_back(l);
  }
  ci_close(CI_HANDLE_READ);
  return r;
}

// The reading has one result a line and ends after the last; the lines of
// [from, to) from `first` on fail with `error` and the lines before `first`
// are delivered (first < 0: any first failing line of the range, as long
// as the range's last line fails); the lines from `to` on fail with
// `afterError` when it is not 0. Every other line is delivered with the
// image's pixels.
void ExpectDamagedRange(const Reading& r, int from, int to, int error, int first, const std::string& what,
                        int afterError = 0) {
  SCOPED_TRACE(what);
  const Image img = FixtureImage();
  ASSERT_EQ(r.end, -1) << "the image did not end after its last line";
  ASSERT_EQ(r.lines.size(), size_t(kHeight)) << "one result a line";
  if (first < 0) {
    first = to;
    for (int y = from; y < to; ++y)
      if (r.lines[size_t(y)].error != 0) {
        first = y;
        break;
      }
    EXPECT_LT(first, to) << "no line of the damaged strip failed";
  }
  for (int y = 0; y < kHeight; ++y) {
    const LineResult& l = r.lines[size_t(y)];
    EXPECT_EQ(l.linesDone, y + 1) << "line " << y << " counted";
    if (y >= first && y < to) {
      EXPECT_EQ(l.error, error) << "line " << y;
    } else if (y >= to && afterError != 0) {
      EXPECT_EQ(l.error, afterError) << "line " << y;
    } else {
      EXPECT_EQ(l.error, 0) << "line " << y;
      EXPECT_TRUE(l.px == img[size_t(y)]) << "pixels of line " << y;
    }
  }
}

class TiffDamaged : public rastra_test::CoreTest {};

// A strip whose byte count is half what its rows need: its first half of
// rows at most, then each of its other lines fails; the two strips after it
// are read whole.
TEST_F(TiffDamaged, AShortStripFailsTheLinesItLacksAndTheNextStripsAreRead) {
  for (const Coding& c : kCodings)
    for (bool big : {false, true}) {
      const std::string what = std::string(c.name) + (big ? " big-endian" : " little-endian");
      const Bytes whole = StripFile(c, Path("w.tif"), big);
      const tifftest::Parsed p = tifftest::parse(whole);
      const Element e = ElementOf(p, 2);
      WriteAll(Path("short.tif"), raster_test::WithField(whole, e.countEntry, uint32_t(e.bytes / 2), 4, big));
      const Reading r = ReadOnPastFailures(Path("short.tif"));
      // Uncompressed: exactly the rows whose bytes are there (4 of 8).
      ExpectDamagedRange(r, 2 * kRows, 3 * kRows, kCorrupt, c.compression == 1 ? 2 * kRows + 4 : -1, what);
    }
}

// A file cut inside its third strip: the rows before the cut, then every
// line fails: the rest of that strip as cut data, the strips wholly past the
// end with the offset error.
TEST_F(TiffDamaged, ACutFileFailsEachLineAfterTheCut) {
  for (const Coding& c : kCodings) {
    const Bytes whole = StripFile(c, Path("w.tif"), false);
    const Element e = ElementOf(tifftest::parse(whole), 2);
    WriteAll(Path("cut.tif"), raster_test::CutTo(whole, e.at + e.bytes / 2));
    ExpectDamagedRange(ReadOnPastFailures(Path("cut.tif")), 2 * kRows, 3 * kRows, kCorrupt,
                       c.compression == 1 ? 2 * kRows + 4 : -1, c.name, kOffset);
  }
}

TEST_F(TiffDamaged, AStripPastTheEndFailsItsLinesWithTheOffsetError) {
  for (const Coding& c : kCodings) {
    const Bytes whole = StripFile(c, Path("w.tif"), false);
    const Element e = ElementOf(tifftest::parse(whole), 1);
    for (const uint32_t offset : {uint32_t(whole.size()), uint32_t(whole.size() + 1000), 0xFFFFFFF0u}) {
      WriteAll(Path("past.tif"), raster_test::WithField(whole, e.offsetEntry, offset, 4, false));
      ExpectDamagedRange(ReadOnPastFailures(Path("past.tif")), kRows, 2 * kRows, kOffset, kRows,
                         std::string(c.name) + " at " + std::to_string(offset));
    }
  }
}

// A strip of zero bytes in the CCITT codings: no line of it decodes (T.4
// finds no end-of-line code in it, T.6 and Modified Huffman no code), the
// strips around it are read. (Zero bytes are data uncompressed, PackBits
// records and LZW codes.)
TEST_F(TiffDamaged, AStripOfZeroBytesFailsItsLines) {
  for (const Coding& c : kCodings) {
    if (c.compression != 2 && c.compression != 3 && c.compression != 4) continue;
    const Bytes whole = StripFile(c, Path("w.tif"), false);
    const Element e = ElementOf(tifftest::parse(whole), 2);
    WriteAll(Path("zero.tif"), raster_test::Spoiled(whole, e.at, e.bytes, 0x00));
    const Reading r = ReadOnPastFailures(Path("zero.tif"));
    SCOPED_TRACE(c.name);
    ASSERT_EQ(r.lines.size(), size_t(kHeight));
    for (int y = 2 * kRows; y < 3 * kRows; ++y) EXPECT_LT(r.lines[size_t(y)].error, -1) << "line " << y;
    ExpectDamagedRange(r, 2 * kRows, 3 * kRows, r.lines[2 * kRows].error, 2 * kRows, c.name);
  }
}

// A byte count that reaches past the end of the file: the strip is read from
// the bytes the file holds. Here they hold all its rows, so the image reads
// whole, with its pixels.
TEST_F(TiffDamaged, AByteCountPastTheEndReadsTheBytesTheFileHolds) {
  for (const Coding& c : kCodings)
    for (uint32_t strip : {1u, 4u}) {
      const Bytes whole = StripFile(c, Path("w.tif"), false);
      const Element e = ElementOf(tifftest::parse(whole), strip);
      WriteAll(Path("long.tif"), raster_test::WithField(whole, e.countEntry, uint32_t(whole.size() * 3), 4, false));
      ExpectDamagedRange(ReadOnPastFailures(Path("long.tif")), 0, 0, 0, 0,
                         std::string(c.name) + " strip " + std::to_string(strip));
    }
}

// Tiles of 16 x 16 (7 across, 3 rows of them): a short tile fails the lines
// of its row of tiles it lacks, a tile past the end all of them; the rows of
// tiles above and below are read.
TEST_F(TiffDamaged, ADamagedTileFailsItsLinesOnly) {
  const Image img = FixtureImage();
  for (int selector : {0, 2, 3, 4}) {
    tifftest::writerOptions(0, selector, true, 16, 16);
    ASSERT_EQ(tifftest::writeTiff(Path("t.tif"), rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_RUNS),
                                  tifftest::runLines(img)),
              0);
    const Bytes whole = ReadAll(Path("t.tif"));
    const tifftest::Parsed p = tifftest::parse(whole);
    ASSERT_EQ(p.tags.at(324).count, 21u);
    const Element e = ElementOf(p, 7 + 3);  // second row, fourth column
    const std::string what = "selector " + std::to_string(selector);
    WriteAll(Path("short.tif"), raster_test::WithField(whole, e.countEntry, uint32_t(e.bytes / 2), 4, false));
    ExpectDamagedRange(ReadOnPastFailures(Path("short.tif")), 16, 32, kCorrupt, selector == 0 ? 24 : -1,
                       what + " short tile");
    WriteAll(Path("past.tif"), raster_test::WithField(whole, e.offsetEntry, uint32_t(whole.size() + 5), 4, false));
    ExpectDamagedRange(ReadOnPastFailures(Path("past.tif")), 16, 32, kOffset, 16, what + " tile past the end");
  }
}

// The channel counts a failed line as done: seeking back to it rewinds and
// fails it again instead of delivering the line after it in its place, and
// a seek over damaged lines reaches the intact ones.
TEST_F(TiffDamaged, SeekingOverAndOntoFailedLines) {
  const Image img = FixtureImage();
  for (const Coding& c : kCodings) {
    SCOPED_TRACE(c.name);
    const Bytes whole = StripFile(c, Path("w.tif"), false);
    const Element e = ElementOf(tifftest::parse(whole), 2);
    WriteAll(Path("short.tif"), raster_test::WithField(whole, e.countEntry, 1, 4, false));
    const o_i info = openRead(Path("short.tif"), CI_TYPE_TIFF);
    ASSERT_EQ(info.handle, CI_HANDLE_READ) << info.error;
    LineBuffer b(4096);
    // Onto the damaged strip's last line, which fails; again from there.
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 3 * kRows - 1, SEEK_SET), 0);
    EXPECT_EQ(ci_read(&b.line), 0);
    EXPECT_EQ(b.line.error, kCorrupt);
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 3 * kRows - 1, SEEK_SET), 0);
    EXPECT_EQ(ci_read(&b.line), 0) << "the line after the failed one came in its place";
    EXPECT_EQ(b.line.error, kCorrupt);
    // The read after it is the next strip's first line.
    ASSERT_EQ(ci_read(&b.line), 1);
    EXPECT_TRUE(cropped({pixelsOfLine(b.line, kWidth)}, kWidth)[0] == img[3 * kRows]);
    // From the start over the damaged strip to a line behind it.
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 0, SEEK_SET), 0);
    ASSERT_EQ(ci_read(&b.line), 1);
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 3 * kRows + 2, SEEK_SET), 0);
    ASSERT_EQ(ci_read(&b.line), 1);
    EXPECT_TRUE(cropped({pixelsOfLine(b.line, kWidth)}, kWidth)[0] == img[3 * kRows + 2]);
    ci_close(CI_HANDLE_READ);
  }
}

// The damaged copies of the table every reader keeps to: files of the
// writer (one strip; strips with their tables at the end; tiles) and strip
// files with their tables ahead of the data, in every coding. A cut or a
// spoiled strip never reads as a shorter image; a byte count larger than
// the file reads what the file holds.
TEST_F(TiffDamaged, DamagedCopiesAreReported) {
  struct File {
    std::string what;
    Bytes bytes;
    bool endCode;
  };
  std::vector<File> files;
  const Image img = FixtureImage();
  for (const Coding& c : kCodings) {
    files.push_back({std::string(c.name) + " strips, tables ahead", StripFile(c, Path("w.tif"), c.compression == 5),
                     c.endCode});
    if (c.selector < 0) continue;
    for (int layout = 0; layout < 3; ++layout) {
      tifftest::writerOptions(layout == 1 ? kRows : 0, c.selector, layout == 2, 16, 16);
      ASSERT_EQ(tifftest::writeTiff(Path("w.tif"), rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_RUNS),
                                    tifftest::runLines(img)),
                0);
      static const char* const kLayouts[] = {" one strip", " strips, tables behind", " tiles"};
      files.push_back({std::string(c.name) + kLayouts[layout], ReadAll(Path("w.tif")), c.endCode});
    }
  }
  // Grey and RGB lines of bytes, in one strip.
  for (int kind : {CI_KIND_GREY, CI_KIND_COLOUR}) {
    std::vector<Bytes> rows;
    for (int y = 0; y < kHeight; ++y) {
      Bytes row(size_t(kind == CI_KIND_GREY ? kWidth : 3 * kWidth));
      for (size_t x = 0; x < row.size(); ++x) row[x] = uint8_t(x * 7 + size_t(y) * 3);
      rows.push_back(row);
    }
    tifftest::writerOptions(0, 4);
    ASSERT_EQ(tifftest::writeTiff(Path("w.tif"), rastra_test::Desc(kind, kind == CI_KIND_COLOUR ? CI_FORM_RGB : 0),
                                  rows),
              0);
    files.push_back({kind == CI_KIND_GREY ? "grey LZW" : "RGB LZW", ReadAll(Path("w.tif")), true});
  }
  for (const File& f : files) {
    SCOPED_TRACE(f.what);
    const tifftest::Parsed p = tifftest::parse(f.bytes);
    const Element first = ElementOf(p, 0);
    std::vector<raster_test::Damaged> cuts = raster_test::CutCopies(f.bytes, first.at);
    // The last byte of a coding with an end code may hold that code only.
    const raster_test::Damaged last = cuts.back();
    cuts.pop_back();
    raster_test::ExpectDamageReported(Path("d"), CI_TYPE_TIFF, cuts);
    raster_test::ExpectDamageReported(Path("d"), CI_TYPE_TIFF, {last}, !f.endCode);
    // A strip spoiled in its middle (uncompressed data cannot tell), a byte
    // count past the end of the file.
    const Element mid = ElementOf(p, p.tags.at(p.has(324) ? 324 : 273).count / 2);
    raster_test::ExpectDamageReported(
        Path("d"), CI_TYPE_TIFF,
        {{"strip spoiled", raster_test::Spoiled(f.bytes, mid.at + mid.bytes / 3, mid.bytes / 3 + 1, 0xA5)},
         {"byte count past the end",
          raster_test::WithField(f.bytes, first.countEntry, uint32_t(f.bytes.size() + 1), 4, p.big)}},
        false);
  }
}

}  // namespace
