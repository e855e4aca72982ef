// The live scan views: the roll renderer's pages and the scroll renderer's
// steps with their host callbacks, resizing, formats, the palette, and
// insertions before a window is set or into a window taller than the screen.
#include <gtest/gtest.h>

#include "layer_surface.h"
#include "preview_test_util.h"
#include "vengine_palette.h"

namespace {

using pt::call;
using pt::Host;

// These values go to mCreate as its mode argument: 1 yields the roll renderer, which turns whole
// pages, and 0 the scroll renderer, which moves the window's rows up in steps.
constexpr std::int32_t kRoll = 1, kScroll = 0;

// The address of the Host is handed over as the notifier's user value, so the Host has to stay in
// place for as long as the view can call back. The tests declare it before the view and destroy
// the view at their end. A refused mode comes back as a null view, which is passed on without a
// notifier being set.
OCHANDLE MakeView(Host* host, std::int32_t mode, std::int32_t screenW, std::int32_t screenH) {
  OCHANDLE cls = ocInitScanViewClass();
  OCHANDLE view = call<OcScanViewCreateFn>(cls, "mCreate", mode, screenW, screenH);
  if (view) call<OcScanViewSetNotifierFn>(view, "mSetNotifier", &Host::Callback, reinterpret_cast<OCPARAM>(host));
  return view;
}

// A view with a window of w by h, taking 24-bit lines in planes, reset.
OCHANDLE SetUpView(Host* host, std::int32_t mode, std::int32_t w, std::int32_t h, std::int32_t screenW = 64,
                   std::int32_t screenH = 200) {
  // Unlike MakeView this helper goes straight on to call methods on the view, so it is meant for
  // the two accepted modes. mReset comes after the format and the window, and a test then starts
  // with row 0 as the next row.
  OCHANDLE view = MakeView(host, mode, screenW, screenH);
  call<OcPvIntFn>(view, "mSetFormat", PVF_RGB);
  call<OcPvSizeFn>(view, "mSetWindow", w, h);
  call<OcPvValueFn>(view, "mReset");
  return view;
}

// Inserts one 24-bit line of 8 pixels; the row it came at, or -1.
std::int32_t InsertLine(OCHANDLE view, std::uint8_t value = 7) {
  std::uint8_t line[8];
  std::fill(line, line + 8, value);
  // The same eight bytes serve as red, green and blue, so a line is a grey of the given value. The
  // bitmap that mInsert answers stays the property of the view, hence owned=false.
  return pt::Insert(view, nullptr, 8, 1, line, line, line, /*owned=*/false);
}

// Fills a window of `rows` rows: each line comes at the next row, and none
// calls the host.
void FillWindow(OCHANDLE view, const Host& host, int rows) {
  // A failed ASSERT leaves just this helper, not the test that called it. Callers that depend on a
  // full window wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
  for (int i = 0; i < rows; ++i) ASSERT_EQ(InsertLine(view), i) << "line " << i;
  EXPECT_TRUE(host.calls.empty()) << "lines that fit the window call the host";
}

// The mode is checked when the view is created: values on both sides of the valid pair give null
// instead of falling back to one of the renderers. The class names then prove that each valid mode
// got its own renderer.
TEST(ScanView, ModesOtherThanRollAndScrollAreRefused) {
  Host host;
  for (std::int32_t mode : {-1, 2, 7}) EXPECT_EQ(MakeView(&host, mode, 64, 64), nullptr) << mode;
  OCHANDLE roll = MakeView(&host, kRoll, 64, 64), scroll = MakeView(&host, kScroll, 64, 64);
  EXPECT_EQ(pt::RendererClass(roll), "ocBxlScanViewRollClass");
  EXPECT_EQ(pt::RendererClass(scroll), "ocBxlScanViewScrollClass");
  ocDestroy(roll);
  ocDestroy(scroll);
}

TEST(ScanView, RollStartsTheNextPageAtTheTop) {
  Host host;
  OCHANDLE view = SetUpView(&host, kRoll, 64, 100);
  ASSERT_NO_FATAL_FAILURE(FillWindow(view, host, 100));
  EXPECT_EQ(InsertLine(view), 0);
  EXPECT_EQ(host.Codes(), (std::vector<std::uint32_t>{VCB_PAGE, VCB_REPAINT}));
  EXPECT_EQ(host.calls[0].object, view);
  EXPECT_EQ(host.calls[0].user, reinterpret_cast<OCPARAM>(&host));
  EXPECT_EQ(call<OcPvValueFn>(view, "mGetViewLineNo"), 1);
  EXPECT_EQ(call<OcPvValueFn>(view, "mGetCurPaperLineNo"), 101);
  ocDestroy(view);
}

TEST(ScanView, RollResizeMovesTheBottomAndKeepsTheTop) {
  Host host;
  OCHANDLE view = SetUpView(&host, kRoll, 64, 100);
  for (int i = 0; i < 120; ++i) InsertLine(view);
  std::int32_t x = 0, y = 0;
  call<OcPvMapFn>(view, "mPointToPaper", 0, 0, &x, &y);
  ASSERT_EQ(y, 100) << "top line";
  // Drops the calls of that page turn, so that the checks below see just what the resize and the
  // later lines send.
  host.calls.clear();
  call<OcPvSizeFn>(view, "mSetWindow", 300, 50);
  EXPECT_TRUE(host.calls.empty()) << "resizing sends nothing";
  call<OcPvMapFn>(view, "mPointToPaper", 0, 0, &x, &y);
  EXPECT_EQ(y, 100) << "the top stays";
  for (int i = 120; i < 150; ++i) EXPECT_EQ(InsertLine(view), i - 100);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(InsertLine(view), 0) << "the bottom is now line 150";
  EXPECT_EQ(host.Codes(), (std::vector<std::uint32_t>{VCB_PAGE, VCB_REPAINT}));
  ocDestroy(view);
}

// Covers two resizes at delicate moments: one while a full page waits for its turn, and one that
// leaves fewer rows than the page already holds.
TEST(ScanView, RollResizeOfAFullPageKeepsThePageTurnForTheNextLine) {
  Host host;
  OCHANDLE view = SetUpView(&host, kRoll, 64, 100);
  for (int i = 0; i < 100; ++i) InsertLine(view);
  // Changes the width alone. All 100 rows are taken and the turn is still pending, so it must be
  // neither lost nor carried out by the resize.
  call<OcPvSizeFn>(view, "mSetWindow", 80, 100);
  EXPECT_EQ(InsertLine(view), 0) << "a resize to the same height leaves the page as it was";
  EXPECT_EQ(host.Codes(), (std::vector<std::uint32_t>{VCB_PAGE, VCB_REPAINT}));
  for (int i = 1; i < 90; ++i) InsertLine(view);
  call<OcPvSizeFn>(view, "mSetWindow", 80, 50);
  std::int32_t x = 0, y = 0;
  call<OcPvMapFn>(view, "mPointToPaper", 0, 0, &x, &y);
  EXPECT_EQ(y, 140) << "a smaller window moves the page so that the newest line (189) shows in its last row";
  ocDestroy(view);
}

// When the window is full, the next line first makes room: 100 / 10 = 10 rows scroll out at the
// top, and the line lands at row 100 - 10 = 90. The host gets the distance as a negative value,
// meaning upwards, and then a repaint.
TEST(ScanView, ScrollMovesByATenthOfTheWindow) {
  Host host;
  OCHANDLE view = SetUpView(&host, kScroll, 64, 100);
  ASSERT_NO_FATAL_FAILURE(FillWindow(view, host, 100));
  EXPECT_EQ(InsertLine(view), 90);
  // The count is asserted, not just expected, because the lines below index into the calls.
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].code, VCB_SCROLL);
  EXPECT_EQ(host.calls[0].value, -10);
  EXPECT_EQ(host.calls[1].code, VCB_REPAINT);
  ocDestroy(view);
}

TEST(ScanView, ScrollKeepsItsRowsAcrossThePageSwap) {
  // 500 lines through a buffer of two 100-row pages: each line's window row
  // stays in the window and the window shows the newest lines.
  Host host;
  OCHANDLE view = SetUpView(&host, kScroll, 8, 50, 8, 100);
  for (int i = 0; i < 500; ++i) {
    const std::int32_t row = InsertLine(view, static_cast<std::uint8_t>(i));
    ASSERT_GE(row, 0);
    ASSERT_LT(row, 50) << "line " << i;
  }
  vt::Surface surface(8, 50);
  EXPECT_EQ(call<OcPvExposeFn>(view, "mExpose", surface.dc, 0, 0, 0, 0), 1);
  // mGetViewLineNo answers the row for the next line, so the newest one is a row above it.
  // Checking its neighbour too shows that consecutive lines stay adjacent after the swaps.
  const std::int32_t last = call<OcPvValueFn>(view, "mGetViewLineNo") - 1;
  EXPECT_EQ(surface.At(0, last), (499 % 256) * 0x010101u) << "row of the newest line";
  EXPECT_EQ(surface.At(3, last - 1), (498 % 256) * 0x010101u);
  ocDestroy(view);
}

// Checks the answer of mSetFormat together with the type of the bitmap that a line then arrives
// in. The modes differ at PVF_NIBBLE, which roll takes as an 8-bit bitmap and scroll refuses.
TEST(ScanView, FormatsAndDepths) {
  struct Case {
    std::int32_t mode, format, result;
    std::uint32_t type;
  } cases[] = {
      {kRoll, PVF_NIBBLE, 1, OC_TYPE_BITMAP8},    {kRoll, PVF_BYTE, 1, OC_TYPE_BITMAP8},
      {kRoll, PVF_RLC, 1, OC_TYPE_BITMAP1},       {kRoll, PVF_BIT, 1, OC_TYPE_BITMAP1},
      {kRoll, PVF_RGB_ALT, 1, OC_TYPE_BITMAP32},  {kRoll, 5, 0, OC_TYPE_BITMAP32},
      {kScroll, PVF_NIBBLE, 0, OC_TYPE_BITMAP32}, {kScroll, PVF_BYTE, 1, OC_TYPE_BITMAP8},
      {kScroll, PVF_BIT, 1, OC_TYPE_BITMAP1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", format " << c.format);
    Host host;
    OCHANDLE view = SetUpView(&host, c.mode, 8, 10);
    // Starts each case from the 32-bit format. A refused format then shows as OC_TYPE_BITMAP32,
    // the type that was in force before, as for roll with format 5.
    call<OcPvIntFn>(view, "mSetFormat", PVF_RGB);
    EXPECT_EQ(call<OcPvIntFn>(view, "mSetFormat", c.format), c.result);
    call<OcPvValueFn>(view, "mReset");
    std::uint8_t line[8] = {0x12, 0x34, 0, 0, 0, 0, 0, 0};
    std::int32_t row = -1;
    OCHANDLE bitmap = call<OcPvInsertFn>(view, "mInsert", &row, 4, 1, line, line, line);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ocGetType(bitmap), c.type);
    ocDestroy(view);
  }
}

// The high four bits are the left pixel: 0x12 gives 1, 2 and 0x3f gives 3, 15. Two bytes are thus
// enough for a line of four pixels, and the width passed to mInsert counts pixels, not bytes.
TEST(ScanView, FourBitLinesAreUnpackedHighHalfFirst) {
  Host host;
  OCHANDLE view = SetUpView(&host, kRoll, 8, 10);
  call<OcPvIntFn>(view, "mSetFormat", PVF_NIBBLE);
  call<OcPvValueFn>(view, "mReset");
  const std::uint8_t line[2] = {0x12, 0x3f};
  std::int32_t row = -1;
  OCHANDLE bitmap = call<OcPvInsertFn>(view, "mInsert", &row, 4, 1, line, nullptr, nullptr);
  ASSERT_NE(bitmap, nullptr);
  const std::uint8_t* px = call<OcBmScanlineFn>(bitmap, "mScanline", 0);
  EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{1, 2, 3, 15}));
  // A width of 0 is answered with null rather than with an empty or unchanged bitmap.
  EXPECT_EQ(call<OcPvInsertFn>(view, "mInsert", &row, 0, 1, line, nullptr, nullptr), nullptr);
  ocDestroy(view);
}

TEST(ScanView, FourBitLinesAreUnpackedUpToTheWindowWidthAndReadWithTheCallersStep) {
  // Each case follows a full first line of pixels 1, 2, 3, 15, 4, 5, 6, 7
  // on a screen of 8: the pixels the second line does not reach keep the
  // first line's values in the line bitmap.
  const std::uint8_t first[4] = {0x12, 0x3f, 0x45, 0x67};
  const std::uint8_t second[4] = {0x89, 0xab, 0xcd, 0xef};
  // The second line unpacks to 8, 9, 10 and so on up to 15. Step 2 picks places 0, 2, 4, 6, giving
  // 8, 10, 12, 14. In a window of 7 the places end at 6, so step 3 picks 0, 3, 6, giving 8, 11,
  // 14; the 15 after them is left from the first line.
  struct Case {
    const char* what;
    std::int32_t windowWidth, width, step;
    std::vector<int> pixels;
  } cases[] = {
      {"a window of 2 unpacks 2 pixels", 2, 8, 1, {8, 9, 3, 15, 4, 5, 6, 7}},
      {"a line narrower than the window", 8, 3, 1, {8, 9, 10, 15, 4, 5, 6, 7}},
      {"step 2 reads every second unpacked pixel", 8, 8, 2, {8, 10, 12, 14, 4, 5, 6, 7}},
      {"step 3 within a window of 7", 7, 8, 3, {8, 11, 14, 15, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    OCHANDLE view = SetUpView(&host, kRoll, 8, 10, 8, 10);
    call<OcPvIntFn>(view, "mSetFormat", PVF_NIBBLE);
    call<OcPvValueFn>(view, "mReset");
    std::int32_t row = -1;
    ASSERT_NE(call<OcPvInsertFn>(view, "mInsert", &row, 8, 1, first, nullptr, nullptr), nullptr);
    // The window shrinks after the first line, which had to fill all 8 pixels, and no mReset
    // follows, so the old pixels are still there to compare with.
    call<OcPvSizeFn>(view, "mSetWindow", c.windowWidth, 10);
    OCHANDLE bitmap = call<OcPvInsertFn>(view, "mInsert", &row, c.width, c.step, second, nullptr, nullptr);
    ASSERT_NE(bitmap, nullptr);
    const std::uint8_t* px = call<OcBmScanlineFn>(bitmap, "mScanline", 0);
    EXPECT_EQ(std::vector<int>(px, px + 8), c.pixels);
    ocDestroy(view);
  }
}

TEST(ScanView, RefusedFormatKeepsTheViewsLineLayout) {
  // The scroll renderer refuses four bits per pixel: the view goes on
  // passing one byte per pixel instead of unpacking nibbles.
  Host host;
  OCHANDLE view = SetUpView(&host, kScroll, 8, 10);
  // Puts the view into a format it accepts, so there is a known layout for the refused call to
  // leave alone.
  EXPECT_EQ(call<OcPvIntFn>(view, "mSetFormat", PVF_BYTE), 1);
  EXPECT_EQ(call<OcPvIntFn>(view, "mSetFormat", PVF_NIBBLE), 0);
  call<OcPvValueFn>(view, "mReset");
  const std::uint8_t line[2] = {0x12, 0x34};
  std::int32_t row = -1;
  OCHANDLE bitmap = call<OcPvInsertFn>(view, "mInsert", &row, 2, 1, line, nullptr, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(ocGetType(bitmap), OC_TYPE_BITMAP8);
  const std::uint8_t* px = call<OcBmScanlineFn>(bitmap, "mScanline", 0);
  // The bytes come through whole. Had the view switched to four bits in spite of the refusal, the
  // same two pixels would read 1, 2.
  EXPECT_EQ(std::vector<int>(px, px + 2), (std::vector<int>{0x12, 0x34}));
  ocDestroy(view);
}

// A tenth of 5 rows is 0 in whole numbers, but a full window still has to make room for one line.
// The step is therefore at least 1, and the sixth line lands at row 5 - 1 = 4.
TEST(ScanView, ScrollStepOfAWindowBelowTenRowsIsOne) {
  Host host;
  OCHANDLE view = SetUpView(&host, kScroll, 8, 5);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(InsertLine(view), i);
  EXPECT_EQ(InsertLine(view), 4);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].value, -1);
  ocDestroy(view);

  // A window of 9 rows (a tenth of it is 0): moving the newest line to the
  // top goes in steps of one row and ends.
  Host host9;
  view = SetUpView(&host9, kScroll, 8, 9);
  // Five lines leave the next row at 5. Bringing that to 0 in steps of one row takes five scrolls
  // of -1; with a step of 0 it would not get there.
  for (int i = 0; i < 5; ++i) InsertLine(view);
  EXPECT_EQ(call<OcPvValueFn>(view, "mMoveToTop"), 1);
  // Collects the scroll distances alone, as the host may be sent other codes in between.
  std::vector<std::int32_t> scrolls;
  for (const auto& c : host9.calls)
    if (c.code == VCB_SCROLL) scrolls.push_back(c.value);
  EXPECT_EQ(scrolls, (std::vector<std::int32_t>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(call<OcPvValueFn>(view, "mGetViewLineNo"), 0);
  ocDestroy(view);
}

// A count of 300 is accepted, with the answer 1, but the palette ends at entry 255. That last
// entry must hold the colour given for it, red 255, green 255 - 255 = 0 and blue 9.
TEST(ScanView, PaletteTakesAtMost256Entries) {
  Host host;
  OCHANDLE view = SetUpView(&host, kRoll, 8, 10);
  std::uint8_t red[300], green[300], blue[300];
  for (int i = 0; i < 300; ++i) {
    red[i] = static_cast<std::uint8_t>(i);
    green[i] = static_cast<std::uint8_t>(255 - i);
    blue[i] = 9;
  }
  EXPECT_EQ(call<OcPvSetPaletteFn>(view, "mSetPalette", 300, 1, red, green, blue), 1);
  call<OcPvIntFn>(view, "mSetFormat", PVF_BYTE);
  call<OcPvValueFn>(view, "mReset");
  // The insertion serves to get hold of the line bitmap, whose palette is what the test reads. It
  // also shows that a palette set before the format and the reset outlasts both.
  const std::uint8_t line[1] = {255};
  std::int32_t row = -1;
  OCHANDLE bitmap = call<OcPvInsertFn>(view, "mInsert", &row, 1, 1, line, nullptr, nullptr);
  ASSERT_NE(bitmap, nullptr);
  std::uint8_t r = 0, g = 0, b = 0;
  call<OcBmGetPaletteColorFn>(bitmap, "mGetPaletteColor", 255, &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 9}));
  ocDestroy(view);
}

// Each output of mGetBackground may be null, be it the index or the three colours. Colour parts
// are cut to their low byte, so 0x101 is read back as 1.
TEST(ScanView, BackgroundWithoutAnIndexOutput) {
  Host host;
  OCHANDLE view = SetUpView(&host, kRoll, 8, 10);
  call<OcPvSetBackgroundFn>(view, "mSetBackground", 0x101, 2, 3);
  std::uint8_t r = 0, g = 0, b = 0;
  EXPECT_EQ(call<OcScanViewGetBackgroundFn>(view, "mGetBackground", &r, &g, &b, nullptr), 1);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
  std::int32_t index = -1;
  call<OcScanViewGetBackgroundFn>(view, "mGetBackground", nullptr, nullptr, nullptr, &index);
  // In a palette of equal entries all are equally near, and the first one wins.
  EXPECT_EQ(index, 0) << "the nearest entry of an all-black palette";
  ocDestroy(view);
}

// Guards against insertions that loop without end or leave the buffer when the window has no size
// yet, or asks for 5000 rows while the screen height given at creation is 40.
TEST(ScanView, InsertsBeforeAWindowAndIntoATallWindowReturn) {
  for (std::int32_t mode : {kRoll, kScroll}) {
    SCOPED_TRACE(mode == kRoll ? "roll" : "scroll");
    Host host;
    OCHANDLE view = MakeView(&host, mode, 16, 40);
    call<OcPvIntFn>(view, "mSetFormat", PVF_RGB);
    call<OcPvValueFn>(view, "mReset");
    EXPECT_EQ(InsertLine(view), 0) << "before the window is set";
    InsertLine(view);
    call<OcPvSizeFn>(view, "mSetWindow", 16, 5000);
    call<OcPvValueFn>(view, "mReset");
    for (int i = 0; i < 300; ++i) {
      // The usable rows are bounded by the screen height of 40, not by the window height, and 300
      // lines are enough to pass that bound several times.
      const std::int32_t row = InsertLine(view);
      ASSERT_GE(row, 0);
      ASSERT_LT(row, 40) << "rows stay inside the page, line " << i;
    }
    // The surface has 60 rows, more than the 40 of the screen, so mExpose is also asked for rows
    // beyond those the lines can land in.
    vt::Surface surface(16, 60);
    EXPECT_EQ(call<OcPvExposeFn>(view, "mExpose", surface.dc, 0, 0, 16, 60), 1);
    ocDestroy(view);
  }
}

// After mMoveToTop the row for the next line is 0 in both modes, although 57 rows were taken
// before. The second call, with one line inserted since, is answered with 1 as well.
TEST(ScanView, MoveToTopBringsTheCurrentLineToRowZero) {
  for (std::int32_t mode : {kRoll, kScroll}) {
    SCOPED_TRACE(mode == kRoll ? "roll" : "scroll");
    Host host;
    OCHANDLE view = SetUpView(&host, mode, 16, 100);
    for (int i = 0; i < 57; ++i) InsertLine(view);
    EXPECT_EQ(call<OcPvValueFn>(view, "mMoveToTop"), 1);
    EXPECT_EQ(call<OcPvValueFn>(view, "mGetViewLineNo"), 0);
    EXPECT_EQ(InsertLine(view), 0);
    EXPECT_EQ(call<OcPvValueFn>(view, "mMoveToTop"), 1);
    ocDestroy(view);
  }
}

TEST(ScanView, CopyComesOutResetAndBothDieInEitherOrder) {
  for (std::int32_t mode : {kRoll, kScroll}) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << (mode == kRoll ? "roll" : "scroll")
                                      << (sourceFirst ? ", source first" : ", copy first"));
      Host host;
      OCHANDLE view = SetUpView(&host, mode, 16, 20);
      // Thirty lines in a window of 20 rows take the source past its first page turn or scroll, so
      // a copy that took over its position would not start at 0.
      for (int i = 0; i < 30; ++i) InsertLine(view);
      OCHANDLE copy = ocCopyHandle(view, nullptr);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(call<OcPvValueFn>(copy, "mGetCurPaperLineNo"), 0);
      // A shared renderer would tie the two lifetimes together; with its own, the copy goes on
      // when the source is destroyed, and the other way round.
      EXPECT_NE(pt::Renderer(copy), pt::Renderer(view));
      OCHANDLE first = sourceFirst ? view : copy, second = sourceFirst ? copy : view;
      InsertLine(first);
      EXPECT_EQ(ocDestroy(first), 1);
      // The survivor takes a line after the first object is gone, which would fail if it still
      // leaned on anything the other one owned.
      EXPECT_GE(InsertLine(second), 0);
      EXPECT_EQ(ocDestroy(second), 1);
    }
  }
}

// The handler is a plain function without a user value, so its count has to live at namespace
// level. The test sets it to 0 before it installs the handler.
int g_mismatches = 0;
void CountMismatch(OCHANDLE, const char*, const std::type_info*, const std::type_info*) { ++g_mismatches; }

// The line bitmap's insert method has the signature of the bitmap's depth:
// a view of every format and mode looks up and calls only that one.
TEST(ScanView, EveryFormatInsertsWithTheLineBitmapsOwnMethod) {
  g_mismatches = 0;
  // The handler is set for the whole process, so the previous one is kept and put back after the
  // loops.
  const OcMismatchHandler previous = ocSetMismatchHandler(&CountMismatch);
  const std::uint8_t runs[] = {4, 0x84, 0};  // 4 white, 4 black
  const std::uint8_t bytes[8] = {0xF0, 1, 2, 3, 4, 5, 6, 7};
  for (std::int32_t mode : {kRoll, kScroll}) {
    for (std::int32_t format : {PVF_RLC, PVF_BIT, PVF_BYTE, PVF_RGB}) {
      Host host;
      OCHANDLE view = MakeView(&host, mode, 64, 200);
      if (!view) {
        // Records the failure and goes on with the next case. An ASSERT would return at once and
        // leave CountMismatch installed for the tests that follow.
        ADD_FAILURE() << "no view in mode " << mode;
        continue;
      }
      EXPECT_EQ(call<OcPvIntFn>(view, "mSetFormat", format), 1) << format;
      call<OcPvSizeFn>(view, "mSetWindow", 32, 20);
      call<OcPvValueFn>(view, "mReset");
      // PVF_RLC reads its line as run lengths, here 4 + 4 = 8 pixels to match the width passed.
      // The other formats take the eight bytes as they are.
      const std::uint8_t* line = format == PVF_RLC ? runs : bytes;
      EXPECT_EQ(pt::Insert(view, nullptr, 8, 1, line, line, line, /*owned=*/false), 0) << mode << " " << format;
      ocDestroy(view);
    }
  }
  ocSetMismatchHandler(previous);
  EXPECT_EQ(g_mismatches, 0);
}

}  // namespace
