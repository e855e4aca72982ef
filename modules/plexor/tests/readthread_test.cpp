// The read thread over a fake device, and the actions' shared data.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "plexor_test_support.h"

using namespace plexor_test;

namespace {

// A device whose answers the test sets; Read can be held at a gate.
class FakeDevice : public CSParallelReadDevice {
 public:
  // Notes the asked length, may stop at the gate, then fills the buffer and answers as the test
  // set. The lengths in `reads` are therefore those the reader passed on after its own clamping,
  // not those the test requested.
  int Read(unsigned char* buffer, int length, int dataType, int qualifier,
           int* received) override {
    reads.push_back(length);
    if (gate) {
      // Signalled before the wait, so a test that has seen `entered` knows the read is in flight
      // and cannot finish until the gate opens.
      SetEvent(entered.get());
      WaitForHandle(gate, "the gate of the held read");
    }
    // Fills the length asked for, not `receivedAnswer`, so a test can claim 100000 received bytes
    // without a write past the reader's buffer. The pattern repeats every 256 bytes.
    for (int i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(i);
    *received = receivedAnswer >= 0 ? receivedAnswer : length;
    return readResult;
  }
  int GetNumBytesAndLinesInImageDataBuffer(int* bytes, int* lines) override {
    *bytes = heldBytes;
    *lines = heldLines;
    return statusResult;
  }
  int SetScanWindow() override {
    ++windows;
    return windowResult;
  }

  // Touched by the read thread only between a request and its done event.
  std::vector<int> reads;
  int readResult = 0;
  int receivedAnswer = -1;  // -1: all that was asked for
  int heldBytes = 0;
  int heldLines = 0;
  int statusResult = 0;
  int windows = 0;
  int windowResult = 0;
  // Null lets reads run straight through. The handle is borrowed: the test that sets it keeps the
  // event alive until the read has ended.
  HANDLE gate = nullptr;
  ScopedHandle entered{NewEvent()};
};

class ReadThreadTest : public ::testing::Test {
 protected:
  ReadThreadTest() {
    reader_.SetScanner(&device_);
    // The 1000 bytes are the limit that the clamping tests below count on.
    EXPECT_NE(reader_.AllocateBuffer(1000), 0);
  }

  // Runs one request and waits for its done event.
  void Run(const std::function<void(HANDLE*)>& request) {
    HANDLE done = nullptr;
    request(&done);
    // A fatal assertion leaves only this helper; the test that called it carries on with its next
    // line.
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitForHandle(done, "the done event of the request"));
  }

  // Declared before the reader, so it is destroyed after it: the read thread has the device's
  // address and must be gone first.
  FakeDevice device_;
  CSParallelRead reader_;
};

TEST_F(ReadThreadTest, ReadingWhatTheScannerHoldsWhenItHoldsNothingCallsNoRead) {
  device_.heldLines = 3;
  Run([&](HANDLE* done) { reader_.RequestReadAvailable(done); });
  unsigned char* data = nullptr;
  // Starts at a value the reader should not report, so the 0 below proves that the result was
  // written.
  unsigned bytes = 99;
  int lines = -1;
  EXPECT_EQ(reader_.GetReadResult(&data, &bytes, &lines), 0);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(lines, 3);
  EXPECT_NE(data, nullptr);
  EXPECT_TRUE(device_.reads.empty());
}

TEST_F(ReadThreadTest, ReadingWhatTheScannerHoldsReadsThatMuchAndNoMoreThanTheBuffer) {
  device_.heldBytes = 600;
  device_.heldLines = 6;
  Run([&](HANDLE* done) { reader_.RequestReadAvailable(done); });
  unsigned char* data = nullptr;
  unsigned bytes = 0;
  int lines = 0;
  EXPECT_EQ(reader_.GetReadResult(&data, &bytes, &lines), 0);
  EXPECT_EQ(bytes, 600u);
  EXPECT_EQ(lines, 6);
  // 599 wraps to 599 - 512 = 87, the last byte of the 600 that were read.
  EXPECT_EQ(data[599], static_cast<unsigned char>(599));

  device_.heldBytes = 5000;  // more than the buffer holds
  Run([&](HANDLE* done) { reader_.RequestReadAvailable(done); });
  EXPECT_EQ(reader_.GetReadResult(&data, &bytes), 0);
  EXPECT_EQ(bytes, 1000u);
  // The second length is min(5000, 1000) = 1000: the clamp is applied before the device is asked,
  // not only to the reported count.
  EXPECT_EQ(device_.reads, (std::vector<int>{600, 1000}));
}

TEST_F(ReadThreadTest, AReadOfNBytesReportsWhatArrivedButNeverMoreThanAsked) {
  device_.receivedAnswer = 300;
  Run([&](HANDLE* done) { reader_.RequestRead(400, done); });
  unsigned char* data = nullptr;
  unsigned bytes = 0;
  EXPECT_EQ(reader_.GetReadResult(&data, &bytes), 0);
  EXPECT_EQ(bytes, 300u);

  device_.receivedAnswer = 100000;
  // Both limits act here: the 2000 requested become a read of 1000, and the 100000 the device
  // claims are reported as 1000.
  Run([&](HANDLE* done) { reader_.RequestRead(2000, done); });
  EXPECT_EQ(reader_.GetReadResult(&data, &bytes), 0);
  EXPECT_EQ(bytes, 1000u);
  EXPECT_EQ(device_.reads, (std::vector<int>{400, 1000}));
}

TEST_F(ReadThreadTest, AFailedReadReportsItsCodeAndNoBytes) {
  // One positive and one negative code, as both must come through unchanged. The fake still claims
  // all 500 bytes on failure, so the zero count is the reader's doing.
  for (int code : {2, -60}) {
    device_.readResult = code;
    Run([&](HANDLE* done) { reader_.RequestRead(500, done); });
    unsigned char* data = nullptr;
    unsigned bytes = 99;
    int lines = 99;
    EXPECT_EQ(reader_.GetReadResult(&data, &bytes, &lines), code);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(reader_.GetResultCode(), code);
  }
}

TEST_F(ReadThreadTest, AFailedStatusQueryIsReported) {
  device_.statusResult = 2;
  Run([&](HANDLE* done) { reader_.RequestReadAvailable(done); });
  unsigned char* data = nullptr;
  unsigned bytes = 99;
  EXPECT_EQ(reader_.GetReadResult(&data, &bytes), 2);
  EXPECT_EQ(bytes, 0u);
}

TEST_F(ReadThreadTest, TheScanWindowIsSentOnTheReadThread) {
  device_.windowResult = -62;
  Run([&](HANDLE* done) { reader_.RequestSetScanWindow(done); });
  EXPECT_EQ(device_.windows, 1);
  EXPECT_EQ(reader_.GetResultCode(), -62);
}

TEST_F(ReadThreadTest, EveryRequestGivesTheSameDoneEvent) {
  HANDLE first = nullptr, second = nullptr;
  reader_.RequestRead(10, &first);
  ASSERT_TRUE(WaitForHandle(first, "the done event of the read"));
  reader_.RequestSetScanWindow(&second);
  ASSERT_TRUE(WaitForHandle(second, "the done event of the window"));
  // The handle belongs to the reader and is reused, so a later request signals the same event an
  // earlier caller was given.
  EXPECT_EQ(first, second);
}

TEST(ReadThread, AllocateBufferReplacesTheBufferAndRefusesNothingToAllocate) {
  CSParallelRead reader;
  EXPECT_EQ(reader.AllocateBuffer(0), 0);
  EXPECT_NE(reader.AllocateBuffer(64), 0);
  unsigned char* data = nullptr;
  unsigned bytes = 0;
  // No request has run and no scanner is set; the data pointer comes from the allocation alone.
  reader.GetReadResult(&data, &bytes);
  EXPECT_NE(data, nullptr);
}

TEST(ReadThread, DestroyingItDuringABlockingReadReturnsOnlyAfterTheRead) {
  PfManualClock clock;
  PfDebugOutputCapture output;
  FakeDevice device;
  ScopedHandle gate(NewEvent());
  device.gate = gate.get();
  auto* reader = new CSParallelRead;
  reader->SetScanner(&device);
  reader->AllocateBuffer(100);
  HANDLE done = nullptr;
  reader->RequestRead(100, &done);
  ASSERT_TRUE(WaitForHandle(device.entered.get(), "the read at the gate"));

  // The delete blocks until the read returns, so it needs a thread of its own while this one moves
  // the clock and opens the gate.
  TestThread destroyer("the destruction of the read thread", [reader] { delete reader; });
  // The clock may move only once the join is waiting on it; an earlier advance would not count
  // towards that wait.
  WaitForClockWaits(clock, 1, "the first wait of the join");
  clock.Advance(2000);  // past the first wait: reported, and the wait goes on
  WaitUntil("the report of the read thread that has not ended",
            [&] { return output.Text().find("read thread") != std::string::npos; });
  EXPECT_FALSE(destroyer.Ended());
  SetEvent(gate.get());
  destroyer.Join();
  EXPECT_EQ(device.reads, (std::vector<int>{100}));
}

// A read that delivers nothing is signalled only after a pause on the kernel
// clock, so the scanner thread does not ask again at once; a read with data
// is signalled at once, and quitting ends the pause.
TEST(ReadThread, AnEmptyReadIsSignalledAfterAPauseThatQuittingEnds) {
  PfManualClock clock;
  FakeDevice device;
  auto reader = std::make_unique<CSParallelRead>();
  reader->SetScanner(&device);
  reader->AllocateBuffer(100);

  HANDLE done = nullptr;
  reader->RequestRead(100, &done);
  ASSERT_TRUE(WaitForHandle(done, "the read with data"));  // data: no pause

  // Success with zero bytes, which is what brings on the pause; it stays set for the third request
  // too.
  device.receivedAnswer = 0;
  reader->RequestRead(100, &done);
  WaitForClockWaits(clock, 1, "the pause after the empty read");
  EXPECT_EQ(WaitForSingleObject(done, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // Stops one tick short of the pause to pin its exact length; the next single tick must end it.
  clock.Advance(CSParallelRead::kEmptyReadPause - 1);
  EXPECT_EQ(WaitForSingleObject(done, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  clock.Advance(1);
  ASSERT_TRUE(WaitForHandle(done, "the end of the pause"));

  reader->RequestRead(100, &done);
  WaitForClockWaits(clock, 1, "the pause after the second empty read");
  // With the clock standing still, a pause that ignored quitting would keep this destruction from
  // returning.
  reader.reset();  // ends the pause without the clock moving
  EXPECT_EQ(device.reads, (std::vector<int>{100, 100, 100}));
}

TEST(ActionInfo, StartsEmpty) {
  CSActionInfo info;
  EXPECT_EQ(info.GetScanDataBuffer(), nullptr);
  EXPECT_EQ(info.IsPreScan(), 0);
  EXPECT_EQ(info.GetDirection(), dirForward);
  EXPECT_EQ(info.GetGeneration3Scanner(), nullptr);
  EXPECT_EQ(info.GetGeneration4Scanner(), nullptr);
  EXPECT_EQ(info.GetGeneration5Scanner(), nullptr);
}

TEST(ActionInfo, ASecondRingReplacesTheFirstAndResetsTheReadSize) {
  CSActionInfo info;
  info.CreateScanDataBuffer(20, 4096);
  ASSERT_NE(info.GetScanDataBuffer(), nullptr);
  EXPECT_EQ(info.GetScanDataBuffer()->GetNumBuffers(), 20);
  // Differs from both block sizes, so the 2048 read back can only come from the second ring.
  info.SetReadSize(4000);
  info.CreateScanDataBuffer(8, 2048);
  EXPECT_EQ(info.GetReadSize(), 2048);
  EXPECT_EQ(info.GetBlockSize(), 2048);
  EXPECT_EQ(info.GetScanDataBuffer()->GetNumBuffers(), 8);
  EXPECT_EQ(info.GetScanDataBuffer()->GetBlockSize(), 2048);
}

TEST(ActionInfo, TheFirstReadIsTheOneAfterTheFirstCount) {
  CSActionInfo info;
  info.CreateScanDataBuffer(2, 1000);
  info.SetReadSize(960);
  // Gives the reset a count to clear. After it the count runs 0, 1, 2, and only 1 is the first
  // read; the read size is back from 960 to the block size of 1000.
  info.IncReadCount();
  info.ResetReadCount();
  EXPECT_EQ(info.GetReadSize(), 1000);
  EXPECT_FALSE(info.IsFirstRead());
  info.IncReadCount();
  EXPECT_TRUE(info.IsFirstRead());
  info.IncReadCount();
  EXPECT_FALSE(info.IsFirstRead());
}

}  // namespace
