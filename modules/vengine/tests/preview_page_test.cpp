// The page renderers (paper length known): the reduction shift, bands and
// their strips, lines outside the page, repositioning, the line formats'
// decoding, windows below one pixel, and strips checked against box means
// computed here and against a repaint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "preview_test_util.h"
#include "vengine_view.h"

namespace {

using pt::call;
using pt::Host;

// Feeds scanned lines to a page preview and checks the strips that come back, both by the window
// row returned and by the pixels put in an image. The set-up fixes the screen, line format, paper
// and window in that order; the paper is halved s times until it fits the screen, and 2^s lines
// then form one band of the page. An insert answers -1 when it yields no strip. Since strips are
// drawn as lines arrive, several tests also repaint the whole window and demand the same pixels.
// This helper finds the view engine among the renderer's children, or gives null.
OCHANDLE Engine(OCHANDLE preview) {
  for (OCHANDLE c = ocFindChild(pt::Renderer(preview)); c; c = ocFindNext(c))
    if (ocGetType(c) == OC_TYPE_VIEW_ENGINE) return c;
  return nullptr;
}

// Sets the first palette entries to grey levels and resets.
void Greys(OCHANDLE p, std::vector<std::uint8_t> levels) {
  // The same levels serve as red, green and blue, which makes every entry a grey.
  call<OcPvSetPaletteFn>(p, "mSetPalette", static_cast<std::int32_t>(levels.size()), 1, levels.data(), levels.data(),
                         levels.data());
  call<OcPvValueFn>(p, "mReset");
}

TEST(PagePreview, ShiftFitsWidthThenHeight) {
  struct Case {
    // 10000 >> 3 = 1250 fits a width of 1280, but 14000 >> 3 = 1750 is more than 1024, so a fourth
    // halving gives 625 x 875. Odd sizes round down: 1281 becomes 640, and 2049 becomes 1024,
    // which just fits.
    std::int32_t paperW, paperH, screenW, screenH, pageW, pageH;
  } cases[] = {
      {10000, 14000, 1280, 1024, 625, 875},  // the width fits at s = 3, the height only at s = 4
      {1280, 1024, 1280, 1024, 1280, 1024},
      {1281, 100, 1280, 1024, 640, 50},
      {100, 2049, 1280, 1024, 50, 1024},
  };
  Host host;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paperW << " x " << c.paperH);
    OCHANDLE p = pt::SetUpPreview(&host, c.screenW, c.screenH, 4, c.paperW, c.paperH, 100, 100);
    std::int32_t w = 0, h = 0;
    ASSERT_NE(Engine(p), nullptr);
    call<OcViewGetSizeFn>(Engine(p), "mGetSize", &w, &h);
    EXPECT_EQ(w, c.pageW);
    EXPECT_EQ(h, c.pageH);
    ocDestroy(p);
  }
}

TEST(PagePreview, ReducedRowComesWithTheLastLineOfItsBand) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 2, 2, PVF_BYTE, 8, 8, 2, 2);  // s = 2, page 2 x 2 in a 2 x 2 window
  Greys(p, {0, 200});
  const std::uint8_t line[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // The fill colour marks pixels that no strip has touched. After one full band only the first row
  // may have changed, to 200 = 0xc8 in each channel.
  pt::Image image(2, 2, 0x123456);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pt::Insert(p, &image, 8, 1, line), -1) << "line " << i;
  EXPECT_EQ(pt::Insert(p, &image, 8, 1, line), 0);
  EXPECT_EQ(image.px, (std::vector<std::uint32_t>{0xc8c8c8, 0xc8c8c8, 0x123456, 0x123456}));
  ocDestroy(p);
}

TEST(PagePreview, BandOnTheLastWindowRowGivesNoStrip) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 8, 8, PVF_BYTE, 8, 8, 8, 2);  // four page rows per window row
  const std::uint8_t line[8] = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pt::Insert(p, nullptr, 8, 1, line), -1) << "line " << i;
  // Page rows 0 to 3 all fall on window row 0, so the first three lines give nothing and the
  // fourth yields that row. The view line number is then 1.
  EXPECT_EQ(pt::Insert(p, nullptr, 8, 1, line), 0);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetViewLineNo"), 1);
  ocDestroy(p);
}

TEST(PagePreview, LinesBelowThePageGiveNothing) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 4, 4, PVF_BYTE, 4, 4, 4, 4);
  const std::uint8_t line[4] = {};
  // At s = 0 each line is a band of its own, so line i comes back at once as row i.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pt::Insert(p, nullptr, 4, 1, line), i);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pt::Insert(p, nullptr, 4, 1, line), -1);
  // The counter went on: three lines back is line 4, still below the page.
  call<OcPvIntFn>(p, "mSetLinePos", 4);
  EXPECT_EQ(pt::Insert(p, nullptr, 4, 1, line), -1);
  call<OcPvIntFn>(p, "mSetLinePos", 3);
  EXPECT_EQ(pt::Insert(p, nullptr, 4, 1, line), 3) << "a line put again on row 3 redraws it";
  // The number follows the row just redrawn, 3, and not the highest line put in so far.
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetViewLineNo"), 4);
  ocDestroy(p);
}

TEST(PagePreview, RepositioningRestartsAndWeighsTheBand) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 1, 2, PVF_BYTE, 4, 8, 1, 2);  // s = 2, page 1 x 2
  Greys(p, {0, 100, 200});
  const std::uint8_t zero[4] = {0, 0, 0, 0}, one[4] = {1, 1, 1, 1}, two[4] = {2, 2, 2, 2};
  for (int i = 0; i < 4; ++i) pt::Insert(p, nullptr, 4, 1, zero);
  for (int i = 0; i < 3; ++i) pt::Insert(p, nullptr, 4, 1, one);
  // Seven lines are in, so the counter already stands at 7 and the three lines gathered for the
  // second band must be kept.
  call<OcPvIntFn>(p, "mSetLinePos", 7);  // the counter: nothing changes
  pt::Image image(1, 2);
  EXPECT_EQ(pt::Insert(p, &image, 4, 1, two), 1);
  EXPECT_EQ(image.px[1], 0x7d7d7du) << "(100 + 100 + 100 + 200) / 4";
  pt::Insert(p, nullptr, 4, 1, one);
  pt::Insert(p, nullptr, 4, 1, one);
  // This is a real move, so the band starts afresh. The line that follows is the last of its band
  // and completes it alone, which is why its 200 is not diluted by the three lines that are
  // absent.
  call<OcPvIntFn>(p, "mSetLinePos", 7);  // three lines back from 10
  EXPECT_EQ(pt::Insert(p, &image, 4, 1, two), 1);
  EXPECT_EQ(image.px[1], 0xc8c8c8u) << "the one line counts for the four of its band";
  // Row 0 was put in without an image, so the match also rests on a new image starting out black,
  // the colour of palette entry 0.
  EXPECT_EQ(pt::Repaint(pt::Renderer(p), 1, 2), image.px);
  ocDestroy(p);
}

TEST(PagePreview, LineFormatsDecode) {
  // In a run byte, bit 7 is the colour and the low seven bits are the length: 0x85, 0x83, 0x05
  // means 5 + 3 white and 5 black pixels. A zero byte ends the line, and a run reaching past the
  // paper is cut, so 0x7f after three white pixels fills just one of four.
  struct Case {
    const char* what;
    std::int32_t format, width;
    std::vector<std::uint8_t> line;
    std::vector<std::uint32_t> pixels;
  };
  const std::uint32_t W = 0xffffff, K = 0;
  const Case cases[] = {
      {"bits, first pixel in bit 7", PVF_BIT, 16, {0xf0, 0x0f}, {W, W, W, W, K, K, K, K, K, K, K, K, W, W, W, W}},
      {"runs, same colour runs joined", PVF_RLC, 13, {0x85, 0x83, 0x05, 0x00}, {W, W, W, W, W, W, W, W, K, K, K, K, K}},
      {"runs cut at the paper width", PVF_RLC, 4, {0x83, 0x7f, 0x7f, 0x00}, {W, W, W, K}},
      {"an empty byte inside a set run adds nothing",
       PVF_RLC,
       8,
       {0x82, 0x80, 0x83, 0x03, 0x00},
       {W, W, W, W, W, K, K, K}},
      {"a set run of length 0 ends the line", PVF_RLC, 8, {0x80, 0x05, 0x83, 0x00}, {K, K, K, K, K, K, K, K}},
      {"nibbles, high half first", PVF_NIBBLE, 4, {0x10, 0x01}, {W, K, K, W}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    // Paper, screen and window have the same width and one row, so nothing is averaged and each
    // pixel shows its decoded value.
    OCHANDLE p = pt::SetUpPreview(&host, c.width, 1, c.format, c.width, 1, c.width, 1);
    // The background matches neither black nor white. Pixels after an early end of a line must
    // therefore be black, not background.
    call<OcPvSetBackgroundFn>(p, "mSetBackground", 9, 9, 9);
    Greys(p, {0, 255});
    pt::Image image(c.width, 1);
    EXPECT_EQ(pt::Insert(p, &image, c.width, 1, c.line.data()), 0);
    EXPECT_EQ(image.px, c.pixels);
    ocDestroy(p);
  }
}

TEST(PagePreview, WindowBelowOnePixelIsOnePixel) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 8, 8, PVF_BYTE, 8, 8, 8, 8);
  EXPECT_EQ(call<OcPvSizeFn>(p, "mSetWindow", 0, -5), 1);
  // The rectangle asked for is far larger than the window, and the bitmap is cut to the window's 1
  // x 1. The caller has to destroy the bitmap.
  OCHANDLE b = call<OcPvUpdatePartialFn>(pt::Renderer(p), "mUpdatePartial", 0, 0, 100, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pt::Width(b), 1);
  EXPECT_EQ(pt::Height(b), 1);
  ocDestroy(b);
  ocDestroy(p);
}

TEST(PagePreview, FourBitLineWiderThanTheScreenShowsBothHalves) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 1280, 1, PVF_NIBBLE, 2560, 2, 1280, 1);  // s = 1
  const std::uint8_t red[3] = {0, 255, 0}, green[3] = {0, 0, 255}, blue[3] = {0, 0, 0};
  call<OcPvSetPaletteFn>(p, "mSetPalette", 3, 1, red, green, blue);
  call<OcPvValueFn>(p, "mReset");
  std::vector<std::uint8_t> line(1280, 0x11);
  // Two pixels share a byte, so byte 640 starts at paper pixel 1280, which is page pixel 640 after
  // one halving. The change from red to green therefore falls between pixels 639 and 640.
  std::fill(line.begin() + 640, line.end(), 0x22);
  pt::Image image(1280, 1);
  // At s = 1 a band has two lines, so the first gives no strip and the second gives row 0.
  EXPECT_EQ(pt::Insert(p, &image, 2560, 1, line.data()), -1);
  EXPECT_EQ(pt::Insert(p, &image, 2560, 1, line.data()), 0);
  EXPECT_EQ(image.px[0], 0xff0000u);
  EXPECT_EQ(image.px[639], 0xff0000u);
  EXPECT_EQ(image.px[640], 0x00ff00u);
  EXPECT_EQ(image.px[1279], 0x00ff00u) << "the right half is read too";
  ocDestroy(p);
}

TEST(PagePreview, FourBitLineWithoutPixelsKeepsTheCounter) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 4, 4, PVF_NIBBLE, 4, 4, 4, 4);
  const std::uint8_t line[2] = {0x11, 0x11};
  // A width of 0 or less is turned away before the line is counted; otherwise the valid line below
  // would come back as row 2.
  EXPECT_EQ(pt::Insert(p, nullptr, 0, 1, line), -1);
  EXPECT_EQ(pt::Insert(p, nullptr, -3, 1, line), -1);
  EXPECT_EQ(pt::Insert(p, nullptr, 4, 1, line), 0);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetViewLineNo"), 1) << "the first line with pixels is line 0";
  ocDestroy(p);
}

TEST(PagePreview, DirectionAndMoveToTop) {
  Host host;
  for (std::int32_t format : {PVF_RLC, PVF_BIT, PVF_NIBBLE, PVF_BYTE, PVF_RGB}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    OCHANDLE p = pt::SetUpPreview(&host, 8, 8, format, 8, 8, 8, 8);
    // -1 asks for the direction without changing it. The 3 set next reads back as 1, so the value
    // is stored as a yes or no.
    EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", -1), 0);
    EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", 3), 1);
    EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", -1), 1);
    // Only the format with separate colour planes answers 1 here; the other four answer 0.
    EXPECT_EQ(call<OcPvValueFn>(p, "mMoveToTop"), format == PVF_RGB ? 1 : 0);
    EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), 0);
    ocDestroy(p);
  }
}

TEST(PagePreview, MappingsRoundTrip) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 100, 100, PVF_RGB, 400, 200, 50, 50);  // s = 2, page 100 x 50, scale 2
  std::int32_t x = -1, y = -1;
  call<OcPvMapFn>(p, "mPaperToPoint", 0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  // The page is 100 x 50 and is shown at half size, 50 x 25, in a window 50 high. That leaves 12.5
  // rows above it and puts its lower edge at 37.5; the tolerance accepts rounding either way.
  EXPECT_NEAR(y, 12.5, 0.5) << "the page is centred";
  call<OcPvMapFn>(p, "mPaperToPoint", 400, 200, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_NEAR(y, 37.5, 0.5);
  call<OcPvMapFn>(p, "mPointToPaper", 25, 25, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_NEAR(y, 104, 4);
  // Null outputs are allowed, and the call still reports success.
  EXPECT_EQ(call<OcPvMapFn>(p, "mPointToPaper", 1, 1, nullptr, nullptr), 1);
  ocDestroy(p);
}

// Each channel of two pixel lists within `tolerance`.
void ExpectClose(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int tolerance) {
  // A failed assertion returns from this helper only. It keeps the loop from reading past the
  // shorter list, but the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_LE(std::abs(static_cast<int>((got[i] >> 8 * c) & 0xff) - static_cast<int>((want[i] >> 8 * c) & 0xff)),
                tolerance)
          << "pixel " << i << std::hex << ": " << got[i] << " against " << want[i];
}

TEST(PagePreview, StripsAreTheBoxMeansOfEachFormat) {
  for (std::int32_t format : {PVF_RLC, PVF_BIT, PVF_NIBBLE, PVF_BYTE, PVF_RGB}) {
    for (int s : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", s " << s);
      const pt::Golden g = pt::MakeGolden(format);
      Host host;
      // Screen and window take the reduced size, 8 or 4, and the screen size is what makes the
      // preview choose exactly this s for the 8 x 8 paper.
      const std::int32_t side = 8 >> s;
      OCHANDLE p = pt::SetUpPreview(&host, side, side, format, 8, 8, side, side);
      const pt::Image image = pt::InsertGolden(p, g, side, side);
      // Sums shifted once per line and once per band: within one of the box mean.
      ExpectClose(image.px, pt::BoxMeans(g.rgb, s), s == 0 ? 0 : 1);
      EXPECT_EQ(pt::Repaint(pt::Renderer(p), side, side), image.px) << "a repaint shows the same";
      ocDestroy(p);
    }
  }
}

// The strips of small pages, pixel by pixel, for every line format: at s = 0
// each pixel as it came; at s = 1 each pair's sums halved per line and again
// per band (run-length lines: the count of set pixels times 255, over four).
TEST(PagePreview, GoldenStripsOfEachFormat) {
  // Palette: black, white, (10, 20, 30), (200, 100, 0).
  const std::uint8_t red[4] = {0, 255, 10, 200}, green[4] = {0, 255, 20, 100}, blue[4] = {0, 255, 30, 0};
  struct Case {
    const char* what;
    std::int32_t format, side;  // paper side; the window and the screen are side >> s
    std::vector<std::vector<std::uint8_t>> lines;  // packed lines, or palette indices for PVF_RGB
    std::vector<std::uint32_t> pixels;
  };
  const std::vector<std::uint32_t> colourS0 = {0xffffff, 0x0a141e, 0xc86400, 0x000000};
  // Third pixel of the second row aside, every value is cut twice. The first box holds entries 0,
  // 1 over 1, 1: (0 + 255) >> 1 = 127 and 255, then (127 + 255) >> 1 = 191 = 0xbf. For blue in the
  // second box, 30 and 0 halve to 15, and with a 0 line below that becomes 7.
  const std::vector<std::uint32_t> colourS1 = {0xbfbfbf, 0x985007, 0x37230f, 0x424447};
  const Case cases[] = {
      {"bytes, s 0", PVF_BYTE, 2, {{1, 2}, {3, 0}}, colourS0},
      {"nibbles, s 0", PVF_NIBBLE, 2, {{0x12}, {0x30}}, colourS0},
      {"planes, s 0", PVF_RGB, 2, {{1, 2}, {3, 0}}, colourS0},
      {"bits, s 0", PVF_BIT, 2, {{0x80}, {0x40}}, {0xffffff, 0, 0, 0xffffff}},
      {"runs, s 0", PVF_RLC, 2, {{0x81, 0x01, 0x00}, {0x01, 0x81, 0x00}}, {0xffffff, 0, 0, 0xffffff}},
      {"bytes, s 1", PVF_BYTE, 4, {{0, 1, 2, 3}, {1, 1, 3, 3}, {2, 2, 0, 0}, {3, 0, 1, 2}}, colourS1},
      {"nibbles, s 1", PVF_NIBBLE, 4, {{0x01, 0x23}, {0x11, 0x33}, {0x22, 0x00}, {0x30, 0x12}}, colourS1},
      {"planes, s 1", PVF_RGB, 4, {{0, 1, 2, 3}, {1, 1, 3, 3}, {2, 2, 0, 0}, {3, 0, 1, 2}}, colourS1},
      {"bits, s 1", PVF_BIT, 4, {{0x50}, {0xf0}, {0x30}, {0x80}}, {0xbfbfbf, 0xbfbfbf, 0x3f3f3f, 0x7f7f7f}},
      {"runs, s 1",
       PVF_RLC,
       4,
       {{0x01, 0x81, 0x01, 0x81, 0x00}, {0x84, 0x00}, {0x02, 0x82, 0x00}, {0x81, 0x03, 0x00}},
       {0xbfbfbf, 0xbfbfbf, 0x3f3f3f, 0x7f7f7f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    // With the output fixed at 2 x 2, the paper side alone selects the reduction: 2 gives s = 0
    // and 4 gives s = 1.
    const std::int32_t out = 2;
    OCHANDLE p = pt::SetUpPreview(&host, out, out, c.format, c.side, c.side, out, out);
    call<OcPvSetPaletteFn>(p, "mSetPalette", 4, 1, red, green, blue);
    call<OcPvValueFn>(p, "mReset");
    pt::Image image(out, out, 0x123456);
    for (const auto& line : c.lines) {
      // This format takes three planes of colour values, so the indices are looked up here first;
      // the other formats pass their packed line as it is.
      if (c.format == PVF_RGB) {
        std::vector<std::uint8_t> r, g, b;
        for (std::uint8_t i : line) {
          r.push_back(red[i]);
          g.push_back(green[i]);
          b.push_back(blue[i]);
        }
        pt::Insert(p, &image, c.side, 1, r.data(), g.data(), b.data());
      } else {
        pt::Insert(p, &image, c.side, 1, line.data());
      }
    }
    EXPECT_EQ(image.px, c.pixels);
    ocDestroy(p);
  }
}

TEST(PagePreview, BackwardStripsMatchARepaint) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 16, 16, PVF_RGB, 32, 32, 16, 40);  // s = 1, page 16 x 16 centred
  call<OcPvIntFn>(p, "mDirection", 1);
  // Going backwards, the first line put in is the last of the paper, so the position is moved
  // there before any insert.
  call<OcPvIntFn>(p, "mSetLinePos", 31);
  pt::Image image(16, 40);
  std::vector<std::uint8_t> r(32), g(32), b(32);
  // The start value lies above any row of the 40-row window, so the first strip passes the
  // comparison.
  std::int32_t last = 1000;
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; ++x) {
      r[x] = static_cast<std::uint8_t>(x * 8);
      g[x] = static_cast<std::uint8_t>(y * 8);
      b[x] = static_cast<std::uint8_t>(x * y);
    }
    const std::int32_t row = pt::Insert(p, &image, 32, 1, r.data(), g.data(), b.data());
    // Two lines make a band, so every other insert answers -1 and must not take part in the order
    // check.
    if (row >= 0) {
      EXPECT_LT(row, last) << "strips come bottom up";
      last = row;
    }
  }
  // The page covers only 16 of the 40 window rows. The rows above and below it were not part of a
  // strip, so there the match rests on the image's starting colour being the background.
  EXPECT_EQ(pt::Repaint(pt::Renderer(p), 16, 40), image.px);
  ocDestroy(p);
}

}  // namespace

namespace {

TEST(PagePreview, ResizedBackTheWindowShowsWhatItShowedBefore) {
  Host host;
  // 3000 >> 4 = 187 is too high for the screen and 3000 >> 5 = 93 fits, so s = 5 and the page is
  // 20 x 93.
  OCHANDLE p = pt::SetUpPreview(&host, 160, 160, PVF_RGB, 640, 3000, 200, 100);
  std::vector<std::uint8_t> r(640), g(640), b(640);
  for (int y = 0; y < 3000; y += 1) {
    for (int x = 0; x < 640; ++x) {
      r[x] = static_cast<std::uint8_t>(x + y);
      g[x] = static_cast<std::uint8_t>(y * 3);
      b[x] = static_cast<std::uint8_t>((x / 16 + y / 16) % 2 ? 200 : 30);
    }
    // No image is passed, because the renderer's own stored page is what the repaints read.
    pt::Insert(p, nullptr, 640, 1, r.data(), g.data(), b.data());
  }
  const std::vector<std::uint32_t> before = pt::Repaint(pt::Renderer(p), 200, 100);
  // The widths go below and above the original 200 and include an immediate repeat, so shrinking,
  // growing and an unchanged size all occur.
  const std::int32_t widths[] = {150, 230, 200, 150, 150, 230, 170, 230, 150};
  for (int round = 0; round < 40; ++round) {
    call<OcPvSizeFn>(p, "mSetWindow", widths[round % 9], 100);
    // Every third round returns to the original width at once, and the other rounds go straight
    // from one foreign width to the next. A rounding error that builds up with each resize would
    // have 40 rounds to show.
    if (round % 3 == 0) call<OcPvSizeFn>(p, "mSetWindow", 200, 100);
  }
  // Round 39 is divisible by 3 and has already restored 200 x 100, so this call sets a size that
  // the window has; it matters once the number of rounds changes.
  call<OcPvSizeFn>(p, "mSetWindow", 200, 100);
  EXPECT_EQ(pt::Repaint(pt::Renderer(p), 200, 100), before);
  ocDestroy(p);
}

}  // namespace
