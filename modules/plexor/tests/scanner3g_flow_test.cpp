// The generation-3 scanner through whole flows on the plain emulated
// scanner and its page: a scan that reads what the scanner holds until the
// scanner has no line left, with or without a card loaded before; forward
// and backward from where the scanner stands after a halt scan; the wait for
// the client to drain the ring; load and unload asked for during a read; a
// scan that ends a wait for media or an unload.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "plexor_buffer.h"
#include "plexor_bus_fixture.h"
#include "plexor_scanner3g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"
#include "scanner3g_support.h"

namespace {

using namespace plexor_test;
using namespace scanner3g_support;
using pf::aspi::Command;
using pf::aspi::kOpGetBufferStatus;
using pf::aspi::kOpObjectPosition;
using pf::aspi::kOpRead;
using pf::aspi::kOpSetWindow;
using pf::aspi::kOpTestUnitReady;

constexpr int kTarget = 4;
// The page: 100 dpi, one byte a pixel; 3000 lines are three holds of the
// scanner's 131072-byte buffer (1310, 1310 and 380 lines).
constexpr int kWidth = 100;
constexpr int kHeight = 3000;
constexpr int kLinesHeld = 131072 / kWidth;
// 1/1200 inch per pixel at 100 dpi.
constexpr LONG kUnitsPerPixel = kWindowUnitsPerInch / 100;

// The first two pixels of a row hold its number; the rest depend on both.
BYTE PixelAt(int x, int y) {
  if (x == 0) return static_cast<BYTE>(y & 0xFF);
  if (x == 1) return static_cast<BYTE>(y >> 8);
  return static_cast<BYTE>((x * 5 + y * 11) & 0xFF);
}

std::vector<BYTE> GreyPage() {
  const std::string header = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) page.push_back(PixelAt(x, y));
  return page;
}
std::vector<BYTE> Row(int y) {
  std::vector<BYTE> row;
  for (int x = 0; x < kWidth; ++x) row.push_back(PixelAt(x, y));
  return row;
}

// The test scanner scanning the whole page in grey.
class PageScanner3G : public TestScanner3G {
 public:
  using TestScanner3G::TestScanner3G;

  void ApplyScanModeWindow(int mode, int side) override {
    TestScanner3G::ApplyScanModeWindow(mode, side);  // 100 dpi
    SetWindowParm(wpUpperLeftX, 0);
    SetWindowParm(wpUpperLeftY, 0);
    SetWindowParm(wpWidth, kWidth * kUnitsPerPixel);
    SetWindowParm(wpLength, kHeight * kUnitsPerPixel);
    SetWindowParm(wpImageComposition, icGray);
    SetWindowParm(wpBitsPerPixel, bppByte);
    SetWindowParm(wpCompression, wcNone);
  }
};

class Scanner3GFlowTest : public Scanner3GBusTest {
 protected:
  void SetUp() override {
    Scanner3GBusTest::SetUp();
    device_ = AddScanner(kTarget, ScannerPreset::Gen3);
    std::string error;
    ASSERT_TRUE(device_->SetImage(GreyPage(), error)) << error;
    OpenLibrary();
    scanner_ = std::make_unique<PageScanner3G>(kTarget);
    machine_ = scanner_.get();
    ASSERT_EQ(scanner_->OpenScanner(), 0);
    scanner_->SetCallback(&callback_);
    scanner_->SetScanInputDevice(&input_);
  }
  void TearDown() override {
    scanner_.reset();
    Scanner3GBusTest::TearDown();
  }
  // A new bus and scanner for the next case of a table, ready.
  void Restart() {
    TearDown();
    SetUp();
    Ready();
  }

  // Takes every block of the ring (no more than it holds): the lines of
  // each data block as page row numbers (-1 for a line that is no row),
  // "end" as -2; and the direction of every data block.
  std::vector<int> TakeRows(std::vector<eDirection>* directions = nullptr) {
    CSScanDataBuffer* ring = scanner_->ActionInfo()->GetScanDataBuffer();
    CSLineBuffer lines(ring->GetBlockSize());
    std::vector<int> rows;
    for (int block = 0; block < ring->GetNumBuffers() && ring->GetNumBuffersInUse() > 0; ++block) {
      const int got = ring->FillLineBuffer(&lines);
      if (got == -1) {
        rows.push_back(-2);
        continue;
      }
      if (directions) directions->push_back(lines.GetDirection());
      unsigned char *p0, *p1, *p2;
      int components = 0, width = 0;
      while (lines.GetLine(&p0, &p1, &p2, &components, &width)) {
        const std::vector<BYTE> line(p0, p0 + width * components);
        const int y = line.size() >= 2 ? line[0] | (line[1] << 8) : -1;
        rows.push_back(y >= 0 && y < kHeight && Row(y) == line ? y : -1);
      }
    }
    return rows;
  }
  static std::vector<int> Rows(int first, int last) {
    std::vector<int> rows;
    const int step = first <= last ? 1 : -1;
    for (int y = first;; y += step) {
      rows.push_back(y);
      if (y == last) break;
    }
    return rows;
  }
  static std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::unique_ptr<PageScanner3G> scanner_;
};

// Every scan loads the card first, whether one was loaded before or not,
// then reads what the scanner holds until it has no line left: exactly the
// page's rows, the end block, and the stopped notice.
TEST_F(Scanner3GFlowTest, AScanReadsWhatTheScannerHoldsUntilItHasNoLineLeft) {
  for (const bool cardLoaded : {false, true}) {
    SCOPED_TRACE(cardLoaded ? "card loaded before" : "no card loaded before");
    Restart();
    if (cardLoaded) {
      scanner_->CmdLoadCard();
      Run();
      ASSERT_EQ(scanner_->GetState(), S_READY);
      ASSERT_EQ(Notes(), Ids({NOTIFY_READY}));
      Clear();
    }
    scanner_->CmdStartScan();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(Notes(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED}));
    // The card: TEST UNIT READY, LOAD, LOAD CARD, the position, the
    // punched data; the scan: window and SCAN, then a status and a read per
    // hold, and the status that tells nothing is left.
    const std::vector<std::string> expected =
        Repeat({"00", "31/1", "31/8", "34", "34", "28/1", "24/0", "1B"}, {"34", "28/0"}, 3, {"34"});
    EXPECT_EQ(Sent(), expected);
    const std::vector<Command> reads = device_->LogOf(kOpRead);
    ASSERT_EQ(reads.size(), 4u);
    const auto length = [](const Command& c) { return (c.cdb[6] << 16) | (c.cdb[7] << 8) | c.cdb[8]; };
    EXPECT_EQ(length(reads[1]), kLinesHeld * kWidth);
    EXPECT_EQ(length(reads[3]), (kHeight - 2 * kLinesHeld) * kWidth);
    EXPECT_EQ(TakeRows(), Then(Rows(0, kHeight - 1), {-2}));
    EXPECT_EQ(input_.Calls().back(), "width " + std::to_string(kWidth));
  }
}

// After a halt scan to the end of the page the scanner stands at the
// bottom: backward reads the page upward, each line as it is, to the top;
// forward then reads it down again. The halt flag stays, so forward ends as
// a halt scan does; the prescan flag, set by the halt scan, makes the top a
// reached top.
TEST_F(Scanner3GFlowTest, BackwardAndForwardGoOnFromWhereTheHaltScanEnded) {
  Ready();
  {
    ClockPump driver(clock_, "the halt scan to the end of the page", kPeriodStep);
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{0, 1, 0});
    Run();
  }
  EXPECT_EQ(Notes(), Ids({NOTIFY_HALT_SCAN_STARTED, NOTIFY_HALT_SCAN_STOPPED}));
  EXPECT_EQ(TakeRows(), Then(Rows(0, kHeight - 1), {-2}));
  Clear();

  scanner_->CmdBackward();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), Ids({NOTIFY_BACKWARD, NOTIFY_PRESCAN_REACHED_TOP}));
  // The window turned, no move and no SCAN.
  EXPECT_EQ(Sent(), Repeat({"24/1"}, {"34", "28/0"}, 3, {"34"}));
  std::vector<eDirection> directions;
  EXPECT_EQ(TakeRows(&directions), Then(Rows(kHeight - 1, 0), {-2}));
  EXPECT_EQ(directions, std::vector<eDirection>(3, dirBackward));
  Clear();

  scanner_->CmdForward();
  Run();
  EXPECT_EQ(Notes(), Ids({NOTIFY_FORWARD, NOTIFY_HALT_SCAN_STOPPED}));
  EXPECT_EQ(Sent(), Repeat({"24/0"}, {"34", "28/0"}, 3, {"34"}));
  directions.clear();
  EXPECT_EQ(TakeRows(&directions), Then(Rows(0, kHeight - 1), {-2}));
  EXPECT_EQ(directions, std::vector<eDirection>(3, dirForward));
}

// A halt scan that ended at its line limit keeps the limit: forward and
// backward both end at their first block, which the ring does not take.
TEST_F(Scanner3GFlowTest, AfterALineLimitForwardAndBackwardEndAtOnce) {
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    Restart();
    {
      ClockPump driver(clock_, "the halt scan to its line limit", kPeriodStep);
      scanner_->CmdScanFromLine(new CSScanFromLineRecord{0, 1, 100});
      Run();
    }
    EXPECT_EQ(Notes(), Ids({NOTIFY_HALT_SCAN_STARTED, NOTIFY_HALT_SCAN_STOPPED}));
    EXPECT_EQ(TakeRows(), Then(Rows(0, 99), {-2}));
    Clear();
    if (backward) scanner_->CmdBackward();
    else scanner_->CmdForward();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(Notes(), backward ? Ids({NOTIFY_BACKWARD, NOTIFY_HALT_SCAN_STOPPED})
                                : Ids({NOTIFY_FORWARD, NOTIFY_HALT_SCAN_STOPPED}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{backward ? "24/1" : "24/0", "34", "28/0"}));
    EXPECT_EQ(TakeRows(), std::vector<int>{-2});
  }
}

// Forward and backward wait while the client holds blocks of the ring,
// testing every 100 ms, and go on as soon as it has taken them.
TEST_F(Scanner3GFlowTest, ForwardAndBackwardWaitForTheClientToDrainTheRing) {
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    Restart();
    scanner_->CmdStartPreScan();
    Run();
    ASSERT_EQ(Notes(), Ids({NOTIFY_PRESCAN_STARTED, NOTIFY_PRESCAN_REACHED_BOTTOM}));
    Clear();
    const ULONGLONG start = clock_.Now();
    TestThread machine(backward ? "the backward request" : "the forward request", [&] {
      if (backward) scanner_->CmdBackward();
      else scanner_->CmdForward();
      scanner_->ProcessPendingEvents();
    });
    for (int poll = 0; poll < 3; ++poll) {
      WaitForClockWaits(clock_, 1, "test " + std::to_string(poll + 1) + " of the drain");
      clock_.Advance(100);
    }
    WaitForClockWaits(clock_, 1, "test 4 of the drain");
    EXPECT_TRUE(device_->Log().empty()) << "nothing is sent before the ring has drained";
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(TakeRows(), Then(Rows(0, kHeight - 1), {-2}));
    clock_.Advance(100);
    machine.Join();
    EXPECT_EQ(clock_.Now() - start, 400u);
    EXPECT_EQ(Notes(), backward ? Ids({NOTIFY_BACKWARD}) : Ids({NOTIFY_FORWARD}));
    EXPECT_EQ(Sent().front(), backward ? "24/1" : "24/0");
    Run();
  }
}

// Load or unload asked for during a read waits for the read in flight,
// drops its block, reports the scan stopped and moves the medium; a second
// command of the other kind meanwhile is not taken, and a move asked for
// before it is given up.
TEST_F(Scanner3GFlowTest, LoadAndUnloadDuringAReadStopTheScan) {
  const struct {
    const char* name;
    ClientCommand first, second;
    const CXStringEnum* pending;
    const CXStringEnum* moving;
    const char* position;
  } cases[] = {
      {"unload", UnloadCommand, LoadCommand, &S_UNLOAD_PENDING, &S_UNLOADING, "31/0"},
      {"load", LoadCommand, UnloadCommand, &S_LOAD_PENDING, &S_LOADING, "31/1"},
      {"forward, then load", ForwardCommand, LoadCommand, &S_LOAD_PENDING, &S_LOADING, "31/1"},
      {"backward, then unload", BackwardCommand, UnloadCommand, &S_UNLOAD_PENDING, &S_UNLOADING, "31/0"},
      {"scan from a line, then load", ScanFromLineCommand, LoadCommand, &S_LOAD_PENDING, &S_LOADING, "31/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    scanner_->CmdStartScan();
    scanner_->ProcessPendingEvents();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    Step();  // the first hold is in the ring, the next read in flight
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    c.first(*scanner_);
    c.second(*scanner_);
    scanner_->ProcessPendingEvents();
    // A command left behind would start its move at the next step.
    ASSERT_EQ(scanner_->GetState(), *c.pending) << static_cast<const char*>(scanner_->GetState());
    Step();  // the read in flight ends: its block is dropped
    EXPECT_EQ(scanner_->GetState(), *c.moving);
    EXPECT_EQ(Notes(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED}));
    // The card and the scan, two holds read, then the one move.
    EXPECT_EQ(Sent(), Repeat({"00", "31/1", "31/8", "34", "34", "28/1", "24/0", "1B"}, {"34", "28/0"}, 2,
                             {c.position}));
    Tick(1000);  // the scanner stands at line 0
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(Notes(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED, NOTIFY_READY}));
    EXPECT_EQ(TakeRows(), Rows(0, kLinesHeld - 1)) << "only the first hold, and no end block";
  }
}

// A scan that ends a wait for media, or an unload, loads the medium
// without a card load and starts at once.
TEST_F(Scanner3GFlowTest, AScanDuringAWaitForMediaOrAnUnloadLoadsWithoutACard) {
  for (const bool unloading : {false, true}) {
    SCOPED_TRACE(unloading ? "unloading" : "waiting for media");
    Restart();
    if (unloading) {
      scanner_->CmdUnload();
      Run();
      ASSERT_EQ(scanner_->GetState(), S_UNLOADING);
    } else {
      device_->Queue(kOpTestUnitReady, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));
      scanner_->CmdWaitForMediaPresent();
      Run();
      ASSERT_EQ(scanner_->GetState(), S_WAITING_FOR_MEDIA);
    }
    Clear();
    scanner_->CmdStartScan();
    scanner_->ProcessPendingEvents();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    EXPECT_EQ(Notes(), Ids({NOTIFY_SCAN_STARTED}));
    Run();
    const std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
              (std::vector<std::string>{"31/1", "00", "24/0", "1B"}));
    EXPECT_EQ(TakeRows(), Then(Rows(0, kHeight - 1), {-2}));
  }
}

// A load ends when the scanner stands at line 0, after one period, however
// long the scanner reports the medium being loaded; a scan asked for
// meanwhile then reads the card's data (no second LOAD, no LOAD CARD) and
// starts.
TEST_F(Scanner3GFlowTest, ALoadEndsOnThePositionAfterOnePeriod) {
  for (const bool scan : {false, true}) {
    SCOPED_TRACE(scan ? "scan asked for while loading" : "load alone");
    Restart();
    device_->SetLoadPolls(5);
    scanner_->CmdLoad();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_LOADING);
    if (scan) {
      scanner_->CmdStartScan();
      Run();
      EXPECT_EQ(scanner_->GetState(), S_SCAN_LOAD);
    }
    Tick(1000);
    EXPECT_EQ(scanner_->GetState(), S_READY);
    if (scan) {
      EXPECT_EQ(Notes(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED}));
      EXPECT_EQ(Sent(), Repeat({"31/1", "00", "34", "34", "28/1", "24/0", "1B"}, {"34", "28/0"}, 3, {"34"}));
      EXPECT_EQ(TakeRows(), Then(Rows(0, kHeight - 1), {-2}));
    } else {
      EXPECT_EQ(Notes(), Ids({NOTIFY_READY}));
      EXPECT_EQ(Sent(), (std::vector<std::string>{"31/1", "00", "34"}));
    }
  }
}

// While a scan waits for the card's data, an unload moves the medium out
// and a load ends the wait at once; either way the scan is given up.
TEST_F(Scanner3GFlowTest, ALoadOrUnloadDuringTheCardLoadGivesUpTheScan) {
  for (const bool unload : {false, true}) {
    SCOPED_TRACE(unload ? "unload" : "load");
    Restart();
    device_->Queue(kOpRead, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));  // the card's data
    scanner_->CmdStartScan();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_LOAD);
    Clear();
    if (unload) scanner_->CmdUnload();
    else scanner_->CmdLoad();
    Run();
    EXPECT_EQ(scanner_->GetState(), unload ? S_LOADING : S_READY);
    if (unload) Tick(1000);
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(Notes(), Ids({NOTIFY_READY}));
    EXPECT_EQ(Sent(), unload ? (std::vector<std::string>{"31/0", "34"}) : (std::vector<std::string>{"34"}));
    Tick(1000);  // the card load's timer has run out unheard
    EXPECT_EQ(Sent().size(), unload ? 2u : 1u);
  }
}

// A halt scan asked for during a read waits for the read in flight and
// drops its block, then starts afresh at its line with its own line limit:
// the ring holds only the halt scan's lines.
TEST_F(Scanner3GFlowTest, AHaltScanAskedForDuringAReadStartsAfterTheReadInFlight) {
  Ready();
  scanner_->CmdStartScan();
  scanner_->ProcessPendingEvents();
  ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  Step();  // the first hold is in the ring, the next read in flight
  scanner_->CmdScanFromLine(new CSScanFromLineRecord{200, 1, 50});
  scanner_->ProcessPendingEvents();
  EXPECT_EQ(scanner_->GetState(), S_REQ_SCAN_FROM_LINE_PENDING);
  {
    ClockPump driver(clock_, "the halt scan after the read in flight", kPeriodStep);
    Run();
  }
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_HALT_SCAN_STARTED, NOTIFY_HALT_SCAN_STOPPED}));
  EXPECT_EQ(TakeRows(), Then(Rows(200, 249), {-2}));
  const std::vector<Command> positions = device_->LogOf(kOpObjectPosition);
  ASSERT_EQ(positions.size(), 3u);  // the card's LOAD and LOAD CARD, then the move
  EXPECT_EQ(positions[2].cdb[1], 2);
  EXPECT_EQ((positions[2].cdb[2] << 16) | (positions[2].cdb[3] << 8) | positions[2].cdb[4], 200 * kUnitsPerPixel);
  EXPECT_EQ(scanner_->ActionInfo()->GetHaltLineLimit(), 50);
}

}  // namespace
