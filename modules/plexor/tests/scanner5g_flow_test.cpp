// The generation-5 scanner through whole flows on the emulated scanner, on
// the manual clock: load, unload and eject polled on the media status, a
// full ring that parks the scan, the client's own direction events, the
// direction of a continued prescan, and a scan read by a client whose line
// size only the scanner knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "plexor_buffer.h"
#include "plexor_bus_fixture.h"
#include "plexor_scanner5g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"
#include "scanner5g_support.h"

namespace {

using namespace plexor_test;
using namespace scanner5g_support;
using pf::aspi::kOpObjectPosition;
using pf::aspi::kOpRead;
using pf::aspi::kOpScan;
using pf::aspi::kOpSetWindow;

// A grey page whose every byte depends on its place.
std::vector<BYTE> GreyPage(int width, int height) {
  const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) page.push_back(static_cast<BYTE>((x * 3 + y * 7) & 0xFF));
  return page;
}
// Row y of that page.
std::vector<BYTE> GreyRow(int width, int y) {
  std::vector<BYTE> row;
  for (int x = 0; x < width; ++x) row.push_back(static_cast<BYTE>((x * 3 + y * 7) & 0xFF));
  return row;
}
// Rows first .. last (inclusive; downward when first > last) in one block.
std::vector<BYTE> GreyRows(int width, int first, int last) {
  std::vector<BYTE> rows;
  const int step = first <= last ? 1 : -1;
  for (int y = first;; y += step) {
    const std::vector<BYTE> row = GreyRow(width, y);
    rows.insert(rows.end(), row.begin(), row.end());
    if (y == last) break;
  }
  return rows;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedEnvironment() { unsetenv(name_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
};

class Scanner5GFlowTest : public Scanner5GBusTest {
 protected:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 300;
  // A small scanner buffer, so that a page takes several reads: the first
  // read asks for all of it, later ones for 102 whole lines.
  static constexpr DWORD kBufferSize = 4096;
  static constexpr int kLinesPerRead = static_cast<int>(kBufferSize) / kWidth;
  // The scans are at 100 dpi: 1/1200 inch per pixel and line.
  static constexpr LONG kUnitsPerLine = kWindowUnitsPerInch / 100;

  // A generation-5 model on an emulated scanner with the grey page at the
  // side of its glass; the window is `widthFactor` times as wide as the page
  // (the glass beyond it white) and `lines` long (the page's length unless
  // given), at 100 dpi.
  void Open(int widthFactor = 1, int lines = kHeight) {
    OpenScanner(GreyPage(kWidth, kHeight), kBufferSize);
    CSGraytoneOptionSet* set = nullptr;
    ASSERT_EQ(scanner_->CreateOptionSet(&set), 1);
    std::unique_ptr<CSGraytoneOptionSet> owned(set);
    set->GetXResolution().m_Value = 100;
    set->GetYResolution().m_Value = 100;
    set->GetX().m_Value = CXValue::From1200(0);
    set->GetY().m_Value = CXValue::From1200(0);
    set->GetWidth().m_Value = CXValue::From1200(kWidth * kUnitsPerLine * widthFactor);
    set->GetLength().m_Value = CXValue::From1200(lines * kUnitsPerLine);
    ASSERT_EQ(scanner_->ApplyOptionSet(set), 1);
  }
  void Ready() {
    Initialize();
    ASSERT_EQ(scanner_->GetState(), S_READY);
  }
  // A new bus and scanner for the next case of a table, ready.
  void Restart() {
    TearDown();
    SetUp();
    Open();
    Ready();
  }
  // The blocks of a forward scan from line `first` to the bottom, then the
  // end block.
  static std::vector<std::vector<BYTE>> PageBlocks(int first) {
    std::vector<std::vector<BYTE>> blocks;
    for (int y = first; y < kHeight; y += kLinesPerRead)
      blocks.push_back(GreyRows(kWidth, y, std::min(y + kLinesPerRead, kHeight) - 1));
    blocks.push_back(kEnd);
    return blocks;
  }
};


// Load, unload and eject poll the media status each second while it reads
// 0x20; load answers at once when the medium is in place, unload and eject
// always wait a period first. A scan loads the same way before it starts.
TEST_F(Scanner5GFlowTest, MediaMovesArePolledOnTheMediaStatus) {
  const struct {
    const char* name;
    char command;  // l load, u unload, e eject, s scan
    const CXStringEnum* waiting;
    int polls;
    int ticks;  // timer periods until the move ends
    BYTE function;
    DWORD count;
    const CXStringEnum* after;
  } cases[] = {
      {"load in place", 'l', &S_LOADING, 0, 0, 1, 0, &S_READY},
      {"load", 'l', &S_LOADING, 3, 3, 1, 0, &S_READY},
      {"unload", 'u', &S_UNLOADING, 2, 3, 0, 0, &S_READY},
      {"unload at once", 'u', &S_UNLOADING, 0, 1, 0, 0, &S_READY},
      {"eject", 'e', &S_EJECTING, 2, 3, 0, 0xFFFFFF, &S_READY},
      {"scan", 's', &S_SCAN_LOAD, 2, 2, 1, 0, &S_SCAN_START_PENDING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    device_->ClearLog();
    device_->SetLoadPolls(c.polls);
    switch (c.command) {
      case 'l': scanner_->CmdLoad(); break;
      case 'u': scanner_->CmdUnload(); break;
      case 'e': scanner_->CmdEject(); break;
      default: scanner_->CmdStartScan(); break;
    }
    Run();
    for (int t = 0; t < c.ticks; ++t) {
      EXPECT_EQ(scanner_->GetState(), *c.waiting) << "before tick " << t;
      Tick(500);  // a period is a whole second
      EXPECT_EQ(scanner_->GetState(), *c.waiting) << "at half a period " << t;
      Tick(500);
    }
    EXPECT_EQ(scanner_->GetState(), *c.after);
    EXPECT_EQ(scanner_->IsEventTimerRunning(), c.after == &S_SCAN_START_PENDING ? 1 : 0);
    // One status read when the move starts (load) or per period.
    const std::size_t polls = static_cast<std::size_t>(c.function == 1 ? c.ticks + 1 : c.ticks);
    EXPECT_EQ(Reads(kTypeStatus).size(), polls);
    const std::vector<Command> positions = device_->LogOf(kOpObjectPosition);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].cdb[1], c.function);
    EXPECT_EQ(CountOf(positions[0]), c.count);
    if (c.after == &S_READY) {
      EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_READY.Id()}));
    } else {
      EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id()}));
      Finish();  // the read thread's SET WINDOW
      EXPECT_EQ(Notes().back(), NOTIFY_SCAN_STARTED.Id());
      FinishReadInFlight();
    }
  }
}

// A full ring parks the scan in S_SCAN_READ without reading on; a block the
// client takes lets the parked block in, and the scan ends with every line
// once, in order.
TEST_F(Scanner5GFlowTest, AFullRingParksTheScanUntilTheClientTakesABlock) {
  ScopedEnvironment blocks("NUM_PLEXOR_BUFFERS", "2");
  Open();
  Ready();
  ASSERT_EQ(scanner_->GetScanDataBuffer()->GetBlockSize(), static_cast<int>(kBufferSize));
  StartScan();
  Finish();  // lines 0-101
  Finish();  // lines 102-203: the ring is full
  Pumped("the write that finds no room", [this] { Finish(); });  // lines 204-299 find no room
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ);
  EXPECT_EQ(scanner_->GetEventAfterSignaled(), E_BUFFER_SPACE);
  EXPECT_EQ(Reads(kTypeImage).size(), 3u) << "no read while the scan is parked";

  EXPECT_EQ(TakeBlock(), GreyRows(kWidth, 0, kLinesPerRead - 1));
  Finish();  // room: the parked block goes in, the next read is asked for
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  EXPECT_EQ(TakeBlock(), GreyRows(kWidth, kLinesPerRead, 2 * kLinesPerRead - 1));
  Finish();  // past the end
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
  EXPECT_EQ(TakeAll(), (std::vector<std::vector<BYTE>>{GreyRows(kWidth, 2 * kLinesPerRead, kHeight - 1), kEnd}));
  // The parked block came from the read thread's buffer, not from a second
  // read of the scanner.
  const std::vector<Command> reads = Reads(kTypeImage);
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(LengthOf(reads[0]), kBufferSize);
  for (std::size_t i = 1; i < reads.size(); ++i) EXPECT_EQ(LengthOf(reads[i]), DWORD{kWidth} * kLinesPerRead);
}

// The direction events a client sends itself: forward turns the window and
// reads on; backward does the same for bilevel and grey data, and nothing
// at all for colour and indexed data once the ring has drained.
TEST_F(Scanner5GFlowTest, TheClientsDirectionEvents) {
  const struct {
    const char* name;
    const CXStringEnum* event;
    eDataType type;
    bool turns;
  } cases[] = {
      {"forward", &E_FORWARD, dtGray, true},        {"backward grey", &E_BACKWARD, dtGray, true},
      {"backward bilevel", &E_BACKWARD, dtBitmap, true}, {"backward RGB", &E_BACKWARD, dtRGB, false},
      {"backward indexed 4", &E_BACKWARD, dtIndexed4, false},
      {"backward indexed 8", &E_BACKWARD, dtIndexed8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartScan();
    Finish();  // the first block is in the ring, the next read in flight
    WaitForRead();
    const HANDLE before = scanner_->GetScannerThreadSemaphore();
    scanner_->SetPlexorDataType(c.type);
    device_->ClearLog();
    const std::vector<int> heard = Notes();
    // The action waits for the client to drain the ring, at most a while.
    Pumped("the direction event's wait for the drain", [&] {
      scanner_->SendEvent(*c.event, 0);
      Run();
    });
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    const bool backward = c.event == &E_BACKWARD;
    if (c.turns) {
      FinishReadInFlight();
      EXPECT_EQ(Sent(), (std::vector<std::string>{backward ? "WINDOW 1" : "WINDOW 0", "READ 0"}));
      EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), backward ? dirBackward : dirForward);
      EXPECT_EQ(scanner_->GetWindowParm(wpScanDirection), backward ? dirBackward : dirForward);
      EXPECT_EQ(Notes().back(), backward ? NOTIFY_BACKWARD.Id() : NOTIFY_FORWARD.Id());
    } else {
      EXPECT_TRUE(device_->Log().empty());
      EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), dirForward);
      EXPECT_EQ(scanner_->GetWindowParm(wpScanDirection), dirForward);
      EXPECT_EQ(Notes(), heard);
      EXPECT_EQ(scanner_->GetScannerThreadSemaphore(), before);
      scanner_->SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);  // its event was taken
    }
  }
}

// A continued prescan goes backward for 0 and forward for anything else,
// from where the scanner stands: no load and no move, the window turned.
TEST_F(Scanner5GFlowTest, AContinuedPrescanTakesItsDirectionFromTheArgument) {
  const struct {
    int argument;
    eDirection direction;
  } cases[] = {{0, dirBackward}, {1, dirForward}, {-5, dirForward}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    Restart();
    device_->ClearLog();
    scanner_->CmdContinuePreScan(c.argument);
    Run();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    WaitForRead();
    const std::string window = c.direction == dirBackward ? "WINDOW 1" : "WINDOW 0";
    // The mode's gamma table, the turned window, SCAN and the first read.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SEND 3", window, "SCAN", "READ 0"}));
    EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), c.direction);
    EXPECT_EQ(scanner_->ActionInfo()->IsPreScan(), 1);
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_PRESCAN_STARTED.Id()}));
    // The scanner stands at the top: backward finds the top at once,
    // forward reads the page.
    scanner_->SendEvent(E_READ, 0);
    Run();
    FinishUntilReady();
    if (c.direction == dirBackward) {
      EXPECT_EQ(Notes().back(), NOTIFY_PRESCAN_REACHED_TOP.Id());
      EXPECT_EQ(TakeAll(), (std::vector<std::vector<BYTE>>{kEnd}));
    } else {
      EXPECT_EQ(Notes().back(), NOTIFY_PRESCAN_REACHED_BOTTOM.Id());
      EXPECT_EQ(TakeAll(), PageBlocks(0));
    }
  }
}

// The road of a scan for a client, through the scanner thread: the window
// is twice as wide as the page, so only the line size the scanner reports
// cuts the blocks into the window's rows, each the page's row and as much
// white glass.
TEST_F(Scanner5GFlowTest, AClientReadsThePageRowsWithTheScannersLineSize) {
  Open(2);
  ASSERT_EQ(scanner_->Initialize(), 1);
  WaitUntil("the ready notice", [&] { return !Notes().empty(); });
  std::vector<std::vector<BYTE>> lines;
  {
    // The clock stands still once the client has heard the end, so that no
    // timer it would run out adds to what the client hears; the end block is
    // in the ring by then.
    const auto stopped = [this] {
      const std::vector<int> ids = callback_->Ids();
      return std::find(ids.begin(), ids.end(), NOTIFY_SCAN_STOPPED.Id()) != ids.end();
    };
    ClockPump pump(clock_, "the client's scan to its end", kClockStep, stopped);
    ASSERT_EQ(scanner_->StartScan(), 1);
    CSScanDataBuffer* ring = scanner_->GetScanDataBuffer();
    CSLineBuffer buffer(ring->GetBlockSize());
    WaitLimit deadline("the end block of the client's scan");
    while (!deadline.Expired()) {
      const int taken = ring->FillLineBuffer(&buffer);
      if (taken < 0) break;
      unsigned char *p0, *p1, *p2;
      int components = 0, width = 0;
      while (taken > 0 && buffer.GetLine(&p0, &p1, &p2, &components, &width))
        lines.emplace_back(p0, p0 + width * components);
    }
    // The scanner thread puts the end block into the ring before it tells
    // the client that the scan stopped: wait for the notice, with the clock
    // still running, before reading what the client heard.
    WaitUntil("the notice that the client's scan stopped", stopped);
  }
  std::vector<int> heard = Notes();
  heard.erase(std::remove(heard.begin(), heard.end(), NOTIFY_OP_DELAYED.Id()), heard.end());
  EXPECT_EQ(heard, (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
  constexpr int kWindowWidth = 2 * kWidth;
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kHeight));
  for (int y = 0; y < kHeight; ++y) {
    std::vector<BYTE> row = GreyRow(kWidth, y);
    row.resize(kWindowWidth, 255);
    ASSERT_EQ(lines[static_cast<std::size_t>(y)], row) << "row " << y;
  }

  // The counts are asked for once, after the first block; every later read
  // asks for whole lines of that size: 51 lines of 80 bytes, four times, the
  // last 45 lines up to the medium's end, then the read past it.
  std::vector<std::string> reads;
  for (const Command& c : device_->LogOf(kOpRead))
    if (c.cdb[2] != kTypeStatus) reads.push_back(std::to_string(c.cdb[2]) + "/" + std::to_string(LengthOf(c)));
  const std::string whole = "0/" + std::to_string(kWindowWidth * (static_cast<int>(kBufferSize) / kWindowWidth));
  EXPECT_EQ(reads, (std::vector<std::string>{"0/" + std::to_string(kBufferSize), "255/8", whole, whole, whole, whole,
                                             whole, whole}));
  const std::vector<std::string> calls = input_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "width " + std::to_string(kWindowWidth)), calls.end());
}

// Scanner mode 2 or 3 is warming up: reported once, the mode read again each
// second until it changes; TEST UNIT READY plays no part.
TEST_F(Scanner5GFlowTest, WarmUpIsReadFromTheScannerMode) {
  const struct {
    BYTE mode;
    int polls;
  } cases[] = {{2, 1}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TearDown();
    SetUp();
    Open();
    device_->SetWarmUp(c.polls, c.mode);
    device_->ClearLog();
    scanner_->CmdInitialize();
    Run();
    for (int t = 0; t < c.polls; ++t) {
      EXPECT_EQ(scanner_->GetState(), S_WARMING_UP) << "tick " << t;
      Tick(500);
      EXPECT_EQ(Reads(kTypeStatus).size(), static_cast<std::size_t>(t + 1)) << "half a period";
      Tick(500);
    }
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_WARMING_UP.Id(), NOTIFY_READY.Id()}));
    EXPECT_EQ(Reads(kTypeStatus).size(), static_cast<std::size_t>(c.polls + 1));
    EXPECT_TRUE(device_->LogOf(pf::aspi::kOpTestUnitReady).empty());
    EXPECT_EQ(scanner_->IsEventTimerRunning(), 0);
  }
}

// A scan from a line moves the head there and waits while the media status
// reads 0x22, polling every 250 ms, before its SCAN; the scan then reads
// from that line to the bottom.
TEST_F(Scanner5GFlowTest, AScanFromALineWaitsForThePositioning) {
  constexpr int kLine = 120;
  for (const int polls : {0, 3}) {
    SCOPED_TRACE(polls);
    Restart();
    device_->SetPositioningPolls(polls);
    device_->ClearLog();
    const ULONGLONG start = clock_.Now();
    Pumped("the scan from a line through its positioning", [this] {
      scanner_->CmdScanFromLine(new CSScanFromLineRecord{kLine, 0, 0});
      Run();
    });
    EXPECT_GE(clock_.Now() - start, static_cast<ULONGLONG>(polls) * CS5GScanner::kPositioningPoll);
    const std::vector<Command> positions = device_->LogOf(kOpObjectPosition);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].cdb[1], 2);
    EXPECT_EQ(CountOf(positions[0]), static_cast<DWORD>(kLine * kUnitsPerLine));
    // The mode's window, the move, a status read per poll and one that ends
    // the wait, then the mode's window again and SCAN.
    std::vector<std::string> expected = {"SEND 3", "WINDOW 0", "POSITION 2"};
    expected.insert(expected.end(), static_cast<std::size_t>(polls + 1), "READ 128");
    expected.insert(expected.end(), {"SEND 3", "SCAN"});
    std::vector<std::string> sent = Sent();
    sent.erase(std::remove(sent.begin(), sent.end(), "READ 0"), sent.end());
    EXPECT_EQ(sent, expected);
    FinishUntilReady();
    // A scan from a line keeps the prescan flag of the scan before (none):
    // its end is the end of a scan.
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_PRESCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
    EXPECT_EQ(TakeAll(), PageBlocks(kLine));
  }
}

// Backward asked for during a read waits for the read in flight, drops its
// block and reads upward from the ring's line position; forward then reads
// down again from the top.
TEST_F(Scanner5GFlowTest, BackwardAndForwardRestartFromTheRingsLinePosition) {
  Open();
  Ready();
  StartScan();
  Finish();  // lines 0-101 in the ring; 102-203 being read
  scanner_->CmdBackward();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_REQ_BACKWARD_PENDING);
  WaitUntil("the read in flight at the scanner", [this] { return Reads(kTypeImage).size() == 2; });
  device_->ClearLog();
  Finish();  // the block in flight is dropped; back from line 102
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), dirBackward);
  WaitForRead();
  const std::vector<Command> positions = device_->LogOf(kOpObjectPosition);
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(CountOf(positions[0]), static_cast<DWORD>(kLinesPerRead * kUnitsPerLine));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"POSITION 2", "READ 128", "WINDOW 1", "SCAN", "READ 0"}));
  scanner_->SendEvent(E_READ, 0);
  Run();
  FinishUntilReady();
  EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_BACKWARD.Id(),
                                       NOTIFY_SCAN_STOPPED.Id()}));
  eDirection direction{};
  EXPECT_EQ(TakeBlock(&direction), GreyRows(kWidth, 0, kLinesPerRead - 1));
  EXPECT_EQ(direction, dirForward);
  EXPECT_EQ(TakeBlock(&direction), GreyRows(kWidth, kLinesPerRead - 1, 0));
  EXPECT_EQ(direction, dirBackward);
  EXPECT_EQ(TakeAll(), (std::vector<std::vector<BYTE>>{kEnd}));

  device_->ClearLog();
  scanner_->CmdForward();
  Run();
  EXPECT_EQ(CountOf(device_->LogOf(kOpObjectPosition).at(0)), 0u);
  FinishUntilReady();
  EXPECT_EQ(Notes().back(), NOTIFY_SCAN_STOPPED.Id());
  EXPECT_EQ(TakeAll(), PageBlocks(0));
}

// A load or an unload asked for while a move waits for the read in flight
// takes the move's place: the read's block is dropped, the scan reported
// stopped and the medium moved; the move never starts.
TEST_F(Scanner5GFlowTest, ALoadOrUnloadTakesThePlaceOfAMoveWaitingForTheRead) {
  const struct {
    const char* name;
    ClientCommand move;
    const CXStringEnum* waiting;
    ClientCommand medium;
    const CXStringEnum* pending;
    const CXStringEnum* moving;
    BYTE function;  // of the one OBJECT POSITION sent
  } cases[] = {
      {"forward, then load", ForwardCommand, &S_REQ_FORWARD_PENDING, LoadCommand, &S_LOAD_PENDING, &S_LOADING, 1},
      {"backward, then unload", BackwardCommand, &S_REQ_BACKWARD_PENDING, UnloadCommand, &S_UNLOAD_PENDING,
       &S_UNLOADING, 0},
      {"scan from a line, then load", ScanFromLineCommand, &S_REQ_SCAN_FROM_LINE_PENDING, LoadCommand,
       &S_LOAD_PENDING, &S_LOADING, 1},
      {"scan from a line, then unload", ScanFromLineCommand, &S_REQ_SCAN_FROM_LINE_PENDING, UnloadCommand,
       &S_UNLOAD_PENDING, &S_UNLOADING, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartScan();
    Finish();  // lines 0-101 in the ring; 102-203 being read
    c.move(*scanner_);
    Run();
    EXPECT_EQ(scanner_->GetState(), *c.waiting);
    c.medium(*scanner_);
    Run();
    ASSERT_EQ(scanner_->GetState(), *c.pending) << static_cast<const char*>(scanner_->GetState());
    WaitUntil("the read in flight at the scanner", [this] { return Reads(kTypeImage).size() == 2; });
    device_->ClearLog();
    Finish();
    EXPECT_EQ(scanner_->GetState(), *c.moving);
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
    const std::vector<Command> positions = device_->LogOf(kOpObjectPosition);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].cdb[1], c.function);
    EXPECT_EQ(TakeBlock(), GreyRows(kWidth, 0, kLinesPerRead - 1)) << "the ring keeps what it held";
  }
}

// A start whose SET WINDOW is slow is reported delayed once, after 500 ms,
// and starts when the window is through. A load asked for meanwhile ends
// the start without a load: ready at once, the start-scan timer left to run
// out unheard, the late window dropped.
TEST_F(Scanner5GFlowTest, AStartHeldAtItsWindow) {
  for (const bool load : {false, true}) {
    SCOPED_TRACE(load ? "load meanwhile" : "window late");
    Restart();
    auto gate = std::make_shared<pf::aspi::AnswerGate>();
    device_->Queue(kOpSetWindow, Answer::HeldAt(gate, Answer::Good()));
    scanner_->CmdStartScan();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    ASSERT_TRUE(WaitUntil("the window held at the gate", [&gate] { return gate->Held() >= 1; }));
    if (load) {
      scanner_->CmdLoad();
      Run();
      EXPECT_EQ(scanner_->GetState(), S_READY);
      EXPECT_EQ(scanner_->IsEventTimerRunning(), 1);
      Tick(500);
    } else {
      Tick(500);
      EXPECT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
      Tick(1000);
    }
    gate->Open();
    Finish();  // the window is through
    if (load) {
      EXPECT_EQ(scanner_->GetState(), S_READY);
      EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_READY.Id()}));
      EXPECT_TRUE(device_->LogOf(kOpScan).empty());
    } else {
      EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
      EXPECT_EQ(Notes(),
                (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_OP_DELAYED.Id(), NOTIFY_SCAN_STARTED.Id()}));
      EXPECT_EQ(device_->LogOf(kOpScan).size(), 1u);
      FinishReadInFlight();
    }
    EXPECT_EQ(device_->LogOf(kOpObjectPosition).size(), load ? 1u : 2u) << "the load, and the move to line 0";
  }
}

// A scan asked for while a load runs waits for it; one asked for while an
// unload runs loads again. Either starts once the media status no longer
// reads 0x20, with no ready notice between.
TEST_F(Scanner5GFlowTest, AScanAskedForDuringALoadOrAnUnloadFollowsIt) {
  const struct {
    const char* name;
    bool unload;
    const CXStringEnum* moving;
    std::vector<BYTE> functions;  // of the OBJECT POSITIONs
    int ticks;
  } cases[] = {
      {"load", false, &S_LOADING, {1}, 2},
      {"unload", true, &S_UNLOADING, {0, 1}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    device_->SetLoadPolls(2);
    device_->ClearLog();
    if (c.unload) scanner_->CmdUnload();
    else scanner_->CmdLoad();
    Run();
    ASSERT_EQ(scanner_->GetState(), *c.moving);
    scanner_->CmdStartScan();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_LOAD);
    for (int t = 0; t < c.ticks; ++t) {
      EXPECT_EQ(scanner_->GetState(), S_SCAN_LOAD) << "tick " << t;
      Tick(1000);
    }
    EXPECT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    std::vector<BYTE> functions;
    for (const Command& command : device_->LogOf(kOpObjectPosition)) functions.push_back(command.cdb[1]);
    EXPECT_EQ(functions, c.functions);
    Finish();  // the read thread's window
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id()}));
    FinishReadInFlight();
  }
}

// A halt scan sends a window 100 units longer than asked; the ring takes
// the lines up to the window's end, counted from the window's top, while
// the reads go on to the scanner's end; then the head goes back to line 0,
// waiting for the positioning there too.
TEST_F(Scanner5GFlowTest, AHaltScanTakesTheWindowsLinesThenReturnsToLineZero) {
  constexpr int kWindowLines = 150;
  const struct {
    std::uint32_t line;
    std::vector<std::vector<BYTE>> blocks;
  } cases[] = {
      {0, {GreyRows(kWidth, 0, kLinesPerRead - 1), GreyRows(kWidth, kLinesPerRead, kWindowLines - 1), kEnd}},
      {50, {GreyRows(kWidth, 50, kWindowLines - 1), kEnd}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TearDown();
    SetUp();
    Open(1, kWindowLines);
    Ready();
    device_->SetPositioningPolls(2);
    device_->ClearLog();
    Pumped("the halt scan and its return to line 0", [&] {
      scanner_->CmdScanFromLine(new CSScanFromLineRecord{c.line, 1, 0});
      Run();
      FinishUntilReady();
    });
    EXPECT_EQ(Notes(), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_HALT_SCAN_STARTED.Id(), NOTIFY_HALT_SCAN_STOPPED.Id()}));
    EXPECT_EQ(TakeAll(), c.blocks);
    const std::vector<Command> windows = device_->LogOf(kOpSetWindow);
    ASSERT_EQ(windows.size(), 1u);
    const std::vector<BYTE>& block = windows[0].data;
    ASSERT_GE(block.size(), 30u);
    EXPECT_EQ(WindowField(block, wpLength), static_cast<DWORD>(kWindowLines * kUnitsPerLine + kHaltScanLengthMargin));
    EXPECT_EQ(scanner_->GetWindowParm(wpLength), kWindowLines * kUnitsPerLine);
    // Out to the start line and back to 0, each move polled twice.
    std::vector<DWORD> counts;
    for (const Command& command : device_->LogOf(kOpObjectPosition)) counts.push_back(CountOf(command));
    EXPECT_EQ(counts, (std::vector<DWORD>{c.line * kUnitsPerLine, 0}));
    EXPECT_EQ(device_->SheetPosition(), 0u);
    std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()),
              (std::vector<std::string>{"POSITION 2", "READ 128", "READ 128", "READ 128"}));
    EXPECT_EQ(Reads(kTypeStatus).size(), 6u);
    EXPECT_EQ(scanner_->GetScanDataBuffer()->GetCurrentLinePosition(), 0);
  }
}

}  // namespace
