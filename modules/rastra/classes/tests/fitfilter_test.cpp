// The fit, border and crop filters: widening with white, the fitted height
// (lines past it held back, fill lines at the flush), borders around an
// image with the ninth border filter refused with a code, the crop
// rectangle with the width the module delivered, and the next filter's
// failures passed back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pf/debug_output.h"
#include "pipe_test_util.h"
#include "rastra_borderfilter.h"
#include "rastra_cropfilter.h"
#include "rastra_fitfil.h"
#include "rastra_fitfilter.h"
#include "rastra_im.h"

namespace {

using pipetest::Attach;
using pipetest::Bytes;
using pipetest::CaptureTail;
using pipetest::Drain;

// ---------------------------------------------------------------------------
// Fit

TEST(FitFilter, NarrowerPackedLinesWidenedWithWhiteAndNoFillLines) {
  // A height of 0 sets no limit: all three lines are passed on, and the flush has nothing to fill
  // up to.
  CIFitFilter f(1728, 0);
  // The factor is the fitted width over the width of the incoming line, here 1728 / 1700, about
  // 1.016.
  EXPECT_DOUBLE_EQ(1728.0 / 1700, f.GetHorizScalingFactor(1700));
  std::vector<int> bits(1700, 0);  // all black
  const pipetest::FilterRun run =
      pipetest::RunFilter(f, CI_DT_PACKED, 1700, std::vector<Bytes>(3, pipetest::Packed(bits)), 300);
  EXPECT_EQ(std::vector<int>(3, 1), run.puts);
  EXPECT_EQ(0, run.flushed) << "no height, no fill lines";
  ASSERT_EQ(3u, run.lines.size());
  // 1700 is no multiple of 8, so the join lies inside byte 212: its first four bits belong to the
  // line and its last four are already white. Reading all 1728 bits checks both halves of that
  // byte.
  const std::vector<int> got = pipetest::PackedBits(run.lines[0].bytes, 1728);
  EXPECT_EQ(1728, run.lines[0].width);
  EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 1700), bits);
  EXPECT_EQ(std::vector<int>(28, 1), std::vector<int>(got.begin() + 1700, got.end())) << "28 white pixels";
}

TEST(FitFilter, HeightHoldsLinesBackAndFillsAtTheFlush) {
  struct Case {
    int lines, height, fills;
  } cases[] = {{3, 5, 2}, {7, 5, 0}};
  for (const auto& c : cases) {
    // The width of 4 is smaller than the incoming 6, so lines are cut here, not widened. The fill
    // value 200 differs from the line values 0 to 6, which lets the last check tell a fill line
    // from a picture line.
    CIFitFilter f(4, c.height, static_cast<unsigned char>(200));
    std::vector<Bytes> lines;
    for (int i = 0; i < c.lines; ++i) lines.push_back(Bytes(6, static_cast<unsigned char>(i)));
    const pipetest::FilterRun run = pipetest::RunFilter(f, CI_DT_GREY, 6, lines, 32);
    for (int i = 0; i < c.lines; ++i) {
      // A result of 0 from `Put` stands for a held line as well as for a failed one. The last
      // error tells them apart, so both are checked for each line.
      EXPECT_EQ(i < c.height ? 1 : 0, run.puts[static_cast<size_t>(i)]) << "line " << i;
      EXPECT_EQ(CI_ERR_NONE, run.errors[static_cast<size_t>(i)]) << "a line past the height is held back, not failed";
    }
    EXPECT_EQ(c.fills, run.flushed);
    // Both cases end at the height exactly: 3 lines and 2 fills, or 5 lines and no fill.
    ASSERT_EQ(static_cast<size_t>(c.height), run.lines.size());
    EXPECT_EQ((Bytes{0, 0, 0, 0}), run.lines[0].bytes) << "cut to 4";
    EXPECT_EQ(c.fills ? Bytes(4, 200) : Bytes(4, 4), run.lines.back().bytes)
        << (c.fills ? "a grey fill line" : "line 4, the last within the height");
  }
}

TEST(FitFilter, NextFiltersFailureIsReturnedAndAbortEnds) {
  CIFitFilter f(4, 3);
  CaptureTail tail;
  Attach(f, tail, 32);
  // The tail counts lines from 1, so the very first line is refused.
  tail.FailFromLine(1, CI_ERR_WRITE);
  Bytes b(4, 1);
  CIImageData line(b.data(), 4, 1, CI_DT_GREY);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
  EXPECT_EQ(1, f.Abort());
  // No line has reached the height of 3, yet after the abort `Process` answers 0, so there is no
  // more work to ask for.
  EXPECT_EQ(0, f.Process());
}

// ---------------------------------------------------------------------------
// Border

TEST(BorderFilter, BordersAroundAnImage) {
  // The arguments run around the image: 10 lines above and below, 20 pixels on either side.
  CIBorderFilter f(10, 20, 10, 20);
  // The sides count in the factor: (20 + 100 + 20) / 100 = 1.4.
  EXPECT_DOUBLE_EQ(1.4, f.GetHorizScalingFactor(100));
  CaptureTail tail;
  Attach(f, tail, 200);
  for (int i = 0; i < 50; ++i) {
    Bytes b(100, static_cast<unsigned char>(i));
    CIImageData line(b.data(), 100, 1, CI_DT_GREY);
    // The first call answers 1 too, since it delivers the top border even though its own line has
    // to wait.
    EXPECT_EQ(1, f.Put(&line)) << "line " << i;
  }
  EXPECT_EQ(59u, tail.lines.size()) << "ten top lines and 49 lines: the last waits";
  Drain(f);
  ASSERT_EQ(70u, tail.lines.size());
  for (const auto& c : tail.lines) EXPECT_EQ(140, c.width);
  EXPECT_EQ(Bytes(140, 255), tail.lines[0].bytes) << "white top";
  Bytes middle(140, 255);
  // Pixels 20 to 119 carry 49, the value of the last line put in, and the 20 on each side stay
  // white.
  std::fill(middle.begin() + 20, middle.begin() + 120, static_cast<unsigned char>(49));
  EXPECT_EQ(middle, tail.lines[59].bytes) << "the last line with its sides";
  EXPECT_EQ(Bytes(140, 255), tail.lines[69].bytes) << "white bottom";
}

TEST(BorderFilter, NoTopBorderHoldsTheFirstLineBackWithoutError) {
  // The trailing zeros make the border black. The test above leaves them out and gets white.
  CIBorderFilter f(0, 1, 0, 1, 0, 0, 0);
  CaptureTail tail;
  Attach(f, tail, 32);
  Bytes b(4, 9);
  CIImageData line(b.data(), 4, 1, CI_DT_GREY);
  // Without a top border the first call has nothing to deliver, as its line waits for the next
  // one. The second call delivers the first line, and the drain the second.
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_NONE, f.GetLastError());
  EXPECT_EQ(1, f.Put(&line));
  Drain(f);
  ASSERT_EQ(2u, tail.lines.size());
  EXPECT_EQ((Bytes{0, 9, 9, 9, 9, 0}), tail.lines[1].bytes) << "black sides";
}

// Eight border filters hold every slot: a ninth fails each line with 3
// instead of looking like a held line.
TEST(BorderFilter, NinthBorderFilterFailsWithACode) {
  // Stands before the ninth filter is made, so the message is caught whether it comes from the
  // constructor or from `Put`.
  PfDebugOutputCapture debug;
  std::vector<std::unique_ptr<CIBorderFilter>> others;
  for (int i = 0; i < 8; ++i) others.push_back(std::make_unique<CIBorderFilter>(1, 1, 1, 1));
  for (int i = 0; i < 8; ++i) EXPECT_GE(others[static_cast<size_t>(i)]->GetSlot(), 0);
  CIBorderFilter ninth(1, 1, 1, 1);
  EXPECT_EQ(-1, ninth.GetSlot());
  CaptureTail tail;
  Attach(ninth, tail, 32);
  Bytes b(4, 9);
  CIImageData line(b.data(), 4, 1, CI_DT_GREY);
  EXPECT_EQ(0, ninth.Put(&line));
  EXPECT_EQ(CI_ERR_LIBC, ninth.GetLastError());
  EXPECT_NE(std::string::npos, debug.Text().find("Illegal Job Id")) << debug.Text();
  // Destroying the eight filters gives their slots back. `ninth` is still alive at this point but
  // holds none, so it does not stand in the way of `again`.
  others.clear();
  CIBorderFilter again(1, 1, 1, 1);
  EXPECT_GE(again.GetSlot(), 0) << "the slots came back";
}

TEST(BorderFilter, NextFiltersFailureIsReturned) {
  // Two top lines and no other border: the first `Put` delivers just these two while the image
  // line waits. The failure therefore strikes the second border line and must still come back from
  // `Put`.
  CIBorderFilter f(2, 0, 0, 0);
  CaptureTail tail;
  Attach(f, tail, 32);
  tail.FailFromLine(2, CI_ERR_WRITE);
  Bytes b(4, 9);
  CIImageData line(b.data(), 4, 1, CI_DT_GREY);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
}

// ---------------------------------------------------------------------------
// Crop

TEST(CropFilter, PassesTheLinesOfTheRectangle) {
  CICropFilter f(2, 5, 3, 3);
  std::vector<Bytes> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(Bytes(8, static_cast<unsigned char>(i)));
  const pipetest::FilterRun run = pipetest::RunFilter(f, CI_DT_GREY, 8, lines, 32);
  // Lines outside the rectangle answer 1 as well, although nothing is delivered for them. The fit
  // filter answers 0 for a line it holds back.
  EXPECT_EQ(std::vector<int>(10, 1), run.puts);
  EXPECT_EQ(0, run.flushed);
  ASSERT_EQ(3u, run.lines.size());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(5 + i, run.lines[static_cast<size_t>(i)].bytes.front()) << "lines 5, 6, 7";
}

// The width the line is described with is the width the module delivered,
// whatever the form makes of the rectangle: the bytes passed on are exactly
// those of the delivered line, no fewer and none past it.
TEST(CropFilter, LineDescribedWithTheWidthDelivered) {
  struct Case {
    int type, x, width;
  } cases[] = {{CI_DT_GREY, 2, 3}, {CI_DT_GREY, 0, 3}, {CI_DT_PACKED, 3, 10}, {CI_DT_RUNLENGTH, 3, 10}};
  for (const auto& c : cases) {
    // A height of 0 still lets the line through.
    CICropFilter f(c.x, 0, c.width, 0);
    CaptureTail tail;
    Attach(f, tail, 64);
    std::vector<int> bits(40);
    // Runs of three pixels: x 3 falls on the start of a run, while the end at 13 cuts through the
    // run of pixels 12 to 14.
    for (int i = 0; i < 40; ++i) bits[static_cast<size_t>(i)] = (i / 3) % 2;
    Bytes b = c.type == CI_DT_RUNLENGTH ? pipetest::RunLength(bits)
              : c.type == CI_DT_PACKED  ? pipetest::Packed(bits)
                                        : Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const int width = c.type == CI_DT_GREY ? 10 : 40;
    CIImageData line(b.data(), width, 1, c.type);
    ASSERT_EQ(1, f.Put(&line));
    ASSERT_EQ(1u, tail.lines.size());
    const auto& got = tail.lines[0];
    ci_pixdesc desc{};
    CIImageData probe(b.data(), width, 1, c.type);
    LineDescriptorFromDataType(&probe, nullptr, &desc);
    // The expected width is measured from the bytes delivered, not worked out from the rectangle.
    // A run length line ends with a zero byte, which is no run and is left out of the count.
    const int delivered = im_width(got.bytes.data(),
                                   static_cast<int>(got.bytes.size()) - (c.type == CI_DT_RUNLENGTH ? 1 : 0), &desc);
    EXPECT_EQ(delivered, got.width) << "type " << c.type << " x " << c.x;
    // Ten packed pixels take two bytes, which have room for 16, so the width may exceed the ten
    // asked for.
    EXPECT_GE(got.width, c.width) << "at least the pixels asked for";
    if (c.type == CI_DT_GREY) {
      EXPECT_EQ(static_cast<unsigned char>(10 + c.x), got.bytes[0]);
    }
    if (c.type == CI_DT_PACKED) {
      // The cut starts at bit 3 of a byte, so the pixels must have been shifted for pixel 3 to
      // come first.
      EXPECT_EQ(std::vector<int>(bits.begin() + 3, bits.begin() + 13), pipetest::PackedBits(got.bytes, 10));
    }
  }
}

TEST(CropFilter, NextFiltersFailureIsReturnedAndModuleFailureHasACode) {
  {
    CICropFilter f(0, 0, 4, 0);
    CaptureTail tail;
    Attach(f, tail, 32);
    tail.FailFromLine(1, CI_ERR_WRITE);
    Bytes b(4, 1);
    CIImageData line(b.data(), 4, 1, CI_DT_GREY);
    EXPECT_EQ(0, f.Put(&line));
    EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
  }
  {
    CICropFilter f(0, 0, 4, 0);
    CaptureTail tail;
    // The line buffer of 2 is too small for the line of 8. The tail is not told to fail here, so
    // the code comes from the crop filter itself.
    Attach(f, tail, 2);
    Bytes b(8, 1);
    CIImageData line(b.data(), 8, 1, CI_DT_GREY);
    EXPECT_EQ(0, f.Put(&line)) << "a line larger than the line buffer";
    EXPECT_EQ(CI_ERR_LIBC, f.GetLastError());
  }
}

}  // namespace
