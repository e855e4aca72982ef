// The speckle filter: the delay line (held lines answer 0 with error 0, the
// flush hands out size + 1 lines), pass-through without a size or for grey
// lines, speck removal, and module failures with a code.
#include <gtest/gtest.h>

#include <vector>

#include "pipe_test_util.h"
#include "rastra_specklefilter.h"

namespace {

using pipetest::Attach;
using pipetest::Bytes;
using pipetest::CaptureTail;
using pipetest::Drain;

// One int per pixel, 1 for white and 0 for black; Packed turns such a row into the bytes of a
// packed line.
std::vector<int> White(int width) { return std::vector<int>(static_cast<size_t>(width), 1); }

TEST(SpeckleFilter, SizeNHoldsNPlusOneLinesAndTheFlushHandsThemOut) {
  for (int size : {1, 3}) {
    CISpeckleFilter f;
    f.SetSpeckleSize(static_cast<unsigned char>(size));
    f.EnableDespeckling(1);
    CaptureTail tail;
    Attach(f, tail, 64);
    const int lines = 8;
    for (int i = 0; i < lines; ++i) {
      std::vector<int> bits = White(32);
      // Odd lines carry a black run of 24 pixels, even lines stay white.
      for (int x = 4; x < 28; ++x) bits[static_cast<size_t>(x)] = (i % 2) ? 0 : 1;
      Bytes b = pipetest::Packed(bits);
      CIImageData line(b.data(), 32, 1, CI_DT_PACKED);
      const int r = f.Put(&line);
      // Index i counts from 0, so i <= size covers size + 1 lines. Since a held line returns 0
      // just as a failure does, the error code must be checked as well.
      if (i <= size) {
        EXPECT_EQ(0, r) << "size " << size << ", line " << i << " held";
        EXPECT_EQ(CI_ERR_NONE, f.GetLastError()) << "a held line is no failure";
      } else {
        EXPECT_EQ(1, r) << "size " << size << ", line " << i;
      }
    }
    EXPECT_EQ(static_cast<size_t>(lines - size - 1), tail.lines.size());
    EXPECT_EQ(size + 1, Drain(f));
    // After the last line the flush ends with this code, which here marks a normal end.
    EXPECT_EQ(CI_ERR_END_OF_DATA, f.GetLastError());
    ASSERT_EQ(static_cast<size_t>(lines), tail.lines.size());
    for (const auto& c : tail.lines) EXPECT_EQ(32, c.width);
  }
}

// The speck is one pixel wide and high, below the size of 2. The line in row 6 is also one pixel
// high but 20 long, so being thin in one direction isn't enough to be removed.
TEST(SpeckleFilter, RemovesASpeckAndKeepsTheRest) {
  CISpeckleFilter f;
  f.SetSpeckleSize(2);
  f.EnableDespeckling(1);
  std::vector<std::vector<int>> image(8, White(24));
  image[3][10] = 0;  // a one-pixel speck
  for (int x = 2; x < 22; ++x) image[6][x] = 0;  // a long line stays
  std::vector<Bytes> packed;
  for (const auto& bits : image) packed.push_back(pipetest::Packed(bits));
  const pipetest::FilterRun run = pipetest::RunFilter(f, CI_DT_PACKED, 24, packed);
  for (int error : run.errors) ASSERT_NE(CI_ERR_LIBC, error);
  ASSERT_EQ(8u, run.lines.size());
  // All eight lines come out in input order, so row 3 of the output is row 3 of the image.
  EXPECT_EQ(White(24), pipetest::PackedBits(run.lines[3].bytes, 24)) << "the speck is gone";
  EXPECT_EQ(image[6], pipetest::PackedBits(run.lines[6].bytes, 24));
}

// No case drains the filter: the single Put must answer 1 and deliver the line at once. The
// run-length case has size 0, so it says nothing about such lines with a size set.
TEST(SpeckleFilter, PassesAtOnceWithoutSizeOrFlagsAndGreyUnchanged) {
  struct Case {
    unsigned char size;
    bool despeckle;
    int type;
  } cases[] = {{0, true, CI_DT_PACKED}, {3, false, CI_DT_PACKED}, {3, true, CI_DT_GREY}, {0, true, CI_DT_RUNLENGTH}};
  for (const auto& c : cases) {
    CISpeckleFilter f;
    f.SetSpeckleSize(c.size);
    f.EnableDespeckling(c.despeckle ? 1 : 0);
    CaptureTail tail;
    Attach(f, tail, 64);
    Bytes b = c.type == CI_DT_RUNLENGTH ? pipetest::RunLength({1, 0, 1, 1}) : Bytes{0x12, 0x34, 0x56};
    // The widths match the data: three grey bytes are 3 pixels, three packed bytes are 24, and the
    // run-length row has 4.
    const int width = c.type == CI_DT_GREY ? 3 : c.type == CI_DT_RUNLENGTH ? 4 : 24;
    CIImageData line(b.data(), width, 1, c.type);
    EXPECT_EQ(1, f.Put(&line)) << "size " << int(c.size) << " type " << c.type;
    ASSERT_EQ(1u, tail.lines.size());
    EXPECT_EQ(b, tail.lines[0].bytes);
  }
}

// Despeckling is bit 1 and hole filling bit 2, so both give 3, and clearing the first must leave
// 2.
TEST(SpeckleFilter, FlagsAreSetAndClearedEachOnItsOwn) {
  CISpeckleFilter f;
  f.EnableDespeckling(1);
  f.EnableHoleFilling(1);
  EXPECT_EQ(3, f.GetFlags());
  f.EnableDespeckling(0);
  EXPECT_EQ(2, f.GetFlags());
}

// A line the line buffer cannot hold: 0 with error 3, not a held line.
TEST(SpeckleFilter, ModuleFailureCarriesACode) {
  // Neither size nor flags are set, yet the line is refused: the limit given to Attach holds for
  // lines that would only pass through, too.
  CISpeckleFilter f;
  CaptureTail tail;
  Attach(f, tail, 2);
  Bytes b(8, 0xFF);
  CIImageData line(b.data(), 64, 1, CI_DT_PACKED);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_LIBC, f.GetLastError());
}

// With no size set nothing is held, so the first Put already meets the tail's failure.
TEST(SpeckleFilter, NextFiltersFailureIsReturned) {
  CISpeckleFilter f;
  CaptureTail tail;
  Attach(f, tail, 8);
  tail.FailFromLine(1, CI_ERR_WRITE);
  Bytes b = {0x0F};
  CIImageData line(b.data(), 8, 1, CI_DT_GREY);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
}

}  // namespace
