// The scaling filters: vertical repeats and drops with what Put answers,
// the stored percentages, failures of the module and of the next filter,
// and the turbo-resolution filter's doubled and interpolated lines.
#include <gtest/gtest.h>

#include <vector>

#include "pf/debug_output.h"
#include "pipe_test_util.h"
#include "rastra_scalefil.h"
#include "rastra_scalefilter.h"
#include "rastra_turboresolutionfilter.h"

namespace {

using pipetest::Attach;
using pipetest::Bytes;
using pipetest::CaptureTail;
using pipetest::Drain;

// One byte per pixel, all alike, so widening or narrowing a line leaves its bytes predictable.
Bytes GreyLine(int width, unsigned char value) { return Bytes(static_cast<size_t>(width), value); }

TEST(ScaleFilter, PercentagesStoredInHundredthsRounded) {
  // Percentages are kept as whole hundredths: 33.335 becomes 3333.5 and rounds to 3334, 12.344
  // becomes 1234.4 and rounds to 1234. The factor comes from the stored value, 0.3334, not from
  // the 33.335 passed in.
  CIScaleFilter f(33.335, 200.0);
  EXPECT_EQ(3334, f.GetHorizontalScale());
  EXPECT_EQ(20000, f.GetVerticalScale());
  EXPECT_DOUBLE_EQ(0.3334, f.GetHorizScalingFactor(100));
  f.SetScale(50.0, 12.344);
  EXPECT_EQ(5000, f.GetHorizontalScale());
  EXPECT_EQ(1234, f.GetVerticalScale());
}

TEST(ScaleFilter, HalfDropsEverySecondLineAndHalvesTheWidth) {
  CIScaleFilter f(50.0, 50.0);
  CaptureTail tail;
  Attach(f, tail, 200);
  for (int i = 0; i < 6; ++i) {
    Bytes b = GreyLine(100, static_cast<unsigned char>(10 * i));
    CIImageData line(b.data(), 100, 1, CI_DT_GREY);
    // A dropped line also answers 1 with no error, so a caller must not read 1 as proof that a
    // line went on.
    EXPECT_EQ(1, f.Put(&line)) << "line " << i << ", a dropped one included";
    EXPECT_EQ(CI_ERR_NONE, f.GetLastError());
  }
  ASSERT_EQ(3u, tail.lines.size());
  for (size_t i = 0; i < tail.lines.size(); ++i) {
    EXPECT_EQ(50, tail.lines[i].width);
    EXPECT_EQ(GreyLine(50, static_cast<unsigned char>(20 * i)), tail.lines[i].bytes) << "lines 0, 2, 4 pass";
  }
}

TEST(ScaleFilter, DoubleHeightPassesEachLineTwiceUnchanged) {
  CIScaleFilter f(100.0, 200.0);
  CaptureTail tail;
  Attach(f, tail, 100);
  // A packed line of 10 pixels: the width stays 10, not the 16 bits of its
  // bytes.
  Bytes b = pipetest::Packed({1, 0, 1, 1, 0, 0, 1, 0, 1, 0});
  CIImageData line(b.data(), 10, 1, CI_DT_PACKED);
  EXPECT_EQ(1, f.Put(&line));
  ASSERT_EQ(2u, tail.lines.size());
  for (const auto& c : tail.lines) {
    EXPECT_EQ(10, c.width);
    // Only the 10 pixels are compared; the remaining 6 bits of the second byte are padding.
    EXPECT_EQ(pipetest::PackedBits(b, 10), pipetest::PackedBits(c.bytes, 10));
  }
}

TEST(ScaleFilter, RunLengthLineWidthFromItsRuns) {
  CIScaleFilter f(200.0, 100.0);
  CaptureTail tail;
  Attach(f, tail, 100);
  Bytes b = pipetest::RunLength(std::vector<int>(30, 1));
  CIImageData line(b.data(), 30, 1, CI_DT_RUNLENGTH);
  ASSERT_EQ(1, f.Put(&line));
  ASSERT_EQ(1u, tail.lines.size());
  EXPECT_EQ(60, tail.lines[0].width);
  EXPECT_EQ(60u, pipetest::RunLengthBits(tail.lines[0].bytes).size());
}

// The next filter's failure is the scale filter's: a full disk behind it
// reaches the caller as 0 with error 7 instead of a line taken.
TEST(ScaleFilter, NextFiltersFailureIsReturnedWithItsCode) {
  CIScaleFilter f(100.0, 200.0);
  CaptureTail tail;
  Attach(f, tail, 100);
  // The first copy is taken and the second refused, so an input line that got only halfway counts
  // as failed. The tail's puts include the refused copy.
  tail.FailFromLine(2, CI_ERR_WRITE);
  Bytes b = GreyLine(10, 1);
  CIImageData line(b.data(), 10, 1, CI_DT_GREY);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
  EXPECT_EQ(2, tail.puts);
}

TEST(ScaleFilter, ModuleFailuresCarryACode) {
  PfDebugOutputCapture debug;
  // A line the line buffer cannot hold after scaling: 3, with the core's
  // text in the debugger output.
  {
    // 10 pixels at 400 percent need 40, while the chain is attached for 20.
    CIScaleFilter f(400.0, 100.0);
    CaptureTail tail;
    Attach(f, tail, 20);
    Bytes b = GreyLine(10, 1);
    CIImageData line(b.data(), 10, 1, CI_DT_GREY);
    EXPECT_EQ(0, f.Put(&line));
    EXPECT_EQ(CI_ERR_LIBC, f.GetLastError());
    EXPECT_NE(std::string::npos, debug.Text().find("Image Too Complex")) << debug.Text();
  }
  // No free slot: every line fails with 3 instead of looking held back.
  std::vector<int> taken;
  // Takes slots until none is left. The filters draw on the same pool, so the one made next gets
  // -1.
  for (int s; (s = scalefil_open()) >= 0;) taken.push_back(s);
  {
    CIScaleFilter f(100.0, 100.0);
    // Construction does not stop on the lack of a slot; the error appears with the Put.
    EXPECT_EQ(-1, f.GetSlot());
    CaptureTail tail;
    Attach(f, tail, 20);
    Bytes b = GreyLine(10, 1);
    CIImageData line(b.data(), 10, 1, CI_DT_GREY);
    EXPECT_EQ(0, f.Put(&line));
    EXPECT_EQ(CI_ERR_LIBC, f.GetLastError());
    EXPECT_TRUE(tail.lines.empty());
  }
  // Given back for the tests that follow. The checks above are EXPECTs, so a failed one does not
  // skip this loop.
  for (int s : taken) scalefil_close(s);
}

// ---------------------------------------------------------------------------
// Turbo resolution

TEST(TurboResolutionFilter, GreyLinesInterpolatedTwoNMinusOne) {
  CITurboResolutionFilter f;
  CaptureTail tail;
  Attach(f, tail, 16);
  // N lines become 2N - 1. After three Puts 10, 15, 20 and 30 have left: 15 is the mean of 10 and
  // 20, and (20 + 41) / 2 = 30.5 is cut to 30. The flush sends 41.
  const unsigned char values[] = {10, 20, 41};
  for (unsigned char v : values) {
    Bytes b = GreyLine(4, v);
    CIImageData line(b.data(), 4, 1, CI_DT_GREY);
    EXPECT_EQ(1, f.Put(&line));
  }
  EXPECT_EQ(4u, tail.lines.size()) << "the last line waits for the flush";
  EXPECT_EQ(1, Drain(f));
  const unsigned char want[] = {10, 15, 20, 30, 41};
  ASSERT_EQ(5u, tail.lines.size());
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(GreyLine(4, want[i]), tail.lines[i].bytes) << "line " << i;
}

TEST(TurboResolutionFilter, BilevelAndPaletteLinesPassTwiceAtOnce) {
  // The mean of two palette indices would name an unrelated colour, and a bilevel pixel has no
  // value in between, so these lines are repeated instead of averaged. With nothing waiting, Drain
  // answers 0, where the grey test gets 1.
  for (int type : {CI_DT_PACKED, CI_DT_RUNLENGTH, CI_DT_PAL256_RGB}) {
    CITurboResolutionFilter f;
    CaptureTail tail;
    Attach(f, tail, 16);
    Bytes b = type == CI_DT_RUNLENGTH ? pipetest::RunLength({1, 1, 0, 0}) : Bytes{0xA5, 0x5A};
    CIImageData line(b.data(), type == CI_DT_PAL256_RGB ? 2 : 4, 1, type);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, f.Put(&line));
    EXPECT_EQ(6u, tail.lines.size()) << "type " << type;
    EXPECT_EQ(0, Drain(f)) << "nothing held";
  }
}

TEST(TurboResolutionFilter, NextFiltersFailureIsReturned) {
  CITurboResolutionFilter f;
  CaptureTail tail;
  Attach(f, tail, 16);
  // A packed line goes out twice within one Put, so the second copy's failure belongs to that same
  // call.
  tail.FailFromLine(2, CI_ERR_WRITE);
  Bytes b = {0xFF};
  CIImageData line(b.data(), 8, 1, CI_DT_PACKED);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
}

}  // namespace
