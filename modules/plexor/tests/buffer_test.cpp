// The scan data ring and the line buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "plexor_internal.h"
#include "plexor_test_support.h"

using namespace plexor_test;

namespace {

using Bytes = std::vector<unsigned char>;

// `lines` lines of `bytesPerLine` bytes; byte i of line n is (n + i) & 0xFF.
Bytes Lines(int lines, int bytesPerLine, int first = 0) {
  // The size is multiplied as int before the cast, so lines * bytesPerLine has to fit an int.
  Bytes block(static_cast<std::size_t>(lines * bytesPerLine));
  // `first` shifts the whole pattern: Lines(10, 10, 3) begins with 3, so blocks written one after
  // another differ and a test can tell which one it got back.
  for (int n = 0; n < lines; ++n)
    for (int i = 0; i < bytesPerLine; ++i) block[n * bytesPerLine + i] = (first + n + i) & 0xFF;
  return block;
}

// Hands back the ring's own result. The tests expect 0 for a block taken in, -1 when no room came
// in time and 1 when the line limit refuses the block.
int Write(CSScanDataBuffer& ring, const Bytes& block, eDirection direction = dirForward,
          int milliseconds = 0) {
  return ring.Write(block.data(), static_cast<int>(block.size()), direction, milliseconds);
}

struct Taken {
  int result;
  Bytes data;
  eBlockType type;
  eDirection direction;
};

// The data is cut to the reported length when a block came and emptied otherwise, so comparing
// `data` with the expected bytes checks the length too. A result of 1 with the length left at -1
// would make resize throw instead of passing unnoticed.
Taken Read(CSScanDataBuffer& ring, int size = 4096) {
  Taken t{0, Bytes(static_cast<std::size_t>(size)), btData, dirForward};
  int length = -1;
  t.result = ring.Read(t.data.data(), size, &length, &t.type, &t.direction);
  t.data.resize(t.result == 1 ? static_cast<std::size_t>(length) : 0);
  return t;
}

// A ring made ready for a scan of `type` with `bytesPerLine`.
class Ring : public CSScanDataBuffer {
 public:
  Ring(int count, int blockSize, eDataType type = dtGray, int bytesPerLine = kDefaultBytesPerLine)
      : CSScanDataBuffer(count, blockSize) {
    Reset(type);
    SetNumBytesPerLine(bytesPerLine);
  }
};

// One GetLine call and what it handed out.
struct LineOut {
  unsigned char* p0 = nullptr;
  unsigned char* p1 = nullptr;
  unsigned char* p2 = nullptr;
  int components = 0;
  int width = 0;
  // Overwrites the fields on each call, so one LineOut can walk a whole buffer. The result is 1
  // for a line and 0 when none is left.
  int Next(CSLineBuffer& line) { return line.GetLine(&p0, &p1, &p2, &components, &width); }
};

class RingTest : public ::testing::Test {
 protected:
  // As a member it exists before the test body makes its ring and outlives that ring. Tests that
  // wait move time with Advance instead of sleeping.
  PfManualClock clock_;
};

TEST_F(RingTest, AFullRingRefusesAWriteAfterItsTimeOutAndOneReadMakesRoom) {
  // Two places of 1000 bytes get blocks of 100 bytes each, so the ring is full by its count of
  // blocks, not by bytes.
  Ring ring(2, 1000, dtGray, 10);
  EXPECT_EQ(Write(ring, Lines(10, 10)), 0);
  EXPECT_EQ(Write(ring, Lines(10, 10, 1)), 0);
  EXPECT_EQ(ring.GetNumBuffersInUse(), 2);

  // 99 is no result the tests expect from Write, so the -1 below must come from the writer thread.
  int third = 99;
  TestThread writer("a write to the full ring", [&] { third = Write(ring, Lines(10, 10, 2), dirForward, 500); });
  // The clock may move only once the writer waits; if it moved earlier, the 500 ms would pass
  // before the wait began and the writer would stay blocked.
  WaitForClockWaits(clock_, 1, "the writer's wait for room");
  clock_.Advance(500);
  // The join comes before `third` is read, since the writer thread assigns it.
  writer.Join();
  EXPECT_EQ(third, -1);
  EXPECT_EQ(ring.GetNumBuffersInUse(), 2);

  const Taken first = Read(ring);
  EXPECT_EQ(first.result, 1);
  EXPECT_EQ(first.data, Lines(10, 10));
  EXPECT_TRUE(IsSignalled(ring.GetRoomEventHandle()));
  // The refused block began with 2. The reads below give the blocks beginning with 1 and 3, so the
  // refused write left nothing in the ring.
  EXPECT_EQ(Write(ring, Lines(10, 10, 3)), 0);
  EXPECT_EQ(Read(ring).data, Lines(10, 10, 1));
  EXPECT_EQ(Read(ring).data, Lines(10, 10, 3));
}

TEST_F(RingTest, AnEmptyReadGivesNothingAfter100msAndSetsTheEmptyEvent) {
  CSScanDataBuffer ring(4, 100);
  int result = 99;
  TestThread reader("a read of the empty ring", [&] { result = Read(ring).result; });
  WaitForClockWaits(clock_, 1, "the reader's wait for a block");
  // Moving by 99 and then by 1 pins the time out: still waiting at 99 ms, ended with 0 at 100 ms.
  clock_.Advance(99);
  EXPECT_FALSE(reader.Ended());
  clock_.Advance(1);
  reader.Join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsSignalled(ring.GetEmptyEventHandle()));
  // A read that took no block has freed no place, so it must not announce room.
  EXPECT_FALSE(IsSignalled(ring.GetRoomEventHandle()));
}

TEST_F(RingTest, AWriteClearsTheEmptyEvent) {
  CSScanDataBuffer ring(4, 100);
  // A read that runs out first puts the ring in the state where the empty event is set, so the
  // write has something to clear.
  TestThread reader("a read of the empty ring", [&] { Read(ring); });
  WaitForClockWaits(clock_, 1, "the reader's wait for a block");
  clock_.Advance(100);
  reader.Join();
  EXPECT_EQ(Write(ring, Bytes(100)), 0);
  EXPECT_FALSE(IsSignalled(ring.GetEmptyEventHandle()));
}

TEST_F(RingTest, BlocksKeepTheirDirectionAndALongBlockIsCut) {
  Ring ring(4, 50, dtGray, 10);
  const Bytes block = Lines(8, 10);
  // The cut is not reported: Write returns 0 although just 5 of the 8 lines are kept.
  EXPECT_EQ(Write(ring, block, dirBackward), 0);  // 80 bytes into 50
  const Taken taken = Read(ring);
  EXPECT_EQ(taken.direction, dirBackward);
  EXPECT_EQ(taken.data, Bytes(block.begin(), block.begin() + 50));
}

TEST_F(RingTest, ADestinationSmallerThanTheBlockGetsWhatFitsAndItsLength) {
  CSScanDataBuffer ring(4, 100);
  const Bytes block = Lines(1, 100);
  EXPECT_EQ(Write(ring, block), 0);
  // The reported length must be the 30 bytes copied, not the block's 100. With 100, Read would
  // grow the data with zeros and the comparison would fail.
  const Taken taken = Read(ring, 30);
  EXPECT_EQ(taken.result, 1);
  EXPECT_EQ(taken.data, Bytes(block.begin(), block.begin() + 30));
}

TEST_F(RingTest, ALineLimitCutsTheBlockThatReachesItAndRefusesTheRest) {
  Ring ring(4, 4096, dtGray, 10);
  // The limit is 300 lines and counting starts at 250. The first block would reach 350, so 50 of
  // its 100 lines fit, which is 500 bytes.
  ring.SetLineLimit(300, 250);
  EXPECT_EQ(Write(ring, Lines(100, 10)), 0);
  EXPECT_EQ(Read(ring).data.size(), 500u);  // the first 50 lines
  // A refusal by the limit gives 1 rather than the -1 of a full ring, and uses no place. It does
  // not move the line position either: that stays at 100, not 200.
  EXPECT_EQ(Write(ring, Lines(100, 10)), 1);
  EXPECT_EQ(ring.GetNumBuffersInUse(), 0);
  // The position moves by the whole block.
  EXPECT_EQ(ring.GetCurrentLinePosition(), 100);
}

TEST_F(RingTest, ALineLimitCountsBackwardBlocksDown) {
  Ring ring(8, 4096, dtGray, 10);
  // The count runs 30, 0, 90, 100. Were it not held at 0, it would run -10, 80, 100 and the third
  // block would pass whole with 200 bytes, so the 100 bytes read below prove the floor.
  ring.SetLineLimit(100, 30);
  EXPECT_EQ(Write(ring, Lines(40, 10), dirBackward), 0);  // 30 - 40, kept at 0
  EXPECT_EQ(Write(ring, Lines(90, 10)), 0);
  EXPECT_EQ(Write(ring, Lines(20, 10)), 0);  // 90 + 20 > 100: cut to 10 lines
  EXPECT_EQ(Read(ring).data.size(), 400u);
  EXPECT_EQ(Read(ring).data.size(), 900u);
  EXPECT_EQ(Read(ring).data.size(), 100u);
  // The count now stands at the limit, so even a single line is refused.
  EXPECT_EQ(Write(ring, Lines(1, 10)), 1);
}

TEST_F(RingTest, TheLinePositionFollowsTheDirectionAndStaysAtOrAboveZero) {
  Ring ring(8, 4096, dtGray, 10);
  ring.SetCurrentLinePosition(30);
  Write(ring, Lines(20, 10));
  EXPECT_EQ(ring.GetCurrentLinePosition(), 50);
  Write(ring, Lines(5, 10), dirBackward);
  EXPECT_EQ(ring.GetCurrentLinePosition(), 45);
  // 45 - 60 would be -15; the position stops at 0.
  Write(ring, Lines(60, 10), dirBackward);
  EXPECT_EQ(ring.GetCurrentLinePosition(), 0);
  ring.SetCurrentLinePosition(-5);
  EXPECT_EQ(ring.GetCurrentLinePosition(), 0);
  ring.Reset(dtGray);  // the position is the actions' business
  // A position of 0 would look the same whether Reset kept or cleared it, so 7 is set before the
  // second Reset.
  ring.SetCurrentLinePosition(7);
  ring.Reset(dtGray);
  EXPECT_EQ(ring.GetCurrentLinePosition(), 7);
}

TEST_F(RingTest, RunLengthBlocksCountTheirZeroBytesAsLines) {
  Ring ring(4, 4096, dtRunLength, 1);
  ring.SetLineLimit(2, 0);
  // The zeros at indexes 2, 4 and 7 end three lines. The limit of 2 cuts just after the second
  // zero, which keeps 5 bytes, while the line position still counts all 3 lines. Dividing by the 1
  // byte per line would have counted 8.
  const Bytes block = {0x85, 0x03, 0, 0x0A, 0, 0x01, 0x01, 0};
  EXPECT_EQ(Write(ring, block), 0);
  EXPECT_EQ(ring.GetCurrentLinePosition(), 3);
  EXPECT_EQ(Read(ring).data, Bytes(block.begin(), block.begin() + 5));  // two lines kept
}

TEST_F(RingTest, BytesPerLineBelowOneCountNoLines) {
  // With no usable line size the block counts as 0 lines, so the limit of 5 is not reached and the
  // position stays at 0. The block still passes through the ring, but the line buffer hands out no
  // line from it.
  for (int bytesPerLine : {0, -4}) {
    Ring ring(4, 100, dtGray, bytesPerLine);
    ring.SetLineLimit(5, 0);
    EXPECT_EQ(Write(ring, Bytes(100, 7)), 0) << bytesPerLine;
    EXPECT_EQ(ring.GetCurrentLinePosition(), 0);
    CSLineBuffer line(100);
    EXPECT_EQ(ring.FillLineBuffer(&line), 1);
    EXPECT_EQ(LineOut().Next(line), 0) << bytesPerLine;
  }
}

TEST_F(RingTest, TheEndBlockEndsTheReaderWithMinusOne) {
  Ring ring(2, 100, dtGray, 10);
  EXPECT_EQ(Write(ring, Lines(10, 10), dirBackward), 0);
  // The end block takes a place like a data block, so these two fill the ring.
  EXPECT_EQ(ring.InsertEOFBuffer(), 0);
  CSLineBuffer line(100);
  EXPECT_EQ(ring.FillLineBuffer(&line), 1);
  EXPECT_EQ(line.GetFlag(), btData);
  EXPECT_EQ(ring.FillLineBuffer(&line), -1);
  EXPECT_EQ(line.GetFlag(), btEndOfData);
  EXPECT_EQ(line.GetLength(), 100) << "an end block leaves length and direction";
  EXPECT_EQ(line.GetDirection(), dirBackward);
}

TEST_F(RingTest, ResetEmptiesTheRingAndRestoresTheRoom) {
  Ring ring(3, 100, dtGray);
  // The start equals the limit, so the first write is refused at once.
  ring.SetLineLimit(1, 1);
  EXPECT_EQ(Write(ring, Bytes(100)), 1);
  ring.SetLineLimit(0, 0);
  Write(ring, Bytes(100));
  Write(ring, Bytes(100));
  ring.Reset(dtRGB);
  EXPECT_EQ(ring.GetNumBuffersInUse(), 0);
  // Write waits 0 ms by default, so three results of 0 show that all three places are free again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Write(ring, Lines(1, 100, i)), 0);
  // The blocks written before the Reset were all zeros, so this counting pattern cannot be one of
  // them.
  EXPECT_EQ(Read(ring).data, Lines(1, 100, 0)) << "the indexes start again at 0";
  CSLineBuffer line(100);
  EXPECT_EQ(ring.FillLineBuffer(&line), 1);
  // The data type given to Reset travels with the blocks: the ring was made for dtGray and now
  // reports dtRGB.
  EXPECT_EQ(line.GetPlexorDataType(), dtRGB);
}

TEST_F(RingTest, ResetWakesAWaiterOfTheRoomEventAndLeavesItClear) {
  CSScanDataBuffer ring(2, 100);
  DWORD result = 0;
  // A wait on the event itself (not a poll): the Reset pulses the event, which
  // wakes only a thread that waits on it then.
  TestThread waiter("a wait on the room event",
                    [&] { result = WaitForSingleObject(ring.GetRoomEventHandle(), 60000); });
  // A Reset before the wait began would pulse with nobody waiting, and nothing in this test
  // advances the clock to end the wait.
  WaitForClockWaits(clock_, 1, "the wait on the room event");
  ring.Reset(dtGray);
  waiter.Join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_FALSE(IsSignalled(ring.GetRoomEventHandle()));
  EXPECT_FALSE(IsSignalled(ring.GetEmptyEventHandle()));
}

// A Reset empties the ring of what an abandoned scan left in it: a reader
// then gets nothing, never that scan's end block or data, and the next
// scan's blocks come in order, also through the places that held the old
// end block.
TEST_F(RingTest, AResetDropsWhatTheScanBeforeLeft) {
  Ring ring(4, 64, dtGray, 8);
  ASSERT_EQ(Write(ring, Lines(8, 8, 0)), 0);
  ASSERT_EQ(Write(ring, Lines(8, 8, 1)), 0);
  ASSERT_EQ(ring.InsertEOFBuffer(), 0);
  // One of three blocks is read, so a data block and the end block are still in the ring when
  // Reset runs.
  ASSERT_EQ(Read(ring).data, Lines(8, 8, 0));
  ring.Reset(dtGray);
  EXPECT_EQ(ring.GetNumBuffersInUse(), 0);

  int result = 99;
  // An empty read waits for the clock, so it runs under the helper instead of directly in the test
  // body.
  RunWithClock(clock_, "a read of the emptied ring", [&] { result = Read(ring).result; });
  EXPECT_EQ(result, 0) << "the emptied ring handed out a block of the scan before";

  // Six blocks through four places wrap the indexes, so the place of the old end block is used
  // again.
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(Write(ring, Lines(8, 8, 10 + i)), 0) << i;
    const Taken taken = Read(ring);
    EXPECT_EQ(taken.result, 1) << "block " << i << " of the next scan";
    EXPECT_EQ(taken.data, Lines(8, 8, 10 + i)) << "block " << i << " of the next scan";
  }
  // Dropping the old end must not suppress a new one.
  ASSERT_EQ(ring.InsertEOFBuffer(), 0);
  EXPECT_EQ(Read(ring).result, -1);
}

// A Reset racing a reader (between the reader's semaphore and its lock, or
// between a writer's copy and its semaphore) never hands the reader an end
// block that nobody wrote. Every place of the ring holds an old end block
// before the race, so a reader that took a place the Reset had emptied would
// see one. Which interleavings occur is the scheduler's business; what is
// asserted holds for all of them: no end before the one written after the
// race, every block taken whole, and after the race the ring still passes
// a block and then its end.
TEST(RingRace, AResetRacingTheReaderNeverGivesAFalseEnd) {
  constexpr int kPlaces = 4;
  Ring ring(kPlaces, 64, dtGray, 8);
  for (int i = 0; i < kPlaces; ++i) ASSERT_EQ(ring.InsertEOFBuffer(), 0);
  for (int i = 0; i < kPlaces; ++i) ASSERT_EQ(Read(ring).result, -1) << "old end block " << i;
  // Reading the end blocks leaves the places empty but their old contents behind, which is what a
  // false end would come from.
  ring.Reset(dtGray);

  const Bytes racing = Lines(8, 8);
  const Bytes last = Lines(8, 8, 100);
  std::atomic<bool> stop{false};
  std::vector<Bytes> taken;  // the reader's until it has ended
  TestThread reader("the reader of the racing ring", [&] {
    Bytes buffer(64);
    while (!stop) {
      int length = 0;
      eBlockType type = btData;
      eDirection direction = dirForward;
      const int result = ring.Read(buffer.data(), 64, &length, &type, &direction);
      if (result == -1) return;  // the first end block the reader sees ends it
      // The max keeps the iterator range valid should a length be negative; such a block then
      // shows up as a wrong one in the comparisons below.
      if (result == 1) taken.emplace_back(buffer.begin(), buffer.begin() + std::max(length, 0));
    }
  });
  for (int i = 0; i < 3000; ++i) {
    // The result is ignored on purpose: during the race a block may time out or be dropped by a
    // Reset. What counts is that each block taken is whole.
    ring.Write(racing.data(), 64, dirForward, 50);
    if (i % 3 == 0) ring.Reset(dtGray);
  }
  // The scan that counts: one block and its end, no Reset after them.
  ring.Reset(dtGray);
  // `last` begins with 100 and `racing` with 0, so the final block can be told from those of the
  // race. The ring was just emptied, so the write needs no wait.
  EXPECT_EQ(Write(ring, last), 0);  // on failure the reader's wait below runs out
  EXPECT_EQ(ring.InsertEOFBuffer(), 0);
  // The outcome is kept and asserted after the join. A fatal assertion here would leave the
  // function while the reader still uses the ring, `stop` and `taken`.
  const bool ended = WaitUntil("the reader to take the last block and the end", [&] { return reader.Ended(); });
  stop = true;
  reader.Join();
  ASSERT_TRUE(ended);
  ASSERT_FALSE(taken.empty()) << "the reader saw an end before any block";
  EXPECT_EQ(taken.back(), last) << "the reader saw an end that was never written (" << taken.size()
                                << " blocks taken)";
  // The last entry is `last`, checked above, so the loop stops one short of it. Blocks missing
  // from the race are allowed.
  for (std::size_t i = 0; i + 1 < taken.size(); ++i) ASSERT_EQ(taken[i], racing) << "block " << i;
}

TEST(RingRace, OneWriterAndOneReaderPassEveryBlockInOrder) {
  constexpr int kBlocks = 2000;
  Ring ring(3, 16, dtGray, 16);
  std::vector<int> seen;
  std::atomic<bool> stop{false};
  TestThread reader("the reader of every block", [&] {
    CSLineBuffer line(16);
    while (!stop) {
      const int result = ring.FillLineBuffer(&line);
      if (result == -1) return;
      if (result == 0) continue;
      // Puts the block number together again, low byte first; the shift binds tighter than the |.
      // Block 258 carries the bytes 2 and 1, and 2 | 1 << 8 gives 258.
      LineOut out;
      while (out.Next(line)) seen.push_back(out.p0[0] | out.p0[1] << 8);
    }
  });
  for (int i = 0; i < kBlocks; ++i) {
    Bytes block(16);
    block[0] = i & 0xFF;
    block[1] = (i >> 8) & 0xFF;
    // A write that timed out stored nothing, so trying again with the same block cannot duplicate
    // it. With three places for 2000 blocks the writer depends on the reader making room.
    if (!WaitUntil("room for block " + std::to_string(i),
                   [&] { return ring.Write(block.data(), 16, dirForward, 100) == 0; }))
      break;
  }
  // Also reached when the loop above gave up, so the reader still gets its end.
  ring.InsertEOFBuffer();
  const bool ended = WaitUntil("the reader to take every block and the end", [&] { return reader.Ended(); });
  stop = true;
  reader.Join();
  ASSERT_TRUE(ended);
  // Each block holds one 16-byte line, so the count shows lost or doubled blocks, and the loop
  // below shows wrong order.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kBlocks));
  for (int i = 0; i < kBlocks; ++i) ASSERT_EQ(seen[i], i);
}

// One data type with its line size in bytes and what GetLine should report for it; the width is in
// pixels.
struct LineCase {
  eDataType type;
  int bytesPerLine;
  int components;
  int width;
};

class LineBufferTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBufferTest, HandsOutEveryWholeLineWithItsWidth) {
  const LineCase c = GetParam();
  Ring ring(2, 2048, c.type, c.bytesPerLine);
  const Bytes block = Lines(3, c.bytesPerLine);
  Bytes withTail = block;
  withTail.push_back(0xEE);  // a partial line is not handed out
  ASSERT_EQ(Write(ring, withTail), 0);
  CSLineBuffer line(2048);
  ASSERT_EQ(ring.FillLineBuffer(&line), 1);
  EXPECT_EQ(line.GetPlexorDataType(), c.type);
  EXPECT_EQ(line.GetBufferSize(), 2048);
  for (int n = 0; n < 3; ++n) {
    LineOut out;
    ASSERT_EQ(out.Next(line), 1) << n;
    EXPECT_EQ(out.components, c.components);
    EXPECT_EQ(out.width, c.width);
    // Byte 0 of line n is n, so this shows that the calls step from line to line.
    EXPECT_EQ(*out.p0, n & 0xFF);
    // Colour bytes lie side by side, so the three pointers start one byte apart. With one
    // component they all point to the same byte.
    EXPECT_EQ(out.p1 - out.p0, c.components == 3 ? 1 : 0);
    EXPECT_EQ(out.p2 - out.p0, c.components == 3 ? 2 : 0);
  }
  EXPECT_EQ(LineOut().Next(line), 0);
}

// The widths follow from the bytes: 300 / 3 = 100 for RGB, 10 * 8 = 80 for bitmap, 10 * 2 = 20 for
// two pixels a byte, and one pixel a byte for the last two. 257 also checks a width that does not
// fit in one byte.
INSTANTIATE_TEST_SUITE_P(DataTypes, LineBufferTest,
                         ::testing::Values(LineCase{dtRGB, 300, 3, 100}, LineCase{dtBitmap, 10, 1, 80},
                                           LineCase{dtIndexed4, 10, 1, 20},
                                           LineCase{dtIndexed8, 10, 1, 10},
                                           LineCase{dtGray, 257, 1, 257}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           // GoogleTest needs unique names within a suite, so a second case with
                           // the same data type would clash.
                           return "Type" + std::to_string(info.param.type);
                         });

TEST(LineBuffer, RunLengthLinesTakeTheWidthOfTheFirstLine) {
  Ring ring(2, 64, dtRunLength, 1);
  // The first line is 0x85, 0x03: the low seven bits give 5 + 3 = 8. The others would add up to 10
  // and 1 + 1 + 1 = 3, yet 8 is expected for all three.
  const Bytes block = {0x85, 0x03, 0, 0x0A, 0, 0x81, 0x01, 0x01, 0};
  ASSERT_EQ(Write(ring, block), 0);
  CSLineBuffer line(64);
  ASSERT_EQ(ring.FillLineBuffer(&line), 1);
  // Each line starts just after the zero byte that ends the one before, at index 2 and at index 4.
  const std::ptrdiff_t starts[] = {0, 3, 5};
  for (std::ptrdiff_t start : starts) {
    LineOut out;
    ASSERT_EQ(out.Next(line), 1) << start;
    EXPECT_EQ(out.width, 5 + 3);
    EXPECT_EQ(out.components, 1);
    EXPECT_EQ(out.p0[0], block[start]);
  }
  EXPECT_EQ(LineOut().Next(line), 0);
}

TEST(LineBuffer, ARunLengthBlockWithoutAnEndByteIsOneLine) {
  Ring ring(2, 64, dtRunLength, 1);
  // No zero byte ends the line, so the end of the block does. The width is 127 + 127 + 1 = 255.
  const Bytes block = {0x7F, 0x7F, 0x01};
  ASSERT_EQ(Write(ring, block), 0);
  CSLineBuffer line(64);
  ASSERT_EQ(ring.FillLineBuffer(&line), 1);
  LineOut out;
  EXPECT_EQ(out.Next(line), 1);
  EXPECT_EQ(out.width, 255);
  EXPECT_EQ(out.Next(line), 0);
}

TEST(LineBuffer, AnUnknownDataTypeHandsOutNoLine) {
  Ring ring(2, 64, static_cast<eDataType>(32), 8);
  // The 64 bytes would make 8 lines of 8, and the block passes through the ring as usual; it is
  // GetLine that gives nothing for this type.
  ASSERT_EQ(Write(ring, Bytes(64, 1)), 0);
  CSLineBuffer line(64);
  ASSERT_EQ(ring.FillLineBuffer(&line), 1);
  EXPECT_EQ(LineOut().Next(line), 0);
}

class BufferCountTest : public ::testing::Test {
 protected:
  // Runs even when an assertion fails, so the setting does not leak into later tests of the same
  // process.
  ~BufferCountTest() override { unsetenv("NUM_PLEXOR_BUFFERS"); }
};

TEST_F(BufferCountTest, TheEnvironmentSetsTheRingSizeAndNonsenseGivesTwenty) {
  // Removes a value inherited from the shell, which would hide the default of 20.
  unsetenv("NUM_PLEXOR_BUFFERS");
  EXPECT_EQ(GetPlexorBufferCount(), 20);
  // Leading blanks and a sign are accepted and text after the number is ignored, so "16 blocks"
  // gives 16. Results below 1 and text without a number fall back to 20, while a number too large
  // for int is held at 2147483647.
  const struct {
    const char* text;
    int count;
  } cases[] = {{"8", 8}, {"+7", 7}, {" 12", 12}, {"16 blocks", 16}, {"0", 20}, {"-3", 20},
               {"x", 20}, {"", 20}, {"99999999999999", 2147483647}};
  for (const auto& c : cases) {
    // The 1 makes setenv overwrite; without it the first case's "8" would stay for all the others.
    setenv("NUM_PLEXOR_BUFFERS", c.text, 1);
    EXPECT_EQ(GetPlexorBufferCount(), c.count) << '"' << c.text << '"';
  }
}

}  // namespace
