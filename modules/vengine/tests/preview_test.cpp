// The scan preview object (renderer choice, settings given at reset,
// forwarding, the host's scroll callback, copies) and its wide renderer for
// paper of unknown length (geometry, bands, scrolling, repositioning, strips
// checked against box means, against a repaint and bit lines against the
// same lines of bytes).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <numeric>

#include "preview_test_util.h"
#include "vengine_palette.h"

namespace {

using pt::call;
using pt::Host;

// ---------------------------------------------------------------- manager

TEST(PreviewManager, RendererFollowsFormatAndPaperHeight) {
  // Paper height 0 stands for a length not known beforehand and gives the wide renderer whatever
  // the format. With a height of 50 the format decides, and both RGB formats share one class.
  struct Case {
    std::int32_t format, paperHeight;
    const char* renderer;
  } cases[] = {
      {PVF_RLC, 0, "ocBxlPVWClass"},   {PVF_BIT, 0, "ocBxlPVWClass"},       {PVF_NIBBLE, 0, "ocBxlPVWClass"},
      {PVF_BYTE, 0, "ocBxlPVWClass"},  {PVF_RGB, 0, "ocBxlPVWClass"},       {PVF_RLC, 50, "ocBxlPV1RClass"},
      {PVF_BIT, 50, "ocBxlPV1Class"},  {PVF_NIBBLE, 50, "ocBxlPV4Class"},   {PVF_BYTE, 50, "ocBxlPV8Class"},
      {PVF_RGB, 50, "ocBxlPV24Class"}, {PVF_RGB_ALT, 50, "ocBxlPV24Class"},
  };
  Host host;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << ", paper height " << c.paperHeight);
    // SetUpPreview ends with a reset, and the renderer is chosen there, so its class can be read
    // at once.
    OCHANDLE p = pt::SetUpPreview(&host, 64, 64, c.format, 40, c.paperHeight, 32, 32);
    EXPECT_EQ(pt::RendererClass(p), c.renderer);
    ocDestroy(p);
  }
}

TEST(PreviewManager, RefusedFormatsChangeNothing) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 64, 64);
  // The height must not be 0 here: with 0 the wide renderer would come for any format, and the
  // class checked at the end would not show which format was kept.
  call<OcPvSizeFn>(p, "mSetPaperSize", 40, 40);
  ASSERT_EQ(call<OcPvIntFn>(p, "mSetFormat", PVF_BYTE), 1);
  for (std::int32_t bad : {0, 5, 8, 100, -1}) EXPECT_EQ(call<OcPvIntFn>(p, "mSetFormat", bad), 0) << bad;
  call<OcPvValueFn>(p, "mReset");
  EXPECT_EQ(pt::RendererClass(p), "ocBxlPV8Class");
  ocDestroy(p);
}

TEST(PreviewManager, PaperSizeChoosesAgainWithoutSetFormat) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 64, 64);
  call<OcPvIntFn>(p, "mSetFormat", PVF_NIBBLE);
  // No paper size has been given yet, and the wide renderer comes, so an unset height counts as 0.
  call<OcPvValueFn>(p, "mReset");
  EXPECT_EQ(pt::RendererClass(p), "ocBxlPVWClass");
  call<OcPvSizeFn>(p, "mSetPaperSize", 100, 200);
  EXPECT_EQ(pt::RendererClass(p), "ocBxlPVWClass") << "the renderer changes only at the next reset";
  call<OcPvValueFn>(p, "mReset");
  EXPECT_EQ(pt::RendererClass(p), "ocBxlPV4Class");
  ocDestroy(p);
}

TEST(PreviewManager, PaletteCountIsBounded) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 64, 64);
  // The arrays hold two steps for each of 257 entries, so the largest accepted call, 256 entries
  // at step 2, reads up to index 510 and stays inside them.
  std::uint8_t red[257 * 2], green[257 * 2], blue[257 * 2];
  for (int i = 0; i < 257 * 2; ++i) {
    red[i] = static_cast<std::uint8_t>(i);
    green[i] = static_cast<std::uint8_t>(i + 1);
    blue[i] = static_cast<std::uint8_t>(i + 2);
  }
  OCHANDLE palette = nullptr;
  for (OCHANDLE c = ocFindChild(p); c; c = ocFindNext(c))
    if (ocGetID(c) == OC_ID_PREVIEW_PALETTE) palette = c;
  ASSERT_NE(palette, nullptr);
  auto entry = [&](int i) {
    std::uint8_t r = 0, g = 0, b = 0;
    call<OcPaletteGetRGBFn>(palette, "mGetIndexRGB", i, &r, &g, &b);
    return std::vector<int>{r, g, b};
  };
  EXPECT_EQ(call<OcPvSetPaletteFn>(p, "mSetPalette", 257, 1, red, green, blue), 0);
  EXPECT_EQ(call<OcPvSetPaletteFn>(p, "mSetPalette", -1, 1, red, green, blue), 0);
  // Had either refused call written anything, entry 3 would be 3, 4, 5 from the arrays instead of
  // black.
  EXPECT_EQ(entry(3), (std::vector<int>{0, 0, 0}));
  // A count of 0 is accepted but writes no entry: entry 0 stays black, where one written entry
  // would give 0, 1, 2.
  EXPECT_EQ(call<OcPvSetPaletteFn>(p, "mSetPalette", 0, 1, red, green, blue), 1);
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(call<OcPvSetPaletteFn>(p, "mSetPalette", 256, 2, red, green, blue), 1);
  // At step 2, entry 3 comes from index 6 of each array. Entry 255 comes from index 510, where the
  // stored bytes have wrapped to 254, 255 and 0.
  EXPECT_EQ(entry(3), (std::vector<int>{6, 7, 8})) << "each pointer advances by the step";
  EXPECT_EQ(entry(255), (std::vector<int>{510 & 0xff, 511 & 0xff, 512 & 0xff}));
  ocDestroy(p);
}

TEST(PreviewManager, DirectionIsNotCarriedOverAReset) {
  Host host;
  OCHANDLE p = pt::SetUpPreview(&host, 64, 64, PVF_BYTE, 40, 40, 32, 32);
  EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", 1), 1);
  EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", -1), 1);
  call<OcPvValueFn>(p, "mReset");
  // The same -1 that was answered 1 after a direction of 1 is answered 0 as the first request
  // after the reset. Only this difference shows that the earlier direction is gone.
  EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", -1), 0);
  ocDestroy(p);
}

TEST(PreviewManager, NamesTheClassLacksAndCallsBeforeAResetAnswerZero) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 64, 64);
  // Methods are found by name at run time, so a wrong name is no compile error. Calling what the
  // lookup gives for an absent one must answer 0 and not crash.
  EXPECT_EQ(call<OcPvIntFn>(p, "mSetXOffset", 5), 0);
  EXPECT_EQ((call<OcScanViewGetBackgroundFn>(p, "mGetBackground", nullptr, nullptr, nullptr, nullptr)), 0);
  std::int32_t row = 0, x = 7, y = 7;
  const std::uint8_t line[4] = {1, 2, 3, 4};
  EXPECT_EQ(call<OcPvInsertFn>(p, "mInsert", &row, 4, 1, line, line, line), nullptr);
  EXPECT_EQ(call<OcPvMapFn>(p, "mPointToPaper", 1, 1, &x, &y), 0);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), 0);
  EXPECT_EQ(call<OcPvSizeFn>(p, "mSetWindow", 10, 10), 0);
  ocDestroy(p);
}

TEST(PreviewManager, ScrollGoesToTheHostWithTheUserValue) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 64, 64);
  EXPECT_EQ(call<OcPvScrollFn>(p, "nScroll", 5, -30), 1);
  ASSERT_EQ(host.calls.size(), 1u);
  // Only the second argument, -30, reaches the callback as its value; the 5 appears nowhere in the
  // recorded call. The user value is the host pointer given at creation.
  EXPECT_EQ(host.calls[0], (pt::Call{p, VCB_SCROLL, -30, reinterpret_cast<OCPARAM>(&host)}));
  ocDestroy(p);
}

TEST(PreviewManager, SettingsReachTheRendererAtReset) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 8, 8);
  call<OcPvIntFn>(p, "mSetFormat", PVF_BYTE);
  call<OcPvSizeFn>(p, "mSetPaperSize", 4, 0);
  call<OcPvSizeFn>(p, "mSetWindow", 4, 4);
  // Every setting is made before the first reset and none is repeated after it, so the renderer
  // can have them only from what the preview kept. The 0x110 has a bit above the low byte to show
  // that it is cut to 0x10.
  call<OcPvSetBackgroundFn>(p, "mSetBackground", 0x110, 0x20, 0x30);
  const std::uint8_t red[2] = {0, 200}, green[2] = {0, 100}, blue[2] = {0, 50};
  call<OcPvSetPaletteFn>(p, "mSetPalette", 2, 1, red, green, blue);
  call<OcPvValueFn>(p, "mReset");
  const std::uint8_t line[4] = {1, 1, 1, 1};
  pt::Image image(4, 4);
  EXPECT_EQ(pt::Insert(p, &image, 4, 1, line), 0);
  // One line at scale 1 fills row 0 only, so the first pixel shows the palette and the last one,
  // in row 3, still shows the background.
  const std::vector<std::uint32_t> full = pt::Repaint(pt::Renderer(p), 4, 4);
  ASSERT_EQ(full.size(), 16u);
  EXPECT_EQ(full[0], 0xc86432u) << "palette entry 1";
  EXPECT_EQ(full[15], 0x102030u) << "background, low byte of each component";
  ocDestroy(p);
}

TEST(PreviewManager, CopyComesOutResetAndBothDieInEitherOrder) {
  for (std::int32_t paperHeight : {0, 16}) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << (paperHeight ? "page" : "wide")
                                      << (sourceFirst ? ", source destroyed first" : ", copy destroyed first"));
      Host host;
      OCHANDLE p = pt::SetUpPreview(&host, 16, 16, PVF_BYTE, 16, paperHeight, 16, 16);
      const std::uint8_t line[16] = {};
      pt::Image before(16, 16, 0x123456);
      for (int i = 0; i < 5; ++i) pt::Insert(p, &before, 16, 1, line);
      OCHANDLE copy = ocCopyHandle(p, nullptr);
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(pt::Renderer(copy), pt::Renderer(p));
      EXPECT_EQ(pt::CountChildren(pt::Renderer(copy), "ocPVLineClass"), 0);
      // Reset: the copy's first line lands on row 0 again.
      EXPECT_EQ(pt::Insert(copy, nullptr, 16, 1, line), 0) << "the copy is reset";
      // Whichever object goes first must not take anything that the other still uses, such as a
      // palette or stored lines. The survivor is therefore made to insert and repaint after the
      // first is destroyed.
      OCHANDLE first = sourceFirst ? p : copy, second = sourceFirst ? copy : p;
      pt::Insert(first, nullptr, 16, 1, line);
      EXPECT_EQ(ocDestroy(first), 1);
      // The row depends on the order: the source already has five lines and the copy one, so the
      // check asks only that a strip comes.
      EXPECT_GE(pt::Insert(second, nullptr, 16, 1, line), 0);
      EXPECT_EQ(pt::Repaint(pt::Renderer(second), 16, 16).size(), 256u);
      EXPECT_EQ(ocDestroy(second), 1);
    }
  }
}

TEST(PreviewManager, InitFunctionsCarryVenginesVersionNode) {
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails at this call
  // with a message from dlerror. RTLD_LOCAL keeps its symbols out of the global lookup.
  void* lib = dlopen(SUITE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"ocInitPreViewClass", "ocInitPV1RClass", "ocInitPV1Class", "ocInitPV4Class",
                           "ocInitPV8Class", "ocInitPV24Class", "ocInitPVWClass", "ocInitScanViewClass",
                           "ocInitScanViewRollClass"})
    EXPECT_NE(dlvsym(lib, name, "VENGINE_1"), nullptr) << name;
}

// ---------------------------------------------------------------- wide renderer

// A preview with the wide renderer (paper height 0), format and paper width given.
OCHANDLE Wide(Host* host, std::int32_t screenW, std::int32_t format, std::int32_t paperW, std::int32_t winW,
              std::int32_t winH) {
  // The paper height of 0 is what selects the wide renderer. The screen height is fixed at 100,
  // while the screen width matters to the tests because it decides how far lines are reduced
  // before they are stored.
  return pt::SetUpPreview(host, screenW, 100, format, paperW, 0, winW, winH);
}

// A wide renderer of bytes (PVF_BYTE) with paper and window 64 wide and 100 rows,
// after `lines` blank lines.
OCHANDLE WideAfterBlankLines(Host* host, int lines) {
  // Paper, screen and window are equally wide, so the scale is 1 and each inserted line is a band
  // of its own and fills one window row. Tests can therefore use line counts as row numbers.
  OCHANDLE p = Wide(host, 64, 4, 64, 64, 100);
  const std::uint8_t line[64] = {};
  for (int i = 0; i < lines; ++i) pt::Insert(p, nullptr, 64, 1, line);
  return p;
}

TEST(WideRenderer, FitsThePaperWidthToTheWindow) {
  Host host;
  OCHANDLE p = Wide(&host, 1280, PVF_BYTE, 5000, 800, 600);
  std::int32_t x = 0, y = 0;
  call<OcPvMapFn>(p, "mPaperToPoint", 1000, 0, &x, &y);
  EXPECT_EQ(x, 160) << "scale 0.16";
  // s = 2: a band of four lines makes one stored line; a band covers 0.64
  // window rows, so the first strip (row 0) comes with the second band.
  std::vector<std::uint8_t> line(5000, 9);
  OCHANDLE renderer = pt::Renderer(p);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pt::Insert(p, nullptr, 5000, 1, line.data()), -1);
  EXPECT_EQ(pt::CountChildren(renderer, "ocPVLineClass"), 0);
  // The fourth line closes the band and stores it, but 4 * 800 / 5000 = 0.64 of a row is no whole
  // row yet, so no strip comes. The eighth line brings it to 1.28 and row 0 can be drawn.
  EXPECT_EQ(pt::Insert(p, nullptr, 5000, 1, line.data()), -1);
  EXPECT_EQ(pt::CountChildren(renderer, "ocPVLineClass"), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pt::Insert(p, nullptr, 5000, 1, line.data()), -1);
  EXPECT_EQ(pt::Insert(p, nullptr, 5000, 1, line.data()), 0);
  EXPECT_EQ(pt::CountChildren(renderer, "ocPVLineClass"), 2);
  ocDestroy(p);
}

TEST(WideRenderer, LineWiderThanThePaperIsRefusedWithoutAdvancing) {
  Host host;
  OCHANDLE p = Wide(&host, 64, PVF_BYTE, 32, 32, 32);
  const std::uint8_t line[40] = {};
  // The refused line comes first, so that the good line after it shows the position unmoved: it
  // lands on row 0 and makes the count 1.
  EXPECT_EQ(pt::Insert(p, nullptr, 33, 1, line), -1);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), 0);
  EXPECT_EQ(pt::Insert(p, nullptr, 32, 1, line), 0);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), 1);
  ocDestroy(p);
}

TEST(WideRenderer, LinePastTheWindowScrollsUpThirtyPercent) {
  Host host;
  OCHANDLE p = Wide(&host, 64, PVF_BYTE, 64, 64, 100);
  const std::uint8_t line[64] = {};
  for (int i = 0; i < 100; ++i) ASSERT_EQ(pt::Insert(p, nullptr, 64, 1, line), i);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(pt::CountChildren(pt::Renderer(p), "ocPVLineClass"), 100);
  // The 101st line would fall on row 100, just below rows 0 to 99. Scrolling by 30 percent of 100
  // rows puts it on row 100 - 30 = 70 and leaves 100 - 30 + 1 = 71 stored lines.
  EXPECT_EQ(pt::Insert(p, nullptr, 64, 1, line), 70);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].code, VCB_SCROLL);
  EXPECT_EQ(host.calls[0].value, -30);
  EXPECT_EQ(pt::CountChildren(pt::Renderer(p), "ocPVLineClass"), 71) << "the top 30 lines are gone";
  ocDestroy(p);
}

TEST(WideRenderer, MoveToTopScrollsByTheCurrentRow) {
  Host host;
  // With 57 lines the window of 100 rows is not yet full, so no scroll of its own has been
  // recorded and the one call found below comes from mMoveToTop.
  OCHANDLE p = WideAfterBlankLines(&host, 57);
  EXPECT_EQ(call<OcPvValueFn>(p, "mMoveToTop"), 1);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].value, -57);
  const std::uint8_t line[64] = {};
  EXPECT_EQ(pt::Insert(p, nullptr, 64, 1, line), 0) << "the next band shows at the top";
  ocDestroy(p);
}

TEST(WideRenderer, NegativeDirectionSetsBackward) {
  Host host;
  OCHANDLE p = Wide(&host, 64, PVF_BYTE, 64, 64, 100);
  // The wide renderer takes -1 as a first request and answers 1, unlike the page renderer in
  // DirectionIsNotCarriedOverAReset, which answers 0 after a reset.
  EXPECT_EQ(call<OcPvIntFn>(p, "mDirection", -1), 1);
  const std::uint8_t line[64] = {};
  pt::Insert(p, nullptr, 64, 1, line);
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls[0].code, VCB_SCROLL);
  EXPECT_EQ(host.calls[0].value, 30) << "going backward from line 0 makes room above";
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), -1);
  ocDestroy(p);
}

TEST(WideRenderer, FormatsItDoesNotDrawInsertNothing) {
  for (std::int32_t format : {PVF_NIBBLE, PVF_RGB_ALT}) {
    Host host;
    OCHANDLE p = Wide(&host, 64, format, 64, 64, 100);
    const std::uint8_t line[64] = {};
    // At scale 1 a drawn format gives a strip for each line, so five answers of -1 cannot be
    // mistaken for a band that is still filling.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pt::Insert(p, nullptr, 64, 1, line), -1) << "format " << format;
    ocDestroy(p);
  }
}

TEST(WideRenderer, SetLinePosCountsNegativeAsZero) {
  Host host;
  // Seven lines first move the position away from 0, so that a 0 after the negative request is a
  // real change and not the starting value.
  OCHANDLE p = WideAfterBlankLines(&host, 7);
  call<OcPvIntFn>(p, "mSetLinePos", -4);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), 0);
  call<OcPvIntFn>(p, "mSetLinePos", 20);
  EXPECT_EQ(call<OcPvValueFn>(p, "mGetCurPaperLineNo"), 20);
  ocDestroy(p);
}

TEST(WideRenderer, PaperWiderThanTwiceTheScreenKeepsItsLastGroup) {
  // 2561 pixels on a 1280 screen: s = 1 and 1281 groups, one more than the screen width.
  Host host;
  OCHANDLE p = Wide(&host, 1280, PVF_BYTE, 2561, 1281, 10);
  const std::uint8_t red[2] = {0, 255}, zero[2] = {0, 0};
  call<OcPvSetPaletteFn>(p, "mSetPalette", 2, 1, red, zero, zero);
  // Settings reach the renderer at a reset, and Wide has already made one, so a palette given
  // afterwards needs another.
  call<OcPvValueFn>(p, "mReset");
  std::vector<std::uint8_t> line(2561, 0);
  // Groups 0 to 1279 cover pixels 0 to 2559, so this pixel is alone in group 1280. A renderer that
  // kept only as many groups as the screen has pixels would lose it.
  line[2560] = 1;
  pt::Image image(1281, 10);
  // A band covers 2560 / 2561 of a row: the second band makes row 0.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pt::Insert(p, &image, 2561, 1, line.data()), -1);
  EXPECT_EQ(pt::Insert(p, &image, 2561, 1, line.data()), 0);
  // 1281 groups go into 1280 pixels, so the last pixel's box runs from group 1279 to 1280. Their
  // red values 0 and 255 have the mean 127, which is 0x7f; the box before it holds only group
  // 1278, which is black.
  EXPECT_EQ(image.px[1279], 0x7f0000u) << "the last group (its one pixel repeated) is shown";
  EXPECT_EQ(image.px[1278], 0u);
  EXPECT_EQ(image.px[1280], 0u) << "past the screen width the window keeps the background";
  ocDestroy(p);
}

TEST(WideRenderer, MappingBeforeAWindowIsSetDividesByNoZero) {
  Host host;
  OCHANDLE p = pt::MakePreview(&host, 64, 64);
  call<OcPvSizeFn>(p, "mSetPaperSize", 500, 0);
  call<OcPvValueFn>(p, "mReset");
  std::int32_t x = -1, y = -1;
  // With the width counted as 1, point 1 maps to 1 * 500 / 1 = 500, the whole paper width.
  EXPECT_EQ(call<OcPvMapFn>(p, "mPointToPaper", 1, 1, &x, &y), 1);
  EXPECT_EQ(x, 500) << "a window of 0 counts as 1 pixel wide";
  call<OcPvSizeFn>(p, "mSetWindow", 0, 0);
  // A null pointer is accepted for a coordinate the caller does not want.
  EXPECT_EQ(call<OcPvMapFn>(p, "mPointToPaper", 1, 0, &x, nullptr), 1);
  EXPECT_EQ(x, 500);
  ocDestroy(p);
}

TEST(WideRenderer, StripsAreTheBoxMeansOfEachFormat) {
  for (std::int32_t format : {PVF_RLC, PVF_BIT, PVF_BYTE, PVF_RGB}) {
    for (int s : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", s " << s);
      const pt::Golden g = pt::MakeGolden(format);
      Host host;
      // Screen and window shrink together with the paper's 8 pixels: for s = 1 both are 4, so a
      // group is 2 by 2 pixels and maps to exactly one window pixel. No second scaling blurs the
      // comparison with the box means.
      const std::int32_t side = 8 >> s;
      OCHANDLE p = Wide(&host, side, format, 8, side, side);
      const pt::Image image = pt::InsertGolden(p, g, side, side);
      EXPECT_EQ(image.px, pt::BoxMeans(g.rgb, s));
      EXPECT_EQ(pt::Repaint(pt::Renderer(p), side, side), image.px) << "a repaint shows the same";
      // The 8 >> s rows made by the eight lines fill the window exactly, so nothing needs to
      // scroll.
      EXPECT_TRUE(host.calls.empty());
      ocDestroy(p);
    }
  }
}

TEST(WideRenderer, RepaintAfterScrollsMatchesTheStripsDrawn) {
  // Each case must run past its window for the test to mean anything. Even the strongest
  // reduction, 200 to 64, turns the 500 lines into 160 rows for a window of 40.
  struct Case {
    std::int32_t paper, window, height;
    bool backward;
  } cases[] = {{64, 64, 40, false}, {200, 64, 40, false}, {64, 50, 37, false}, {100, 64, 40, true}, {64, 64, 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "paper " << c.paper << ", window " << c.window << " x " << c.height
                                    << (c.backward ? ", backward" : ""));
    Host host;
    OCHANDLE p = Wide(&host, 64, PVF_RGB, c.paper, c.window, c.height);
    if (c.backward) call<OcPvIntFn>(p, "mDirection", 1);
    pt::Image image(c.window, c.height);
    // The callback moves the image during an insertion, before Insert draws the strip at its new
    // row. Without the attached image the older rows would stay where they were and the final
    // comparison would fail.
    host.image = &image;
    std::vector<std::uint8_t> r(c.paper), g(c.paper), b(c.paper);
    for (int y = 0; y < 500; ++y) {
      for (int x = 0; x < c.paper; ++x) {
        // The three planes change differently with x and y, so a shifted row, a shifted column or
        // swapped colours all show up as a difference.
        r[x] = static_cast<std::uint8_t>(x * 3 + y);
        g[x] = static_cast<std::uint8_t>(y * 7);
        b[x] = static_cast<std::uint8_t>(x ^ y);
      }
      pt::Insert(p, &image, c.paper, 1, r.data(), g.data(), b.data());
    }
    EXPECT_FALSE(host.calls.empty()) << "the window scrolled";
    // The two pictures arise independently: one from strips and scrolls piled up over 500 lines,
    // the other drawn at once from the stored lines. Rows uncovered by a scroll are black in both.
    EXPECT_EQ(pt::Repaint(pt::Renderer(p), c.window, c.height), image.px);
    ocDestroy(p);
  }
}

TEST(WideRenderer, NewPaperWidthStartsAfresh) {
  // Lines of the old width cannot be scaled to the new one: they go.
  Host host;
  OCHANDLE p = WideAfterBlankLines(&host, 10);
  OCHANDLE renderer = pt::Renderer(p);
  EXPECT_EQ(pt::CountChildren(renderer, "ocPVLineClass"), 10);
  // This goes straight to the renderer, not through the preview, so it acts at once without a
  // reset.
  EXPECT_EQ(call<OcPvSizeFn>(renderer, "mSetPaperSize", 128, 0), 1);
  EXPECT_EQ(pt::CountChildren(renderer, "ocPVLineClass"), 0);
  EXPECT_EQ(call<OcPvValueFn>(renderer, "mGetCurPaperLineNo"), 0);
  EXPECT_EQ(call<OcPvSizeFn>(renderer, "mSetPaperSize", 0, 0), 0) << "a width of 0 is refused";
  ocDestroy(p);
}

TEST(WideRenderer, StoredLineScalesByBoxMeansAndRepeats) {
  ocInitPVWClass();  // registers the line class too
  OCHANDLE lineClass = ocGetClassHandle("ocPVLineClass");
  ASSERT_NE(lineClass, nullptr);
  // Four pixels, s = 0: grey 0, 40, 80, 200 (blue, green, red sums alike).
  const std::int32_t acc[12] = {0, 0, 0, 40, 40, 40, 80, 80, 80, 200, 200, 200};
  OCHANDLE line = call<OcPvLineCreateFn>(lineClass, "mCreate", 4, acc, 0);
  ASSERT_NE(line, nullptr);
  // Here first and count are in output pixels, not stored ones. In the last case output pixels 3,
  // 4 and 5 of 8 fall on stored pixels 3 * 4 / 8 = 1, then 2 and 2, which gives 40, 80, 80.
  struct Case {
    std::int32_t first, outputWidth, count;
    std::vector<int> red;
  } cases[] = {
      {0, 2, 2, {20, 140}},                      // pairs averaged
      {0, 3, 3, {0, 40, 140}},                  // boxes [0,1) [1,2) [2,4)
      {1, 2, 1, {140}},                          // the first output pixel skipped
      {0, 8, 8, {0, 0, 40, 40, 80, 80, 200, 200}},  // each pixel repeated
      {3, 8, 3, {40, 80, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first << ", output " << c.outputWidth);
    // Each buffer is one byte longer than asked and filled with 0xee, a value that no case
    // produces, so a write past the end can be seen.
    std::vector<std::uint8_t> r(c.count + 1, 0xee), g(c.count + 1, 0xee), b(c.count + 1, 0xee);
    EXPECT_EQ(call<OcPvLineReadExFn>(line, "mReadEx", c.first, 4, c.outputWidth, c.count, 1, r.data(), g.data(),
                                     b.data()),
              1);
    EXPECT_EQ(std::vector<int>(r.begin(), r.begin() + c.count), c.red);
    EXPECT_EQ(r[c.count], 0xee) << "exactly count pixels are written";
  }
  ocDestroy(line);
}

TEST(WideRenderer, RepositionedBandWeighsItsSkippedLines) {
  // s = 1, one output pixel: after a jump into the middle of a band the
  // band's one line counts twice.
  Host host;
  OCHANDLE p = Wide(&host, 1, PVF_BYTE, 2, 1, 100);
  const std::uint8_t grey[2] = {0, 100};
  call<OcPvSetPaletteFn>(p, "mSetPalette", 2, 1, grey, grey, grey);
  call<OcPvValueFn>(p, "mReset");
  const std::uint8_t on[2] = {1, 1}, off[2] = {0, 0};
  pt::Insert(p, nullptr, 2, 1, off);
  call<OcPvIntFn>(p, "mSetLinePos", 3);
  pt::Image image(1, 100);
  EXPECT_EQ(pt::Insert(p, &image, 2, 1, on), 1);
  // The line's two pixels sum to 200; counted twice that is 400, and divided by the four pixels of
  // a group it gives 100, or 0x64. Unweighted it would come out as 50.
  EXPECT_EQ(image.px[1], 0x646464u) << "the band is its one line, weighted by two";
  ocDestroy(p);
}

TEST(WideRenderer, BitLinesShowAsTheSameLinesOfBytes) {
  // Bit lines are summed a band at a time where groups are whole bytes; lines
  // of one palette index a byte take the plain sums. Both show the same,
  // also across a new palette in the middle of a band and lines shorter than
  // the paper.
  struct Case {
    std::int32_t paper, screen, window, height;
    int newPaletteAt;  // the line before which the renderers get a new palette; -1: none
  } cases[] = {{64, 8, 8, 30, -1},   {100, 13, 13, 30, 5},   {203, 25, 20, 40, 13},
               {1000, 60, 60, 50, 70}, {999, 8, 8, 20, -1}, {14400, 190, 190, 10, 33}};
  OCHANDLE paletteClass = ocInitPaletteClass();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "paper " << c.paper << ", screen " << c.screen);
    // Each preview has its own host, so that a scroll moves only the image belonging to the
    // preview that asked for it.
    Host bitHost, byteHost;
    OCHANDLE bitPreview = Wide(&bitHost, c.screen, PVF_BIT, c.paper, c.window, c.height);
    OCHANDLE bytePreview = Wide(&byteHost, c.screen, PVF_BYTE, c.paper, c.window, c.height);
    const std::uint8_t red[2] = {20, 250}, green[2] = {0, 240}, blue[2] = {90, 60};
    for (OCHANDLE p : {bitPreview, bytePreview}) {
      call<OcPvSetPaletteFn>(p, "mSetPalette", 2, 1, red, green, blue);
      call<OcPvValueFn>(p, "mReset");
    }
    OCHANDLE palette = call<OcPaletteCreateFn>(paletteClass, "mCreate");
    call<OcPaletteSetRGBFn>(palette, "mSetIndexRGB", 0, 200, 10, 30);
    call<OcPaletteSetRGBFn>(palette, "mSetIndexRGB", 1, 5, 100, 255);
    pt::Image bitImage(c.window, c.height), byteImage(c.window, c.height);
    bitHost.image = &bitImage;
    byteHost.image = &byteImage;
    std::vector<std::uint8_t> bits((c.paper + 7) / 8), bytes(c.paper);
    for (int y = 0; y < 200; ++y) {
      // The palette goes to the renderers themselves, because through the preview it would need a
      // reset, and that would drop the half-filled band this case is about.
      if (y == c.newPaletteAt)
        for (OCHANDLE p : {bitPreview, bytePreview})
          call<OcPvSetPaletteObjectFn>(pt::Renderer(p), "mSetPalette", palette);
      const std::int32_t width = y % 7 == 3 ? c.paper - 1 - y % c.paper : c.paper;
      // The whole buffer is filled even when the line is short, so bits beyond the width are often
      // set and would show if they were read.
      for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>((i * 37 + y * 11) ^ (y * i));
      // The highest bit of a byte is the leftmost pixel: pixel 10 is in byte 1 at shift 7 - 2 = 5.
      for (std::int32_t x = 0; x < width; ++x) bytes[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
      // Both calls must agree on each line, on the row and also on when no strip comes.
      EXPECT_EQ(pt::Insert(bitPreview, &bitImage, width, 1, bits.data()),
                pt::Insert(bytePreview, &byteImage, width, 1, bytes.data()))
          << "line " << y;
    }
    EXPECT_EQ(bitImage.px, byteImage.px);
    EXPECT_EQ(pt::Repaint(pt::Renderer(bitPreview), c.window, c.height),
              pt::Repaint(pt::Renderer(bytePreview), c.window, c.height));
    ocDestroy(palette);
    ocDestroy(bitPreview);
    ocDestroy(bytePreview);
  }
}

}  // namespace

namespace {

#ifndef NDEBUG
// A host that resets the preview from inside an insertion (its scroll callback).
std::int32_t ResettingHost(OCHANDLE object, std::uint32_t code, std::int32_t, OCPARAM) {
  // The window scrolls from within mInsert, so this reset arrives while the renderer is still
  // working on the line.
  if (code == VCB_SCROLL) pt::call<OcPvValueFn>(object, "mReset");
  return 1;
}
#endif

TEST(PreviewManagerDeathTest, ResetDuringAnInsertionAsserts) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is in debug builds";
#else
  // This style runs the test program anew for the child process instead of only forking it, which
  // avoids trouble with threads that are already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The window has 10 rows at scale 1, so the eleventh line makes it scroll, which calls the host
  // and resets the preview during the insertion. The text is matched against what the dying
  // process writes to stderr.
  EXPECT_DEATH(
      {
        OCHANDLE cls = ocInitPreViewClass();
        OCHANDLE p = pt::call<OcPreviewCreateFn>(cls, "mCreate", &ResettingHost, OCPARAM{0}, 16, 16);
        pt::call<OcPvIntFn>(p, "mSetFormat", PVF_BYTE);
        pt::call<OcPvSizeFn>(p, "mSetPaperSize", 16, 0);
        pt::call<OcPvSizeFn>(p, "mSetWindow", 16, 10);
        pt::call<OcPvValueFn>(p, "mReset");
        const std::uint8_t line[16] = {};
        for (int i = 0; i < 12; ++i) pt::Insert(p, nullptr, 16, 1, line);
      },
      "inserting");
#endif
}

}  // namespace
