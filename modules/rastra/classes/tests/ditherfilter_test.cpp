// The dither filter: grey to packed bilevel through the core's dither
// module, what it cannot dither refused with a code, the module held by
// one filter at a time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pipe_test_util.h"
#include "rastra_ditherfilter.h"

using namespace pipetest;

namespace {

TEST(DitherFilter, WhiteStaysWhiteAndBlackBlack) {
  CIDitherFilter filter;
  CaptureTail tail;
  Attach(filter, tail, 64);
  EXPECT_EQ(filter.GetOutputDataType(CI_DT_GREY), CI_DT_PACKED);
  Bytes white(12, 255), black(12, 0);
  CIImageData lw = LineOver(white, CI_DT_GREY, 12), lb = LineOver(black, CI_DT_GREY, 12);
  lb.SetDirection(CI_DIR_BACKWARD);
  ASSERT_EQ(filter.Put(&lw), 1);
  ASSERT_EQ(filter.Put(&lb), 1);
  ASSERT_EQ(tail.lines.size(), 2u);
  EXPECT_EQ(tail.lines[0].dataType, CI_DT_PACKED);
  EXPECT_EQ(tail.lines[0].width, 12);
  EXPECT_EQ(PackedBits(tail.lines[0].bytes, 12), std::vector<int>(12, 1));
  EXPECT_EQ(PackedBits(tail.lines[1].bytes, 12), std::vector<int>(12, 0));
  EXPECT_EQ(tail.lines[1].direction, CI_DIR_BACKWARD);
}

TEST(DitherFilter, PaletteLinesAreDitheredThroughThePalette) {
  CIPalette palette;
  palette.Insert(0, 255, 255, 255);
  palette.Insert(1, 0, 0, 0);
  CIDitherFilter filter(&palette);
  CaptureTail tail;
  Attach(filter, tail, 64);
  Bytes bytes{0, 0, 0, 0, 1, 1, 1, 1};
  CIImageData line = LineOver(bytes, CI_DT_PAL256_RGB, 8);
  ASSERT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(PackedBits(tail.lines.at(0).bytes, 8), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(DitherFilter, RefusesWhatItCannotDither) {
  struct Case {
    const char* name;
    int dataType;
    bool palette;
  };
  for (const Case& c : {Case{"packed", CI_DT_PACKED, true}, Case{"run-length", CI_DT_RUNLENGTH, true},
                        Case{"planes", CI_DT_PLANES, true}, Case{"palette without one", CI_DT_PAL256_RGB, false},
                        Case{"4-bit without one", CI_DT_PAL16_BGR, false}}) {
    SCOPED_TRACE(c.name);
    CIPalette palette(0, 255);
    CIDitherFilter filter(c.palette ? &palette : nullptr);
    CaptureTail tail;
    Attach(filter, tail, 64);
    Bytes bytes{0x88, 0};
    CIImageData line = LineOver(bytes, c.dataType, 8);
    EXPECT_EQ(filter.Put(&line), 0);
    EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
    EXPECT_TRUE(tail.lines.empty());
  }
}

// The module refuses a packed line that does not fit the filter's buffer:
// the filter fails with a code instead of writing past it.
TEST(DitherFilter, AModuleFailureIsReportedWithACode) {
  CIDitherFilter filter;
  CaptureTail tail;
  Attach(filter, tail, 1);
  Bytes bytes(16, 100);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 16);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_LIBC);
}

TEST(DitherFilter, ReportsTheNextFiltersFailure) {
  CIDitherFilter filter;
  CaptureTail tail;
  tail.FailFromLine(1, CI_ERR_WRITE);
  Attach(filter, tail, 64);
  Bytes bytes(8, 100);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 8);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
}

std::vector<Bytes> DitherTwoLines(CIDitherFilter& filter, CaptureTail& tail, const std::function<void()>& between) {
  Bytes grey(32, 128);
  CIImageData line = LineOver(grey, CI_DT_GREY, 32);
  EXPECT_EQ(filter.Put(&line), 1);
  between();
  EXPECT_EQ(filter.Put(&line), 1);
  std::vector<Bytes> out;
  for (const CapturedLine& c : tail.lines) out.push_back(c.bytes);
  return out;
}

// The module holds one image: a filter made while another exists takes it
// over, the older one is refused, and the older one's destruction leaves
// the newer one's image alone.
TEST(DitherFilter, OneFilterAtATimeHoldsTheModule) {
  std::vector<Bytes> undisturbed;
  {
    CIDitherFilter filter;
    CaptureTail tail;
    Attach(filter, tail, 64);
    undisturbed = DitherTwoLines(filter, tail, [] {});
  }
  ASSERT_EQ(undisturbed.size(), 2u);
  ASSERT_NE(undisturbed[0], undisturbed[1]) << "the error carried from the first line changes the second";

  auto older = std::make_unique<CIDitherFilter>();
  CaptureTail olderTail;
  Attach(*older, olderTail, 64);
  CIDitherFilter newer;
  CaptureTail tail;
  Attach(newer, tail, 64);
  Bytes grey(32, 128);
  CIImageData line = LineOver(grey, CI_DT_GREY, 32);
  EXPECT_EQ(older->Put(&line), 0);
  EXPECT_EQ(older->GetLastError(), CI_ERR_PIPE);
  EXPECT_EQ(DitherTwoLines(newer, tail, [&] { older.reset(); }), undisturbed);
}

}  // namespace
