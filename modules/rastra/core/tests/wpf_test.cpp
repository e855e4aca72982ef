// The Wicks & Wilson WPF writer and reader: the header byte for byte, the
// paper code, the header rewritten in place, round trips and damaged files.
#include "damaged_file.h"
#include "raster_test_util.h"
#include "formats/cad/wpf.h"

namespace raster_test {
namespace {

using WpfTest = rastra_test::CoreTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

// Builds the twenty header lines independently of wpf_header, so that the two can be compared. The
// arguments go in unchanged: to match a written file the caller pads the size to 9 characters, the
// resolution to 4, and the width and height to 5 each. The broken headers below leave the padding
// out.
std::string HeaderText(const std::string& size, const std::string& res, const std::string& code,
                       const std::string& width, const std::string& height, const std::string& offset = "0") {
  return "W&WSOH\r\nRB1\r\n" + size + "\r\n\r\n\r\n9\r\n" + res + "\r\n*\r\n" + code + "\r\n" + width + "\r\n" +
         height + "\r\n0\r\n0\r\n\r\n\r\n1\r\n0\r\n0\r\n" + offset + "\r\nW&WEOH\r\n";
}

// The file stores each bit opposite to the line buffers, so white, 0xFF in memory, is 0x00 on
// disk. The argument is a copy; the caller's line stays as it was.
Bytes Inverted(Bytes b) {
  for (auto& x : b) x = static_cast<uint8_t>(~x);
  return b;
}

TEST_F(WpfTest, PaperCodes) {
  struct Case {
    const char* what;
    int64_t width, height, resolution;
    int code;
  };
  // In the rows that name a and b, the code is the larger of the two. The ratio is the longer side
  // times 100 over the shorter, cut to a whole number: 1700 x 100 / 1100 = 154. Sizes are in
  // thousandths of an inch, so 7200 pixels at the substituted 300 dpi are 24000. A height of 0
  // must still give a code, since a header may be made before any line is known.
  const Case cases[] = {
      {"36 x 24 inches at 200 dpi: a = 30, b = 24", 7200, 4800, 200, 30},
      {"A1, 23.4 x 33.1 inches: a = 30, b = 21", 23400, 33100, 1000, 30},
      {"8.5 x 11 inches, ratio 129: a = b = 16", 850, 1100, 100, 16},
      {"11 x 17 inches, ratio 154: a = b = 15", 1100, 1700, 100, 15},
      {"17 x 22 inches, ratio 129: a = b = 24", 1700, 2200, 100, 24},
      {"20 x 30 inches, ratio 150: a = b = 21", 2000, 3000, 100, 21},
      {"22 x 34 inches, ratio 154: a = 21, b = 30", 2200, 3400, 100, 30},
      {"no lines yet", 1008, 0, 200, 16},
      {"resolution 0 taken as 300: w 24000, h 16000", 7200, 4800, 0, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, wpf_paper_code(c.width, c.height, c.resolution)) << c.what;
}

// A row of 1001 pixels arrives as 126 bytes and is written as 126 bytes,
// inverted; the header states W = 1008, the lines and W x H / 8.
TEST_F(WpfTest, HeaderAndRowsByteForByte) {
  Noise noise(5);
  std::vector<Bytes> lines(2, Bytes(126));
  for (auto& line : lines)
    for (auto& b : line) b = noise.Next();
  const std::string path = Path("golden.wpf");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_WPF, kPacked, lines, -1, 200, 1001));
  // 1001 pixels need 126 bytes, which is already even, so the width becomes 126 x 8 = 1008 and the
  // size 1008 x 2 / 8 = 252.
  const std::string head = HeaderText("      252", " 200", "16", " 1008", "    2");
  Bytes expected(head.begin(), head.end());
  for (const Bytes& line : lines) {
    const Bytes inv = Inverted(line);
    expected.insert(expected.end(), inv.begin(), inv.end());
  }
  EXPECT_EQ(expected, ReadAll(path));
  EXPECT_EQ(head, wpf_header(1008, 2, 200));

  // An odd line gets a white byte; a resolution of 0 is written as 300.
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_WPF, kPacked, {{0x0F}}, -1, 0));
  const std::string odd = HeaderText("        2", " 300", "16", "   16", "    1");
  Bytes expectedOdd(odd.begin(), odd.end());
  // 0xF0 is the line's 0x0F inverted; 0x00 is the added white byte 0xFF inverted.
  expectedOdd.insert(expectedOdd.end(), {0xF0, 0x00});
  EXPECT_EQ(expectedOdd, ReadAll(path));
}

TEST_F(WpfTest, ImagesReadBackPixelForPixel) {
  Noise noise(9);
  // The odd lengths 1 and 37 take the padding path, the even ones do not.
  for (int bytes : {1, 2, 37, 126, 1000}) {
    SCOPED_TRACE(bytes);
    // Rounds up to an even count: 37 gives 38 bytes, read back as 304 pixels, while 126 stays 126.
    const int even = (bytes + 1) / 2 * 2;
    std::vector<Bytes> lines;
    for (int y = 0; y < 17; ++y) {
      Bytes line(static_cast<size_t>(bytes));
      for (auto& b : line) b = noise.Next();
      lines.push_back(line);
    }
    const std::string path = Path("round.wpf");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_WPF, kPacked, lines, -1, 400));
    EXPECT_EQ(CI_TYPE_WPF, ci_recognize(path.c_str()));  // by its name, then its header
    const ReadResult r = ReadImage(path, CI_TYPE_WPF);
    EXPECT_EQ(8 * even, r.info.width);
    EXPECT_EQ(17, r.info.height);
    EXPECT_EQ(400, r.info.resolution);
    EXPECT_EQ(1, r.info.res_known);
    ASSERT_EQ(lines.size(), r.lines.size());
    for (size_t y = 0; y < lines.size(); ++y) {
      Bytes want = lines[y];
      // The padding comes back as white pixels, so a line of odd length reads one byte longer than
      // it was written.
      want.resize(static_cast<size_t>(even), 0xFF);
      EXPECT_EQ(want, r.lines[y].bytes) << "line " << y;
    }
    EXPECT_EQ(-1, r.end);
    OpenedImage image(path, CI_TYPE_WPF);
    Line line;
    // The targets go from the last line backwards to the first and then forwards again, so seeking
    // is tried in both directions.
    for (int target : {16, 4, 0, 9}) {
      ASSERT_EQ(0, image.SeekRead(target, line)) << target;
      EXPECT_EQ(lines[size_t(target)][0], line.bytes[0]) << target;
    }
  }
}

// Line 19 gives the data's offset after the end line.
TEST_F(WpfTest, DataOffsetAfterTheEndLine) {
  const std::string head = HeaderText("        4", " 200", "16", "   16", "    2", "512");
  Bytes file(head.begin(), head.end());
  // Filler between the end line and the rows. If the offset were ignored, the first row would read
  // as 0xA5 0xA5, the filler inverted.
  file.insert(file.end(), 512, 0x5A);
  file.insert(file.end(), {0x00, 0xFF, 0x81, 0x18});
  WriteAll(Path("offset.wpf"), file);
  const ReadResult r = ReadImage(Path("offset.wpf"), CI_TYPE_WPF);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ((Bytes{0xFF, 0x00}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{0x7E, 0xE7}), r.lines[1].bytes);
  EXPECT_EQ(-1, r.end);
}

// The header is rewritten in place: the line that would widen the line count
// past its five characters is refused, and the file keeps a header that
// states the rows before it.
TEST_F(WpfTest, Line100000IsRefusedAndTheHeaderStaysIntact) {
  const std::string path = Path("long.wpf");
  const Repeated r = WriteRepeated(path, CI_TYPE_WPF, kPacked, {0x00, 0xFF}, 100001);
  EXPECT_EQ(99999, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes file = ReadAll(path);
  const std::string head = wpf_header(16, 99999, 300);
  // Rows of two bytes are 16 pixels wide, and 99999 of them hold 199998 bytes.
  EXPECT_EQ(HeaderText("   199998", " 300", "30", "   16", "99999"), head);
  // The exact size shows that the refused line left no bytes behind. The header must keep its
  // length when it is rewritten, because a longer one would run over the first row.
  ASSERT_EQ(head.size() + 2 * 99999, file.size());
  EXPECT_EQ(head, std::string(file.begin(), file.begin() + static_cast<long>(head.size())));
  EXPECT_EQ(0xFF, file[head.size()]);  // the first row follows the header
  const ReadResult back = ReadImage(path, CI_TYPE_WPF);
  EXPECT_EQ(99999u, back.lines.size());
  EXPECT_EQ(-1, back.end);
}

TEST_F(WpfTest, HeadersOfOtherFilesAndBrokenNumbers) {
  struct Case {
    const char* what;
    std::string text;
    int error;
  };
  // Digits only, so that the length of the line is what gets refused and not its characters.
  const std::string longLine(300, '7');
  // Damage to the marks or the line structure gives CI_E_HEADER; a number that is malformed or out
  // of range gives CI_E_CORRUPT. The width 4294967312 is 2^32 + 16: cut to 32 bits it would pass
  // as a valid 16, so it has to be checked before it is narrowed.
  const std::vector<Case> cases = {
      {"line 1 not the start mark", "W&WSOX" + HeaderText("0", "200", "16", "16", "1").substr(6), ci_err(CI_E_HEADER)},
      {"line 8 not a star", [] {
         std::string t = HeaderText("0", "200", "16", "16", "1");
         // The search includes the line ends on both sides, so it matches only a line that is a
         // lone star; the 2 steps over the leading CR LF.
         t.replace(t.find("\r\n*\r\n") + 2, 1, "+");
         return t;
       }(),
       ci_err(CI_E_HEADER)},
      {"a line of 300 characters", HeaderText("0", longLine, "16", "16", "1"), ci_err(CI_E_HEADER)},
      {"no end line", [] {
         const std::string t = HeaderText("0", "200", "16", "16", "1");
         return t.substr(0, t.find("W&WEOH"));
       }(),
       ci_err(CI_E_HEADER)},
      {"a width of 0", HeaderText("0", "200", "16", "0", "1"), ci_err(CI_E_CORRUPT)},
      {"a width that is not a number", HeaderText("0", "200", "16", "1x6", "1"), ci_err(CI_E_CORRUPT)},
      {"a width past 31 bits", HeaderText("0", "200", "16", "4294967312", "1"), ci_err(CI_E_CORRUPT)},
      {"a negative height", HeaderText("0", "200", "16", "16", "-1"), ci_err(CI_E_CORRUPT)},
      {"a negative offset", HeaderText("0", "200", "16", "16", "1", "-8"), ci_err(CI_E_CORRUPT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file(c.text.begin(), c.text.end());
    // More data than the single two-byte row needs, so that missing data cannot be the reason for
    // the refusal.
    file.insert(file.end(), 64, 0);
    WriteAll(Path("head.wpf"), file);
    const o_i r = OpenRead(Path("head.wpf"), CI_TYPE_WPF);
    EXPECT_EQ(0, r.handle);
    EXPECT_EQ(c.error, r.error);
    // Closes a file that opened against expectation, so that it does not stay open into the next
    // case.
    if (r.handle != 0) ci_close(r.handle);
  }
  // A resolution of 0 is read as 300, not known.
  const std::string zero = HeaderText("2", "   0", "16", "16", "1");
  Bytes file(zero.begin(), zero.end());
  file.insert(file.end(), {0x00, 0x00});
  WriteAll(Path("zero.wpf"), file);
  const ReadResult r = ReadImage(Path("zero.wpf"), CI_TYPE_WPF);
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(0, r.info.res_known);
  EXPECT_EQ(1u, r.lines.size());
}

TEST_F(WpfTest, DamagedCopiesOfWrittenFilesAreReported) {
  Noise noise(11);
  std::vector<Bytes> lines;
  for (int y = 0; y < 9; ++y) {
    Bytes line(20);
    for (auto& b : line) b = noise.Next();
    lines.push_back(line);
  }
  const std::string path = Path("whole.wpf");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_WPF, kPacked, lines));
  const Bytes whole = ReadAll(path);
  // Rows of 20 bytes are 160 pixels wide. A header made from the same numbers has the length of
  // the one in the file, which gives the place where the data begins.
  const size_t header = wpf_header(160, 9, 300).size();
  std::vector<Damaged> copies = CutCopies(whole, header);
  // The line count (line 11) raised to 10.
  std::string text(whole.begin(), whole.end());
  text.replace(text.find("    9\r\n"), 5, "   10");
  copies.push_back({"the line count raised past the data", Bytes(text.begin(), text.end())});
  ExpectDamageReported(path, CI_TYPE_WPF, copies);
  // A row wider than the caller's buffer is refused.
  OpenedImage image(path, CI_TYPE_WPF, 19);
  // Opening succeeds even though the buffer of 19 bytes is one short of a row; the refusal comes
  // with the first read.
  ASSERT_TRUE(image.ok());
  Line line;
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), image.error());
}

}  // namespace
}  // namespace raster_test
