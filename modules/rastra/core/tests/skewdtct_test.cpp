// The skew detector: flat and sloping edges in both directions, the limits
// of a segment (20 pixels, 5 degrees), the hundred heaviest segments, the
// marking thresholds of each form, wide segments whose weighted angles pass
// 32 bits, lines of another width, the skew line, and memory.
#include <climits>
#include <cmath>
#include <ostream>

#include "prescan_test_util.h"
#include "rastra_skewdtct.h"

namespace rastra_test {
namespace {

struct SkewResult {
  int code, skew, x1, y1, x2, y2;
  bool operator==(const SkewResult&) const = default;
};

void PrintTo(const SkewResult& r, std::ostream* os) {
  *os << "{code " << r.code << ", skew " << r.skew << ", (" << r.x1 << ", " << r.y1 << ") - (" << r.x2 << ", " << r.y2
      << ")}";
}

const SkewResult kNoSegment = {0, 0, 0, 0, 0, 0};

using BlackAt = std::function<bool(int x, int y)>;

class SkewDetector : public PrescanTest {
 protected:
  void SetUp() override {
    PrescanTest::SetUp();
    skewdtct_free();
  }
  void TearDown() override {
    skewdtct_free();
    PrescanTest::TearDown();
  }

  static int Put(const Bytes& line, const ci_pixdesc& d) {
    return skewdtct_put(line.data(), &d, static_cast<int>(line.size()));
  }
  static SkewResult Skew() {
    SkewResult r{};
    r.code = skewdtct_skew(&r.skew, &r.x1, &r.y1, &r.x2, &r.y2);
    return r;
  }
  // A bilevel image of `height` lines of `width` pixels, packed or as runs.
  static SkewResult Bilevel(int width, int height, const BlackAt& black, bool runs = false) {
    skewdtct_free();
    for (int y = 0; y < height; ++y) {
      const Bytes packed = PackedLine(width, [&](int x) { return black(x, y); });
      const int n = runs ? Put(RunsOf(packed), Desc(CI_KIND_BILEVEL, CI_FORM_RUNS))
                         : Put(packed, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED));
      EXPECT_EQ(y + 1, n);
    }
    return Skew();
  }
};

// Black from the line y0 + x * rise / run down (the edge runs down to the
// right), or mirrored (down to the left).
BlackAt SlopingEdge(int width, int y0, int rise, int run, bool downRight) {
  return [=](int x, int y) {
    const int xx = downRight ? x : width - 1 - x;
    return int64_t{y - y0} * run >= int64_t{xx} * rise;
  };
}

TEST_F(SkewDetector, WhitePageHasNoSegment) {
  EXPECT_EQ(kNoSegment, Bilevel(800, 40, [](int, int) { return false; }));
  skewdtct_free();
  for (int y = 0; y < 40; ++y) EXPECT_EQ(y + 1, Put(Bytes(800, 255), Desc(CI_KIND_GREY)));
  EXPECT_EQ(kNoSegment, Skew());
  skewdtct_free();
  EXPECT_EQ(kNoSegment, Skew()) << "no line at all";
}

TEST_F(SkewDetector, FlatEdgeHasNoSkew) {
  // Black from line 10 (the 11th) down. Its marks reach the current row
  // with the 12th line, where the tracer started at pixel 0 runs to W (the
  // marks reach one past the last pixel) and ends there: one flat segment.
  for (bool runs : {false, true}) {
    SCOPED_TRACE(runs ? "runs" : "packed");
    const SkewResult r = Bilevel(
        1000, 30, [](int, int y) { return y >= 10; }, runs);
    EXPECT_EQ((SkewResult{100, 0, 0, 12, 1000, 12}), r);
  }
}

TEST_F(SkewDetector, OnePixelInAHundredIsAboutSixTenthsOfADegree) {
  // atan(1 / 100) = 0.573 degrees; the segments' angles are truncated to
  // 1/1000 degree and the weights' sum is raised by 2.
  for (int width : {400, 1000, 3000}) {
    SCOPED_TRACE(width);
    const int height = 20 + width / 100;
    const SkewResult right = Bilevel(width, height, SlopingEdge(width, 10, 1, 100, true));
    EXPECT_EQ(100, right.code);
    EXPECT_NEAR(-573, right.skew, 3) << "down to the right";
    EXPECT_EQ(0, right.x1);
    EXPECT_EQ(width, right.x2);
    EXPECT_NEAR(width / 100, right.y2 - right.y1, 1);
    const SkewResult left = Bilevel(width, height, SlopingEdge(width, 10, 1, 100, false));
    EXPECT_EQ(100, left.code);
    EXPECT_NEAR(573, left.skew, 3) << "down to the left";
    EXPECT_NEAR(-width / 100, left.y2 - left.y1, 1);
  }
}

TEST_F(SkewDetector, SteepOrNarrowSegmentsDoNotCount) {
  // 1 in 12 is 4.76 degrees, 1 in 11 is 5.19.
  EXPECT_NEAR(-4764, Bilevel(600, 90, SlopingEdge(600, 10, 1, 12, true)).skew, 60);
  EXPECT_EQ(kNoSegment, Bilevel(600, 90, SlopingEdge(600, 10, 1, 11, true)));
  EXPECT_EQ(kNoSegment, Bilevel(600, 90, SlopingEdge(600, 10, 1, 11, false)));
  // The top edge of a bar from x to x + w - 1 is marked from x - 1 to x + w:
  // a segment of w + 1 pixels, which counts from 20 on.
  auto bar = [](int w) { return [w](int x, int y) { return y >= 5 && x >= 100 && x < 100 + w; }; };
  EXPECT_EQ(kNoSegment, Bilevel(300, 20, bar(18)));
  EXPECT_EQ((SkewResult{100, 0, 99, 7, 119, 7}), Bilevel(300, 20, bar(19)));
}

TEST_F(SkewDetector, MarkingThresholdOfEachForm) {
  // A flat edge from line 6 on: grey above a difference of 21, colour above
  // a sum of differences of 64.
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  palette.palette[1][0] = palette.palette[1][1] = palette.palette[1][2] = 200;
  palette.palette[2][0] = palette.palette[2][1] = 178, palette.palette[2][2] = 179;
  palette.palette[3][0] = palette.palette[3][1] = 178, palette.palette[3][2] = 180;
  ci_pixdesc table = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  GreyTableOf(table)[5] = 200;
  GreyTableOf(table)[6] = 178;
  GreyTableOf(table)[7] = 179;
  const struct {
    const char* what;
    ci_pixdesc desc;
    Bytes above, below;
    bool marks;
  } cases[] = {
      {"grey 22", Desc(CI_KIND_GREY), Bytes(500, 200), Bytes(500, 178), true},
      {"grey 21", Desc(CI_KIND_GREY), Bytes(500, 200), Bytes(500, 179), false},
      {"grey 22 up", Desc(CI_KIND_GREY), Bytes(500, 178), Bytes(500, 200), true},
      {"grey table 22", table, Bytes(500, 5), Bytes(500, 6), true},
      {"grey table 21", table, Bytes(500, 5), Bytes(500, 7), false},
      {"RGB 65", Desc(CI_KIND_COLOUR, CI_FORM_RGB), Bytes(1500, 200),
       GreyLine(1500, [](int x) { return x % 3 == 2 ? 179 : 178; }), true},
      {"RGB 64", Desc(CI_KIND_COLOUR, CI_FORM_RGB), Bytes(1500, 200),
       GreyLine(1500, [](int x) { return x % 3 == 2 ? 180 : 178; }), false},
      {"palette 65", palette, Bytes(500, 1), Bytes(500, 2), true},
      {"palette 64", palette, Bytes(500, 1), Bytes(500, 3), false},
      {"4-bit colour", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16), Bytes(250, 0x11), Bytes(250, 0x22), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    skewdtct_free();
    for (int y = 0; y < 20; ++y) Put(y < 6 ? c.above : c.below, c.desc);
    const SkewResult r = Skew();
    if (c.marks) {
      EXPECT_EQ((SkewResult{100, 0, 0, 8, 500, 8}), r);
    } else {
      EXPECT_EQ(kNoSegment, r);
    }
  }
}

TEST_F(SkewDetector, GreyEdgeMeasuresLikeABilevelOne) {
  const int width = 1000, height = 40;
  const BlackAt edge = SlopingEdge(width, 10, 1, 100, true);
  const SkewResult bilevel = Bilevel(width, height, edge);
  skewdtct_free();
  for (int y = 0; y < height; ++y)
    Put(GreyLine(width, [&](int x) { return edge(x, y) ? 40 : 230; }), Desc(CI_KIND_GREY));
  EXPECT_EQ(bilevel, Skew());
}

TEST_F(SkewDetector, AHundredAndFirstSegmentDropsTheLightest) {
  // First a short sloping edge: a step of one line after 30 pixels, marked
  // from 9 to 70 (61 pixels over one line, 0.939 degrees). Then flat bars of
  // one line, each wider and heavier, one every five lines (a mark lasts
  // three), from line 15 on.
  const int width = 400;
  auto image = [](int bars) {
    return [bars](int x, int y) {
      if (y >= 5 && y < 9) return x >= 10 && x < (y == 5 ? 40 : 70);
      const int k = (y - 15) / 5;
      return y >= 15 && k < bars && (y - 15) % 5 == 0 && x >= 10 && x < 10 + 70 + k;
    };
  };
  // 3721 x 939 / (2 + 3721), truncated; the line from its left end at line 7.
  EXPECT_EQ((SkewResult{100, -938, 9, 7, 70, 8}), Bilevel(width, 20, image(0)));
  const SkewResult hundred = Bilevel(width, 15 + 5 * 99 + 5, image(99));
  EXPECT_LT(hundred.skew, 0) << "the sloping segment is one of 100";
  EXPECT_GT(hundred.skew, -10);
  // The bars' tracers start two lines below them (the marks of a line reach
  // the current row with the next line).
  EXPECT_EQ((SkewResult{100, 0, 9, 17 + 5 * 99, 10 + 70 + 99, 17 + 5 * 99}),
            Bilevel(width, 15 + 5 * 100 + 5, image(100)))
      << "the 101st segment drops it";
}

TEST_F(SkewDetector, WeightedAnglesOfWideSegmentsPass32Bits) {
  // One segment of 1000 pixels at about 3 degrees: 10^6 x 3000 > 2^31.
  const SkewResult r = Bilevel(1000, 80, SlopingEdge(1000, 10, 1, 19, true));
  EXPECT_EQ(100, r.code);
  EXPECT_NEAR(-3000, r.skew, 60);
  EXPECT_NEAR(1000 / 19, r.y2 - r.y1, 2);
}

TEST_F(SkewDetector, LinesOfAnotherWidthUseTheFirstLinesWidth) {
  const BlackAt edge = SlopingEdge(200, 10, 1, 100, true);
  auto lines = [&](int first, int later) {
    skewdtct_free();
    Put(PackedLine(first, [](int) { return false; }), Desc(CI_KIND_BILEVEL, CI_FORM_PACKED));
    for (int y = 1; y < 30; ++y)
      Put(PackedLine(later, [&](int x) { return edge(x, y); }), Desc(CI_KIND_BILEVEL, CI_FORM_PACKED));
    return Skew();
  };
  const SkewResult reference = lines(200, 200);
  EXPECT_EQ(100, reference.code);
  EXPECT_EQ(reference, lines(200, 800)) << "wider lines: their first 200 pixels";
  EXPECT_EQ(reference, lines(800, 200)) << "narrower lines: nothing past their end";
  // Grey lines, kept as the previous line, the same.
  auto grey = [&](int first, int later) {
    skewdtct_free();
    Put(Bytes(static_cast<size_t>(first), 230), Desc(CI_KIND_GREY));
    for (int y = 1; y < 30; ++y) Put(GreyLine(later, [&](int x) { return edge(x, y) ? 40 : 230; }), Desc(CI_KIND_GREY));
    return Skew();
  };
  EXPECT_EQ(reference, grey(200, 200));
  EXPECT_EQ(reference, grey(200, 600));
  EXPECT_EQ(reference, grey(600, 200));
}

TEST_F(SkewDetector, SkewLineIsRaisedToStartAtLineZero) {
  // A flat bar at the top (the heaviest segment, at line 3) and a steeper
  // edge running down to the left below it: the skew tips the flat segment's
  // line above line 0, so both ends are raised.
  const int width = 1000;
  auto image = [](int x, int y) {
    if (y == 1) return true;
    return y >= 40 && int64_t{y - 40} * 16 >= int64_t{999 - x};
  };
  const SkewResult r = Bilevel(width, 120, image);
  EXPECT_EQ(100, r.code);
  EXPECT_GT(r.skew, 1000);
  EXPECT_EQ(0, r.x1);
  EXPECT_EQ(width, r.x2);
  EXPECT_EQ(0, r.y2);
  EXPECT_EQ(static_cast<int>(std::floor(std::tan(r.skew * M_PI / 180000) * width)), r.y1);
}

TEST_F(SkewDetector, RowsThatCannotBeHadLeaveTheModuleEmpty) {
  for (int failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE(failing);
    skewdtct_free();
    filter_probe::FailAllocation(failing);
    EXPECT_EQ(0, Put(Bytes(100, 255), Desc(CI_KIND_GREY)));
    EXPECT_EQ(kNoSegment, Skew());
    // The next line starts the image.
    EXPECT_EQ(1, Put(Bytes(100, 255), Desc(CI_KIND_GREY)));
  }
}

TEST_F(SkewDetector, ClearStartsANewImage) {
  Bilevel(1000, 30, [](int, int y) { return y >= 10; });
  EXPECT_EQ(1, skewdtct_clear());
  // A new image of its own width; the old segments are gone.
  EXPECT_EQ(1, Put(Bytes(100, 255), Desc(CI_KIND_GREY)));
  for (int y = 1; y < 20; ++y) Put(Bytes(100, 255), Desc(CI_KIND_GREY));
  EXPECT_EQ(kNoSegment, Skew());
  // Lines without pixels count.
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  EXPECT_EQ(21, skewdtct_put(nullptr, &grey, 100));
  EXPECT_EQ(22, skewdtct_put(Bytes(4, 0).data(), &grey, 0));
}

}  // namespace
}  // namespace rastra_test
