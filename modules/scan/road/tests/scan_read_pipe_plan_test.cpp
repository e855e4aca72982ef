// The read pipe's filters in the order they are added, and the fit filter's
// fill.
#include <gtest/gtest.h>

#include <vector>

#include "scan_data_type.h"
#include "scan_read_pipe_plan.h"

namespace {

// Asks PlanReadPipeFilters for the steps of a request and compares them with the expected ones;
// this helper keeps only the filter kinds, so that their order can be compared as a list. Several
// tests start from EverythingOn and change a field or two, which ties each missing filter to its
// cause. The last tests check the fill value from FitFillOf and the data type from
// DataTypeOfScanMode.
std::vector<ReadPipeFilter> Filters(const ReadPipeRequest& request) {
  std::vector<ReadPipeFilter> filters;
  for (const ReadPipeFilterStep& step : PlanReadPipeFilters(request)) filters.push_back(step.filter);
  return filters;
}

// Meets the condition of each filter in the order test below. scanWindow, beforeAutoScan and
// mirrorInverted are left alone, because setting one of them takes filters out.
ReadPipeRequest EverythingOn() {
  ReadPipeRequest r;
  r.scanGroup = true;
  r.mirror = true;
  r.rotation = 90000;
  r.paperWidth = 2000;
  r.paperLength = 3000;
  r.panelScanMode = kScanModeBwPhoto;
  r.speckle = true;
  r.printerOutput = true;
  r.printerScaleDen = 300;
  r.printerScaleNum = 150;
  r.alignment = true;
  r.alignmentAngle = -1500;
  r.resolution = 2400;
  r.cardReduction = 2;
  r.turbo = true;
  return r;
}

TEST(ReadPipePlan, FiltersAreAddedInTheirOrder) {
  using F = ReadPipeFilter;
  const std::vector<F> expected = {F::kMirror,     F::kRotate,    F::kSpy,
                                   F::kDither,     F::kSpeckle,   F::kPrinterScale,
                                   F::kFit,        F::kAlignment, F::kResolutionScale,
                                   F::kCardReduction, F::kTurboResolution};
  EXPECT_EQ(Filters(EverythingOn()), expected);
  const auto steps = PlanReadPipeFilters(EverythingOn());
  // The indexes follow the list above: step 5 is the printer scale, 100 * 150 / 300 = 50 percent,
  // and step 9 the card reduction, 100 / 2 = 50 percent. A filter added ahead of them shifts both.
  EXPECT_DOUBLE_EQ(steps[5].x, 50.0);
  EXPECT_DOUBLE_EQ(steps[9].x, 50.0);
}

TEST(ReadPipePlan, BeforeAnAutomaticScanNoFilter) {
  ReadPipeRequest r = EverythingOn();
  // This one flag outweighs all the switches that are on.
  r.beforeAutoScan = true;
  EXPECT_TRUE(Filters(r).empty());
}

TEST(ReadPipePlan, HorizontalScaleOnlyAbove1680Dpi) {
  ReadPipeRequest r;
  r.scanWindow = true;
  // The limit itself still needs no scaling; 1681 is the first resolution that does.
  r.resolution = 1680;
  EXPECT_TRUE(Filters(r).empty());
  r.resolution = 1681;
  const auto steps = PlanReadPipeFilters(r);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].filter, ReadPipeFilter::kResolutionScale);
  // Width is scaled in percent of 1680 dpi, here about 100.06, while the height stays at 100.
  EXPECT_NEAR(steps[0].x, 1681 / 16.8, 1e-9);
  EXPECT_EQ(steps[0].y, 100);
}

TEST(ReadPipePlan, GroupsAndSwitchesThatLeaveFiltersOut) {
  using F = ReadPipeFilter;
  ReadPipeRequest prescan = EverythingOn();
  prescan.scanGroup = false;  // a prescan: no rotation, printer scale, alignment
  // The spy drops out as well, which leaves seven of the eleven filters.
  EXPECT_EQ(Filters(prescan), (std::vector<F>{F::kMirror, F::kDither, F::kSpeckle, F::kFit, F::kResolutionScale,
                                              F::kCardReduction, F::kTurboResolution}));
  ReadPipeRequest card = EverythingOn();
  card.mirrorInverted = true;  // card type 0 counts the mirror flag inverted
  EXPECT_NE(Filters(card).front(), F::kMirror);
  ReadPipeRequest unknownLength = EverythingOn();
  unknownLength.paperLength = 0;
  // Without a paper length both the rotation and the spy are gone, so the dither directly follows
  // the mirror.
  EXPECT_EQ(Filters(unknownLength)[1], F::kDither);
  ReadPipeRequest window = EverythingOn();
  window.scanWindow = true;
  for (const F f : Filters(window)) {
    EXPECT_NE(f, F::kFit);
    EXPECT_NE(f, F::kPrinterScale);
  }
  ReadPipeRequest noScaling = EverythingOn();
  noScaling.printerScaleDen = 0;  // a device without scaling answers no divisor
  for (const F f : Filters(noScaling)) EXPECT_NE(f, F::kPrinterScale);
}

TEST(ReadPipePlan, FitLengthIsZeroBeforeAPrescan) {
  ReadPipeRequest r = EverythingOn();
  r.scanGroup = false;
  r.beforePrescan = true;
  for (const ReadPipeFilterStep& step : PlanReadPipeFilters(r)) {
    if (step.filter == ReadPipeFilter::kFit) {
      // a carries the paper's width and b its length: the width of 2000 stays, but the length of
      // 3000 gives way to 0.
      EXPECT_EQ(step.a, 2000);
      EXPECT_EQ(step.b, 0);
    }
  }
}

TEST(ReadPipePlan, FitFillIsTheBrightestEntryOfAnIndexedPalette) {
  CIPalette palette;
  palette.Insert(0, 0, 0, 0);
  palette.Insert(1, 250, 250, 250);
  palette.Insert(2, 200, 255, 200);
  palette.Insert(3, 250, 250, 250);
  const FitFill indexed = FitFillOf(&palette, 128);
  EXPECT_TRUE(indexed.indexed);
  // Entries 1 and 3 both add up to 750 and entry 2 only to 655, in spite of its 255. Of equal
  // entries the first one wins.
  EXPECT_EQ(indexed.index, 1);
  const FitFill grey = FitFillOf(&palette, 256);
  EXPECT_TRUE(grey.indexed);
  // Data type 256 does not search the palette: the fill is 255, although the palette has only four
  // entries.
  EXPECT_EQ(grey.index, 255);
  EXPECT_FALSE(FitFillOf(nullptr, 16).indexed);
}

}  // namespace

namespace {

TEST(ScanLineDataType, ByScanMode) {
  // Scan modes just outside 1000 to 1009, and -1, give type 0. Inside the range several modes
  // share a type, such as 1008 and 1009 with 128.
  const std::pair<int, int> cases[] = {{999, 0},   {1000, 1},   {1001, 1},   {1005, 1},  {1006, 256},
                                       {1007, 16}, {1008, 128}, {1009, 128}, {1010, 0}, {-1, 0}};
  for (const auto& [mode, type] : cases) EXPECT_EQ(DataTypeOfScanMode(mode), type) << mode;
}

}  // namespace
