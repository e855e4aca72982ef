// The emulated scanner's glass: where the page lies across it, and the
// window's full lines in every format, white wherever the page is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aspi_test_helpers.h"
#include "bytes.h"
#include "pf/aspi_simbus.h"

using namespace pf::aspi;

namespace {

using aspi_test::Cdb;
using aspi_test::Inquiry;
using aspi_test::Read;
using aspi_test::Scan;
using aspi_test::SetWindow;
using aspi_test::Window;

// A page of 4 x 2 pixels, grey 200 but for the marked column 1, black.
constexpr int kPageWidth = 4, kPageHeight = 2, kMarkedColumn = 1;
constexpr BYTE kPageGrey = 200, kGlassWhite = 255;

std::vector<BYTE> MarkedPage() {
  const std::string pgm = "P2\n4 2\n255\n200 0 200 200\n200 0 200 200\n";
  return {pgm.begin(), pgm.end()};
}

enum class Mode { Packed, RunLength, Grey, Rgb };

std::vector<BYTE> WindowOf(Mode mode, DWORD resolution, DWORD x, DWORD y, DWORD width, DWORD length) {
  switch (mode) {
    case Mode::Packed: return Window(0, 1, 0, resolution, x, y, width, length);
    case Mode::RunLength: return Window(0, 1, 0x80, resolution, x, y, width, length);
    case Mode::Grey: return Window(2, 8, 0, resolution, x, y, width, length);
    case Mode::Rgb: break;
  }
  return Window(5, 24, 0, resolution, x, y, width, length);
}

const char* NameOf(Mode mode) {
  switch (mode) {
    case Mode::Packed: return "packed";
    case Mode::RunLength: return "run-length";
    case Mode::Grey: return "grey";
    case Mode::Rgb: break;
  }
  return "RGB";
}

// Every line the scan delivers, each as one grey value a pixel (bilevel:
// 0 black, 255 white; RGB: its red, the three samples checked equal), and
// the line's byte count.
struct ScannedLine {
  std::vector<BYTE> pixels;
  std::size_t bytes = 0;
};

std::vector<ScannedLine> SplitLines(Mode mode, const std::vector<BYTE>& data, int width) {
  std::vector<ScannedLine> lines;
  std::size_t at = 0;
  while (at < data.size()) {
    ScannedLine line;
    const std::size_t start = at;
    if (mode == Mode::RunLength) {
      for (; at < data.size() && data[at] != 0; ++at)
        line.pixels.insert(line.pixels.end(), data[at] & 0x7F, (data[at] & 0x80) ? 255 : 0);
      ++at;  // the end byte
    } else if (mode == Mode::Packed) {
      for (int x = 0; x < width; ++x) line.pixels.push_back((data[at + x / 8] & (0x80 >> (x % 8))) ? 0 : 255);
      at += static_cast<std::size_t>(width + 7) / 8;
    } else if (mode == Mode::Grey) {
      line.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                         data.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(width)));
      at += static_cast<std::size_t>(width);
    } else {
      for (int x = 0; x < width; ++x, at += 3) {
        EXPECT_TRUE(data[at] == data[at + 1] && data[at] == data[at + 2]) << "RGB pixel " << x;
        line.pixels.push_back(data[at]);
      }
    }
    line.bytes = at - start;
    lines.push_back(std::move(line));
  }
  return lines;
}

// The line expected where the page's column 0 falls on window pixel
// `pageAt` and the window's line `line` is page line `pageLine`.
std::vector<BYTE> ExpectedLine(Mode mode, int width, int pageAt, int pageLine) {
  const bool bilevel = mode == Mode::Packed || mode == Mode::RunLength;
  std::vector<BYTE> pixels(static_cast<std::size_t>(width), kGlassWhite);
  for (int column = 0; column < kPageWidth && pageLine < kPageHeight; ++column) {
    const int x = pageAt + column;
    if (x < 0 || x >= width) continue;
    const BYTE grey = column == kMarkedColumn ? 0 : kPageGrey;
    pixels[static_cast<std::size_t>(x)] = bilevel && grey >= 128 ? kGlassWhite : grey;
  }
  return pixels;
}

struct GlassCase {
  const char* what;
  ScannerPreset preset;
  PaperPosition paper;
  DWORD resolution;
  DWORD x, y, width, length;  // 1/1200 inch
  int pixels, lines;          // what the window must deliver
  int pageAt;                 // the window pixel of the page's column 0
  int firstPageLine;          // the page line of the window's first line
};

// The glass of the generation-3 and -4 sheet scanners is 43200/1200 inch
// wide, generation 5's 48000, the card scanner's 3000; a centred page of 4
// pixels starts at (glass pixels - 4) / 2.
const GlassCase kGlassCases[] = {
    {"side, the page's size", ScannerPreset::Gen4Colour, PaperPosition::Side, 1200, 0, 0, 4, 2, 4, 2, 0, 0},
    {"side, wider and longer than the page", ScannerPreset::Gen4Colour, PaperPosition::Side, 1200, 0, 0, 11, 4, 11, 4,
     0, 0},
    {"side, 600 dpi, length 0 to the page's end", ScannerPreset::Gen4Colour, PaperPosition::Side, 600, 0, 0, 20, 0, 10,
     2, 0, 0},
    {"side, window from the page's column 2", ScannerPreset::Gen4Colour, PaperPosition::Side, 1200, 2, 0, 9, 2, 9, 2,
     -2, 0},
    {"side, window from the page's line 1", ScannerPreset::Gen4Colour, PaperPosition::Side, 1200, 0, 1, 9, 3, 9, 3, 0,
     1},
    {"side, window wholly right of the page", ScannerPreset::Gen4Colour, PaperPosition::Side, 1200, 100, 0, 9, 2, 9, 2,
     -100, 0},
    {"side, generation 3", ScannerPreset::Gen3, PaperPosition::Side, 300, 0, 0, 36, 2 * 4, 9, 2, 0, 0},
    {"centre, 1200 dpi", ScannerPreset::Gen4Colour, PaperPosition::Centre, 1200, 21596, 0, 9, 2, 9, 2, 2, 0},
    {"centre, 600 dpi", ScannerPreset::Gen4Colour, PaperPosition::Centre, 600, 2 * 10796, 0, 18, 4, 9, 2, 2, 0},
    {"centre, window at the glass's left edge", ScannerPreset::Gen4Colour, PaperPosition::Centre, 1200, 0, 0, 9, 2, 9,
     2, -21598, 0},
    {"free choice lays the page centred", ScannerPreset::Gen5, PaperPosition::Free, 300, 4 * 5996, 0, 36, 8, 9, 2, 2,
     0},
    {"centre, generation 3", ScannerPreset::Gen3, PaperPosition::Centre, 1200, 21596, 0, 9, 2, 9, 2, 2, 0},
    {"the card scanner lays the card centred", ScannerPreset::ApertureCard, PaperPosition::Side, 400, 3 * 496, 0, 27, 6,
     9, 2, 2, 0},
};

TEST(ScannerGlassTest, EveryLineIsTheWindowsWidthWithThePageWhereItLies) {
  for (const GlassCase& c : kGlassCases) {
    for (Mode mode : {Mode::Packed, Mode::RunLength, Mode::Grey, Mode::Rgb}) {
      const std::string what = std::string(c.what) + ", " + NameOf(mode);
      EmulatedScanner scanner(c.preset);
      scanner.SetPaperPosition(c.paper);
      std::string error;
      ASSERT_TRUE(scanner.SetImage(MarkedPage(), error)) << error;
      ASSERT_EQ(scanner.Execute(SetWindow(WindowOf(mode, c.resolution, c.x, c.y, c.width, c.length))).sense, 0) << what;
      ASSERT_EQ(scanner.Execute(Scan()).sense, 0) << what;
      const Answer a = scanner.Execute(Read(0, 0, 1 << 20));
      EXPECT_EQ(a.sense, 0x3B09) << what;

      const std::vector<ScannedLine> lines = SplitLines(mode, a.data, c.pixels);
      ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << what;
      const std::size_t fixedBytes = mode == Mode::Packed ? static_cast<std::size_t>(c.pixels + 7) / 8
                                     : mode == Mode::Grey ? static_cast<std::size_t>(c.pixels)
                                                          : 3 * static_cast<std::size_t>(c.pixels);
      for (int i = 0; i < c.lines; ++i) {
        const ScannedLine& line = lines[static_cast<std::size_t>(i)];
        if (mode != Mode::RunLength) {
          EXPECT_EQ(line.bytes, fixedBytes) << what << ", line " << i;
        }
        EXPECT_EQ(line.pixels, ExpectedLine(mode, c.pixels, c.pageAt, c.firstPageLine + i)) << what << ", line " << i;
      }
    }
  }
}

// The glass under the reverse bit is the reversed white, as a white page
// pixel is; the bits past a packed line's last pixel stay 0.
TEST(ScannerGlassTest, ReversedLinesReverseTheGlassToo) {
  struct Case {
    BYTE composition, bits, compression;
    std::vector<BYTE> line;
  } cases[] = {
      // 10 pixels: the page's 200 0 200 200 at 0 to 3, glass after.
      {0, 1, 0, {0xBF, 0xC0}},                 // black where white, the marked column white
      {0, 1, 0x80, {0x01, 0x81, 0x08, 0x00}},  // one black run, one white, eight black
      {2, 8, 0, {55, 255, 55, 55, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EmulatedScanner scanner;
    std::string error;
    ASSERT_TRUE(scanner.SetImage(MarkedPage(), error)) << error;
    std::vector<BYTE> window = Window(c.composition, c.bits, c.compression, 1200, 0, 0, 10, 1);
    window[37] = 0x80;
    ASSERT_EQ(scanner.Execute(SetWindow(window)).sense, 0);
    ASSERT_EQ(scanner.Execute(Scan()).sense, 0);
    EXPECT_EQ(scanner.Execute(Read(0, 0, 100)).data, c.line) << int{c.composition} << "/" << int{c.compression};
  }
}

// White runs of the glass and of the page beside it are one run, cut at
// 127 pixels.
TEST(ScannerGlassTest, RunLengthRunsGoOnAcrossThePagesEdge) {
  EmulatedScanner scanner;
  const std::string pbm = "P1\n3 1\n0 0 1\n";
  std::string error;
  ASSERT_TRUE(scanner.SetImage(std::vector<BYTE>(pbm.begin(), pbm.end()), error)) << error;
  scanner.Execute(SetWindow(Window(0, 1, 0x80, 1200, 0, 0, 300, 1)));
  scanner.Execute(Scan());
  EXPECT_EQ(scanner.Execute(Read(0, 0, 100)).data,
            (std::vector<BYTE>{0x80 | 2, 0x01, 0x80 | 127, 0x80 | 127, 0x80 | 43, 0x00}));
}

// Indexed lines give the glass the colour map's index of white.
TEST(ScannerGlassTest, IndexedGlassIsTheIndexOfWhite) {
  EmulatedScanner scanner;
  std::string error;
  ASSERT_TRUE(scanner.SetImage(MarkedPage(), error)) << error;
  std::vector<BYTE> map(32768, 1);
  map[0x7FFF] = 9;  // white
  map[0] = 4;       // black
  scanner.Execute(Cdb({0x2A, 0, 1, 0, 0, 16, 0, 0x80, 0x00, 0}, map));
  std::vector<BYTE> window = Window(5, 8, 0, 1200, 0, 0, 6, 1);
  window[60] = 3;
  ASSERT_EQ(scanner.Execute(SetWindow(window)).sense, 0);
  ASSERT_EQ(scanner.Execute(Scan()).sense, 0);
  EXPECT_EQ(scanner.Execute(Read(0, 0, 6)).data, (std::vector<BYTE>{1, 4, 1, 1, 9, 9}));
}

// A sheet feeder: a window whose top lies at or below the page's end finds
// the sheet gone and ends at once; one line above it gets its full length.
TEST(ScannerGlassTest, WindowBelowThePagesEndGetsNoLine) {
  EmulatedScanner scanner;
  std::string error;
  ASSERT_TRUE(scanner.SetImage(MarkedPage(), error)) << error;
  scanner.Execute(SetWindow(Window(2, 8, 0, 1200, 0, kPageHeight, 4, 3)));
  ASSERT_EQ(scanner.Execute(Scan()).sense, 0);
  const Answer none = scanner.Execute(Read(0, 0, 100));
  EXPECT_TRUE(none.data.empty());
  EXPECT_EQ(none.sense, 0x3B09);

  scanner.Execute(SetWindow(Window(2, 8, 0, 1200, 0, kPageHeight - 1, 4, 3)));
  ASSERT_EQ(scanner.Execute(Scan()).sense, 0);
  EXPECT_EQ(scanner.Execute(Read(0, 0, 100)).data,
            (std::vector<BYTE>{200, 0, 200, 200, 255, 255, 255, 255, 255, 255, 255, 255}));
}

// A window of more than 2^20 pixels across or lines down is refused, as a
// page of that size is.
TEST(ScannerGlassTest, WindowsBeyondTheLargestPageAreRefused) {
  EmulatedScanner scanner;
  std::string error;
  ASSERT_TRUE(scanner.SetImage(MarkedPage(), error)) << error;
  EXPECT_EQ(scanner.Execute(SetWindow(Window(2, 8, 0, 1200, 0, 0, (1 << 20) + 1, 1))).sense, 0x2600);
  EXPECT_EQ(scanner.Execute(SetWindow(Window(2, 8, 0, 1200, 0, 0, 4, (1 << 20) + 1))).sense, 0x2600);
  EXPECT_EQ(scanner.Execute(SetWindow(Window(2, 8, 0, 1200, 0, 0, 1 << 20, 1 << 20))).sense, 0);
}

// The paper position is the attribute the scanner reports: vendor page C1
// byte 11 from generation 4 on, byte 51 of the long standard answer before;
// each preset loads at the side unless told.
TEST(ScannerGlassTest, PaperPositionIsReportedInTheInquiryAnswers) {
  struct Case {
    ScannerPreset preset;
    bool vendorPage;
  } cases[] = {{ScannerPreset::Gen4Bw, true},
               {ScannerPreset::Gen5, true},
               {ScannerPreset::Gen3, false},
               {ScannerPreset::ApertureCard, false}};
  for (const Case& c : cases) {
    EmulatedScanner scanner(c.preset);
    auto reported = [&] {
      const std::vector<BYTE> answer =
          c.vendorPage ? scanner.Execute(Inquiry(1, 0xC1, 255)).data : scanner.Execute(Inquiry(0, 0, 255)).data;
      return int{At(answer, c.vendorPage ? 11 : 51)};
    };
    EXPECT_EQ(reported(), 0);
    for (PaperPosition paper : {PaperPosition::Centre, PaperPosition::Free, PaperPosition::Side}) {
      scanner.SetPaperPosition(paper);
      EXPECT_EQ(reported(), static_cast<int>(paper));
    }
  }
}

}  // namespace
