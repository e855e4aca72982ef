// The edge detector: where each form of line is marked, the contrast
// threshold, the outermost detections, the order of the detections by
// distance (ties included) against the list the detections would be inserted
// into one by one, lines of another width, clearing and memory.
#include <algorithm>
#include <climits>
#include <list>
#include <ostream>
#include <random>

#include "prescan_test_util.h"
#include "rastra_edgedtct.h"

namespace rastra_test {
namespace {

struct EdgeResult {
  int left, right, leftmost, rightmost;
  bool operator==(const EdgeResult&) const = default;
};

void PrintTo(const EdgeResult& r, std::ostream* os) {
  *os << "{left " << r.left << ", right " << r.right << ", leftmost " << r.leftmost << ", rightmost " << r.rightmost
      << "}";
}

const EdgeResult kNothing = {0, 0, INT_MAX, 0};

class EdgeDetector : public PrescanTest {
 protected:
  void SetUp() override {
    PrescanTest::SetUp();
    edgedtct_free();
  }
  void TearDown() override {
    edgedtct_free();
    PrescanTest::TearDown();
  }

  // Puts `count` copies of a line; the result of the last put.
  static int Put(const Bytes& line, const ci_pixdesc& d, int count = 1) {
    int result = 0;
    for (int k = 0; k < count; ++k) result = edgedtct_put(line.data(), &d, static_cast<int>(line.size()));
    return result;
  }
  // One packed line with a single black pixel at x, for each x.
  static void PutDetections(const std::vector<int>& xs, int width = 256) {
    for (int x : xs) Put(PackedLine(width, [x](int i) { return i == x; }), Desc(CI_KIND_BILEVEL, CI_FORM_PACKED));
  }
  static EdgeResult Edges() {
    EdgeResult r{-1, -1, -1, -1};
    EXPECT_EQ(100, edgedtct_edges(&r.left, &r.right, &r.leftmost, &r.rightmost));
    return r;
  }
};

// A grey line of `width` pixels from `from` to `to` at pixel `at`.
Bytes Step(int width, int at, int from, int to) {
  return GreyLine(width, [=](int x) { return x < at ? from : to; });
}

TEST_F(EdgeDetector, WhitePageGivesNoEdges) {
  const struct {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
  } cases[] = {
      {"grey", Desc(CI_KIND_GREY), Bytes(500, 255)},
      {"packed", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(63, 0xFF)},
      {"runs", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), Bytes(1500, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    edgedtct_free();
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(k, Put(c.line, c.desc));
    EXPECT_EQ(kNothing, Edges());
  }
}

TEST_F(EdgeDetector, GreyStepIsMarkedFourPixelsEitherSide) {
  // From 200 to 100 at pixel 300: marked 296 to 304.
  EXPECT_EQ(40, Put(Step(1000, 300, 200, 100), Desc(CI_KIND_GREY), 40));
  EXPECT_EQ((EdgeResult{296, 304, 296, 304}), Edges());
}

TEST_F(EdgeDetector, ContrastThreshold) {
  // |3 L / 5 - 3 R / 5| > 50 at pixel 300 only, or nowhere.
  const struct {
    int from, to;
    EdgeResult want;
  } cases[] = {
      {200, 183, {300, 300, 300, 300}},
      {200, 184, kNothing},
      {200, 217, {300, 300, 300, 300}},
      {200, 216, kNothing},
      // Any one pixel that differs by more than 83 is enough.
      {0, 255, {296, 304, 296, 304}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    edgedtct_free();
    Put(Step(1000, 300, c.from, c.to), Desc(CI_KIND_GREY), 5);
    EXPECT_EQ(c.want, Edges());
  }
}

TEST_F(EdgeDetector, EveryFormOfValuesIsReadAlike) {
  // Values 200 then 100 from pixel 300, as R + G + B or through a table.
  const int width = 1000;
  auto value = [](int x) { return x < 300 ? 200 : 100; };
  ci_pixdesc table = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  for (int i = 0; i < 256; ++i) GreyTableOf(table)[i] = static_cast<uint8_t>(255 - i);
  ci_pixdesc nibbles = Desc(CI_KIND_GREY, 0, CI_PAL_16);
  GreyTableOf(nibbles)[3] = 200;
  GreyTableOf(nibbles)[12] = 100;
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  palette.palette[7][0] = 150, palette.palette[7][2] = 50;  // 200
  palette.palette[9][1] = 100;                              // 100
  Bytes rgb, bgr, indexed, packedNibbles, colourIndexes;
  for (int x = 0; x < width; ++x) {
    const uint8_t v = static_cast<uint8_t>(value(x));
    rgb.insert(rgb.end(), {static_cast<uint8_t>(v - 50), 30, 20});
    bgr.insert(bgr.end(), {20, 30, static_cast<uint8_t>(v - 50)});
    indexed.push_back(static_cast<uint8_t>(255 - v));
    colourIndexes.push_back(v == 200 ? 7 : 9);
  }
  for (int x = 0; x < width; x += 2)
    packedNibbles.push_back(static_cast<uint8_t>(((value(x) == 200 ? 3 : 12) << 4) | (value(x + 1) == 200 ? 3 : 12)));
  const struct {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
  } cases[] = {
      {"grey", Desc(CI_KIND_GREY), GreyLine(width, value)},
      {"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb},
      {"BGR", Desc(CI_KIND_COLOUR, CI_FORM_BGR), bgr},
      {"grey through a value table", table, indexed},
      {"4-bit grey", nibbles, packedNibbles},
      {"8-bit colour palette", palette, colourIndexes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    edgedtct_free();
    Put(c.line, c.desc, 3);
    EXPECT_EQ((EdgeResult{296, 304, 296, 304}), Edges());
  }
  // 4-bit colour and raw lines are not marked.
  edgedtct_free();
  Put(packedNibbles, Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16), 3);
  Put(GreyLine(width, value), Desc(CI_KIND_RAW), 3);
  EXPECT_EQ(kNothing, Edges());
}

TEST_F(EdgeDetector, BilevelMarksBlackPixelsFromOneToWidthLessTwo) {
  // 24 pixels, black at 0, 5, 17 and 23: pixel 0 is not above 0, and 23 lies
  // past 24 - 2.
  const Bytes packed = PackedLine(24, [](int x) { return x == 0 || x == 5 || x == 17 || x == 23; });
  for (const auto& [what, desc, line] : {std::tuple{"packed", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), packed},
                                         std::tuple{"runs", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), RunsOf(packed)}}) {
    SCOPED_TRACE(what);
    edgedtct_free();
    Put(line, desc, 3);
    EXPECT_EQ((EdgeResult{5, 17, 5, 17}), Edges());
    // A line black at 0 and 23 alone has no detection.
    edgedtct_free();
    const Bytes edgesOnly = PackedLine(24, [](int x) { return x == 0 || x == 23; });
    Put(desc.form == CI_FORM_RUNS ? RunsOf(edgesOnly) : edgesOnly, desc, 3);
    EXPECT_EQ(kNothing, Edges());
  }
}

TEST_F(EdgeDetector, PackedAndRunLengthLinesAgree) {
  // Sparse black pixels at random, long white stretches between them.
  std::mt19937 random(19);
  for (int round = 0; round < 40; ++round) {
    const int width = 8 + static_cast<int>(random() % 400);
    std::vector<Bytes> lines;
    for (int k = 0; k < 12; ++k) {
      const uint32_t density = 1 + random() % 200;
      lines.push_back(PackedLine(width, [&](int) { return random() % 1000 < density; }));
    }
    edgedtct_free();
    for (const Bytes& l : lines) Put(l, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED));
    const EdgeResult packed = Edges();
    edgedtct_free();
    for (const Bytes& l : lines) Put(RunsOf(l), Desc(CI_KIND_BILEVEL, CI_FORM_RUNS));
    EXPECT_EQ(packed, Edges()) << "width " << width;
  }
}

TEST_F(EdgeDetector, OutermostNeedsThreeDetectionsAtOrBeyondTheCandidate) {
  // Detections in the order of their lines; they are read from the last.
  const struct {
    std::vector<int> xs;
    int leftmost;
  } cases[] = {
      {{296, 296}, INT_MAX},
      {{296, 296, 296}, 296},
      // Read back: 296 three times, then 100 once with two more at 296.
      {{296, 296, 100, 296, 296, 296}, 100},
      // A detection inside the candidate costs a tenth of a confirmation:
      // 100 needs three more at or beyond 296 after the one inside.
      {{296, 400, 100, 296, 296, 296}, 296},
      {{296, 296, 400, 100, 296, 296, 296}, 296},
      {{296, 296, 296, 400, 100, 296, 296, 296}, 100},
      // Ten inside use the run up: it starts again from the candidate, so
      // 100 is forgotten and 150 is confirmed.
      {{150, 150, 150, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 100, 296, 296, 296}, 150},
      {{150, 150, 150, 400, 400, 400, 400, 400, 400, 400, 400, 400, 100, 296, 296, 296}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.xs));
    edgedtct_free();
    PutDetections(c.xs, 512);
    int leftmost = 0;
    edgedtct_edges(nullptr, nullptr, &leftmost, nullptr);
    EXPECT_EQ(c.leftmost, leftmost);
    // Mirrored: the rightmost of positions 511 - x.
    edgedtct_free();
    std::vector<int> mirrored;
    for (int x : c.xs) mirrored.push_back(510 - x);
    PutDetections(mirrored, 512);
    int rightmost = 0;
    edgedtct_edges(nullptr, nullptr, nullptr, &rightmost);
    EXPECT_EQ(c.leftmost == INT_MAX ? 0 : 510 - c.leftmost, rightmost);
  }
}

TEST_F(EdgeDetector, EqualDistancesKeepTheOrderOfInsertion) {
  // Six detections, all 2 from their mean 12, read from the last line back:
  // 14, 10, 10, 14, 14, 10. Inserted one by one the list is 14 (the first
  // stays first), then the others in reverse order: 14 10 14 14 10 10. The
  // last two (6 - 6 * 3 / 4) remain: the edge is 10, where a stable order
  // (14 10 10 14 14 10) or a plain reverse one (10 14 14 10 10 14) gives 12.
  PutDetections({10, 14, 14, 10, 10, 14});
  const EdgeResult r = Edges();
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(10, r.right);
}

// The left edge by the list of the detections inserted one by one, as the
// order is defined.
int EdgeByInsertion(const std::vector<int>& xs) {
  if (xs.empty()) return 0;
  int64_t sum = 0;
  for (int x : xs) sum += x;
  const int64_t mean = sum / static_cast<int64_t>(xs.size());
  auto distance = [mean](int x) { return std::llabs(x - mean); };
  std::list<int> order;
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) {
    const int x = *it;
    if (order.empty() || distance(x) > distance(order.front())) {
      order.push_front(x);
      continue;
    }
    auto at = std::next(order.begin());
    while (at != order.end() && distance(*at) > distance(x)) ++at;
    order.insert(at, x);
  }
  const size_t dropped = xs.size() * 3 / 4;
  int64_t kept = 0, keptSum = 0;
  size_t k = 0;
  for (int x : order) {
    if (k++ >= dropped) keptSum += x, ++kept;
  }
  return kept ? static_cast<int>(keptSum / kept) : 0;
}

TEST_F(EdgeDetector, DistanceOrderIsTheOrderOfInsertingOneByOne) {
  // Few distinct positions, so that most distances are shared.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int count = 1 + static_cast<int>(random() % 150);
    const int spread = 1 + static_cast<int>(random() % 12);
    const int centre = 20 + static_cast<int>(random() % 200);
    std::vector<int> xs;
    for (int k = 0; k < count; ++k) xs.push_back(centre + static_cast<int>(random() % (2 * spread + 1)) - spread);
    edgedtct_free();
    PutDetections(xs);
    const EdgeResult r = Edges();
    EXPECT_EQ(EdgeByInsertion(xs), r.left) << ::testing::PrintToString(xs);
    EXPECT_EQ(r.left, r.right);
  }
}

TEST_F(EdgeDetector, LongWideScanSumsPositionsIn64Bits) {
  // 60000 lines of 43200 pixels, black at 40000 on odd lines and at 40010 on
  // even ones: the positions add up to 2.4 x 10^9. All lie 5 from the mean
  // 40005: the list is the last line's detection, then the others from the
  // first line on, so the quarter that remains is lines 45000 to 59999, half
  // of each.
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  const Bytes odd = PackedLine(43200, [](int x) { return x == 40000; });
  const Bytes even = PackedLine(43200, [](int x) { return x == 40010; });
  for (int line = 1; line <= 60000; ++line) ASSERT_EQ(line, Put(line % 2 ? odd : even, packed));
  EXPECT_EQ((EdgeResult{40005, 40005, 40000, 40010}), Edges());
}

TEST_F(EdgeDetector, LinesOfAnotherWidthUseTheFirstLinesWidth) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  // W = 400: a step at 600 of a wider line lies past it.
  Put(Bytes(400, 255), grey);
  Put(Step(1000, 600, 200, 100), grey, 5);
  EXPECT_EQ(kNothing, Edges());
  // W = 1000: a line of 320 pixels is marked up to its own end (313) and not
  // read past it.
  edgedtct_free();
  Put(Bytes(1000, 255), grey);
  Put(Step(320, 300, 200, 100), grey, 3);
  EXPECT_EQ((EdgeResult{296, 304, 296, 304}), Edges());
  edgedtct_free();
  Put(Bytes(1000, 255), grey);
  Put(Step(310, 300, 200, 100), grey, 3);
  EXPECT_EQ((EdgeResult{296, 303, 296, 303}), Edges()) << "marks stop at 310 - 7";
  // Bilevel: W = 16 ignores a black pixel at 40; W = 64 takes 16-pixel lines.
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  edgedtct_free();
  Put(Bytes(2, 0xFF), packed);
  Put(PackedLine(64, [](int x) { return x == 40; }), packed, 3);
  EXPECT_EQ(kNothing, Edges());
  edgedtct_free();
  Put(Bytes(8, 0xFF), packed);
  Put(PackedLine(16, [](int x) { return x == 10 || x == 15; }), packed, 3);
  EXPECT_EQ((EdgeResult{10, 10, 10, 10}), Edges()) << "pixel 15 of a 16-pixel line is past 16 - 2";
}

TEST_F(EdgeDetector, DetectionThatCannotBeStoredIsRefused) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  EXPECT_EQ(3, Put(Step(1000, 300, 200, 100), grey, 3));
  // Detections at 96 and 104, which would make 96 the leftmost.
  const Bytes other = Step(1000, 100, 200, 100);
  // The left detection, then the right one.
  for (int failing = 1; failing <= 2; ++failing) {
    SCOPED_TRACE(failing);
    filter_probe::FailAllocation(failing);
    EXPECT_EQ(ci_err(CI_E_MEMORY), Put(other, grey));
    EXPECT_EQ((EdgeResult{296, 304, 296, 304}), Edges()) << "nothing of the refused line is kept";
  }
  EXPECT_EQ(4, Put(Step(1000, 300, 200, 100), grey)) << "the refused lines were not counted";
  // The first line of an image, refused, leaves the next line to start it.
  edgedtct_clear();
  filter_probe::FailAllocation(1);
  EXPECT_EQ(ci_err(CI_E_MEMORY), Put(Step(1000, 300, 200, 100), grey));
  EXPECT_EQ(1, Put(Step(600, 100, 200, 100), grey));
  EXPECT_EQ(2, Put(Step(1000, 100, 200, 100), grey));
  EXPECT_EQ(3, Put(Step(1000, 100, 200, 100), grey));
  EXPECT_EQ((EdgeResult{96, 104, 96, 104}), Edges());
}

TEST_F(EdgeDetector, ClearAndFreeStartANewImage) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Put(Step(1000, 300, 200, 100), grey, 10);
  EXPECT_EQ(1, edgedtct_clear());
  // The next line starts the image: its own width, the old detections gone.
  EXPECT_EQ(1, Put(Step(500, 100, 200, 100), grey));
  EXPECT_EQ(3, Put(Step(500, 100, 200, 100), grey, 2));
  EXPECT_EQ((EdgeResult{96, 104, 96, 104}), Edges());
  edgedtct_free();
  EXPECT_EQ(kNothing, Edges());
  EXPECT_EQ(1, Put(Bytes(40, 255), grey));
  // Without a line: a line without pixels, counted.
  EXPECT_EQ(2, edgedtct_put(nullptr, &grey, 40));
  EXPECT_EQ(3, edgedtct_put(Bytes(4, 0).data(), &grey, 0));
  EXPECT_EQ(kNothing, Edges());
}

}  // namespace
}  // namespace rastra_test
