// The Indigo raster writer and reader: group coding byte for byte, round
// trips, the line limit, and the reader on files that break the code.
#include <array>

#include "damaged_file.h"
#include "raster_test_util.h"
#include "formats/cad/rst.h"

namespace raster_test {
namespace {

using RstTest = rastra_test::CoreTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

Bytes Header(uint32_t width, uint32_t lines) {
  return {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
          uint8_t(lines >> 24), uint8_t(lines >> 16), uint8_t(lines >> 8), uint8_t(lines)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Bytes kEndOfImage = {0x00, 0x00, 0x00, 0x01};

// Lines as groups, byte for byte: the header, each line's groups, the end.
TEST_F(RstTest, LinesAreCodedAsTheGroupTableSays) {
  struct Case {
    const char* what;
    Bytes line;
    Bytes groups;
  };
  const std::vector<Case> cases = {
      // Two white runs (255 + 45), the end mark in byte 1; flags 10 000 011.
      {"an all-white line of 300 bytes", Bytes(300, 0xFF), {0x83, 0x02, 0x2D, 0xFF}},
      // A literal, a black run, a white run fill the group: the end group follows.
      {"three items fill a group", {0x0F, 0x00, 0xFF}, {0xD6, 0x01, 0x01, 0x0F, 0x00, 0x00, 0x00, 0x02}},
      // 0x0F inverted and bit-reversed is 0x0F again; three more are a repeat of 3.
      {"a literal and its repeats", {0x0F, 0x0F, 0x0F, 0x0F}, {0x90, 0x02, 0x03, 0x0F}},
      // 0x80 (black then white) is 0x7F inverted, 0xFE bit-reversed.
      {"a literal is inverted and bit-reversed", {0x80}, {0x40, 0x00, 0x02, 0xFE}},
      {"black runs split at 255", Bytes(256, 0x00), {0x9B, 0x02, 0x01, 0xFF}},
      {"repeats split at 255",
       Bytes(258, 0x55),
       {0xF0, 0x02, 0xFF, 0x55 /* 0xAA reversed */, 0x00, 0x00, 0x00, 0x02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("golden.rst");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_RST, kPacked, {c.line}));
    EXPECT_EQ(Cat({Header(uint32_t(8 * c.line.size()), 1), c.groups, kEndOfImage}), ReadAll(path));
    const ReadResult r = ReadImage(path, CI_TYPE_RST);
    ASSERT_EQ(1u, r.lines.size());
    EXPECT_EQ(c.line, r.lines[0].bytes);
    EXPECT_EQ(-1, r.end);
  }
}

TEST_F(RstTest, ImagesReadBackPixelForPixel) {
  Noise noise(7);
  for (int bytes : {1, 2, 3, 37, 300, 1001}) {
    SCOPED_TRACE(bytes);
    std::vector<Bytes> lines;
    for (int y = 0; y < 23; ++y) {
      Bytes line(static_cast<size_t>(bytes));
      for (auto& b : line) b = noise.Next();
      // Runs of white, black and of one literal, some past 255.
      for (int x = 0; x + 3 < bytes; x += 97) {
        const int run = std::min(bytes - x, 1 + noise.Next() * 2);
        std::fill(line.begin() + x, line.begin() + x + run, std::array<uint8_t, 3>{0xFF, 0x00, 0x3C}[y % 3]);
      }
      lines.push_back(line);
    }
    const std::string path = Path("round.rst");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_RST, kPacked, lines));
    EXPECT_EQ(CI_TYPE_RST, ci_recognize(path.c_str()));  // by its name, then its header
    const ReadResult r = ReadImage(path, CI_TYPE_RST);
    EXPECT_EQ(8 * bytes, r.info.width);
    EXPECT_EQ(23, r.info.height);
    EXPECT_EQ(300, r.info.resolution);
    EXPECT_EQ(0, r.info.res_known);
    ASSERT_EQ(lines.size(), r.lines.size());
    for (size_t y = 0; y < lines.size(); ++y) EXPECT_EQ(lines[y], r.lines[y].bytes) << "line " << y;
    EXPECT_EQ(-1, r.end);
    // Seeking forward and back lands on the same lines.
    OpenedImage image(path, CI_TYPE_RST);
    Line line;
    for (int target : {17, 3, 22, 0}) {
      ASSERT_EQ(0, image.SeekRead(target, line)) << target;
      EXPECT_EQ(lines[size_t(target)], line.bytes) << target;
    }
    EXPECT_NE(0, image.Seek(24));
  }
}

// Every line is coded with the first line's length: the reader's rows have
// the stated width.
TEST_F(RstTest, LinesOfOtherLengthsKeepTheFirstLinesWidth) {
  const std::string path = Path("lengths.rst");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RST, kPacked, {{0x12, 0x34, 0x56}, {0x00}, {0x01, 0x02, 0x03, 0x04}}));
  const ReadResult r = ReadImage(path, CI_TYPE_RST);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ((Bytes{0x12, 0x34, 0x56}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{0x00, 0xFF, 0xFF}), r.lines[1].bytes);
  EXPECT_EQ((Bytes{0x01, 0x02, 0x03}), r.lines[2].bytes);
}

TEST_F(RstTest, Line65535IsRefused) {
  const Repeated r = WriteRepeated(Path("long.rst"), CI_TYPE_RST, kPacked, {0xAA}, 70000);
  EXPECT_EQ(65534, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const ReadResult back = ReadImage(Path("long.rst"), CI_TYPE_RST);
  EXPECT_EQ(65534u, back.lines.size());
  EXPECT_EQ(-1, back.end);
}

// The reader on files that break the code: each fails at its line with
// error 8 after the lines before it, and never writes past the row.
TEST_F(RstTest, BrokenCodeIsCorruptAtItsLine) {
  const Bytes good = {0x90, 0x02, 0x03, 0x0F};  // 4 bytes of 0x0F
  struct Case {
    const char* what;
    Bytes file;
    int delivered;
  };
  const std::vector<Case> cases = {
      {"a repeat before any literal", Cat({Header(32, 2), good, {0x48, 0x00, 0x02, 0x01}}), 1},
      {"a repeat of the previous line's literal", Cat({Header(32, 2), good, {0x48, 0x00, 0x02, 0x03}}), 1},
      {"a white run past the row", Cat({Header(32, 1), {0x41, 0x00, 0x02, 0x05}}), 0},
      {"a repeat past the row", Cat({Header(32, 1), {0x90, 0x02, 0x04, 0x0F}}), 0},
      {"runs that add up past the row", Cat({Header(32, 1), {0x83, 0x02, 0x02, 0x03}}), 0},
      {"a run of 0 bytes", Cat({Header(32, 1), {0x41, 0x00, 0x02, 0x00}}), 0},
      {"a last group without its end mark", Cat({Header(32, 1), {0x40, 0x00, 0x07, 0x0F}}), 0},
      {"a group of no item and no mark", Cat({Header(32, 1), {0x00, 0x00, 0x00, 0x05}}), 0},
      {"the end of the image before the header's last line", Cat({Header(32, 3), good, good, kEndOfImage}), 2},
      {"data that end inside a line", Cat({Header(32, 2), good, {0xC0, 0x01, 0x01}}), 1},
      {"no data at all", Header(32, 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("broken.rst");
    WriteAll(path, c.file);
    const DamagedRead r = ReadDamaged(path, CI_TYPE_RST);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(c.delivered, r.delivered);
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
  }
  // A row wider than the caller's buffer is refused before anything is written.
  WriteAll(Path("wide.rst"), Cat({Header(8 * 64, 1), {0x41, 0x00, 0x02, 0x40}, kEndOfImage}));
  OpenedImage image(Path("wide.rst"), CI_TYPE_RST, 63);
  ASSERT_TRUE(image.ok());
  Line line;
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), image.error());
}

TEST_F(RstTest, HeadersThatCannotDescribeAnImageAreRefused) {
  for (const Bytes& file : {Bytes{0x00, 0x00, 0x01}, Cat({Header(0, 1), kEndOfImage}),
                            Cat({Header(0x80000000u, 1), kEndOfImage}), Cat({Header(8, 0x80000000u), kEndOfImage})}) {
    WriteAll(Path("head.rst"), file);
    const o_i r = OpenRead(Path("head.rst"), CI_TYPE_RST);
    EXPECT_EQ(0, r.handle);
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.error);
  }
}

TEST_F(RstTest, DamagedCopiesOfWrittenFilesAreReported) {
  Noise noise(3);
  std::vector<Bytes> lines;
  for (int y = 0; y < 9; ++y) {
    Bytes line(41);
    for (auto& b : line) b = noise.Next();
    std::fill(line.begin() + 5, line.begin() + 20, y % 2 ? 0x00 : 0xFF);
    lines.push_back(line);
  }
  const std::string path = Path("whole.rst");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RST, kPacked, lines));
  const Bytes whole = ReadAll(path);
  std::vector<Damaged> copies = CutCopies(whole, 8);
  copies.push_back({"the line count raised past the data", WithField(whole, 4, 10, 4, true)});
  ExpectDamageReported(path, CI_TYPE_RST, copies);
}

}  // namespace
}  // namespace raster_test
