// The error-diffusion dither: tones, the serpentine walk, the mask, the
// rounding of the error carried ahead, lines of other kinds and widths, the
// capacity and memory errors, and the black share of a grey ramp against
// netpbm's Floyd-Steinberg dither.
#include <algorithm>
#include <numeric>

#include "filters/filter_probe.h"
#include "raster_test_util.h"
#include "rastra_Dithfil.h"

namespace rastra_test {
namespace {

using raster_test::Pnm;

class Dither : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    dithfil_release();
    filter_probe::FailAllocation(0);
  }
  void TearDown() override {
    filter_probe::FailAllocation(0);
    dithfil_release();
    CoreTest::TearDown();
  }
};

// Dithers one line; the packed output, empty on a result of 0 or less
// (`result` gets the result).
Bytes DitherLine(const Bytes& line, const ci_pixdesc& d, const uint8_t* mask = nullptr, int* result = nullptr) {
  Bytes out(line.size() + 16, 0xAA);
  const int n =
      dithfil_line(out.data(), static_cast<int>(out.size()), line.data(), &d, static_cast<int>(line.size()), mask);
  if (result) *result = n;
  EXPECT_LE(n, static_cast<int>(out.size()));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

Bytes Grey(const Bytes& line) { return DitherLine(line, Desc(CI_KIND_GREY)); }

// Pixel i of a packed line: 1 white, 0 black.
int Bit(const Bytes& packed, int i) { return (packed[static_cast<size_t>(i >> 3)] >> (7 - (i & 7))) & 1; }

int WhitePixels(const Bytes& packed, int width) {
  int n = 0;
  for (int i = 0; i < width; ++i) n += Bit(packed, i);
  return n;
}

TEST_F(Dither, WhiteStaysWhiteAndBlackStaysBlackWithWhitePadding) {
  // 13 pixels: two bytes, the last three bits past the width white.
  for (int line = 0; line < 4; ++line) EXPECT_EQ(Bytes({0xFF, 0xFF}), Grey(Bytes(13, 255))) << "line " << line;
  dithfil_release();
  for (int line = 0; line < 4; ++line) EXPECT_EQ(Bytes({0x00, 0x07}), Grey(Bytes(13, 0))) << "line " << line;
}

TEST_F(Dither, UniformMidGreyIsACheckerboard) {
  // Grey 128 is 2032 of darkness: the first pixel of each walk is white, its
  // error makes the next one black, and so on; the next line, walked back,
  // starts from the carried errors and comes out as the inverse.
  const int width = 64;
  Bytes before;
  for (int line = 0; line < 8; ++line) {
    const Bytes out = Grey(Bytes(width, 128));
    ASSERT_EQ(8u, out.size());
    EXPECT_EQ(width / 2, WhitePixels(out, width)) << "line " << line;
    for (int i = 1; i < width; ++i) EXPECT_NE(Bit(out, i - 1), Bit(out, i)) << "line " << line << " pixel " << i;
    if (!before.empty()) {
      for (int i = 0; i < width; ++i) EXPECT_NE(Bit(before, i), Bit(out, i)) << "line " << line << " pixel " << i;
    }
    before = out;
  }
  EXPECT_EQ(1, Bit(before, 63)) << "the eighth line is walked from the right and starts white";
}

TEST_F(Dither, MaskedEverywhereGivesWhiteAndCarriesErrorsOf160) {
  const int width = 20;
  const Bytes mask(width, 1);
  // Black under the mask: every pixel white all the same.
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF}), DitherLine(Bytes(width, 0), Desc(CI_KIND_GREY), mask.data()));
  for (int i = 0; i < width; ++i) EXPECT_EQ(160, dithfil_carried_error(i)) << "pixel " << i;
  // Walked back, the second line is masked just the same.
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF}), DitherLine(Bytes(width, 90), Desc(CI_KIND_GREY), mask.data()));
  for (int i = 0; i < width; ++i) EXPECT_EQ(160, dithfil_carried_error(i)) << "pixel " << i;
}

TEST_F(Dither, MaskForcesOnlyItsPixels) {
  // Grey 0 with pixel 3 masked: black around one white pixel; the errors of
  // 160 around it do not turn black to white.
  Bytes mask(16, 0);
  mask[3] = 7;
  EXPECT_EQ(Bytes({0x10, 0x00}), DitherLine(Bytes(16, 0), Desc(CI_KIND_GREY), mask.data()));
}

TEST_F(Dither, LinesRunAlternatelyLeftToRightAndBack) {
  // After a white line every carried error is 0, so the second line, walked
  // from the right, comes out as the mirror of the same line walked from the
  // left on a fresh image.
  Bytes ramp(48);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(20 + 4 * i);
  Bytes mirrored(ramp.rbegin(), ramp.rend());
  const Bytes fresh = Grey(mirrored);
  dithfil_release();
  Grey(Bytes(48, 255));
  for (int i = 0; i < 48; ++i) EXPECT_EQ(0, dithfil_carried_error(i));
  const Bytes second = Grey(ramp);
  ASSERT_EQ(fresh.size(), second.size());
  for (int i = 0; i < 48; ++i) EXPECT_EQ(Bit(fresh, 47 - i), Bit(second, i)) << "pixel " << i;
  // The third line runs left to right again: as the first line of a fresh
  // image once the errors are back to 0.
  Grey(Bytes(48, 255));
  dithfil_release();
  const Bytes fromLeft = Grey(ramp);
  dithfil_release();
  Grey(Bytes(48, 255));
  Grey(Bytes(48, 255));
  EXPECT_EQ(fromLeft, Grey(ramp));
}

TEST_F(Dither, ErrorCarriedAheadRoundsDown) {
  // Two pixels, three lines. The second line, walked from the right, leaves
  // pixel 0 with the error 1214 and pixel 1 with -1209, of which -1209 >> 4
  // = -76 (not -75) starts the third line's pixel 0; with 5 x 1214 / 16 = 379
  // it carries 303, so grey 146 (4080 - 2336 + 303 = 2047) stays just white.
  EXPECT_EQ(Bytes({0xBF}), Grey({210, 85}));
  EXPECT_EQ(Bytes({0xBF}), Grey({148, 58}));
  EXPECT_EQ(-76 + 379, dithfil_carried_error(0));
  EXPECT_EQ(Bytes({0xBF}), Grey({146, 17}));
}

TEST_F(Dither, WithoutALineNothingChanges) {
  const Bytes line(10, 128);
  uint8_t out[4];
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  EXPECT_EQ(-1, dithfil_line(out, 4, nullptr, &grey, 10, nullptr));
  EXPECT_EQ(-1, dithfil_line(out, 4, line.data(), &grey, 0, nullptr));
  EXPECT_EQ(-1, dithfil_line(out, 4, line.data(), &grey, -3, nullptr));
  // Still no image: the next line fixes the width and is walked from the left.
  EXPECT_EQ(Bytes({0xAA, 0xFF}), Grey(Bytes(9, 128)));
}

TEST_F(Dither, OtherKindsAreConvertedToGreyFirst) {
  // Each line is dithered as its grey conversion would be.
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    Bytes grey;
  };
  ci_pixdesc table = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  for (int i = 0; i < 256; ++i) GreyTableOf(table)[i] = static_cast<uint8_t>(255 - i);
  ci_pixdesc nibbles = Desc(CI_KIND_GREY, 0, CI_PAL_16);
  for (int i = 0; i < 16; ++i) GreyTableOf(nibbles)[i] = static_cast<uint8_t>(i * 17);
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  palette.palette[1][0] = 255, palette.palette[1][1] = 255, palette.palette[1][2] = 255;  // luminance 250
  palette.palette[2][0] = 200;                                                            // luminance 57
  const Case cases[] = {
      {"RGB",
       Desc(CI_KIND_COLOUR, CI_FORM_RGB),
       {255, 255, 255, 0, 0, 200, 90, 90, 90, 10, 200, 40},
       {250, 21, 88, 124}},
      {"BGR",
       Desc(CI_KIND_COLOUR, CI_FORM_BGR),
       {255, 255, 255, 200, 0, 0, 90, 90, 90, 40, 200, 10},
       {250, 21, 88, 124}},
      {"grey through a value table", table, {0, 255, 127, 128}, {255, 0, 128, 127}},
      {"4-bit grey", nibbles, {0xF0, 0x8C}, {255, 0, 136, 204}},
      {"8-bit colour palette", palette, {1, 2, 0, 1}, {250, 57, 0, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dithfil_release();
    const Bytes want = Grey(c.grey);
    const Bytes wantSecond = Grey(c.grey);
    dithfil_release();
    EXPECT_EQ(want, DitherLine(c.line, c.desc));
    EXPECT_EQ(wantSecond, DitherLine(c.line, c.desc));
  }
  // Bilevel lines have no grey conversion: nothing to dither, no image begun.
  dithfil_release();
  int result = 1;
  DitherLine({0x0F, 0xF0}, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), nullptr, &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ(Bytes({0xAA, 0xFF}), Grey(Bytes(9, 128)));
}

TEST_F(Dither, LaterLinesTakeTheFirstLinesWidth) {
  // W = 20. A line of 10 black pixels: its pixels black, the 10 pixels past
  // its end white; nothing past it (nor past its mask) is read.
  EXPECT_EQ(Bytes(3, 0xFF), Grey(Bytes(20, 255)));
  {
    const Bytes shortLine(10, 0);
    const Bytes mask(10, 0);
    EXPECT_EQ(Bytes({0x00, 0x3F, 0xFF}), DitherLine(shortLine, Desc(CI_KIND_GREY), mask.data()));
  }
  // A line of 40 pixels: its first 20, the output still 3 bytes.
  Bytes longLine(40, 0);
  std::fill(longLine.begin() + 20, longLine.end(), 255);
  EXPECT_EQ(Bytes({0x00, 0x00, 0x0F}), Grey(longLine));
  // An RGB line narrower than W.
  EXPECT_EQ(Bytes({0x0F, 0xFF, 0xFF}), DitherLine(Bytes(12, 0), Desc(CI_KIND_COLOUR, CI_FORM_RGB)));
}

TEST_F(Dither, OutputTooSmallIsRefusedAndChangesNothing) {
  // The reference: a fresh image of three ramp lines.
  Bytes ramp(30);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(7 * i);
  std::vector<Bytes> want;
  for (int k = 0; k < 3; ++k) want.push_back(Grey(ramp));
  dithfil_release();

  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  uint8_t small[3];
  EXPECT_EQ(ci_err(CI_E_COMPLEX), dithfil_line(small, 3, ramp.data(), &grey, 30, nullptr)) << "first line";
  EXPECT_EQ(want[0], Grey(ramp));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), dithfil_line(small, 3, ramp.data(), &grey, 30, nullptr)) << "second line";
  EXPECT_EQ(ci_err(CI_E_COMPLEX), dithfil_line(nullptr, 100, ramp.data(), &grey, 30, nullptr)) << "no output";
  EXPECT_EQ(want[1], Grey(ramp));
  EXPECT_EQ(want[2], Grey(ramp));
}

TEST_F(Dither, RowsThatCannotBeHadLeaveTheModuleEmpty) {
  const Bytes wide(40, 128), narrow(9, 128);
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  uint8_t out[8];
  filter_probe::FailAllocation(1);
  EXPECT_EQ(ci_err(CI_E_MEMORY), dithfil_line(out, 8, wide.data(), &grey, 40, nullptr));
  // No width was fixed: the next line is a first line of its own width.
  EXPECT_EQ(Bytes({0xAA, 0xFF}), Grey(narrow));

  // A colour line needs its grey copy first, then the rows.
  const Bytes rgb(27, 128);
  const ci_pixdesc colour = Desc(CI_KIND_COLOUR, CI_FORM_RGB);
  for (int failing = 1; failing <= 2; ++failing) {
    SCOPED_TRACE(failing);
    dithfil_release();
    filter_probe::FailAllocation(failing);
    EXPECT_EQ(ci_err(CI_E_MEMORY), dithfil_line(out, 8, rgb.data(), &colour, 27, nullptr));
    EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Grey(Bytes(40, 255))) << "a new image of 40 pixels";
  }
}

TEST_F(Dither, ReleaseStartsANewImage) {
  EXPECT_EQ(3u, Grey(Bytes(20, 128)).size());
  dithfil_release();
  EXPECT_EQ(Bytes({0xAA, 0xFF}), Grey(Bytes(9, 128)));
}

// The filters' reset mask reaches the dither by its bit (0x40) alone.
TEST_F(Dither, TheFiltersResetBitStartsANewImage) {
  EXPECT_EQ(3u, Grey(Bytes(20, 128)).size());
  im_filters_reset(0xFF & ~0x40);
  EXPECT_EQ(3u, Grey(Bytes(9, 128)).size()) << "a reset without the dither's bit kept the first line's width";
  im_filters_close(0x40);
  EXPECT_EQ(Bytes({0xAA, 0xFF}), Grey(Bytes(9, 128)));
}

// ---- netpbm's Floyd-Steinberg dither.

// pamditherbw takes its input as gamma-coded (BT.709) and dithers linear
// light; pnmgamma -lineartobt709 first makes our linear ramp what it reads
// back as the same linear values.
constexpr const char* kPnmGamma = "/usr/bin/pnmgamma";
constexpr const char* kPamDitherBw = "/usr/bin/pamditherbw";
constexpr const char* kPamToPnm = "/usr/bin/pamtopnm";

TEST_F(Dither, BlackShareOfAGreyRampMatchesNetpbm) {
  SUITE_NEED_PEER(kPnmGamma);
  SUITE_NEED_PEER(kPamDitherBw);
  SUITE_NEED_PEER(kPamToPnm);
  const int width = 512, height = 128, bands = 8;
  Pnm ramp;
  ramp.kind = '5';
  ramp.width = width;
  ramp.height = height;
  Bytes row(width);
  for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 255 / (width - 1));
  for (int y = 0; y < height; ++y) ramp.data.insert(ramp.data.end(), row.begin(), row.end());

  // Ours: black pixels by band of 64 columns.
  std::vector<double> ours(bands, 0.0), theirs(bands, 0.0);
  for (int y = 0; y < height; ++y) {
    const Bytes out = Grey(row);
    for (int x = 0; x < width; ++x) ours[static_cast<size_t>(x * bands / width)] += 1 - Bit(out, x);
  }

  const std::string pgm = Path("ramp.pgm"), coded = Path("coded.pgm"), pam = Path("dithered.pam"),
                    pbm = Path("dithered.pbm"), err = Path("err.txt");
  WriteAll(pgm, raster_test::PnmBytes(ramp));
  ASSERT_EQ(0, suite_test::RunPeer({kPnmGamma, "-lineartobt709", pgm}, "", coded, err)) << raster_test::TextOf(err);
  ASSERT_EQ(0, suite_test::RunPeer({kPamDitherBw, "-fs", coded}, "", pam, err)) << raster_test::TextOf(err);
  ASSERT_EQ(0, suite_test::RunPeer({kPamToPnm, pam}, "", pbm, err)) << raster_test::TextOf(err);
  Pnm dithered;
  ASSERT_TRUE(raster_test::ParsePnm(ReadAll(pbm), dithered));
  ASSERT_EQ('4', dithered.kind);
  ASSERT_EQ(width, dithered.width);
  ASSERT_EQ(height, dithered.height);
  const int rowBytes = dithered.RowBytes();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // In a PBM file 1 is black.
      const uint8_t b = dithered.data[static_cast<size_t>(y * rowBytes + x / 8)];
      theirs[static_cast<size_t>(x * bands / width)] += (b >> (7 - x % 8)) & 1;
    }
  }
  const double perBand = double(width) / bands * height;
  for (int b = 0; b < bands; ++b) {
    const double want = 1.0 - (b + 0.5) / bands;  // the band's mean darkness
    EXPECT_NEAR(theirs[static_cast<size_t>(b)] / perBand, ours[static_cast<size_t>(b)] / perBand, 0.03) << "band " << b;
    EXPECT_NEAR(want, ours[static_cast<size_t>(b)] / perBand, 0.03) << "band " << b;
  }
  const double oursAll = std::accumulate(ours.begin(), ours.end(), 0.0) / (width * height);
  const double theirsAll = std::accumulate(theirs.begin(), theirs.end(), 0.0) / (width * height);
  EXPECT_NEAR(theirsAll, oursAll, 0.02);
}

}  // namespace
}  // namespace rastra_test
