// Colour counting: the counter alone (colour bits, grey bins, reports), the
// engine's counts of stored and rendered pixels, histograms and average
// colours, and the count checked against ImageMagick's colour count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "peer_process.h"
#include "view_test_util.h"

namespace {

using namespace vview_test;

// Drives a counter object and whole view engines through methods looked up by name, and compares
// the answers with values the test works out from the same pixels. The Counter struct ties a
// handle to an integer that receives the counter's reports. Pixels go in by mAdd, mStop forces the
// final report and mStart clears the state for a new run. The view tests fill an image from a
// formula and then ask the engine for counts, histograms or averages, so each expected number can
// be derived by hand.
OCHANDLE NewCounter() {
  ocInitViewEngineClass();  // registers the counter class
  OCHANDLE cls = ocGetClassHandle("ocColorCountClass");
  EXPECT_NE(cls, nullptr);
  OCHANDLE counter = ocMethodAs<OcCountCreateFn>(cls, "mCreate")(cls);
  EXPECT_NE(counter, nullptr);
  EXPECT_EQ(ocGetType(counter), OC_TYPE_COLOR_COUNT);
  return counter;
}

// The bins are copied out into an array of the test's own, so two states can be compared as
// values. It may be called while counting still runs: the repeated-add test reads the bins before
// mStop.
std::array<std::int32_t, 256> Histogram(OCHANDLE counter) {
  std::array<std::int32_t, 256> h{};
  EXPECT_EQ(Call<OcCountGetHistogramFn>(counter, "mGetHistogram", h.data()), 1);
  return h;
}

// The counter writes its reports through the address of `output`, so a Counter has to stay where
// it was built for as long as the handle lives. A copied Counter would also destroy the same
// handle twice.
struct Counter {
  Counter() : handle(NewCounter()) { Call<OcCountSetOutputFn>(handle, "mSetOutput", &output); }
  ~Counter() { ocDestroy(handle); }
  void Add(int r, int g, int b) { EXPECT_EQ(Call<OcColorAddFn>(handle, "mAdd", r, g, b), 1); }
  OCHANDLE handle;
  // Starts at -1, which is not a possible count, so a test can tell "nothing reported yet" from a
  // report. The constructor body hands the address over after this value is set.
  std::int32_t output = -1;
};

// A colour added n times at once counts, bins and reports as n single adds:
// after each step the histogram, the count and the last report agree.
TEST(ColorCounter, RepeatedAddsAreSingleAddsInBulk) {
  struct Step {
    int r, g, b, times;
  };
  // The totals after the steps are 1, 1000, 1001, 1001, 4004, 5005, 6007 and 6012. With reports at
  // pixels 1, 1002, 2003, 3004 and so on, the 3003 step crosses three report points in one call,
  // the 1002 step crosses two (5006 and 6007), and the step of 0 must change nothing.
  const std::vector<Step> steps = {{1, 2, 3, 1},    {1, 2, 3, 999},  {4, 5, 6, 1},     {4, 5, 6, 0},
                                   {7, 8, 9, 3003}, {1, 2, 3, 1001}, {10, 0, 0, 1002}, {0, 0, 10, 5}};
  Counter single, bulk;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.times << " x (" << s.r << ", " << s.g << ", " << s.b << ")");
    for (int i = 0; i < s.times; ++i) single.Add(s.r, s.g, s.b);
    EXPECT_EQ(Call<OcCountAddRepeatedFn>(bulk.handle, "mAddRepeated", s.r, s.g, s.b, s.times), 1);
    // A bulk add may pass several report points, and each report overwrites the one before it, so
    // only the last one can be compared here.
    EXPECT_EQ(bulk.output, single.output) << "the last report";
    EXPECT_EQ(Histogram(bulk.handle), Histogram(single.handle));
  }
  Call<OcCountActionFn>(single.handle, "mStop");
  Call<OcCountActionFn>(bulk.handle, "mStop");
  // The fifth colour (0, 0, 10) arrives after the report at pixel 6007, so the outputs still hold
  // 4 until mStop reports the final 5.
  EXPECT_EQ(bulk.output, 5);
  EXPECT_EQ(bulk.output, single.output);
}

TEST(ColorCounter, ColoursCountOnceAndGreyBinsTakeTheComponentMean) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> pixels;
    std::int32_t count;
    std::vector<std::pair<int, int>> bins;  // bin, value
  };
  // The bin is the integer part of (r + g + b) / 3: 60 / 3 = 20, 2 / 3 gives 0 and 764 / 3 gives
  // 254. Colours that share a bin, such as (1, 0, 0) and (0, 1, 0), must still count separately.
  const Case cases[] = {
      {"one colour twice", {{10, 20, 30}, {10, 20, 30}}, 1, {{20, 2}}},
      {"white", {{255, 255, 255}}, 1, {{255, 1}}},
      {"sum 2 rounds down", {{1, 1, 0}}, 1, {{0, 1}}},
      {"components told apart", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, 4, {{0, 4}}},
      {"sum 764", {{255, 255, 254}, {254, 255, 255}}, 2, {{254, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counter counter;
    for (const auto& p : c.pixels) counter.Add(p[0], p[1], p[2]);
    // Without the stop, the output would still hold the report made at the first pixel, which is 1
    // in each case.
    Call<OcCountActionFn>(counter.handle, "mStop");
    EXPECT_EQ(counter.output, c.count);
    const auto h = Histogram(counter.handle);
    std::int32_t total = 0;
    for (std::int32_t v : h) total += v;
    // The listed bins of each case add up to its number of pixels, so this total also proves that
    // no pixel fell into an unlisted bin.
    EXPECT_EQ(total, static_cast<std::int32_t>(c.pixels.size()));
    for (const auto& [bin, value] : c.bins) EXPECT_EQ(h[static_cast<std::size_t>(bin)], value) << "bin " << bin;
  }
}

TEST(ColorCounter, ReportsAtTheFirstPixelAndAfterEvery1001) {
  Counter counter;
  EXPECT_EQ(counter.output, -1) << "nothing is reported before the first pixel";
  std::vector<int> reportedAt;
  std::int32_t last = counter.output;
  for (int i = 1; i <= 3100; ++i) {
    // The low byte of i goes to red and the next byte to green, so no colour repeats up to 3100.
    // For example, pixel 256 is (0, 1, 7).
    counter.Add(i & 0xff, (i >> 8) & 0xff, 7);  // a new colour each time
    // A report shows only as a changed output. That is enough here because the count grows with
    // each pixel, so no two reports carry the same number.
    if (counter.output != last) {
      reportedAt.push_back(i);
      EXPECT_EQ(counter.output, i) << "the running count";
      last = counter.output;
    }
  }
  EXPECT_EQ(reportedAt, (std::vector<int>{1, 1002, 2003, 3004}));
  Call<OcCountActionFn>(counter.handle, "mStop");
  // The last regular report was at 3004, so the final 96 colours reach the output only through
  // mStop.
  EXPECT_EQ(counter.output, 3100) << "the final report";
  // A new start clears everything and waits the whole interval before its first report.
  Call<OcCountActionFn>(counter.handle, "mStart");
  // The first run put two pixels into bin 2, (1, 0, 7) and (0, 1, 7), both with sum 8. A 0 here
  // therefore shows that mStart emptied the bins.
  EXPECT_EQ(Histogram(counter.handle)[2], 0);
  for (int i = 1; i <= 1001; ++i) {
    counter.Add(1, 2, 3);
    if (i < 1001) {
      // The old final report stays in the output until the new run makes its first one. The
      // assertion is fatal, so an early report ends the test instead of failing up to a thousand
      // times.
      ASSERT_EQ(counter.output, 3100) << "pixel " << i;
    }
  }
  EXPECT_EQ(counter.output, 1);
  EXPECT_EQ(Histogram(counter.handle)[2], 1001);
}

TEST(ColorCounter, ACopyHasItsOwnBitsAndReportsNowhere) {
  Counter counter;
  counter.Add(5, 5, 5);
  OCHANDLE copy = ocCopyHandle(counter.handle, nullptr);
  ASSERT_NE(copy, nullptr);
  Call<OcColorAddFn>(copy, "mAdd", 6, 6, 6);
  Call<OcCountActionFn>(copy, "mStop");
  // The copy has seen two colours by its mStop. Had it inherited the output address, this value
  // would be 2.
  EXPECT_EQ(counter.output, 1) << "the copy does not write the source's output";
  Call<OcCountActionFn>(counter.handle, "mStart");
  ocDestroy(counter.handle);
  // The Counter destructor destroys whatever the handle holds, so a live counter has to replace
  // the one destroyed above.
  counter.handle = NewCounter();
  EXPECT_EQ(Histogram(copy)[5], 1);
  EXPECT_EQ(Histogram(copy)[6], 1);
  ocDestroy(copy);
}

// An 8 x 8 24-bit image with 12 colours.
std::uint32_t Twelve(int x, int y) { return 0x102030u * static_cast<std::uint32_t>((x + 3 * y) % 12) + 1; }

// What mCountColors answers for the rectangle (all zero: the whole image),
// counting the stored data or, with `rendered` 1, the pixels as drawn.
std::int32_t CountOf(OCHANDLE view, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::int32_t rendered) {
  // The -1 shows whether the call wrote a result at all, since 0 is a real answer for an 8-bit
  // store.
  std::int32_t result = -1;
  EXPECT_EQ(Call<OcViewCountColorsFn>(view, "mCountColors", &result, x, y, w, h, rendered), 1)
      << "mCountColors " << x << "," << y << " " << w << "x" << h << " rendered " << rendered;
  return result;
}

TEST(ViewCount, StoredAndRenderedCounts) {
  Engine rgb(OC_DATA_24BPP, 8, 8);
  rgb.InsertRgb(Twelve);
  rgb.SetPort(8, 8);
  EXPECT_EQ(CountOf(rgb.get(), 0, 0, 8, 8, 0), 12) << "the stored 24-bit data";
  EXPECT_EQ(CountOf(rgb.get(), 0, 0, 0, 0, 1), 12) << "the whole image rendered";
  // The two pixels are (0, 0) with value 1 and (1, 0) with value 0x102031.
  EXPECT_EQ(CountOf(rgb.get(), 0, 0, 2, 1, 1), 2) << "a rectangle of two pixels";

  Engine grey(OC_DATA_8BPP, 8, 8);
  // The stored values run from 0 to 63 without a repeat, so the answers 0 and 1 below cannot come
  // from counting the indexes.
  grey.InsertEightBit([](int x, int y) { return x * 8 + y; });
  grey.SetPort(8, 8);
  EXPECT_EQ(CountOf(grey.get(), 0, 0, 8, 8, 0), 0) << "the 8-bit store counts nothing";
  EXPECT_EQ(CountOf(grey.get(), 0, 0, 0, 0, 1), 1) << "an 8-bit image rendered through an all-black palette";
  for (OCHANDLE c = ocFindChild(grey.get()); c; c = ocFindNext(c))
    EXPECT_NE(ocGetType(c), OC_TYPE_COLOR_COUNT) << "the counter is gone after the count";
}

TEST(ViewCount, TheWholeImageIsCountedAtOneToOneWhateverTheView) {
  Engine rgb(OC_DATA_24BPP, 300, 250);
  // As y stays below 250, x * 250 + y gives each pixel its own value from 0 to 74999.
  rgb.InsertRgb([](int x, int y) { return static_cast<std::uint32_t>(x * 250 + y); });
  // At scale 4 this port can show only a small part of the image, so a count limited to the
  // visible part would fall far short of 75000.
  rgb.SetPort(64, 48);
  Call<OcViewValueClearFn>(rgb.get(), "mScale", 4.0, 0);
  EXPECT_EQ(CountOf(rgb.get(), 0, 0, 0, 0, 1), 300 * 250) << "every pixel a colour of its own, in bands of 100 rows";
  double sx = 0, sy = 0;
  Call<OcViewGetPairFn>(rgb.get(), "mGetScale", &sx, &sy);
  EXPECT_DOUBLE_EQ(sx, 4) << "the view is restored";

  std::array<std::int32_t, 256> histogram{};
  std::int32_t total = -1, left = -1;
  EXPECT_EQ(Call<OcViewGetHistogramExFn>(rgb.get(), "mGetHistogramEx", histogram.data(), 0, 0, 0, 0, &total, &left), 1);
  // The total equals the 250 rows of the image, and 0 are left once the call returns.
  EXPECT_EQ(total, 250);
  EXPECT_EQ(left, 0);
  std::int64_t sum = 0;
  for (std::int32_t v : histogram) sum += v;
  EXPECT_EQ(sum, 300 * 250);
  // The cast gives the null pointer the type the method expects, as a bare nullptr would be
  // deduced as another type. A missing destination is refused with 0.
  EXPECT_EQ(Call<OcViewGetHistogramFn>(rgb.get(), "mGetHistogram", static_cast<std::int32_t*>(nullptr), 0, 0, 0, 0), 0);
}

// The whole image is counted pixel for pixel wherever the view puts it: an
// image moved by a fraction of a pixel (a small image centred in a window)
// or zoomed still gives each pixel exactly once.
TEST(ViewCount, TheWholeImageCountsEachPixelOnceAtAnyOffsetAndScale) {
  constexpr int kWidth = 97, kHeight = 61;
  auto grey = [](int x, int y) { return (x * 7 + y * 3) % 256; };
  std::array<std::int32_t, 256> expected{};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ++expected[grey(x, y)];
  struct Case {
    double dx, dy, scale;
  };
  // The second case is the centred one: (200 - 97) / 2 = 51.5 and (100 - 61) / 2 = 19.5. The
  // offset -3.5 pushes part of the image out of the port, and those pixels must still count.
  for (const Case& c : {Case{0, 0, 1}, Case{51.5, 19.5, 1}, Case{0.25, 0.75, 1}, Case{-3.5, 0.5, 1},
                        Case{10.5, 2.5, 0.37}, Case{0.5, 0.5, 3.0}}) {
    SCOPED_TRACE(testing::Message() << "moved by " << c.dx << ", " << c.dy << " at scale " << c.scale);
    Engine e(OC_DATA_24BPP, kWidth, kHeight);
    // Equal components make the grey bin the value itself, as (g + g + g) / 3 = g, so the
    // histogram can be compared directly with the counts of the formula.
    e.InsertRgb([&](int x, int y) { return static_cast<std::uint32_t>(grey(x, y)) * 0x010101u; });
    e.SetPort(200, 100);
    Call<OcViewValueClearFn>(e.get(), "mScale", c.scale, 0);
    Call<OcViewPairFn>(e.get(), "mMove", c.dx, c.dy);
    std::array<std::int32_t, 256> histogram{};
    ASSERT_EQ(Call<OcViewGetHistogramFn>(e.get(), "mGetHistogram", histogram.data(), 0, 0, 0, 0), 1);
    EXPECT_EQ(histogram, expected);
  }
}

TEST(ViewCount, AverageColourOfARectangleCountsNegativeExtentsBackwards) {
  Engine rgb(OC_DATA_24BPP, 40, 4);
  // The left half is (10, 20, 40) and the right half (100, 200, 250), with red in the high byte.
  rgb.InsertRgb([](int x, int) { return static_cast<std::uint32_t>(x < 20 ? 0x0a1428 : 0x64c8fa); });
  rgb.SetPort(40, 4);
  double r = -1, g = -1, b = -1, grey = -1;
  // w = -10 from x = 20: the ten columns 10 to 19, all (10, 20, 40).
  EXPECT_EQ(Call<OcViewAverageColorFn>(rgb.get(), "mAverageColor", 20, 0, -10, 4, &r, &g, &b, &grey), 1);
  EXPECT_DOUBLE_EQ(r, 10);
  EXPECT_DOUBLE_EQ(g, 20);
  EXPECT_DOUBLE_EQ(b, 40);
  // The grey average is weighted, here 2.99 + 11.74 + 4.56 = 19.29, unlike the plain mean the
  // histogram bins use. The tolerance allows for rounding in the floating-point sums.
  EXPECT_NEAR(grey, 0.299 * 10 + 0.587 * 20 + 0.114 * 40, 1e-9);
  // w = 10 from x = 15: five columns of each colour.
  EXPECT_EQ(Call<OcViewAverageColorFn>(rgb.get(), "mAverageColor", 15, 0, 10, 4, &r, &g, &b, &grey), 1);
  // Columns 15 to 19 and 20 to 24 weigh the same, so red is (10 + 100) / 2 = 55 and blue (40 +
  // 250) / 2 = 145.
  EXPECT_DOUBLE_EQ(r, 55);
  EXPECT_DOUBLE_EQ(b, 145);
  // w = 0 counts as 1; h = -2 from y = 4: rows 2 and 3.
  EXPECT_EQ(Call<OcViewAverageColorFn>(rgb.get(), "mAverageColor", 25, 4, 0, -2, &r, &g, &b, &grey), 1);
  EXPECT_DOUBLE_EQ(g, 200);
  // A 1-bit image renders to 8 bits, which average; nothing rendered answers 0.
  Engine one(OC_DATA_1BPP, 8, 8);
  one.SetPort(8, 8);
  EXPECT_EQ(Call<OcViewAverageColorFn>(one.get(), "mAverageColor", 0, 0, 4, 4, &r, &g, &b, &grey), 1);
}

// Colour counts at 1:1 agree with ImageMagick's count of the same pixels.
TEST(ViewCountPeer, MatchesIdentify) {
  SUITE_NEED_PEER("/usr/bin/identify");
  const int w = 97, h = 61;
  auto pixel = [](int x, int y) {
    // The sum can pass 24 bits: 52 * 0x030507 + 0xC00000 = 0x15D056C. Dropping the top byte in the
    // PPM merges no two colours, because 0x030507 is odd and no difference of 1 to 52 times it is
    // a multiple of 0x400000.
    return static_cast<std::uint32_t>(((x * 37 + y * 11) % 53) * 0x030507u + ((x / 9) & 3) * 0x400000u);
  };
  Engine rgb(OC_DATA_24BPP, w, h);
  rgb.InsertRgb(pixel);
  rgb.SetPort(40, 30);
  std::int32_t ours = -1;
  ASSERT_EQ(Call<OcViewCountColorsFn>(rgb.get(), "mCountColors", &ours, 0, 0, 0, 0, 1), 1);

  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp ? tmp : "/tmp") + "/countXXXXXX";
  // mkstemp replaces the six X characters in place, so afterwards `path` holds the real file name.
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = pixel(x, y);
      // PPM stores red, green and blue in that order, one byte each for a maximum of 255. Each
      // cast keeps the low 8 bits of the shifted value.
      ppm += static_cast<char>(v >> 16);
      ppm += static_cast<char>(v >> 8);
      ppm += static_cast<char>(v);
    }
  ASSERT_EQ(write(fd, ppm.data(), ppm.size()), static_cast<ssize_t>(ppm.size()));
  close(fd);
  // The "ppm:" prefix names the format, since the temporary file has no extension to tell it by.
  // %k prints the number of distinct colours.
  const std::string command = "identify -format %k ppm:" + path;
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char text[64] = {};
  // Reading one byte less than the buffer holds keeps the final zero, so atoi gets a terminated
  // string.
  const std::size_t got = fread(text, 1, sizeof text - 1, out);
  pclose(out);
  unlink(path.c_str());
  ASSERT_GT(got, 0u) << command;
  // The set gives a third count made straight from the formula. If the tool disagrees with it, the
  // fault lies in the file or the tool rather than in the view.
  std::set<std::uint32_t> distinct;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) distinct.insert(pixel(x, y));
  EXPECT_EQ(std::atoi(text), static_cast<int>(distinct.size())) << "the peer agrees with the test's own count";
  EXPECT_EQ(ours, std::atoi(text));
}

}  // namespace
