// The generation-3 state machine on the simulated bus: card load before every
// scan, reads of what the scanner holds, halt scans ended by the ring's line
// limit, eject, and the bounded waits. The machine runs on the test's thread
// (the scanner thread starts only with the first command of the interface),
// so states are read without a race; one test goes through the scanner
// thread as a client would.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "plexor_bus_fixture.h"
#include "plexor_buffer.h"
#include "plexor_models.h"
#include "plexor_scanner3g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"
#include "scanner3g_support.h"

namespace {

using namespace plexor_test;
using namespace scanner3g_support;
using pf::aspi::Command;

constexpr int kTarget = 3;
constexpr int kLineBytes = 100;  // 100 dpi over one inch, one byte a pixel

// What the scanner holds and delivers: blocks of whole lines, handed out one
// per GET DATA BUFFER STATUS and READ; once the scan has started and no
// block is left, GET DATA BUFFER STATUS reports the end of the medium.
class CardScript {
 public:
  struct Block {
    int lines;                // lines the status reports
    std::vector<BYTE> data;   // bytes the READ delivers
  };

  // `count` blocks of `lines` lines each; line k of the scan holds the
  // byte k & 0xFF throughout.
  void AddBlocks(int count, int lines) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (int b = 0; b < count; ++b) {
      Block block{lines, {}};
      for (int l = 0; l < lines; ++l) block.data.insert(block.data.end(), kLineBytes, BYTE(nextLine_++ & 0xFF));
      blocks_.push_back(std::move(block));
    }
  }
  void AddBlock(Block block) {
    std::lock_guard<std::mutex> guard(mutex_);
    blocks_.push_back(std::move(block));
  }
  // Status answers that report nothing held, before the next block.
  void AddEmptyAnswers(int count) {
    std::lock_guard<std::mutex> guard(mutex_);
    empty_ += count;
  }
  // Every position reading differs from the one before.
  void KeepMoving() {
    std::lock_guard<std::mutex> guard(mutex_);
    moving_ = true;
  }
  // The sense word that tells the end of the medium (3B09 unless set).
  void SetEndSense(WORD sense) {
    std::lock_guard<std::mutex> guard(mutex_);
    endSense_ = sense;
  }
  int StatusCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return statusCount_;
  }

  void Install(EmulatedScanner& scanner) {
    scanner.SetHandler(pf::aspi::kOpScan, [this](const Command&) {
      std::lock_guard<std::mutex> guard(mutex_);
      scanning_ = true;
      return Answer::Good();
    });
    scanner.SetHandler(pf::aspi::kOpObjectPosition, [this](const Command&) {
      std::lock_guard<std::mutex> guard(mutex_);
      scanning_ = false;
      return Answer::Good();
    });
    scanner.SetHandler(pf::aspi::kOpGetBufferStatus, [this](const Command&) { return Status(); });
    scanner.SetHandler(pf::aspi::kOpRead, [this](const Command& c) { return Read(c); });
  }

 private:
  Answer Status() {
    std::lock_guard<std::mutex> guard(mutex_);
    ++statusCount_;
    std::vector<BYTE> status(17, 0);
    DWORD lines = 0, bytes = 0;
    if (scanning_) {
      if (empty_ > 0) {
        --empty_;
      } else if (blocks_.empty()) {
        return Answer::Sense(endSense_);
      } else {
        lines = static_cast<DWORD>(blocks_.front().lines);
        bytes = static_cast<DWORD>(blocks_.front().data.size());
      }
    }
    if (moving_) position_ += 12;
    status[7] = BYTE(lines >> 8);
    status[8] = BYTE(lines);
    status[9] = BYTE(bytes >> 16);
    status[10] = BYTE(bytes >> 8);
    status[11] = BYTE(bytes);
    for (int i = 0; i < 4; ++i) status[12 + i] = BYTE(position_ >> (24 - 8 * i));
    return Answer::Data(std::move(status));
  }

  Answer Read(const Command& c) {
    std::lock_guard<std::mutex> guard(mutex_);
    const BYTE type = c.cdb.size() > 2 ? c.cdb[2] : 0;
    if (type == 1) return Answer::Data(pf::aspi::PunchedCardSamples("A1", 1));
    if (type != 0 || blocks_.empty()) return Answer::Sense(0x2C00);
    Answer answer = Answer::Data(std::move(blocks_.front().data));
    blocks_.pop_front();
    return answer;
  }

  mutable std::mutex mutex_;
  std::deque<Block> blocks_;
  int nextLine_ = 0;
  int empty_ = 0;
  int statusCount_ = 0;
  bool scanning_ = false;
  bool moving_ = false;
  DWORD position_ = 0;
  WORD endSense_ = 0x3B09;
};

class Scanner3GTest : public Scanner3GBusTest {
 protected:
  void SetUp() override {
    Scanner3GBusTest::SetUp();
    device_ = AddScanner(kTarget, ScannerPreset::Gen3);
    script_.Install(*device_);
    OpenLibrary();
    scanner_ = std::make_unique<TestScanner3G>(kTarget);
    machine_ = scanner_.get();
    ASSERT_EQ(scanner_->OpenScanner(), 0);
    scanner_->SetCallback(&callback_);
    scanner_->SetScanInputDevice(&input_);
  }
  void TearDown() override {
    scanner_.reset();
    Scanner3GBusTest::TearDown();
  }

  // Takes every block of the ring (no more than it holds): the lines of each
  // data block (their first bytes), and "end" for the end block.
  std::vector<std::string> TakeRing() {
    CSScanDataBuffer* ring = scanner_->ActionInfo()->GetScanDataBuffer();
    CSLineBuffer lines(ring->GetBlockSize());
    std::vector<std::string> out;
    for (int taken = 0; taken < ring->GetNumBuffers() && ring->GetNumBuffersInUse() > 0; ++taken) {
      const int got = ring->FillLineBuffer(&lines);
      if (got == -1) {
        out.push_back("end");
        continue;
      }
      std::string block;
      unsigned char *p0, *p1, *p2;
      int components = 0, width = 0;
      while (lines.GetLine(&p0, &p1, &p2, &components, &width)) {
        EXPECT_EQ(width, kLineBytes);
        block += std::to_string(p0[0]) + " ";
      }
      out.push_back(block);
    }
    return out;
  }

  CardScript script_;
  std::unique_ptr<TestScanner3G> scanner_;
};

// Power-on is reported as warming up and polled each second; a scan command
// meanwhile is only answered with the notice.
TEST_F(Scanner3GTest, WarmUpIsPolledEverySecond) {
  device_->SetWarmUp(2);
  scanner_->CmdInitialize();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_WARMING_UP);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_WARMING_UP}));
  scanner_->CmdStartScan();
  Run();
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_WARMING_UP, NOTIFY_WARMING_UP}));
  Tick(1000);  // still warming: polled again, no second notice from the poll
  EXPECT_EQ(scanner_->GetState(), S_WARMING_UP);
  EXPECT_EQ(callback_.Ids().size(), 2u);
  Tick(1000);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids().back(), NOTIFY_READY.Id());
  EXPECT_EQ(device_->LogOf(pf::aspi::kOpTestUnitReady).size(), 3u);
  EXPECT_TRUE(device_->LogOf(pf::aspi::kOpObjectPosition).empty());
  EXPECT_EQ(input_.Calls().front(), "ring set 131072");
}

// Every scan loads the card and reads its punched data first, whether a card
// is in or not; the scan then starts at once and reads what the scanner
// holds until the end of the medium.
TEST_F(Scanner3GTest, EveryScanLoadsTheCardThenReadsWhatTheScannerHolds) {
  Ready();
  for (int scan = 0; scan < 2; ++scan) {
    script_.AddBlocks(2, 3);
    scanner_->CmdStartScan();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_READY);
    const std::vector<std::string> expected = {"00",   "31/1", "31/8", "34", "34", "28/1", "24/0", "1B",
                                               "34",   "28/0", "34",   "28/0", "34"};
    EXPECT_EQ(Sent(), expected) << scan;
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED}));
    const int first = scan * 6;
    const std::vector<std::string> ring = {
        std::to_string(first) + " " + std::to_string(first + 1) + " " + std::to_string(first + 2) + " ",
        std::to_string(first + 3) + " " + std::to_string(first + 4) + " " + std::to_string(first + 5) + " ",
        "end"};
    EXPECT_EQ(TakeRing(), ring);
    EXPECT_EQ(scanner_->preprocessed, (std::vector<int>{300, 300}));
    scanner_->preprocessed.clear();
    Clear();
  }
  EXPECT_EQ(input_.Calls().back(), "width 100");
}

// A card whose punched data cannot be read yet keeps the machine loading; a
// failed LOAD is left to the timer; a failed LOAD CARD is an error.
TEST_F(Scanner3GTest, CardLoadWaitsForThePunchedData) {
  Ready();
  device_->Queue(pf::aspi::kOpObjectPosition, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));
  scanner_->CmdLoadCard();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_LOADING_CARD);
  EXPECT_TRUE(scanner_->Timers().PaperLoad()->IsRunning());
  device_->Queue(pf::aspi::kOpRead, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));
  Tick(1000);  // the data read fails: polled again
  EXPECT_EQ(scanner_->GetState(), S_LOADING_CARD);
  Tick(1000);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY}));
  // Only the position and the data are read again, never a second LOAD.
  EXPECT_EQ(device_->LogOf(pf::aspi::kOpObjectPosition).size(), 1u);
  EXPECT_EQ(device_->LogOf(pf::aspi::kOpRead).size(), 2u);

  callback_.Clear();
  device_->Queue(pf::aspi::kOpObjectPosition, Answer::Good());
  device_->Queue(pf::aspi::kOpObjectPosition, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));
  scanner_->CmdStartScan();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCSI_ERROR}));
  EXPECT_TRUE(device_->LogOf(pf::aspi::kOpScan).empty());
}

// An empty answer is followed by a new request; the data that then comes is
// complete and in order.
TEST_F(Scanner3GTest, AnEmptyAnswerIsAskedAgain) {
  Ready();
  script_.AddEmptyAnswers(3);
  script_.AddBlocks(1, 2);
  scanner_->CmdStartScan();
  Run();
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED}));
  // Two status reads of the load, three empty ones, the block's and the end.
  EXPECT_EQ(script_.StatusCount(), 2 + 3 + 1 + 1);
  EXPECT_EQ(TakeRing(), (std::vector<std::string>{"0 1 ", "end"}));
}

// A first block reported without lines has no line size, and one whose
// lines are half the window's (100 pixels) is not the window's: either ends
// the scan as a failed read, without data and without an end block.
TEST_F(Scanner3GTest, AFirstBlockWithoutLinesIsAnError) {
  const struct {
    const char* name;
    CardScript::Block block;
  } cases[] = {
      {"no lines", {0, std::vector<BYTE>(300, 7)}},
      {"half lines", {6, std::vector<BYTE>(300, 7)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Ready();
    script_.AddBlock(c.block);
    scanner_->CmdStartScan();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCSI_ERROR}));
    EXPECT_EQ(scanner_->ActionInfo()->GetScanDataBuffer()->GetNumBuffersInUse(), 0);
    ExpectUnusableDataFailure(*scanner_, input_);
  }
}

// A halt scan with a line limit of 100: the block that crosses the limit is
// cut, the next one ends the scan; a forward request afterwards ends at its
// first block, as the limit and the halt flag stay.
TEST_F(Scanner3GTest, AHaltScanEndsAtItsLineLimit) {
  Ready();
  script_.AddBlocks(5, 40);
  {
    ClockPump driver(clock_, "the halt scan to its line limit", kPeriodStep);
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{0, 1, 100});
    Run();
  }
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_HALT_SCAN_STARTED, NOTIFY_HALT_SCAN_STOPPED}));
  const std::vector<std::string> ring = TakeRing();
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_EQ(ring[2].substr(0, 3), "80 ");
  EXPECT_EQ(ring[2].substr(ring[2].size() - 3), "99 ");  // cut after line 99
  EXPECT_EQ(ring[3], "end");
  // Positioned once to the start line, never moved back.
  EXPECT_EQ(device_->LogOf(pf::aspi::kOpObjectPosition).size(), 1u);
  EXPECT_EQ(scanner_->preprocessed.size(), 4u);

  Clear();
  scanner_->CmdForward();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_FORWARD, NOTIFY_HALT_SCAN_STOPPED}));
  EXPECT_EQ(TakeRing(), (std::vector<std::string>{"end"}));
  // No repositioning and no SCAN: SET WINDOW and one read.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"24/0", "34", "28/0"}));
}

// A line limit past 2^31 - 1 limits nothing: the halt scan takes every line
// up to the end of the medium.
TEST_F(Scanner3GTest, AHugeLineLimitTakesEveryLine) {
  Ready();
  script_.AddBlocks(2, 3);
  {
    ClockPump driver(clock_, "the halt scan to the end of the medium", kPeriodStep);
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{0, 1, 0xFFFFFFFFu});
    Run();
  }
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_HALT_SCAN_STARTED, NOTIFY_HALT_SCAN_STOPPED}));
  EXPECT_EQ(TakeRing(), (std::vector<std::string>{"0 1 2 ", "3 4 5 ", "end"}));
}

// A backward request waits for the client to drain the ring, at most the
// limit, then reads on backward from where the scanner stands.
TEST_F(Scanner3GTest, BackwardWaitsForTheRingAtMostTheLimit) {
  Ready();
  script_.AddBlocks(1, 2);
  scanner_->CmdStartPreScan();
  Run();
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_PRESCAN_STARTED, NOTIFY_PRESCAN_REACHED_BOTTOM}));
  Clear();
  script_.AddBlocks(1, 3);
  script_.SetEndSense(0x3B0A);
  const ULONGLONG start = clock_.Now();
  {
    ClockPump driver(clock_, "the backward request past its wait for the ring", kPeriodStep);
    scanner_->CmdBackward();  // the client never takes the two blocks
    Run();
  }
  EXPECT_GE(clock_.Now() - start, CS3GScanner::kSettleLimit);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_BACKWARD, NOTIFY_PRESCAN_REACHED_TOP}));
  EXPECT_EQ(scanner_->GetWindowParm(wpScanDirection), dirBackward);
  EXPECT_EQ(scanner_->preprocessed, (std::vector<int>{200, -300}));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"24/1", "34", "28/0", "34"}));
  EXPECT_EQ(TakeRing(), (std::vector<std::string>{"0 1 ", "end", "2 3 4 ", "end"}));
}

// The settling wait ends after its limit when the position never settles;
// the scan then goes on.
TEST_F(Scanner3GTest, ThePositioningWaitIsBounded) {
  Ready();
  script_.KeepMoving();
  script_.AddBlocks(1, 1);
  const ULONGLONG start = clock_.Now();
  {
    ClockPump driver(clock_, "the scan past its positioning wait", kPeriodStep);
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{0, 0, 0});
    Run();
  }
  EXPECT_GE(clock_.Now() - start, CS3GScanner::kSettleLimit);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_PRESCAN_STARTED, NOTIFY_SCAN_STOPPED}));
}

// Eject returns to ready at once, without waiting for the device.
TEST_F(Scanner3GTest, EjectReturnsAtOnce) {
  Ready();
  scanner_->CmdEject();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY}));
  EXPECT_FALSE(scanner_->Timers().PaperLoad()->IsRunning());
  const std::vector<Command> positions = device_->LogOf(pf::aspi::kOpObjectPosition);
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(std::vector<BYTE>(positions[0].cdb.begin() + 1, positions[0].cdb.begin() + 5),
            (std::vector<BYTE>{0, 0xFF, 0xFF, 0xFF}));
}

// Through the scanner thread, as a client drives it.
TEST_F(Scanner3GTest, AScanThroughTheScannerThread) {
  script_.AddBlocks(3, 2);
  ASSERT_EQ(scanner_->Initialize(), 1);
  ASSERT_TRUE(callback_.WaitFor(NOTIFY_READY));
  ASSERT_EQ(scanner_->StartPreScan(), 1);
  ASSERT_TRUE(callback_.WaitFor(NOTIFY_PRESCAN_REACHED_BOTTOM));
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY, NOTIFY_PRESCAN_STARTED, NOTIFY_PRESCAN_REACHED_BOTTOM}));
  EXPECT_EQ(TakeRing(), (std::vector<std::string>{"0 1 ", "2 3 ", "4 5 ", "end"}));
}

// The simulated card scanner holds nothing: its scan idles between reads
// that deliver no bytes, and still takes the next command.
TEST(Scanner3GDemoTest, ADemoScanIdlesAndStillTakesCommands) {
  PfManualClock clock(1000);
  ClockPump driver(clock, "the demo scanner's notices", kPeriodStep);
  std::unique_ptr<CSScannerInterface> scanner(CreateAcsScanner(0));
  ASSERT_NE(scanner, nullptr);
  WaitingCallback callback;
  scanner->SetCallback(&callback);
  ASSERT_EQ(scanner->Initialize(), 1);
  ASSERT_TRUE(callback.WaitFor(NOTIFY_READY));
  ASSERT_EQ(scanner->StartScan(), 1);
  ASSERT_TRUE(callback.WaitFor(NOTIFY_SCAN_STARTED));
  ASSERT_EQ(scanner->Unload(), 1);
  ASSERT_TRUE(callback.WaitFor(NOTIFY_READY, 2));
  EXPECT_EQ(callback.Ids(), Ids({NOTIFY_READY, NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED, NOTIFY_READY}));
  scanner.reset();
}

}  // namespace
