// The generation-5 state machine on the emulated scanner, on the manual
// clock: warm-up from the status data, scans that start at line 0 with the
// line size the scanner reports, halt scans and the wait for media.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "pf/sync.h"
#include "plexor_bus_fixture.h"
#include "plexor_scanner5g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"
#include "scanner5g_support.h"

namespace {

using namespace plexor_test;
using namespace scanner5g_support;

constexpr BYTE kRead = 0x28;
constexpr BYTE kSetWindow = 0x24;
constexpr BYTE kScan = 0x1B;
constexpr BYTE kObjectPosition = 0x31;

// A grey image of `width` x `height` pixels whose bytes count up.
std::vector<BYTE> GreyImage(int width, int height) {
  const std::string header = "P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
  std::vector<BYTE> image(header.begin(), header.end());
  for (int i = 0; i < width * height; ++i) image.push_back(static_cast<BYTE>(i * 7 + 1));
  return image;
}

std::vector<BYTE> Counts(WORD a, WORD b, WORD c, WORD d) {
  return {static_cast<BYTE>(a >> 8), static_cast<BYTE>(a), static_cast<BYTE>(b >> 8), static_cast<BYTE>(b),
          static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d)};
}

class Scanner5GTest : public scanner5g_support::Scanner5GBusTest {
 protected:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 6;
  static constexpr int kDpi = 100;

  // A generation-5 scanner with a grey image and a grey option set whose
  // window is the image; the machine is driven on the test thread.
  // `bufferSize` other than 0 replaces the scanner's buffer size.
  void Open(const std::vector<BYTE>& status = Status(1, 1), DWORD bufferSize = 0) {
    OpenScanner(GreyImage(kWidth, kHeight), bufferSize, status);
    plexor_test::ApplyPixelWindow<CSGraytoneOptionSet>(*scanner_, kDpi, kWidth, kHeight);
  }

  // Loaded, the read thread's SET WINDOW done and its E_READY queued.
  void StartScanUntilWindowSent() {
    scanner_->CmdStartScan();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    ASSERT_TRUE(plexor_test::WaitForMachineHandle(*scanner_));
    scanner_->SendEvent(E_READY, 0);
    device_->ClearLog();
  }
  std::size_t StatusReads() const { return Reads(kTypeStatus).size(); }
  std::size_t CountReads() const { return Reads(kTypeCounts).size(); }
};

// Modes 2 and 3 are warming up: reported once, then the mode is read every
// second; a scan meanwhile is only answered with the notice.
TEST_F(Scanner5GTest, WarmUpIsPolledEverySecondUntilTheModeChanges) {
  Open(Status(2, 1));
  Initialize();
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_WARMING_UP.Id()}));
  EXPECT_EQ(scanner_->GetState(), S_WARMING_UP);
  EXPECT_EQ(scanner_->IsEventTimerRunning(), 1);
  const std::size_t reads = StatusReads();

  scanner_->CmdStartScan();
  Run();
  device_->SetStatusData(Status(3, 1));
  Tick(900);
  EXPECT_EQ(StatusReads(), reads);
  Tick(100);
  EXPECT_EQ(StatusReads(), reads + 1);
  EXPECT_EQ(scanner_->GetState(), S_WARMING_UP);

  device_->SetStatusData(Status(1, 1));
  Tick(1000);
  EXPECT_EQ(StatusReads(), reads + 2);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_WARMING_UP.Id(), NOTIFY_WARMING_UP.Id(), NOTIFY_READY.Id()}));
  EXPECT_TRUE(device_->LogOf(kScan).empty());
}

TEST_F(Scanner5GTest, AFailedModeReadEndsTheWarmUpWithAnError) {
  Open();
  device_->Queue(kRead, Answer::Sense(0x0400, pf::aspi::kSenseNotReady));
  Initialize();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_SCSI_ERROR.Id()}));
  EXPECT_EQ(scanner_->IsEventTimerRunning(), 0);
}

// A scan moves to line 0 between its SET WINDOW and its SCAN, takes the line
// size from the scanner and ends with the end block at the medium's end.
TEST_F(Scanner5GTest, ScanStartsAtLineZeroWithTheScannersLineSize) {
  Open();
  Initialize();
  device_->ClearLog();
  StartScan();
  std::vector<BYTE> opcodes;
  for (const auto& c : device_->Log())
    if (c.Opcode() == kSetWindow || c.Opcode() == kObjectPosition || c.Opcode() == kScan) opcodes.push_back(c.Opcode());
  // The load, the read thread's SET WINDOW, then the mode's window, line 0
  // and SCAN.
  EXPECT_EQ(opcodes, (std::vector<BYTE>{kObjectPosition, kSetWindow, kSetWindow, kObjectPosition, kScan}));
  EXPECT_EQ(device_->LastObjectPosition().second, 0u);

  Finish();  // the image
  EXPECT_EQ(CountReads(), 1u);
  Finish();  // past the end
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
  const int bufferSize = scanner_->GetAttribute(naBufferSize);
  EXPECT_EQ(scanner_->ActionInfo()->GetReadSize(), kWidth * (bufferSize / kWidth));
  const std::vector<std::string> calls = input_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "width " + std::to_string(kWidth)), calls.end());

  std::vector<BYTE> pixels = GreyImage(kWidth, kHeight);
  pixels.erase(pixels.begin(), pixels.end() - kWidth * kHeight);
  EXPECT_EQ(TakeAll(), (std::vector<std::vector<BYTE>>{pixels, {'e', 'n', 'd'}}));
}

// The line size of the first block: the scanner's four counts when they add
// up to a line that fits a read, else the estimate from the window; indexed
// scans never ask.
TEST_F(Scanner5GTest, LineSizeOfTheFirstBlock) {
  const struct {
    const char* name;
    eDataType type;
    std::optional<Answer> answer;  // none: the emulator's own
    std::size_t countReads;
    int width;
    DWORD bufferSize = 0;  // 0: the scanner's own
  } cases[] = {
      // The counts say 48 pixels, a little more than the window's 40 (the
      // estimate's line): a scanner's own rounding, taken as it is.
      {"reported", dtGray, Answer::Data(Counts(0x0010, 0x0010, 0x0010, 0x0000)), 1, 48},
      {"all zero", dtGray, Answer::Data(Counts(0, 0, 0, 0)), 1, kWidth},
      {"short answer", dtGray, Answer::Residue(1, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), 1, kWidth},
      {"failed", dtGray, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest), 1, kWidth},
      {"8-bit indexed", dtIndexed8, {}, 0, kWidth},
      {"4-bit indexed", dtIndexed4, {}, 0, kWidth},
      // A line longer than a read: the estimate, never a read size of 0.
      {"above the buffer", dtGray, Answer::Data(Counts(0x1000, 0x1000, 0, 0)), 1, kWidth, 4096},
      {"within a small buffer", dtGray, Answer::Data(Counts(0x0010, 0x0010, 0x0010, 0x0000)), 1, 48, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    input_.Clear();
    Open(Status(1, 1), c.bufferSize);
    if (c.bufferSize) {
      ASSERT_EQ(scanner_->GetAttribute(naBufferSize), static_cast<int>(c.bufferSize));
    }
    Initialize();
    StartScan();
    scanner_->SetPlexorDataType(c.type);
    ASSERT_TRUE(plexor_test::WaitForMachineHandle(*scanner_));
    if (c.answer) device_->Queue(kRead, *c.answer);
    scanner_->SendEvent(E_READ, 0);
    Run();
    EXPECT_EQ(CountReads(), c.countReads);
    const std::vector<std::string> calls = input_.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "width " + std::to_string(c.width)), calls.end())
        << ::testing::PrintToString(calls);
    const int bufferSize = scanner_->GetAttribute(naBufferSize);
    EXPECT_EQ(scanner_->ActionInfo()->GetReadSize(), c.width * (bufferSize / c.width));
    WaitForRead();
  }
}

// Counts that add up to a line far wider than the window (3584 pixels for
// a window of 40) are the scanner's, but not the window's line: the scan
// ends as a failed read and the block never reaches the ring.
TEST_F(Scanner5GTest, ACountFarOffTheWindowEndsTheScanAsAFailedRead) {
  Open();
  Initialize();
  StartScan();
  ASSERT_TRUE(plexor_test::WaitForMachineHandle(*scanner_));
  device_->Queue(kRead, Answer::Data(Counts(0x0400, 0x0400, 0x0400, 0x0200)));
  scanner_->SendEvent(E_READ, 0);
  Run();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCSI_ERROR.Id()}));
  EXPECT_TRUE(TakeAll().empty());
  ExpectUnusableDataFailure(*scanner_, input_);
  EXPECT_EQ(Reads(kTypeImage).size(), 1u) << "no read follows the failed one";
}

// Media status 0x22 holds the scan back in 250 ms steps before its SCAN; a
// scanner that never ends positioning is waited for only so long.
TEST_F(Scanner5GTest, PositioningIsWaitedForBeforeTheScan) {
  for (const bool forever : {false, true}) {
    SCOPED_TRACE(forever ? "forever" : "twice");
    TearDown();
    SetUp();
    Open();
    Initialize();
    StartScanUntilWindowSent();
    const std::size_t reads = StatusReads();
    device_->SetPositioningPolls(forever ? -1 : 2);
    const ULONGLONG start = clock_.Now();
    Pumped("the positioning polls", [this] { Run(); }, CS5GScanner::kPositioningPoll);
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    EXPECT_EQ(device_->LogOf(kScan).size(), 1u);
    if (forever) {
      EXPECT_GE(clock_.Now() - start, PF_WAIT_LIMIT_MS);
      EXPECT_EQ(StatusReads(), reads + PF_WAIT_LIMIT_MS / CS5GScanner::kPositioningPoll);
    } else {
      EXPECT_EQ(StatusReads(), reads + 3);
    }
    EXPECT_EQ(Notes().back(), NOTIFY_SCAN_STARTED.Id());
    WaitForRead();
  }
}

TEST(Scanner5GCounts, SumOfFourBigEndianCounts) {
  const std::vector<BYTE> counts = Counts(0x0400, 0x0400, 0x0400, 0x0200);
  EXPECT_EQ(Scanner5GLineSizeFromCounts(counts.data(), 8), 3584);
  const std::vector<BYTE> top = Counts(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
  EXPECT_EQ(Scanner5GLineSizeFromCounts(top.data(), 8), 4 * 0xFFFF);
  EXPECT_EQ(Scanner5GLineSizeFromCounts(counts.data(), 7), 0);
  EXPECT_EQ(Scanner5GLineSizeFromCounts(counts.data(), 9), 0);
  EXPECT_EQ(Scanner5GLineSizeFromCounts(nullptr, 8), 0);
}

// A halt scan ends at the medium's end and goes back to line 0; a scanner
// that refuses the return is reported as an error instead.
TEST_F(Scanner5GTest, HaltScanEndsWithTheReturnToLineZero) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "returned");
    TearDown();
    SetUp();
    Open();
    Initialize();
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{2, 1, 0});
    Run();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    Finish();  // the image
    if (refuse) device_->Queue(kObjectPosition, Answer::Sense(0x1500, pf::aspi::kSenseNotReady));
    Finish();  // past the end
    EXPECT_EQ(scanner_->GetState(), S_READY);
    const int last = refuse ? NOTIFY_SCSI_ERROR.Id() : NOTIFY_HALT_SCAN_STOPPED.Id();
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_HALT_SCAN_STARTED.Id(), last}));
    const std::vector<std::vector<BYTE>> blocks = TakeAll();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back(), (std::vector<BYTE>{'e', 'n', 'd'}));
  }
}

// The wait for media polls the media status every second; a medium ends it
// with the notice, a failed read with an error.
TEST_F(Scanner5GTest, WaitForMedia) {
  Open(Status(1, 0));
  Initialize();
  scanner_->CmdWaitForMediaPresent();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_WAITING_FOR_MEDIA);
  Tick(1000);
  EXPECT_EQ(scanner_->GetState(), S_WAITING_FOR_MEDIA);
  device_->SetStatusData(Status(1, 1));
  Tick(1000);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_MEDIA_INSERTED.Id()}));

  device_->SetStatusData(Status(1, 0));
  scanner_->CmdWaitForMediaPresent();
  Run();
  device_->Queue(kRead, Answer::Sense(0x0400, pf::aspi::kSenseNotReady));
  Tick(1000);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_MEDIA_INSERTED.Id(), NOTIFY_SCSI_ERROR.Id()}));
}

}  // namespace
