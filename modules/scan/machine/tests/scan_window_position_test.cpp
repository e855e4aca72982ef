// The machine's positioning operations: the scan window of a halt taken from
// what the preview shows, the lines of halt scans and of a prescan continued
// from a clicked line, and the packing of paper lines into event parameters.
#include "scan_window_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "basekit_value.h"
#include "scan_actions_scanning_fixture.h"
#include "scan_events.h"
#include "scan_states.h"

namespace scan_window_position_test {

using scan_machine_test::ScanActionsTest;
using Strings = std::vector<std::string>;

constexpr int kDpi = 200;
// Half an inch: 100 pixels at kDpi.
const CXValue kPaperOffset = CXValue::From1200(600);

// ---- The scan window of a halt: the part of the paper the preview shows
// (400 x 300 pixels), kept on the paper.

struct WindowCase {
  const char* name;
  int previewTop;   // the paper line at the preview's top
  int paperLength;  // 0: still being measured
  int top;          // the halt's top line
  int height;       // the window's length in lines
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class StoreWindowTest : public ScanActionsTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  void SetUp() override {
    machine.GetHolder().SetScanResolution(kDpi);
    machine.GetHolder().SetMeasure(kPaperOffset);
    page.x = CXValue(321, CXValue::Pixel, kDpi);
    page.y = CXValue(5, CXValue::Pixel, kDpi);
    views.top = GetParam().previewTop;
    views.paperLength = GetParam().paperLength;
  }
};

TEST_P(StoreWindowTest, TheVisiblePartOnThePaperBecomesTheWindow) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(StoreScanWindowPosition(machine), c.top);
  EXPECT_EQ(machine.GetHaltTopLine(), c.top);
  EXPECT_EQ(page.log, (Strings{"SaveWindow()", "GetWindow()", "SetWindow(0)", "ApplyToScanner()"}));
  EXPECT_EQ(page.x.GetPixels(kDpi), 321) << "the window's X stays";
  EXPECT_EQ(page.y.GetPixels(kDpi), c.top + 100) << "the top line plus the paper's offset";
  EXPECT_EQ(page.width.GetPixels(kDpi), views.paperWidth);
  EXPECT_EQ(page.length.GetPixels(kDpi), c.height);
  EXPECT_EQ(page.y.GetResolution(), kDpi);

  // Every way out of the halt gives the window of before back.
  page.RestoreWindow();
  EXPECT_EQ(page.y.GetPixels(kDpi), 5);
}

// An aperture card is scanned whole: its window stays, only the top line is
// kept.
TEST_P(StoreWindowTest, ACardKeepsItsWindow) {
  scanner.SetType(2);
  EXPECT_EQ(StoreScanWindowPosition(machine), GetParam().top);
  EXPECT_EQ(page.log, (Strings{"SaveWindow()", "ApplyToScanner()"}));
  EXPECT_EQ(page.y.GetPixels(kDpi), 5);
  EXPECT_EQ(machine.GetHaltTopLine(), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Clamping, StoreWindowTest,
                         ::testing::Values(WindowCase{"AboveThePaper", -50, 0, 0, 300},
                                           WindowCase{"InsideThePaper", 500, 2000, 500, 300},
                                           WindowCase{"EndsAtThePapersEnd", 1700, 2000, 1700, 300},
                                           WindowCase{"PastThePapersEnd", 1800, 2000, 1700, 300},
                                           WindowCase{"PaperShorterThanThePreview", 0, 200, 0, 200},
                                           WindowCase{"ShortPaperScrolledDown", 150, 200, 0, 200},
                                           WindowCase{"PaperStillMeasured", 5000, 0, 5000, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The lines of a halt scan. On an aperture-card scanner preview lines
// times the reduction factor (2.5 here), truncated; on the others a halt from
// backward and every rescan of the halted part ask for start 0 and count 0.

struct HaltCase {
  const char* name;
  const CXStringEnumData* state;
  const CXStringEnum* event;
  bool card;
  int lineRead;  // the preview's current paper line
  std::string command;
  const char* settles;
};

void PrintTo(const HaltCase& c, std::ostream* os) { *os << c.name; }

class HaltLinesTest : public ScanActionsTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(HaltLinesTest, AsksTheScannerForTheHaltedPart) {
  const HaltCase& c = GetParam();
  if (c.card) scanner.SetType(2);
  machine.GetHolder().SetReductionFactor(2.5);
  machine.GetHolder().SetForwardFlag(1);
  machine.SetHaltTopLine(333);
  views.top = 333;
  views.paperLineNo = c.lineRead;
  EXPECT_EQ(Run(*c.state, *c.event), c.settles);
  EXPECT_EQ(scanner.TakeCommands(), Strings{c.command});
  EXPECT_EQ(machine.GetHaltTopLine(), 333);
  EXPECT_EQ(machine.GetHolder().GetForwardFlag(), 0) << "a halt scan clears the at-the-end mark";
  EXPECT_EQ(views.log.front(), "SetFrameMovableAll(0)");
  EXPECT_EQ(views.log[1], "EnableScrollBarsAll(0, 0)");
}

INSTANTIATE_TEST_SUITE_P(
    Halts, HaltLinesTest,
    ::testing::Values(
        HaltCase{"FromBackward", &stBackward, &evUIHalt, false, 0, "ScanFromLine(0, 1, 0)", "stGoHaltForward"},
        HaltCase{"CardFromBackward", &stBackward, &evUIHalt, true, 0, "ScanFromLine(832, 1, 750)", "stGoHaltForward"},
        HaltCase{"FromForward", &stForward, &evUIHalt, false, 700, "ScanFromLine(367, 1, 0)", "stGoHaltForward"},
        HaltCase{"FromForwardBeforeTheTop", &stForward, &evUIHalt, false, 300, "ScanFromLine(0, 1, 0)",
                 "stGoHaltForward"},
        HaltCase{"CardFromForward", &stForward, &evUIHalt, true, 500, "ScanFromLine(1250, 1, 332)", "stGoHaltForward"},
        HaltCase{"CardFromForwardPastThePreview", &stForward, &evUIHalt, true, 700, "ScanFromLine(1750, 1, 0)",
                 "stGoHaltForward"},
        HaltCase{"Rescan", &stWaitingForUser, &evSettingsChanged, false, 0, "ScanFromLine(0, 1, 0)",
                 "stHaltForwardWaitForStart"},
        HaltCase{"CardRescan", &stWaitingForUser, &evSettingsChanged, true, 0, "ScanFromLine(832, 1, 750)",
                 "stHaltForwardWaitForStart"},
        HaltCase{"ResizedWhileHalted", &stWaitingForUser, &evWindowSizeChanged, false, 0, "ScanFromLine(0, 1, 0)",
                 "stGoHaltForward"}),
    [](const auto& info) { return std::string(info.param.name); });

// A halt from backward shows the halted part from the top line on.
TEST_F(ScanActionsTest, AHaltFromBackwardMovesThePreviewToTheTopLine) {
  views.top = 333;
  EXPECT_EQ(Run(stBackward, evUIHalt), "stGoHaltForward");
  EXPECT_EQ(views.log, (Strings{"SetFrameMovableAll(0)", "EnableScrollBarsAll(0, 0)", "SetCurrent(2)",
                                "SetLinePosAll(333)", "SetCurrent(2)", "MoveCurrentToTop()"}));
}

// ---- A paper line travels in 32 bits; bit 32 moves every view.

TEST(ScanPositionParamTest, KeepsLinesPastSixteenBitsAndTheAllViewsFlag) {
  const struct {
    std::uint32_t line;
    bool allViews;
  } cases[] = {{0, false}, {65535, false}, {65536, true}, {70000, false}, {0xFFFFFFFFu, true}};
  for (const auto& c : cases) {
    const std::intptr_t param = MakeScanPositionParam(c.line, c.allViews);
    EXPECT_EQ(ScanPositionLine(param), c.line);
    EXPECT_EQ(IsScanPositionAllViews(param), c.allViews) << c.line;
  }
  EXPECT_EQ(ScanPositionViewLine(MakeScanPositionParam(0xFFFFFFFFu, false)), 0x7FFFFFFF);
  EXPECT_EQ(ScanPositionViewLine(MakeScanPositionParam(70000, true)), 70000);
}

TEST(ScaledScannerLineTest, TruncatesAndStaysInRange) {
  const struct {
    double factor;
    std::int64_t lines;
    std::uint32_t scanner;
  } cases[] = {{2.5, 333, 832}, {1.0, 70000, 70000}, {0.5, 3, 1}, {2.5, -67, 0}, {1e10, 1000, 0xFFFFFFFFu}};
  for (const auto& c : cases) EXPECT_EQ(ScaledScannerLine(c.factor, c.lines), c.scanner) << c.lines;
}

// ---- Continuing the prescan from a clicked line.

struct PositionCase {
  const char* name;
  const CXStringEnumData* state;
  bool card;
  bool allViews;
  Strings views;
  Strings page;
  std::string command;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class PositionTest : public ScanActionsTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, AShiftClickAtLine70000ContinuesThePrescanThere) {
  const PositionCase& c = GetParam();
  if (c.card) scanner.SetType(2);
  machine.GetHolder().SetReductionFactor(2.5);
  machine.GetHolder().SetForwardFlag(1);
  EXPECT_EQ(Run(*c.state, evPosScannerAndPrescan, MakeScanPositionParam(70000, c.allViews)), "stForwardMoving");
  EXPECT_EQ(views.log, c.views);
  EXPECT_EQ(page.log, c.page);
  EXPECT_EQ(scanner.TakeCommands(), Strings{c.command});
  EXPECT_EQ(machine.GetHolder().GetForwardFlag(), 0);
}

const Strings kPreviewTo70000{"SetLinePosAll(70000)", "SetCurrent(2)", "MoveCurrentToTop()"};
const Strings kAllTo70000{"SetLinePosAll(70000)", "MoveToTopAll()"};
const Strings kRestored{"RestoreWindow()", "ApplyToScanner()"};

INSTANTIATE_TEST_SUITE_P(
    Clicks, PositionTest,
    ::testing::Values(
        PositionCase{"Forward", &stForward, false, false, kPreviewTo70000, {}, "ScanFromLine(70000, 0, 0)"},
        PositionCase{"Backward", &stBackward, false, false, kPreviewTo70000, {}, "ScanFromLine(70000, 0, 0)"},
        PositionCase{"EveryView", &stForward, false, true, kAllTo70000, {}, "ScanFromLine(70000, 0, 0)"},
        PositionCase{"Card", &stForward, true, false, kPreviewTo70000, {}, "ScanFromLine(175000, 0, 0)"},
        PositionCase{"WhileHalted", &stWaitingForUser, false, false, kPreviewTo70000, kRestored,
                     "ScanFromLine(70000, 0, 0)"},
        PositionCase{"EveryViewWhileHalted", &stWaitingForUser, false, true, kAllTo70000, kRestored,
                     "ScanFromLine(70000, 0, 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A click without shift halts at the clicked line.
TEST_F(ScanActionsTest, AClickAtLine70000HaltsThere) {
  views.top = 70000;
  EXPECT_EQ(Run(stWaitingForUser, evPosScannerAndHalt, MakeScanPositionParam(70000, false)), "stGoHaltForward");
  EXPECT_EQ(views.log, (Strings{"SetLinePosAll(70000)", "SetCurrent(2)", "MoveCurrentToTop()", "SetFrameMovableAll(0)",
                                "EnableScrollBarsAll(0, 0)", "SetCurrent(2)", "SetLinePosAll(70000)", "SetCurrent(2)",
                                "MoveCurrentToTop()"}));
  EXPECT_EQ(machine.GetHaltTopLine(), 70000);
  EXPECT_EQ(scanner.TakeCommands(), Strings{"ScanFromLine(0, 1, 0)"});
}

}  // namespace scan_window_position_test
