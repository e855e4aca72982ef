// The worker that places a quarter turn's lines on a thread of its own while
// the caller goes on taking lines: lines arrive in order across chunks and
// slices, a caller that fills every chunk allowed waits for the worker, the
// first failure ends the placing, a stop drops what waits; and quarter
// turns through the module, placed on the worker, equal the same turns
// placed in bands on the caller's thread. A program of its own, so that the
// ThreadSanitizer build makes and runs just this.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "filters/rot90fil_worker.h"
#include "rotate_test_util.h"

namespace {

using rot90fil_worker::TurnWorker;

// Line i: (i * 7) % 53 bytes, byte j of it (i + j) & 0xFF.
std::vector<uint8_t> LineNumber(int64_t i) {
  std::vector<uint8_t> line(static_cast<size_t>((i * 7) % 53));
  for (size_t j = 0; j < line.size(); ++j) line[j] = static_cast<uint8_t>(i + static_cast<int64_t>(j));
  return line;
}

// Records what the worker placed and checks each line against LineNumber.
struct Placed {
  std::atomic<int64_t> count{0};
  std::atomic<int64_t> wrong{-1};  // the first line that came out of order or changed
  int Place(const uint8_t* line, int64_t length, int64_t index) {
    const std::vector<uint8_t> want = LineNumber(index);
    const bool same = index == count.load() && length == static_cast<int64_t>(want.size()) &&
                      std::equal(want.begin(), want.end(), line);
    if (!same && wrong.load() < 0) wrong = index;
    ++count;
    return 0;
  }
};

TEST(TurnWorker, LinesArePlacedInOrderAcrossChunksAndSlicesWhileTheCallerWaitsForRoom) {
  struct Case {
    int64_t chunk, slice, most;
  };
  // Chunks of a few lines, the fewest allowed (the caller waits for the
  // worker often), slices shorter and longer than a line, and the defaults.
  const Case cases[] = {{128, 16, 256}, {1024, 200, 2048}, {4096, 1 << 20, 4 * 4096},
                        {TurnWorker::kChunkBytes, TurnWorker::kSliceBytes, 4 * TurnWorker::kChunkBytes}};
  constexpr int64_t kLines = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE("chunks of " + std::to_string(c.chunk) + " bytes, slices of " + std::to_string(c.slice));
    Placed placed;
    TurnWorker worker;
    ASSERT_TRUE(worker.Start([&](const uint8_t* l, int64_t n, int64_t k) { return placed.Place(l, n, k); }, 52,
                             c.most, c.chunk, c.slice));
    for (int64_t i = 0; i < kLines; ++i) {
      const std::vector<uint8_t> line = LineNumber(i);
      ASSERT_TRUE(worker.Add(line.data(), static_cast<int64_t>(line.size())));
      EXPECT_LE(worker.MemoryHeld(), c.most);
    }
    EXPECT_EQ(worker.Finish(), 0);
    EXPECT_FALSE(worker.Running());
    EXPECT_EQ(placed.count.load(), kLines);
    EXPECT_EQ(placed.wrong.load(), -1) << "line " << placed.wrong.load() << " came out of order or changed";
    EXPECT_EQ(worker.MemoryHeld(), 0);
  }
}

TEST(TurnWorker, TheFirstFailureEndsThePlacingAndIsTheResultOfFinish) {
  constexpr int kFailing = 700;
  std::atomic<int> calls{0};
  TurnWorker worker;
  ASSERT_TRUE(worker.Start(
      [&](const uint8_t*, int64_t, int64_t index) {
        ++calls;
        return index == kFailing ? ci_err(CI_E_DISK_FULL) : 0;
      },
      52, 256, 128, 16));
  // Far more lines than the chunks hold: the caller keeps getting room after
  // the failure, as the worker still empties the chunks.
  for (int64_t i = 0; i < 5000; ++i) {
    const std::vector<uint8_t> line = LineNumber(i);
    ASSERT_TRUE(worker.Add(line.data(), static_cast<int64_t>(line.size())));
  }
  EXPECT_EQ(worker.Finish(), ci_err(CI_E_DISK_FULL));
  EXPECT_EQ(calls.load(), kFailing + 1);
}

TEST(TurnWorker, AStopDropsTheLinesThatWaitAndTheWorkerStartsAgain) {
  Placed first;
  TurnWorker worker;
  ASSERT_TRUE(worker.Start([&](const uint8_t* l, int64_t n, int64_t k) { return first.Place(l, n, k); }, 52, 1 << 20,
                           4096, 64));
  for (int64_t i = 0; i < 3000; ++i) {
    const std::vector<uint8_t> line = LineNumber(i);
    worker.Add(line.data(), static_cast<int64_t>(line.size()));
  }
  worker.Stop();
  EXPECT_FALSE(worker.Running());
  EXPECT_LE(first.count.load(), 3000);
  EXPECT_EQ(first.wrong.load(), -1);

  Placed second;
  ASSERT_TRUE(worker.Start([&](const uint8_t* l, int64_t n, int64_t k) { return second.Place(l, n, k); }, 52,
                           1 << 20, 4096, 64));
  for (int64_t i = 0; i < 100; ++i) {
    const std::vector<uint8_t> line = LineNumber(i);
    worker.Add(line.data(), static_cast<int64_t>(line.size()));
  }
  EXPECT_EQ(worker.Finish(), 0);
  EXPECT_EQ(second.count.load(), 100);
  EXPECT_EQ(second.wrong.load(), -1);
}

TEST(TurnWorker, RefusesWhatItCannotHold) {
  TurnWorker worker;
  auto none = [](const uint8_t*, int64_t, int64_t) { return 0; };
  EXPECT_FALSE(worker.Start(none, 52, 200, 128, 16)) << "room for fewer than two chunks";
  EXPECT_FALSE(worker.Running());
  ASSERT_TRUE(worker.Start(none, 52, 256, 128, 16));
  const std::vector<uint8_t> longer(53, 0);
  EXPECT_FALSE(worker.Add(longer.data(), 53)) << "a line longer than the longest line given";
  EXPECT_EQ(worker.Finish(), 0);
}

using namespace rotate_test;

// Each case starts and ends with the module idle and its budget taken from
// the machine's memory.
class QuarterTurnOnItsWorker : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    rot90fil_reset();
    rot90fil_set_budget(0);
  }
  static rot90fil_info Status90() {
    rot90fil_info info{};
    rot90fil_status(&info);
    return info;
  }
};

// The image is large enough that the worker gets many slices while the
// lines come; the budget of a few rows makes the turn place them itself.
TEST_F(QuarterTurnOnItsWorker, EqualsTheSameTurnPlacedInBands) {
  const Form forms[] = {Form::Runs, Form::Packed, Form::Grey256, Form::Rgb, Form::Palette4};
  constexpr int kWidth = 700, kHeight = 1500;
  for (Form form : forms)
    for (int angle : {90000, 270000}) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      const Image im = Pattern(form, kWidth, kHeight, static_cast<uint32_t>(angle + kWidth));
      rot90fil_set_budget(0);
      const Output worked = TurnAll(im, angle, kHeight, kWidth);
      EXPECT_TRUE(worked.results.empty());
      EXPECT_EQ(worked.end, -1);
      EXPECT_EQ(Status90().bands, 1);
      EXPECT_GE(Status90().memory, 2 * TurnWorker::kChunkBytes) << "the worker held its chunks";
      // About fifty band rows (an output row is kHeight pixels).
      const bool bits = form == Form::Runs || form == Form::Packed;
      const int64_t rowBytes = bits ? (kHeight + 511) / 512 * 64 : (form == Form::Rgb ? 3 * kHeight : kHeight);
      rot90fil_set_budget(50 * rowBytes);
      const Output banded = TurnAll(im, angle, kHeight, kWidth);
      EXPECT_GT(Status90().bands, 1);
      const Image want = Turned(im, angle, kHeight);
      EXPECT_EQ(Difference(want, Decoded(form, worked, want.width)), "");
      EXPECT_EQ(Difference(want, Decoded(form, banded, want.width)), "");
    }
}

// A reset while lines wait for the worker ends the turn at once; the next
// turn is whole.
TEST_F(QuarterTurnOnItsWorker, AResetWhileLinesWaitLeavesTheNextTurnWhole) {
  const Image im = Pattern(Form::Runs, 900, 2000, 11);
  const ci_pixdesc d = DescOf(im.form);
  Bytes out(1 << 20);
  for (int y = 0; y < im.height / 2; ++y) {
    Line line = LineOf(im, y);
    ASSERT_EQ(rot90fil_line(out.data(), static_cast<int>(out.size()), line.bytes.data(), &d, line.length, 90000,
                            im.height, im.width),
              0);
  }
  rot90fil_reset();
  EXPECT_EQ(rot90fil_line(out.data(), static_cast<int>(out.size()), nullptr, &d, 0, 90000, im.height, im.width), -1)
      << "nothing is in progress after the reset";
  const Output run = TurnAll(im, 90000, im.height, im.width);
  const Image want = Turned(im, 90000, im.height);
  EXPECT_EQ(Difference(want, Decoded(Form::Runs, run, want.width)), "");
}

}  // namespace
