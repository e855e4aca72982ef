// The EPS writer and reader: the header byte for byte, the header rewritten
// in place, printing to a queue, round trips, damaged files, and Ghostscript
// rendering our files.
#include <unistd.h>

#include <filesystem>

#include "damaged_file.h"
#include "formats/desktop/eps.h"
#include "pf/spooler.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
const ci_pixdesc kGrey = Desc(CI_KIND_GREY);
const ci_pixdesc kRgb = Desc(CI_KIND_COLOUR, CI_FORM_RGB);

class EpsTest : public rastra_test::CoreTest {
 protected:
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    CoreTest::TearDown();
  }
  // What writing `lines` copies of `line`, announcing `announced` lines, gave.
  Repeated WriteCounted(const std::string& path, const ci_pixdesc& desc, Bytes line, int announced, int most,
                        int sink = CI_SINK_FILE) {
    Repeated r;
    if (!OpenWrite(path, CI_TYPE_EPS, announced, sink)) return r;
    const int length = static_cast<int>(line.size());
    ci_line l = LineOf(desc, line.data(), length);
    while (r.taken < most && ci_write(&l) == 1) ++r.taken;
    if (r.taken < most) r.refused = l.error;
    r.closed = ci_close(CI_HANDLE_WRITE);
    return r;
  }
};

// The 14 header lines as the writer states them, from the numbers' texts.
std::string HeaderText(const std::string& w72, const std::string& h72, const std::string& b, const std::string& w,
                       const std::string& h, const std::string& bits, const std::string& negH,
                       const std::string& last) {
  return "%!PS-Adobe-2.0 EPSF-1.2\r\n%%BoundingBox: 0 0 " + w72 + " " + h72 +
         "\r\n%%Creator: Velmora Imaging\r\n%%EndComments\r\ngsave\r\n/picstr " + b + " string def\r\n0 " + h72 +
         " moveto\r\n" + w72 + " " + h72 + " scale\r\n0 -1 rmoveto\r\ncurrentpoint translate\r\n" + w + " " + h +
         " " + bits + "\r\n[" + w + "     0     0 " + negH + "     0 " + h +
         " ]\r\n{ currentfile picstr readhexstring pop }\r\n" + last;
}

std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t x : b) {
    s += digits[x >> 4];
    s += digits[x & 15];
  }
  return s + "\r\n";
}

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A number as the header states it: right-aligned in five characters.
std::string Field5(int value) {
  std::string text = std::to_string(value);
  return std::string(text.size() < 5 ? 5 - text.size() : 0, ' ') + text;
}

TEST_F(EpsTest, HeaderOfA2400By3000BilevelImage) {
  const std::string path = Path("golden.eps");
  const Repeated r = WriteCounted(path, kPacked, Bytes(300, 0xF0), 3000, 3000);
  ASSERT_EQ(3000, r.taken);
  ASSERT_EQ(0, r.closed);
  const std::string head =
      HeaderText("  576", "  720", "  300", " 2400", " 3000", "    1", "-3000", "image\r\n");
  EXPECT_EQ(head, eps_header(2400, 3000, 1, 1, 300, 300));
  std::string want = head;
  for (int y = 0; y < 3000; ++y) want += Hex(Bytes(300, 0xF0));
  want += "grestore\r\nshowpage\r\n";
  EXPECT_EQ(want, Str(ReadAll(path)));
}

TEST_F(EpsTest, HeadersOfEachKindAndResolutionZero) {
  // An RGB line of 100 pixels is a text line of 600 digits.
  const std::string path = Path("kinds.eps");
  Bytes rgb(300);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i);
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_EPS, kRgb, {rgb, rgb}, -1, 150));
  EXPECT_EQ(HeaderText("   48", "    0", "  300", "  100", "    2", "    8", "   -2", "false 3 colorimage\r\n") +
                Hex(rgb) + Hex(rgb) + "grestore\r\nshowpage\r\n",
            Str(ReadAll(path)));
  EXPECT_EQ(602u, Hex(rgb).size());
  // Grey at resolution 0: taken as 300.
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_EPS, kGrey, {Bytes(600, 7)}, -1, 0));
  EXPECT_EQ(HeaderText("  144", "    0", "  600", "  600", "    1", "    8", "   -1", "false 1 colorimage\r\n") +
                Hex(Bytes(600, 7)) + "grestore\r\nshowpage\r\n",
            Str(ReadAll(path)));
}

// The header is rewritten in place; each number keeps the width it was first
// written in. The line that would need a wider one is refused with error 7,
// and the file keeps an intact header that states the lines before it.
TEST_F(EpsTest, LinesThatWouldWidenTheHeaderAreRefused) {
  struct Case {
    const char* what;
    int announced;
    int taken;  // lines written before the refused one
    std::string h72, h, negH;
  };
  const std::vector<Case> cases = {
      {"20000 announced: the line count's five characters end at 99999", 20000, 99999, "23999", "99999",
       "-99999"},
      {"none announced: the matrix's -H holds five characters, -9999", 0, 9999, " 2399", " 9999", "-9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("long.eps");
    const Repeated r = WriteCounted(path, kPacked, {0x5A}, c.announced, 100000);
    EXPECT_EQ(c.taken, r.taken);
    EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
    EXPECT_EQ(0, r.closed);
    const std::string file = Str(ReadAll(path));
    const std::string head = HeaderText("    1", c.h72, "    1", "    8", c.h, "    1", c.negH, "image\r\n");
    ASSERT_EQ(head.size() + 4u * static_cast<size_t>(c.taken) + 20u, file.size());
    EXPECT_EQ(head, file.substr(0, head.size()));
    EXPECT_EQ("5A\r\n", file.substr(head.size(), 4));
    const ReadResult back = ReadImage(path, CI_TYPE_EPS);
    EXPECT_EQ(size_t(c.taken), back.lines.size());
    EXPECT_EQ(-1, back.end);
  }
}

class EpsPrinterTest : public EpsTest {
 protected:
  void SetUp() override {
    EpsTest::SetUp();
    spool_ = Path("spool");
    std::filesystem::create_directories(spool_);
    setenv("PF_SPOOL_RECORD", spool_.c_str(), 1);
  }
  std::string OnlyJob() {
    const std::vector<std::string> jobs = PfSpoolListJobs(spool_);
    EXPECT_EQ(1u, jobs.size());
    PfSpoolJob job;
    if (jobs.empty() || !PfSpoolReadJob(jobs.back(), job)) return "";
    return std::string(job.data.begin(), job.data.end());
  }
  std::string spool_;
};

// On a printer nothing is rewritten: the header states the announced height,
// missing lines are printed white and lines past it are dropped.
TEST_F(EpsPrinterTest, TheAnnouncedHeightIsPrinted) {
  struct Case {
    const char* what;
    int announced, given;
    int data, white;
  };
  const Case cases[] = {
      {"900 of 1000 lines: 100 white lines", 1000, 900, 900, 100},
      {"7 of 5 lines: two dropped", 5, 7, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    const Repeated r = WriteCounted("Printer", kPacked, Bytes(8, 0x81), c.announced, c.given, CI_SINK_QUEUE);
    EXPECT_EQ(c.given, r.taken);
    EXPECT_EQ(0, r.closed);
    const std::string n = std::to_string(c.announced);
    const std::string h = std::string(5 - n.size(), ' ') + n;
    const std::string h72 = std::to_string(c.announced * 72 / 300);
    std::string want = HeaderText("   15", std::string(5 - h72.size(), ' ') + h72, "    8", "   64", h, "    1",
                                  std::string(5 - n.size() - 1, ' ') + "-" + n, "image\r\n");
    for (int y = 0; y < c.data; ++y) want += "8181818181818181\r\n";
    for (int y = 0; y < c.white; ++y) want += "FFFFFFFFFFFFFFFF\r\n";
    want += "grestore\r\nshowpage\r\n";
    EXPECT_EQ(want, OnlyJob());
  }
}

TEST_F(EpsTest, ImagesReadBackPixelForPixel) {
  Noise noise(21);
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) palette.palette[i][c] = noise.Next();
  struct Case {
    const char* what;
    ci_pixdesc desc;
    int bytes;     // a line as given
    int width;     // the open request's width
    int rowBytes;  // a row as read back
    int readWidth;
  };
  const std::vector<Case> cases = {
      {"bilevel, 109 pixels in 14 bytes", kPacked, 14, 109, 14, 109},
      {"bilevel, 101 pixels in 13 bytes", kPacked, 13, 101, 13, 101},
      {"bilevel, 13 bytes and no width asked", kPacked, 13, 0, 13, 104},
      {"grey, 37 pixels", kGrey, 37, 0, 37, 37},
      {"RGB, 13 pixels", kRgb, 39, 0, 39, 13},
      {"BGR, 13 pixels", Desc(CI_KIND_COLOUR, CI_FORM_BGR), 39, 0, 39, 13},
      {"256 colours, 21 pixels, expanded", palette, 21, 0, 63, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Bytes> lines;
    for (int y = 0; y < 11; ++y) {
      Bytes line(static_cast<size_t>(c.bytes));
      for (auto& b : line) b = noise.Next();
      lines.push_back(line);
    }
    const std::string path = Path("round.eps");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_EPS, c.desc, lines, -1, 300, c.width));
    EXPECT_EQ(CI_TYPE_EPS, ci_recognize(path.c_str()));  // by its name, then its header
    const ReadResult r = ReadImage(path, CI_TYPE_EPS);
    EXPECT_EQ(c.readWidth, r.info.width);
    EXPECT_EQ(11, r.info.height);
    ASSERT_EQ(lines.size(), r.lines.size());
    for (size_t y = 0; y < lines.size(); ++y) {
      Bytes want;
      if (c.desc.palkind == CI_PAL_256) {
        for (uint8_t i : lines[y]) want.insert(want.end(), c.desc.palette[i], c.desc.palette[i] + 3);
      } else if (c.desc.form == CI_FORM_BGR) {
        for (size_t x = 0; x < lines[y].size(); x += 3)
          want.insert(want.end(), {lines[y][x + 2], lines[y][x + 1], lines[y][x]});
      } else {
        want = lines[y];
        want.resize(static_cast<size_t>(c.rowBytes), 0xFF);
        if (c.desc.kind == CI_KIND_BILEVEL && c.readWidth % 8)
          want.back() |= static_cast<uint8_t>(0xFF >> (c.readWidth % 8));
      }
      EXPECT_EQ(want, r.lines[y].bytes) << "line " << y;
    }
    EXPECT_EQ(-1, r.end);
    OpenedImage image(path, CI_TYPE_EPS);
    Line line;
    ASSERT_EQ(0, image.SeekRead(7, line));
    EXPECT_EQ(r.lines[7].bytes, line.bytes);
    ASSERT_EQ(0, image.SeekRead(2, line));
    EXPECT_EQ(r.lines[2].bytes, line.bytes);
  }
}

TEST_F(EpsTest, FilesOfAnotherLayoutAndBrokenDataLines) {
  const std::string path = Path("whole.eps");
  std::vector<Bytes> lines(6, Bytes{0x12, 0x34, 0xAB, 0xCD});
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_EPS, kGrey, lines));
  const std::string whole = Str(ReadAll(path));
  const size_t head = eps_header(4, 6, 8, 1, 4, 300).size();
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = whole;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* what;
    std::string text;
    int openError;  // 0: opens
    int delivered;  // lines before the failing one
  };
  const std::vector<Case> cases = {
      {"another comment order", with("%%BoundingBox: 0 0     0     1\r\n%%Creator: Velmora Imaging\r\n",
                                     "%%Creator: Velmora Imaging\r\n%%BoundingBox: 0 0     0     1\r\n"),
       ci_err(CI_E_HEADER), 0},
      {"4 bits per sample", with("    4     6     8\r\n", "    4     6     4\r\n"), ci_err(CI_E_HEADER), 0},
      {"a string that is not the row", with("/picstr     4", "/picstr     5"), ci_err(CI_E_CORRUPT), 0},
      {"a width of 0", with("    4     6     8\r\n", "    0     6     8\r\n"), ci_err(CI_E_CORRUPT), 0},
      {"a header line of 300 characters", with("gsave\r\n", std::string(300, ' ') + "gsave\r\n"),
       ci_err(CI_E_HEADER), 0},
      {"a digit that is not hexadecimal", with("1234ABCD\r\n1234", "1234ABCD\r\n12G4"), 0, 1},
      {"a digit too many", with("1234ABCD\r\n1234ABCD\r\n", "1234ABCD\r\n1234ABCD0\r\n"), 0, 1},
      {"a digit too few", with("1234ABCD\r\n1234ABCD\r\n", "1234ABCD\r\n1234ABC\r\n"), 0, 1},
      {"the trailer before the last line", with("1234ABCD\r\ngrestore", "grestore"), 0, 5},
      {"the height raised past the data", with("    4     6     8\r\n", "    4     7     8\r\n"), 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("broken.eps"), Bytes(c.text.begin(), c.text.end()));
    const DamagedRead r = ReadDamaged(Path("broken.eps"), CI_TYPE_EPS);
    if (c.openError != 0) {
      EXPECT_FALSE(r.opened);
      EXPECT_EQ(c.openError, r.openError);
      continue;
    }
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(c.delivered, r.delivered);
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
  }
  ExpectDamageReported(path, CI_TYPE_EPS, CutCopies(Bytes(whole.begin(), whole.end()), head));
  // Lower-case digits are read as well.
  const std::string lower = with("1234ABCD\r\n", "1234abcd\r\n");
  WriteAll(Path("lower.eps"), Bytes(lower.begin(), lower.end()));
  const ReadResult r = ReadImage(Path("lower.eps"), CI_TYPE_EPS);
  ASSERT_EQ(6u, r.lines.size());
  EXPECT_EQ(lines[0], r.lines[0].bytes);
  // A row wider than the caller's buffer is refused.
  OpenedImage image(path, CI_TYPE_EPS, 3);
  ASSERT_TRUE(image.ok());
  Line line;
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), image.error());
}

// Ghostscript renders our files, cropped to their bounding box at their
// resolution, pixel for pixel equal to the lines we wrote. Its pgmraw device
// (Ghostscript 10) rounds some grey levels down by one (1 to 0, 3 to 2, 33
// to 32, ...) whatever it renders, so a grey image is compared exactly on
// ppmraw's three equal components and within that one level on pgmraw.
TEST_F(EpsTest, GhostscriptRendersTheImage) {
  SUITE_NEED_PEER("/usr/bin/gs");
  Noise noise(33);
  struct Case {
    const char* device;
    ci_pixdesc desc;
    int bytes;
    char pnm;
    int tolerance;  // grey levels
  };
  // 400 x 100 pixels at 300 dpi: 96 x 24 points.
  const Case cases[] = {{"pbmraw", kPacked, 50, '4', 0},
                        {"pgmraw", kGrey, 400, '5', 1},
                        {"ppmraw", kGrey, 400, '6', 0},
                        {"ppmraw", kRgb, 1200, '6', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.desc.kind == CI_KIND_GREY ? " of grey" : ""));
    std::vector<Bytes> lines;
    for (int y = 0; y < 100; ++y) {
      Bytes line(static_cast<size_t>(c.bytes));
      for (auto& b : line) b = noise.Next();
      // Some flat stretches, as drawings have.
      std::fill(line.begin() + c.bytes / 4, line.begin() + c.bytes / 2, y % 2 ? 0x00 : 0xFF);
      lines.push_back(line);
    }
    const std::string eps = Path("peer.eps");
    ASSERT_EQ(0, WriteImage(eps, CI_TYPE_EPS, c.desc, lines, -1, 300, c.desc.kind == CI_KIND_BILEVEL ? 400 : 0));
    const std::string out = Path("peer.pnm");
    const std::string err = Path("peer.err");
    ASSERT_EQ(0, RunPeer({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                          std::string("-sDEVICE=") + c.device, "-r300", "-sOutputFile=" + out, eps},
                         "", "", err))
        << TextOf(err);
    Pnm pnm;
    ASSERT_TRUE(ParsePnm(ReadAll(out), pnm));
    EXPECT_EQ(c.pnm, pnm.kind);
    ASSERT_EQ(400, pnm.width);
    ASSERT_EQ(100, pnm.height);
    Bytes want;
    for (const Bytes& line : lines) {
      for (uint8_t b : line) {
        if (c.desc.kind == CI_KIND_BILEVEL) want.push_back(static_cast<uint8_t>(~b));  // PBM has 1 for black
        else if (c.pnm == '6' && c.desc.kind == CI_KIND_GREY) want.insert(want.end(), {b, b, b});
        else want.push_back(b);
      }
    }
    ASSERT_EQ(want.size(), pnm.data.size());
    size_t differ = 0;
    for (size_t i = 0; i < want.size(); ++i)
      if (std::abs(int(want[i]) - int(pnm.data[i])) > c.tolerance) ++differ;
    EXPECT_EQ(0u, differ) << "samples of the rendered image that differ from the written lines";
  }
}

// A bilevel image of any width is rendered as wide as it was handed, each
// row from its own line: the header states the image's width and each data
// line carries the bytes of one row, no more. At 72 dpi the bounding box is
// the image, so Ghostscript renders it pixel for pixel at -r72.
TEST_F(EpsTest, GhostscriptRendersBilevelImagesOfEveryWidthAsWideAsTheyAre) {
  SUITE_NEED_PEER("/usr/bin/gs");
  Noise noise(7);
  for (int width : {1, 7, 8, 9, 13, 17, 101, 1890}) {
    SCOPED_TRACE(width);
    const int bytes = (width + 7) / 8;
    std::vector<Bytes> lines;
    for (int y = 0; y < 9; ++y) {
      Bytes line(static_cast<size_t>(bytes));
      for (auto& b : line) b = noise.Next();
      lines.push_back(line);
    }
    const std::string eps = Path("width.eps");
    ASSERT_EQ(0, WriteImage(eps, CI_TYPE_EPS, kPacked, lines, -1, 72, width));
    const std::string text = TextOf(eps);
    const std::string w = Field5(width);
    EXPECT_NE(text.find("\r\n" + w + "     9     1\r\n[" + w + " "), std::string::npos) << "W in lines 11 and 12";
    EXPECT_NE(text.find("/picstr " + Field5(bytes) + " string def"), std::string::npos);
    const std::string out = Path("width.pbm");
    const std::string err = Path("width.err");
    ASSERT_EQ(0, RunPeer({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pbmraw",
                          "-r72", "-sOutputFile=" + out, eps},
                         "", "", err))
        << TextOf(err);
    Pnm pnm;
    ASSERT_TRUE(ParsePnm(ReadAll(out), pnm));
    ASSERT_EQ(width, pnm.width);
    ASSERT_EQ(9, pnm.height);
    size_t differ = 0;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool white = lines[y][x / 8] & (0x80 >> (x % 8));
        const bool black = pnm.data[static_cast<size_t>(y * bytes + x / 8)] & (0x80 >> (x % 8));
        if (white == black) ++differ;
      }
    }
    EXPECT_EQ(0u, differ) << "pixels rendered otherwise than written";
  }
}

}  // namespace
}  // namespace raster_test
