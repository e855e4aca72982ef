// A deep copy of a whole view engine (every stock filter, vectors, spots, a
// filter log, a named view): both render the same pixels, each works on its
// own children, and either may be destroyed first.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "vengine_filters.h"
#include "vengine_logger.h"
#include "vengine_sys.h"
#include "vengine_vector.h"
#include "view_probe_filter.h"
#include "view_test_util.h"

namespace {

using namespace vview_test;

// Marks the log so that the test can find it among the copy's children.
constexpr std::uint32_t kFilterLogId = 0x36d3b921u;
constexpr std::int32_t kSpeckleRecord = 0x36d3b923;

std::uint32_t Colour(int x, int y) {
  return (static_cast<std::uint32_t>(x * 13 + 40) << 16) | (static_cast<std::uint32_t>(y * 11 + 30) << 8) |
         static_cast<std::uint32_t>((x * y) % 200 + 20);
}

// Returns the filter so that the caller can set its parameters after it has joined the chain. The
// fatal ASSERT macros of gtest need a void function, so a failure here is reported and the run
// goes on.
OCHANDLE AddStock(OCHANDLE engine, const char* name) {
  OCHANDLE f = Call<OcViewCreateStockFilterFn>(engine, "mCreateStockFilter", name);
  EXPECT_NE(f, nullptr) << name;
  EXPECT_EQ(Call<OcViewObjectFn>(engine, "mAddFilter", f), 1) << name;
  return f;
}

// A 24-bit engine with every stock filter (the threshold and LUT blink
// filters disabled so that colours reach the bitmap), vectors, spots, a
// filter log and a named view that is current.
OCHANDLE MakeFullEngine() {
  OCHANDLE cls = ocInitViewEngineClass();
  OCHANDLE e = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 3, OC_DATA_24BPP, 24, 16);
  if (!e) return nullptr;
  // Lends the handle to the Engine helper for InsertRgb and SetPort, with size and type filled in
  // by hand because the handle was made outside it; release() at the end hands the engine back to
  // the caller, who must destroy it.
  Engine adopt(e);
  adopt.width = 24, adopt.height = 16, adopt.type = 6;
  adopt.InsertRgb(Colour);
  adopt.SetPort(24, 16);
  // An identity ramp: palette entry i is grey level i.
  std::uint8_t ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
  Call<OcViewSetPaletteFn>(e, "mSetPalette", 256, 1, static_cast<const std::uint8_t*>(ramp),
                           static_cast<const std::uint8_t*>(ramp), static_cast<const std::uint8_t*>(ramp));

  // Filters are added in the order in which they work, so the grey-tone filter, added last,
  // decides that the result has 8 bits.
  Call<OcFilterSetParam2Fn>(AddStock(e, OC_STOCK_ADJUST_CB), "mSetParam", 30, 10);
  Call<OcFilterSetParam3Fn>(AddStock(e, OC_STOCK_ADJUST_RGB), "mSetParam", 90, 110, 100);
  Call<OcFilterSetParam3Fn>(AddStock(e, OC_STOCK_ADJUST_HSV), "mSetParam", 10, 0, 0);
  Call<OcFilterSetGammaFn>(AddStock(e, OC_STOCK_GAMMA), "mSetParam", 1.5, 1.2, 0.8);
  Call<OcFilterSetParam2Fn>(AddStock(e, OC_STOCK_STRETCH), "mSetParam", 10, 240);
  AddStock(e, OC_STOCK_LUT);
  AddStock(e, OC_STOCK_INVERT_COLOR);
  OCHANDLE threshold = AddStock(e, OC_STOCK_THRESHOLD);
  Call<OcFilterSetParam1Fn>(threshold, "mSetParam", 100);
  ocEnable(threshold, 0);
  OCHANDLE blink = AddStock(e, OC_STOCK_LUT_BLINK);
  ocEnable(blink, 0);
  AddStock(e, OC_STOCK_GRAYTONE);

  OCHANDLE vcls = ocInitVectorManagerClass();
  OCHANDLE vm = ocMethodAs<OcVmgrCreateFn>(vcls, "mCreate")(vcls);
  ocMethodAs<OcVmgrDefaultItemFn>(vm, "mDefaultItem")(vm, ocInitVmLineClass());
  ocMethodAs<OcVmgrDefineItemFn>(vm, "mDefineItem")(vm, 3, 4);
  EXPECT_EQ(Call<OcViewObjectFn>(e, "mSetVectorHandle", vm), 1);

  EXPECT_EQ(Call<OcViewAddSpotFn>(e, "mAddSpot", 2.0, 2.0, 5.0, 4.0), 1);
  EXPECT_EQ(Call<OcViewAddSpotFn>(e, "mAddSpot", 10.0, 6.0, 3.0, 3.0), 1);

  OCHANDLE lcls = ocInitLoggerClass();
  OCHANDLE log = ocMethodAs<OcLoggerCreateFn>(lcls, "mCreate")(lcls);
  ocSetID(log, kFilterLogId);
  const std::int32_t speckle[2] = {3, 1};
  ocMethodAs<OcLoggerAddFn>(log, "mAdd")(log, kSpeckleRecord, sizeof speckle, speckle);
  ocLinkAsChild(e, log);

  OCHANDLE name = ocCreateString("half");
  // The view is stored as "half" at scale 0.5, then the scale moves on to 1.0, and selecting the
  // name makes the stored view current. The string can go afterwards, yet the copy still has to
  // answer "half".
  Call<OcViewValueClearFn>(e, "mScale", 0.5, 0);
  EXPECT_EQ(Call<OcViewObjectFn>(e, "mAddNamedView", name), 1);
  Call<OcViewValueClearFn>(e, "mScale", 1.0, 1);
  EXPECT_EQ(Call<OcViewObjectFn>(e, "mSetNamedView", name), 1);
  ocDestroy(name);
  return adopt.release();
}

// The bitmap from mUpdate belongs to the caller; its pixels are read into p before it is
// destroyed. A null bitmap is reported and gives empty Pixels.
Pixels RenderAll(OCHANDLE e) {
  OCHANDLE bitmap = Call<OcViewUpdateFn>(e, "mUpdate");
  EXPECT_NE(bitmap, nullptr);
  if (!bitmap) return {};
  Pixels p = Read(bitmap);
  ocDestroy(bitmap);
  return p;
}

OCHANDLE ChildWithId(OCHANDLE parent, std::uint32_t id) {
  for (OCHANDLE c = ocFindChild(parent); c; c = ocFindNext(c))
    if (ocGetID(c) == id) return c;
  return nullptr;
}

TEST(ViewCopy, AFullEngineCopiedRendersTheSameAndDiesInEitherOrder) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE source = MakeFullEngine();
    ASSERT_NE(source, nullptr);
    const Pixels before = RenderAll(source);
    ASSERT_GT(before.width, 0);
    EXPECT_EQ(before.depth, 8) << "the grey-tone filter ends the chain";
    // The later comparisons would also hold for two blank pictures, so the source has to show more
    // than 10 different index values first.
    EXPECT_GT(std::set<std::uint8_t>(before.index.begin(), before.index.end()).size(), 10u) << "a picture, not a plane";

    OCHANDLE copy = ocCopyHandle(source, nullptr);
    ASSERT_NE(copy, nullptr);
    // The copy's children are its own and in the source's order.
    std::vector<std::uint32_t> sourceIds, copyIds;
    for (OCHANDLE c = ocFindChild(source); c; c = ocFindNext(c)) sourceIds.push_back(ocGetID(c));
    for (OCHANDLE c = ocFindChild(copy); c; c = ocFindNext(c)) copyIds.push_back(ocGetID(c));
    EXPECT_EQ(copyIds, sourceIds);
    // Handles the engine keeps to its current view, spot and vectors must lead to the copy's own
    // children; one still pointing into the source would have the wrong parent here.
    OCHANDLE view = Call<OcViewGetObjectFn>(copy, "mGetView");
    EXPECT_EQ(ocFindParent(view), copy);
    OCHANDLE viewName = Call<OcViewObjectQueryFn>(copy, "mGetViewName", static_cast<OCHANDLE>(nullptr));
    EXPECT_STREQ(Call<OcStringGetFn>(viewName, "mGet"), "half") << "the view current in the source";
    EXPECT_EQ(ocFindParent(Call<OcViewGetObjectFn>(copy, "mGetSpot")), copy);
    EXPECT_EQ(ocFindParent(Call<OcViewGetObjectFn>(copy, "mGetVectorHandle")), copy);
    OCHANDLE copyFilter = Call<OcViewGetFilterFn>(copy, "mGetFilter", 0);
    EXPECT_NE(copyFilter, nullptr);
    EXPECT_NE(copyFilter, Call<OcViewGetFilterFn>(source, "mGetFilter", 0));
    EXPECT_NE(ChildWithId(copy, kFilterLogId), nullptr);

    EXPECT_EQ(RenderAll(copy).index, before.index);
    EXPECT_EQ(RenderAll(source).index, before.index);
    // Each changes its own view only.
    Call<OcViewFlipFn>(copy, "mFlip", 1, 0);
    EXPECT_EQ(RenderAll(source).index, before.index);
    // A second flip undoes the first, so that the copy gives the original picture again when it is
    // the survivor below.
    Call<OcViewFlipFn>(copy, "mFlip", 1, 0);

    OCHANDLE first = sourceFirst ? source : copy;
    OCHANDLE second = sourceFirst ? copy : source;
    EXPECT_EQ(ocDestroy(first), 1);
    EXPECT_EQ(RenderAll(second).index, before.index) << "the survivor still renders with its own filters";
    std::int32_t count = -1;
    EXPECT_EQ(Call<OcViewCountColorsFn>(second, "mCountColors", &count, 0, 0, 0, 0, 1), 1);
    EXPECT_GT(count, 1);
    EXPECT_EQ(ocDestroy(second), 1);
  }
}

TEST(ViewCopy, ACopyMadeDuringACountIsIdleAndCountsOnItsOwn) {
  Engine e(OC_DATA_24BPP, 12, 8);
  e.InsertRgb(Colour);
  e.SetPort(12, 8);
  ASSERT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", NewProbeFilter()), 1);
  OCHANDLE copy = nullptr;
  // The probe filter calls this during the count, so the copy is taken while a pass is under way;
  // the check makes it happen once only.
  Probe().line = [&] {
    if (!copy) copy = ocCopyHandle(e.get(), nullptr);
  };
  std::int32_t count = -1;
  EXPECT_EQ(Call<OcViewCountColorsFn>(e.get(), "mCountColors", &count, 0, 0, 0, 0, 1), 1);
  // The callback refers to local variables, so it is removed before they go, and before the copy's
  // own count could call it.
  Probe() = {};
  ASSERT_NE(copy, nullptr);
  // Four zeros count the whole picture. x steps one channel by 13 and y another by 11, without
  // overflow at this size (at most 183 and 107), so all 12 * 8 = 96 pixels have different colours.
  EXPECT_EQ(count, 12 * 8);
  for (OCHANDLE c = ocFindChild(copy); c; c = ocFindNext(c))
    EXPECT_NE(ocGetType(c), OC_TYPE_COLOR_COUNT) << "the copy has no counter of its own running";
  // Starting from -1 shows that mGetProgress really wrote the 0.
  std::int32_t total = -1, done = -1;
  Call<OcViewGetProgressFn>(copy, "mGetProgress", &total, &done);
  EXPECT_EQ(total, 0) << "no pass runs in the copy";
  std::int32_t copyCount = -1;
  EXPECT_EQ(Call<OcViewCountColorsFn>(copy, "mCountColors", &copyCount, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(copyCount, 12 * 8);
  ocDestroy(copy);
}

TEST(ViewCount, ASecondCountDuringACountAnswersZero) {
  Engine e(OC_DATA_24BPP, 8, 8);
  e.InsertRgb(Colour);
  e.SetPort(8, 8);
  ASSERT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", NewProbeFilter()), 1);
  std::int32_t inner = -1, innerAnswer = -1;
  std::array<std::int32_t, 256> histogram{};
  std::int32_t histogramAnswer = -1;
  Probe().line = [&] {
    // The first answer replaces -1, so the nested calls run once, though the filter may call this
    // again for further lines.
    if (innerAnswer != -1) return;
    innerAnswer = Call<OcViewCountColorsFn>(e.get(), "mCountColors", &inner, 0, 0, 8, 8, 1);
    histogramAnswer = Call<OcViewGetHistogramFn>(e.get(), "mGetHistogram", histogram.data(), 0, 0, 0, 0);
  };
  std::int32_t outer = -1;
  EXPECT_EQ(Call<OcViewCountColorsFn>(e.get(), "mCountColors", &outer, 0, 0, 8, 8, 1), 1);
  Probe() = {};
  EXPECT_EQ(innerAnswer, 0);
  EXPECT_EQ(inner, 0) << "the result is cleared";
  EXPECT_EQ(histogramAnswer, 0);
  // The refused inner calls left the outer count alone: 8 * 8 pixels, each with its own colour.
  EXPECT_EQ(outer, 64);
  EXPECT_EQ(Call<OcViewActionFn>(e.get(), "mCountStop"), 0) << "no count runs any more";
}

}  // namespace
