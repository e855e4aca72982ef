// Line converters and the converter manager: lines on the way in (run-length
// decoding, 4-bit spreading, the rest unchanged), samples on the way out, the
// output type, the drawing pass with its lock, and copies.
//
// A recording data manager shows what a converter hands on; a fake filter
// manager, registered under the filter manager's class name for the length
// of a test, shows what the converter manager asks of its filter chain.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "class_table.h"
#include "vengine_bitmap.h"
#include "vengine_convert.h"
#include "vengine_filters.h"
#include "vengine_store.h"
#include "vengine_test_util.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- a data manager that records the lines it is given ----

struct Inserted {
  std::int32_t y, end, step;
  const std::uint8_t* p0;
  const std::uint8_t* p1;
  const std::uint8_t* p2;
  Bytes line;  // the first bytes of plane 0 (as many as the test asks to keep)
};
std::vector<Inserted>& Lines() {
  static std::vector<Inserted> lines;
  return lines;
}
std::size_t& KeepBytes() {
  static std::size_t n = 0;
  return n;
}

std::int32_t RecordInsert(OCHANDLE, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                          const std::uint8_t* p1, const std::uint8_t* p2) {
  Inserted in{y, end, step, p0, p1, p2, {}};
  if (p0) in.line.assign(p0, p0 + KeepBytes());
  Lines().push_back(in);
  return 1;
}

OCHANDLE RecordingDataManager(std::size_t keep) {
  static const MethodDef methods[] = {ocMethodRow("mInsert", &RecordInsert), ocMethodEnd()};
  static OCHANDLE cls = vt::MakeClass("recording_data_manager", methods);
  Lines().clear();
  KeepBytes() = keep;
  return ocCreate(cls, 8, nullptr);
}

// ---- a filter manager that records what it is asked ----

struct FakeFilterState {
  std::int32_t outBpp = 0;
  std::int32_t starts = 0, stops = 0, lastWidth = 0;
  std::int32_t processed = 0, lastFirst = -1, lastCount = -1;
  std::size_t pixelBytes = 1;  // bytes per pixel copied by "mProcess"
};
FakeFilterState& Fake() {
  static FakeFilterState state;
  return state;
}

std::int32_t FakeOutBpp(OCHANDLE) { return Fake().outBpp; }
std::int32_t FakeStart(OCHANDLE, std::int32_t width) {
  ++Fake().starts;
  Fake().lastWidth = width;
  return 1;
}
std::int32_t FakeStop(OCHANDLE) {
  ++Fake().stops;
  return 1;
}
// Copies the converted pixels and adds 1 to every byte, so that a test sees
// that the final pixels came through here.
std::int32_t FakeProcess(OCHANDLE, std::int32_t first, std::int32_t count, std::uint8_t* source,
                         std::uint8_t* destination) {
  ++Fake().processed;
  Fake().lastFirst = first;
  Fake().lastCount = count;
  const std::size_t b = Fake().pixelBytes;
  for (std::size_t i = b * first; i < b * (first + count); ++i)
    destination[i] = static_cast<std::uint8_t>(source[i] + 1);
  return 1;
}
std::int32_t FakePrePalette(OCHANDLE, std::uint8_t* palette) {
  palette[2] = 11;  // entry 0's red
  return 1;
}
std::int32_t FakeSubPalette(OCHANDLE, std::uint8_t* palette) {
  palette[2] = 22;
  return 1;
}

constexpr const char* kFilterManagerName = "ocFilterManagerClass";

// Registers the fake under the filter manager's name for one test and takes
// it away afterwards, so that no other test of the process sees it.
class ConverterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ocGetClassHandle(kFilterManagerName))
      GTEST_SKIP() << "a filter manager class is registered in this process already; run the test alone";
    static const MethodDef methods[] = {
        ocMethodRow("mGetOutBpp", &FakeOutBpp),
        ocMethodRow("mStart", &FakeStart),
        ocMethodRow("mStop", &FakeStop),
        ocMethodRow("mProcess", &FakeProcess),
        ocMethodRow("mPrePalette", &FakePrePalette),
        ocMethodRow("mSubPalette", &FakeSubPalette),
        ocMethodEnd(),
    };
    fakeClass_ = vengine_classes::RegisterClass(kFilterManagerName, 0x34851b76u, methods);
    ASSERT_NE(fakeClass_, nullptr);
    Fake() = FakeFilterState{};
  }
  void TearDown() override {
    owned_.reset();
    if (fakeClass_) ocUnregisterClass(fakeClass_);
  }

  OCHANDLE Own(OCHANDLE o) { return owned_->Add(o); }

  // A data manager of the real class for the type.
  OCHANDLE DataManager(std::int32_t type, std::int32_t width, std::int32_t height) {
    OCHANDLE cls = InitDataManagerClass();
    return Own(ocMethodAs<OcDataManagerCreateFn>(cls, "mCreate")(cls, 0, type, width, height));
  }

  OCHANDLE Manager(OCHANDLE dataManager, std::int32_t type, std::int32_t width, std::int32_t height, bool withFilters) {
    OCHANDLE cls = InitConverterManagerClass();
    OCHANDLE m = ocMethodAs<OcConverterManagerCreateFn>(cls, "mCreate")(cls, 0, dataManager, type, width, height);
    if (m && withFilters) ocLinkAsChild(m, ocCreate(fakeClass_, 8, nullptr));
    return m;
  }

  OCHANDLE fakeClass_ = nullptr;
  std::unique_ptr<vt::Owned> owned_ = std::make_unique<vt::Owned>();
};

OCHANDLE MakeConverter(OCHANDLE (*init)(), OCHANDLE dataManager, std::int32_t width) {
  OCHANDLE cls = init();
  return ocMethodAs<OcConverterCreateFn>(cls, "mCreate")(cls, 7, dataManager, width, 1);
}

std::int32_t Insert(OCHANDLE o, std::int32_t y, std::int32_t end, const std::uint8_t* p0,
                    const std::uint8_t* p1 = nullptr, const std::uint8_t* p2 = nullptr, std::int32_t step = 0) {
  return ocMethodAs<OcStoreInsertFn>(o, "mInsert")(o, y, end, step, p0, p1, p2);
}

std::int32_t Start(OCHANDLE m, std::int32_t n) { return ocMethodAs<OcConverterStartFn>(m, "mStart")(m, n); }
std::int32_t Stop(OCHANDLE m) { return ocMethodAs<OcConverterValueFn>(m, "mStop")(m); }
std::int32_t Convert(OCHANDLE m, std::uint8_t* d, const std::uint8_t* s, std::int32_t count, std::int32_t first) {
  return ocMethodAs<OcConverterConvertFn>(m, "mConvert")(m, d, s, count, first);
}
std::int32_t OutputType(OCHANDLE m) { return ocMethodAs<OcConverterValueFn>(m, "mGetOutputType")(m); }

// ---- lines on the way in ----

struct RunCase {
  const char* what;
  std::int32_t width;
  Bytes runs;  // exactly the bytes the converter may read
  Bytes packed;
};

TEST(RunLengthConverter, DecodesRunsIntoPackedBitsCutAtTheWidth) {
  const RunCase cases[] = {
      {"three set, five clear, two set", 16, {0x83, 0x05, 0x82, 0x00}, {0xe0, 0xc0}},
      {"an empty line", 16, {0x00}, {0x00, 0x00}},
      {"a run crossing the end is cut at the width", 10, {0x85, 0x88}, {0xff, 0xc0}},
      {"a clear run crossing the end", 12, {0x84, 0x7f}, {0xf0, 0x00}},
      // Nothing behind the run that fills the line is read: the input ends there.
      {"one run of 127 filling the line",
       100,
       {0xff},
       {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf0}},
      {"runs of odd lengths across bytes", 20, {0x01, 0x87, 0x03, 0x89, 0x00}, {0x7f, 0x1f, 0xf0}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    OCHANDLE dm = RecordingDataManager((static_cast<std::size_t>(c.width) + 7) / 8);
    OCHANDLE conv = MakeConverter(ocInitConverter1BppRunClass, dm, c.width);
    ASSERT_NE(conv, nullptr);
    // The line on the heap at its exact length, so that a read past it is caught.
    std::unique_ptr<std::uint8_t[]> line(new std::uint8_t[c.runs.size()]);
    std::memcpy(line.get(), c.runs.data(), c.runs.size());
    ASSERT_EQ(Insert(conv, 3, c.width, line.get()), 1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].y, 3);
    EXPECT_EQ(Lines()[0].end, c.width);
    EXPECT_EQ(Lines()[0].line, c.packed);
    ocDestroy(conv);
    ocDestroy(dm);
  }
}

TEST(RunLengthConverter, EachLineStartsFromClearBits) {
  OCHANDLE dm = RecordingDataManager(2);
  OCHANDLE conv = MakeConverter(ocInitConverter1BppRunClass, dm, 16);
  const std::uint8_t full[] = {0x90, 0x00};
  const std::uint8_t shorter[] = {0x82, 0x00};
  EXPECT_EQ(Insert(conv, 0, 16, full), 1);
  EXPECT_EQ(Insert(conv, 1, 16, shorter), 1);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].line, (Bytes{0xff, 0xff}));
  EXPECT_EQ(Lines()[1].line, (Bytes{0xc0, 0x00}));
  EXPECT_EQ(Insert(conv, 2, 16, nullptr), 0) << "a null run-length line";
  ocDestroy(conv);
  ocDestroy(dm);
}

// After "mResize" to a wider image the decoding buffer follows the width.
TEST(RunLengthConverter, ResizeGrowsTheLineBuffer) {
  OCHANDLE dm = RecordingDataManager(32);
  OCHANDLE conv = MakeConverter(ocInitConverter1BppRunClass, dm, 8);
  ASSERT_EQ(ocMethodAs<OcConverterResizeFn>(conv, "mResize")(conv, 256, 4), 1);
  const std::uint8_t runs[] = {0xff, 0xff, 0x82, 0x00};  // 256 set bits
  ASSERT_EQ(Insert(conv, 0, 256, runs), 1);
  EXPECT_EQ(Lines().back().line, Bytes(32, 0xff));
  ocDestroy(conv);
  ocDestroy(dm);
}

TEST(FourBitConverter, SpreadsHalvesHighFirstAndReadsOnlyWhatTheEndCovers) {
  struct Case {
    const char* what;
    std::int32_t width, end;
    Bytes line;
    Bytes spread;
  } cases[] = {
      {"5 pixels from 3 bytes", 5, 5, {0x12, 0x34, 0x5f}, {1, 2, 3, 4, 5}},
      {"an even width", 4, 4, {0xab, 0xcd}, {0xa, 0xb, 0xc, 0xd}},
      {"an end before the width leaves zeros", 6, 3, {0x12, 0x30}, {1, 2, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OCHANDLE dm = RecordingDataManager(static_cast<std::size_t>(c.width));
    OCHANDLE conv = MakeConverter(ocInitConverter4BppClass, dm, c.width);
    std::unique_ptr<std::uint8_t[]> line(new std::uint8_t[c.line.size()]);
    std::memcpy(line.get(), c.line.data(), c.line.size());
    ASSERT_EQ(Insert(conv, 2, c.end, line.get()), 1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].line, c.spread);
    EXPECT_EQ(Lines()[0].end, c.end);
    ocDestroy(conv);
    ocDestroy(dm);
  }
}

TEST(Converters, OneBitEightBitAndTwentyFourBitLinesPassUnchanged) {
  const std::uint8_t r[4] = {1, 2, 3, 4}, g[4] = {5, 6, 7, 8}, b[4] = {9, 10, 11, 12};
  for (auto init : {ocInitConverter1BppClass, ocInitConverter8BppClass, ocInitConverter24BppClass}) {
    OCHANDLE dm = RecordingDataManager(0);
    OCHANDLE conv = MakeConverter(init, dm, 4);
    SCOPED_TRACE(ocGetClassName(conv));
    ASSERT_EQ(Insert(conv, 1, 4, r, g, b, 3), 1);
    ASSERT_EQ(Lines().size(), 1u);
    const Inserted& in = Lines()[0];
    EXPECT_EQ(in.y, 1);
    EXPECT_EQ(in.end, 4);
    EXPECT_EQ(in.step, 3);
    EXPECT_EQ(in.p0, r);
    EXPECT_EQ(in.p1, g);
    EXPECT_EQ(in.p2, b);
    ocDestroy(conv);
    ocDestroy(dm);
  }
}

TEST(Converters, CreateRefusesANullDataManager) {
  for (auto init : {ocInitConverter1BppRunClass, ocInitConverter1BppClass, ocInitConverter4BppClass,
                    ocInitConverter8BppClass, ocInitConverter24BppClass})
    EXPECT_EQ(MakeConverter(init, nullptr, 4), nullptr);
}

// The converted line reaches the image: a run-length line and the same
// pattern as a packed 1-bit line give equal samples from the real store.
TEST(Converters, RunLengthAndPackedLinesGiveTheSameImage) {
  OCHANDLE cls = InitDataManagerClass();
  auto create = ocMethodAs<OcDataManagerCreateFn>(cls, "mCreate");
  OCHANDLE dmRuns = create(cls, 0, 1, 16, 2), dmPacked = create(cls, 0, 2, 16, 2);
  OCHANDLE runs = MakeConverter(ocInitConverter1BppRunClass, dmRuns, 16);
  OCHANDLE packed = MakeConverter(ocInitConverter1BppClass, dmPacked, 16);
  const std::uint8_t line[] = {0x83, 0x05, 0x86, 0x02, 0x00};
  const std::uint8_t bits[] = {0xe0, 0xfc};
  ASSERT_EQ(Insert(runs, 1, 16, line), 1);
  ASSERT_EQ(Insert(packed, 1, 16, bits), 1);
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(dmRuns, "mGetLine");
  std::uint8_t a[16] = {}, b[16] = {};
  std::int32_t first = 0, count = 0;
  getLine(dmRuns, a, 16, &first, &count, 0, 1, 16, 1);
  EXPECT_EQ(count, 16);
  getLine(dmPacked, b, 16, &first, &count, 0, 1, 16, 1);
  EXPECT_EQ(count, 16);
  EXPECT_EQ(Bytes(a, a + 16), Bytes(b, b + 16));
  EXPECT_NE(a[0], a[3]) << "set and clear pixels differ";
  for (OCHANDLE o : {runs, packed, dmRuns, dmPacked}) ocDestroy(o);
}

// ---- samples on the way out ----

TEST(Converters, ConvertCopiesSamplesToTheSamePositions) {
  OCHANDLE dm = RecordingDataManager(0);
  const std::uint8_t samples[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (auto init :
       {ocInitConverter1BppRunClass, ocInitConverter1BppClass, ocInitConverter4BppClass, ocInitConverter8BppClass}) {
    OCHANDLE conv = MakeConverter(init, dm, 8);
    SCOPED_TRACE(ocGetClassName(conv));
    Bytes dest(8, 0xee);
    EXPECT_EQ(Convert(conv, dest.data(), samples, 3, 2), 1);
    EXPECT_EQ(dest, (Bytes{0xee, 0xee, 3, 4, 5, 0xee, 0xee, 0xee}));
    EXPECT_EQ(OutputType(conv), 8);
    ocDestroy(conv);
  }
  OCHANDLE conv = MakeConverter(ocInitConverter24BppClass, dm, 4);
  Bytes dest(16, 0xee);
  EXPECT_EQ(Convert(conv, dest.data(), samples, 2, 1), 1);
  EXPECT_EQ(dest, (Bytes{0xee, 0xee, 0xee, 0xee, 4, 5, 6, 0xee, 7, 8, 9, 0xee, 0xee, 0xee, 0xee, 0xee}));
  EXPECT_EQ(OutputType(conv), 32);
  ocDestroy(conv);
  ocDestroy(dm);
}

// ---- the converter manager ----

TEST_F(ConverterManagerTest, TypeWithoutConverterAnswersZero) {
  OCHANDLE dm = DataManager(OC_DATA_8BPP, 8, 4);
  OCHANDLE m = Own(Manager(dm, OC_DATA_16BPP, 8, 4, false));
  ASSERT_NE(m, nullptr);
  const std::uint8_t line[8] = {};
  EXPECT_EQ(Insert(m, 0, 8, line), 0);
  std::uint8_t dest[8] = {};
  Start(m, 8);
  EXPECT_EQ(Convert(m, dest, line, 8, 0), 0);
  Stop(m);
  EXPECT_EQ(OutputType(m), 0);
  EXPECT_EQ(ocMethodAs<OcConverterCreateBitmapFn>(m, "mCreateBitmap")(m, 4, 4), nullptr);
}

TEST_F(ConverterManagerTest, OutputTypeFromTheFiltersElseFromTheConverter) {
  struct Case {
    std::int32_t type;
    bool filters;
    std::int32_t filterBpp;
    std::int32_t expected;
  } cases[] = {
      {OC_DATA_24BPP, false, 0, OC_FILTER_FORMAT_32BIT},
      {OC_DATA_24BPP, true, 0, OC_FILTER_FORMAT_32BIT},
      {OC_DATA_32BPP, true, 0, OC_FILTER_FORMAT_32BIT},
      {OC_DATA_1BPP, true, 1, OC_FILTER_FORMAT_1BIT},
      {OC_DATA_RUN_LENGTH, true, 1, OC_FILTER_FORMAT_1BIT},
      {OC_DATA_8BPP, false, 0, OC_FILTER_FORMAT_8BIT},
      {OC_DATA_4BPP, false, 0, OC_FILTER_FORMAT_8BIT},
      {OC_DATA_RUN_LENGTH, false, 0, OC_FILTER_FORMAT_8BIT},
      {OC_DATA_24BPP, true, 24, OC_FILTER_FORMAT_24BIT},
      {OC_DATA_8BPP, true, 32, OC_FILTER_FORMAT_32BIT},
      {OC_DATA_24BPP, true, 8, OC_FILTER_FORMAT_8BIT},
      {OC_DATA_8BPP, true, 16, OC_DATA_16BPP},
      {OC_DATA_8BPP, true, 4, OC_DATA_4BPP},
      {OC_DATA_8BPP, true, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", filters " + std::to_string(c.filterBpp));
    Fake().outBpp = c.filterBpp;
    OCHANDLE dm = DataManager(c.type, 8, 2);
    OCHANDLE m = Own(Manager(dm, c.type, 8, 2, c.filters));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(OutputType(m), c.expected);
  }
}

TEST_F(ConverterManagerTest, BitmapDepthFromTheFiltersElseFromTheConverter) {
  struct Case {
    std::int32_t type, filterBpp;
    std::uint32_t bitmapType;
  } cases[] = {{OC_DATA_24BPP, 0, OC_TYPE_BITMAP32},
               {OC_DATA_8BPP, 0, OC_TYPE_BITMAP8},
               {OC_DATA_1BPP, 0, OC_TYPE_BITMAP8},
               {OC_DATA_24BPP, 1, OC_TYPE_BITMAP1},
               {OC_DATA_8BPP, 24, OC_TYPE_BITMAP24}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", filters " + std::to_string(c.filterBpp));
    Fake().outBpp = c.filterBpp;
    OCHANDLE m = Own(Manager(DataManager(c.type, 8, 2), c.type, 8, 2, true));
    OCHANDLE bitmap = Own(ocMethodAs<OcConverterCreateBitmapFn>(m, "mCreateBitmap")(m, 10.7, 3.2));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ocGetType(bitmap), c.bitmapType);
    EXPECT_EQ(ocMethodAs<OcBmValueFn>(bitmap, "mWidth")(bitmap), 10);
    EXPECT_EQ(ocMethodAs<OcBmValueFn>(bitmap, "mHeight")(bitmap), 3);
  }
  OCHANDLE m = Own(Manager(DataManager(OC_DATA_8BPP, 8, 2), OC_DATA_8BPP, 8, 2, false));
  EXPECT_EQ(ocMethodAs<OcConverterCreateBitmapFn>(m, "mCreateBitmap")(m, -1, 3), nullptr);
  EXPECT_EQ(ocMethodAs<OcConverterCreateBitmapFn>(m, "mCreateBitmap")(m, 1e12, 3), nullptr);
}

TEST_F(ConverterManagerTest, InsertGoesThroughTheConverterToTheDataManager) {
  OCHANDLE dm = DataManager(OC_DATA_4BPP, 5, 2);
  OCHANDLE m = Own(Manager(dm, OC_DATA_4BPP, 5, 2, true));
  const std::uint8_t line[3] = {0x12, 0x34, 0x50};
  ASSERT_EQ(Insert(m, 1, 5, line), 1);
  std::uint8_t samples[5] = {};
  std::int32_t first = 0, count = 0;
  ocMethodAs<OcDataManagerGetLineFn>(dm, "mGetLine")(dm, samples, 5, &first, &count, 0, 1, 5, 1);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(Bytes(samples, samples + 5), (Bytes{1, 2, 3, 4, 5}));
}

// A pass: the filter manager is started with the width, each row is
// converted into the work buffer and finished by the filters, and stopped.
TEST_F(ConverterManagerTest, PassRunsTheRowsThroughTheFilterManager) {
  OCHANDLE m = Own(Manager(DataManager(OC_DATA_24BPP, 4, 1), OC_DATA_24BPP, 4, 1, true));
  Fake().pixelBytes = 4;
  const std::uint8_t samples[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Bytes row(16, 0);
  ASSERT_EQ(Start(m, 4), 1);
  EXPECT_EQ(Fake().starts, 1);
  EXPECT_EQ(Fake().lastWidth, 4);
  EXPECT_EQ(Convert(m, row.data(), samples, 3, 1), 1);
  EXPECT_EQ(Fake().lastFirst, 1);
  EXPECT_EQ(Fake().lastCount, 3);
  EXPECT_EQ(row, (Bytes{0, 0, 0, 0, 5, 6, 7, 1, 8, 9, 10, 1, 11, 12, 13, 1}));
  EXPECT_EQ(Convert(m, row.data(), samples, 4, 1), 0) << "samples beyond the pass's width";
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(Fake().stops, 1);
  EXPECT_EQ(Convert(m, row.data(), samples, 1, 0), 0) << "outside a pass";

  std::uint8_t palette[1024] = {};
  EXPECT_EQ(ocMethodAs<OcConverterPaletteFn>(m, "mPrePalette")(m, palette), 1);
  EXPECT_EQ(palette[2], 11);
  EXPECT_EQ(ocMethodAs<OcConverterPaletteFn>(m, "mSubPalette")(m, palette), 1);
  EXPECT_EQ(palette[2], 22);
}

TEST_F(ConverterManagerTest, WithoutFiltersTheConvertedPixelsAreCopied) {
  OCHANDLE m = Own(Manager(DataManager(OC_DATA_8BPP, 4, 1), OC_DATA_8BPP, 4, 1, false));
  const std::uint8_t samples[4] = {9, 8, 7, 6};
  Bytes row(4, 0xee);
  ASSERT_EQ(Start(m, 4), 1);
  EXPECT_EQ(Convert(m, row.data(), samples, 2, 2), 1);
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(row, (Bytes{0xee, 0xee, 7, 6}));
}

// start, start, stop: the nested start answers 0 and its stop leaves the
// outer pass (its work buffer and filter pass) running; the outer stop ends
// it, and a stop without a start releases nothing.
TEST_F(ConverterManagerTest, NestedStartAnswersZeroAndEveryStartHasItsStop) {
  OCHANDLE m = Own(Manager(DataManager(OC_DATA_8BPP, 4, 1), OC_DATA_8BPP, 4, 1, true));
  const std::uint8_t samples[4] = {1, 2, 3, 4};
  Bytes row(4, 0);
  EXPECT_EQ(Start(m, 4), 1);
  EXPECT_EQ(Start(m, 4), 0);
  EXPECT_EQ(Fake().starts, 1);
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(Fake().stops, 0);
  EXPECT_EQ(Convert(m, row.data(), samples, 4, 0), 1) << "the outer pass still has its work buffer";
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(Fake().stops, 1);
  EXPECT_EQ(Stop(m), 0) << "a stop without its start";
  EXPECT_EQ(Start(m, 4), 1);
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(Start(m, 0), 0) << "a pass of no samples";
  EXPECT_EQ(Fake().lastWidth, 0) << "the filter manager hears it too";
  EXPECT_EQ(Convert(m, row.data(), samples, 1, 0), 0) << "no work buffer";
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(Fake().starts, 3);
  EXPECT_EQ(Fake().stops, 3);
}

// Waits up to ten seconds for the flag, failing with the name of what it waited for.
void WaitFor(const std::atomic<bool>& flag, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag.load()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for " << what;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A second thread's pass over the same manager begins only after the first
// one's "mStop", including a pass whose "mStart" answered 0.
TEST_F(ConverterManagerTest, SecondThreadsPassWaitsForTheFirst) {
  OCHANDLE m = Own(Manager(DataManager(OC_DATA_8BPP, 4, 1), OC_DATA_8BPP, 4, 1, true));
  for (std::int32_t firstWidth : {4, 0}) {
    SCOPED_TRACE(firstWidth ? "first pass started" : "first start answered 0");
    std::atomic<bool> firstStopped{false}, secondStarted{false}, secondSawFirstRunning{false};
    Start(m, firstWidth);
    std::thread second([&] {
      const std::int32_t started = Start(m, 4);
      secondSawFirstRunning = !firstStopped.load();
      secondStarted = true;
      EXPECT_EQ(started, 1);
      Stop(m);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(secondStarted.load()) << "the second pass began while the first held the lock";
    firstStopped = true;
    Stop(m);
    WaitFor(secondStarted, "the second thread's pass to start");
    second.join();
    EXPECT_FALSE(secondSawFirstRunning.load());
  }
  // A stop from a thread that holds no pass changes nothing.
  ASSERT_EQ(Start(m, 4), 1);
  std::int32_t foreignStop = -1;
  std::thread other([&] { foreignStop = Stop(m); });
  other.join();
  EXPECT_EQ(foreignStop, 0);
  EXPECT_EQ(Stop(m), 1);
}

// ---- with the real filter manager ----

// The filter manager the view engine links under its converter manager:
// found by its class name when linked, asked for the output depth, and run
// over each converted row.
TEST(ConverterManagerWithFilters, TheFilterChainDecidesTheOutput) {
  vt::Owned owned;
  OCHANDLE dmClass = InitDataManagerClass();
  OCHANDLE dm = owned.Add(ocMethodAs<OcDataManagerCreateFn>(dmClass, "mCreate")(dmClass, 0, OC_DATA_24BPP, 4, 1));
  OCHANDLE cls = InitConverterManagerClass();
  OCHANDLE m = owned.Add(ocMethodAs<OcConverterManagerCreateFn>(cls, "mCreate")(cls, 0, dm, OC_DATA_24BPP, 4, 1));
  OCHANDLE fmClass = ocInitFilterManagerClass();
  OCHANDLE fm = ocMethodAs<OcFilterManagerCreateFn>(fmClass, "mCreate")(fmClass, OC_FILTER_FORMAT_24BIT);
  ASSERT_NE(fm, nullptr);
  ocSetID(fm, OC_ID_FILTER_MANAGER);
  ASSERT_EQ(ocLinkAsChild(m, fm), 1);
  EXPECT_EQ(OutputType(m), OC_FILTER_FORMAT_32BIT) << "no filters: the 24-bit converter's 32 bits";
  // The manager asks the filter manager with the signatures it registers.
  const std::pair<const char*, const std::type_info*> calls[] = {
      {"mGetOutBpp", &typeid(OcFilterGetOutBppFn)}, {"mStart", &typeid(OcFilterStartFn)},
      {"mStop", &typeid(OcFilterStopFn)},           {"mProcess", &typeid(OcFilterProcessFn)},
      {"mPrePalette", &typeid(OcFilterPaletteFn)},  {"mSubPalette", &typeid(OcFilterPaletteFn)},
  };
  for (const auto& [name, signature] : calls) {
    OcFunction f = nullptr;
    EXPECT_EQ(ocMethodeTyped(fm, name, signature, &f), 1) << name;
  }

  OCHANDLE invert = ocMethodAs<OcFilterCreateStockFn>(fm, "mCreateStock")(fm, OC_STOCK_INVERT_COLOR);
  ASSERT_NE(invert, nullptr);
  ocMethodAs<OcFilterAddFn>(fm, "mAdd")(fm, invert);
  const std::uint8_t samples[12] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
  Bytes row(16, 0);
  ASSERT_EQ(Start(m, 4), 1);
  EXPECT_EQ(Convert(m, row.data(), samples, 4, 0), 1);
  EXPECT_EQ(Stop(m), 1);
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(row[4 * k + c], 255 - samples[3 * k + c]) << "pixel " << k << ", byte " << c;

  OCHANDLE threshold = ocMethodAs<OcFilterCreateStockFn>(fm, "mCreateStock")(fm, OC_STOCK_THRESHOLD);
  ocMethodAs<OcFilterAddFn>(fm, "mAdd")(fm, threshold);
  ocMethodAs<OcFilterUpdateFn>(fm, "mUpdate")(fm);
  EXPECT_EQ(OutputType(m), OC_FILTER_FORMAT_1BIT) << "a threshold at the end: 1 bit";
  OCHANDLE bitmap = owned.Add(ocMethodAs<OcConverterCreateBitmapFn>(m, "mCreateBitmap")(m, 8, 2));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(ocGetType(bitmap), OC_TYPE_BITMAP1);

  // Unlinked, the filter manager is no longer asked.
  ocUnlink(fm);
  EXPECT_EQ(OutputType(m), OC_FILTER_FORMAT_32BIT);
  ocDestroy(fm);
  EXPECT_EQ(OutputType(m), OC_FILTER_FORMAT_32BIT);
}

// ---- copies ----

// A copy of a manager made during a pass comes out idle: a lock of its own
// (another thread starts a pass on it while the source's pass holds the
// source's lock), no work buffer (its start answers 1), its own children.
TEST_F(ConverterManagerTest, CopyMadeDuringAPassComesOutIdle) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE dm = DataManager(OC_DATA_RUN_LENGTH, 16, 2);
    OCHANDLE source = Manager(dm, OC_DATA_RUN_LENGTH, 16, 2, true);
    ASSERT_EQ(Start(source, 16), 1);
    OCHANDLE copy = ocCopyHandle(source, nullptr);
    ASSERT_NE(copy, nullptr);
    std::atomic<bool> done{false};
    std::int32_t copyStart = -1, copyStop = -1;
    std::thread other([&] {
      copyStart = Start(copy, 8);
      copyStop = Stop(copy);
      done = true;
    });
    WaitFor(done, "a pass on the copy while the source's pass runs");
    if (!done.load()) {
      Stop(source);  // lets a copy that shares the source's lock go on, so that the test ends
      other.join();
      ocDestroy(copy);
      ocDestroy(source);
      return;
    }
    other.join();
    EXPECT_EQ(copyStart, 1);
    EXPECT_EQ(copyStop, 1);
    EXPECT_EQ(Stop(source), 1);

    OCHANDLE converter = ocFindChild(copy);
    while (converter && ocGetID(converter) != OC_ID_CONVERTER) converter = ocFindNext(converter);
    ASSERT_NE(converter, nullptr);
    EXPECT_NE(ocFindParent(converter), source);

    OCHANDLE first = sourceFirst ? source : copy;
    OCHANDLE second = sourceFirst ? copy : source;
    ocDestroy(first);
    // The survivor decodes into its own line buffer and runs a pass.
    const std::uint8_t runs[] = {0x88, 0x00};
    EXPECT_EQ(Insert(second, 0, 16, runs), 1);
    EXPECT_EQ(Start(second, 16), 1);
    std::uint8_t samples[16] = {}, row[16] = {};
    EXPECT_EQ(Convert(second, row, samples, 16, 0), 1);
    EXPECT_EQ(Stop(second), 1);
    ocDestroy(second);
  }
}

TEST(ConverterCopies, EachConverterCopiedThenDestroyedInBothOrders) {
  for (auto init : {ocInitConverter1BppRunClass, ocInitConverter1BppClass, ocInitConverter4BppClass,
                    ocInitConverter8BppClass, ocInitConverter24BppClass}) {
    for (bool sourceFirst : {true, false}) {
      OCHANDLE dm = RecordingDataManager(1);
      OCHANDLE source = MakeConverter(init, dm, 8);
      SCOPED_TRACE(std::string(ocGetClassName(source)) + (sourceFirst ? ": source first" : ": copy first"));
      OCHANDLE copy = ocCopyHandle(source, nullptr);
      ASSERT_NE(copy, nullptr);
      ocDestroy(sourceFirst ? source : copy);
      OCHANDLE survivor = sourceFirst ? copy : source;
      const std::uint8_t line[8] = {0x84, 0x00, 0, 0, 0, 0, 0, 0};
      EXPECT_EQ(Insert(survivor, 0, 8, line), 1);
      ocDestroy(survivor);
      ocDestroy(dm);
    }
  }
}

// The converter of a copied engine is bound to the copy's data manager
// whatever the image type.
TEST(ConverterCopies, EveryConverterTakesANewDataManager) {
  for (auto init : {ocInitConverter1BppRunClass, ocInitConverter1BppClass, ocInitConverter4BppClass,
                    ocInitConverter8BppClass, ocInitConverter24BppClass}) {
    OCHANDLE first = RecordingDataManager(1);
    OCHANDLE conv = MakeConverter(init, first, 8);
    SCOPED_TRACE(ocGetClassName(conv));
    OCHANDLE second = RecordingDataManager(1);
    ocDestroy(first);
    EXPECT_EQ(ocMethodAs<OcConverterSetDataManagerFn>(conv, "mSetDataManager")(conv, second), 1);
    const std::uint8_t line[8] = {0x82, 0x00};
    EXPECT_EQ(Insert(conv, 0, 8, line), 1);
    EXPECT_EQ(Lines().size(), 1u);
    ocDestroy(conv);
    ocDestroy(second);
  }
}

}  // namespace
