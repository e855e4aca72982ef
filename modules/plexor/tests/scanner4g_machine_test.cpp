// The generation-4 state machine driven step by step on the test thread,
// over the emulated scanner and the manual clock: no scanner thread runs, so
// every state can be read between two events. The read thread still does
// the device reads; the test hands the machine the event of each finished
// wait, as the scanner thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "pf/clock.h"
#include "pf/sync.h"
#include "plexor_bus_fixture.h"
#include "plexor_buffer.h"
#include "plexor_scanner4g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"

namespace {

using namespace plexor_test;
using pf::aspi::kOpGetBufferStatus;
using pf::aspi::kOpObjectPosition;
using pf::aspi::kOpRead;
using pf::aspi::kOpScan;
using pf::aspi::kOpSetWindow;
using pf::aspi::kOpTestUnitReady;
using pf::aspi::kSenseNotReady;

// Where the scan direction lies in the SET WINDOW data.
constexpr std::size_t kWindowDirection = CSWindowParameters::BlockField(wpScanDirection).offset;
// Marks in a list of rows taken from the ring.
constexpr int kEnd = -1;
constexpr int kForeign = -2;

// A client sink that notes, with each notification, the state the machine
// was in when it was sent.
class StateRecordingCallback : public CSCallback {
 public:
  void Watch(const CSStateMachine* machine) { machine_ = machine; }
  void Notify(CXStringEnum notification) override {
    std::lock_guard<std::mutex> guard(mutex_);
    heard_.emplace_back(notification.Id(), machine_ ? machine_->GetState().Id() : -1);
  }
  std::vector<int> Ids() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<int> ids;
    for (const auto& h : heard_) ids.push_back(h.first);
    return ids;
  }
  std::vector<std::pair<int, int>> WithStates() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return heard_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    heard_.clear();
  }

 private:
  mutable std::mutex mutex_;
  const CSStateMachine* machine_ = nullptr;
  std::vector<std::pair<int, int>> heard_;
};

std::vector<int> Ids(std::initializer_list<CXStringEnum> notifications) {
  std::vector<int> ids;
  for (const CXStringEnum& n : notifications) ids.push_back(n.Id());
  return ids;
}

// Rows first to last (both included, either way round).
std::vector<int> Rows(int first, int last) {
  std::vector<int> rows;
  for (int y = first;; y += first <= last ? 1 : -1) {
    rows.push_back(y);
    if (y == last) break;
  }
  return rows;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Scanner4GMachineTest : public BusTest {
 protected:
  static constexpr int kWidth = 64;   // pixels: one grey line is 64 bytes
  static constexpr int kHeight = 200;  // lines
  static constexpr DWORD kBufferSize = 4096;  // the scanner's buffer: 64 grey lines
  static constexpr int kLinesPerBlock = static_cast<int>(kBufferSize) / kWidth;
  static constexpr LONG kDpi = 300;
  static constexpr LONG kUnitsPerLine = kWindowUnitsPerInch / kDpi;  // lines and pixels in 1/1200 inch

  void TearDown() override {
    BusTest::TearDown();
    unsetenv("NUM_PLEXOR_BUFFERS");
  }

  // The grey page: row y, column x holds (5y + 3x) mod 256, so every row of
  // the page is told apart from the others by its first byte.
  static BYTE Pixel(int x, int y) { return static_cast<BYTE>((5 * y + 3 * x) & 0xFF); }
  static std::vector<BYTE> GreyPage() {
    const std::string header = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    std::vector<BYTE> page(header.begin(), header.end());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) page.push_back(Pixel(x, y));
    return page;
  }

  // A generation-4 colour scanner with the grey page and a small buffer,
  // with a grey window over the page (top line `top`, `length` lines; 0: to
  // the bottom). `ringBlocks` sets the ring's size.
  void Attach(const char* ringBlocks = nullptr, int top = 0, int length = 0) {
    if (ringBlocks) setenv("NUM_PLEXOR_BUFFERS", ringBlocks, 1);
    callback_.Clear();
    input_.Clear();
    device_ = AddScanner(3, ScannerPreset::Gen4Colour);
    std::string error;
    ASSERT_TRUE(device_->SetImage(GreyPage(), error)) << error;
    std::vector<BYTE> c1 = device_->InquiryPage(0xC1);
    ASSERT_GE(c1.size(), 28u);
    for (int i = 0; i < 4; ++i) c1[24 + static_cast<std::size_t>(i)] = static_cast<BYTE>(kBufferSize >> (24 - 8 * i));
    device_->SetInquiryPage(0xC1, c1);
    OpenLibrary();
    scanner_ = dynamic_cast<CS4GScanner*>(OpenModel(3, PlexorModel::Color4G));
    ASSERT_NE(scanner_, nullptr);
    ASSERT_EQ(scanner_->GetAttribute(naBufferSize), static_cast<int>(kBufferSize));
    callback_.Watch(scanner_);
    scanner_->SetCallback(&callback_);
    scanner_->SetScanInputDevice(&input_);
    ApplyWindow(top, length ? length : kHeight - top);
  }
  // The same, initialised and ready.
  void Open(const char* ringBlocks = nullptr, int top = 0, int length = 0) {
    ASSERT_NO_FATAL_FAILURE(Attach(ringBlocks, top, length));
    scanner_->CmdInitialize();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_READY);
    callback_.Clear();
    device_->ClearLog();
  }
  void ApplyWindow(int top, int length) {
    CSGraytoneOptionSet* set = nullptr;
    ASSERT_EQ(scanner_->CreateOptionSet(&set), 1);
    std::unique_ptr<CSGraytoneOptionSet> owned(set);
    set->GetXResolution().m_Value = kDpi;
    set->GetYResolution().m_Value = kDpi;
    set->GetX().m_Value = CXValue::From1200(0);
    set->GetY().m_Value = CXValue::From1200(top * kUnitsPerLine);
    set->GetWidth().m_Value = CXValue::From1200(kWidth * kUnitsPerLine);
    set->GetLength().m_Value = CXValue::From1200(length * kUnitsPerLine);
    ASSERT_EQ(scanner_->ApplyOptionSet(set), 1);
  }

  // ---- The scanner thread's part, done by the test.
  void Run() { scanner_->ProcessPendingEvents(); }
  // Waits for the handle the machine waits on and hands it its event.
  void Finish() { ASSERT_TRUE(FinishMachineWait(*scanner_)); }
  // Waits for the read in flight without telling the machine.
  void FinishRead() { ASSERT_TRUE(WaitForMachineHandle(*scanner_)); }
  // Finishes the machine's waits while it is in `state`.
  void FinishWhileIn(const CXStringEnum& state) {
    ASSERT_TRUE(FinishMachineWaitsWhile(*scanner_, std::string("the end of ") + static_cast<const char*>(state),
                                        [&] { return scanner_->GetState() == state; }));
  }
  // After FinishRead: tells the machine.
  void Deliver() {
    scanner_->SendEvent(scanner_->GetEventAfterSignaled(), 0);
    Run();
  }
  // Time passes in steps of 100 ms, the timers ticking after each.
  void Tick(DWORD milliseconds) {
    for (DWORD passed = 0; passed < milliseconds; passed += CSStateMachine::kMinTickInterval) {
      clock_.Advance(CSStateMachine::kMinTickInterval);
      scanner_->EventTimerTick();
      Run();
    }
  }
  // Loaded, window sent, SCAN sent: the first read is in flight.
  void StartScan() {
    scanner_->CmdStartScan();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    Finish();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  }

  // A scan on a ring of two blocks that the client does not drain: two
  // blocks go in, the third finds no room.
  void ParkOnAFullRing() {
    ASSERT_NO_FATAL_FAILURE(Open("2"));
    StartScan();
    Finish();
    Finish();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    ASSERT_EQ(scanner_->GetScanDataBuffer()->GetNumBuffersInUse(), 2);
    {
      // The third block waits for room as long as a write may, then gives up.
      TestThread machine("the write of the third block", [this] { Finish(); });
      WaitForClockWaits(clock_, 1, "the write's wait for room");
      EXPECT_FALSE(machine.Ended());
      clock_.Advance(CS4GScanner::kRingWriteWait);
    }
    scanner_->EventTimerTick();
  }

  // ---- What the scanner received.
  std::size_t Count(BYTE opcode) const { return device_->LogOf(opcode).size(); }
  std::size_t ImageReads() const {
    std::size_t n = 0;
    for (const auto& c : device_->LogOf(kOpRead)) n += c.cdb[2] == 0;
    return n;
  }
  static DWORD Length(const pf::aspi::Command& c) { return (DWORD{c.cdb[6]} << 16) | (DWORD{c.cdb[7]} << 8) | c.cdb[8]; }
  // The commands that move the scan on, in order (image reads only).
  std::vector<BYTE> Opcodes() const {
    std::vector<BYTE> opcodes;
    for (const auto& c : device_->Log()) {
      const BYTE op = c.Opcode();
      if (op == kOpSetWindow || op == kOpObjectPosition || op == kOpTestUnitReady || op == kOpScan ||
          (op == kOpRead && c.cdb[2] == 0))
        opcodes.push_back(op);
    }
    return opcodes;
  }
  BYTE WindowDirection() const {
    const std::vector<BYTE> window = device_->Window();
    return window.size() > kWindowDirection ? window[kWindowDirection] : 0xFF;
  }

  // ---- The client's part: the rows of up to `blocks` blocks of the ring,
  // as page row numbers, kEnd for the end block (never waits).
  std::vector<int> TakeRows(int blocks = 1000) {
    std::vector<int> rows;
    CSScanDataBuffer* ring = scanner_->GetScanDataBuffer();
    for (; blocks > 0 && ring->GetNumBuffersInUse() > 0; --blocks) {
      std::vector<BYTE> block(static_cast<std::size_t>(ring->GetBlockSize()));
      int length = 0;
      eBlockType type{};
      eDirection direction{};
      const int got = ring->Read(block.data(), static_cast<int>(block.size()), &length, &type, &direction);
      if (got < 0) rows.push_back(kEnd);
      if (got <= 0) continue;
      for (int at = 0; at + kWidth <= length; at += kWidth) rows.push_back(RowOf(&block[static_cast<std::size_t>(at)]));
      if (length % kWidth != 0) rows.push_back(kForeign);
    }
    return rows;
  }
  static int RowOf(const BYTE* line) {
    for (int y = 0; y < kHeight; ++y) {
      bool same = true;
      for (int x = 0; x < kWidth && same; ++x) same = line[x] == Pixel(x, y);
      if (same) return y;
    }
    return kForeign;
  }
  std::size_t WidthReports() const {
    const std::vector<std::string> calls = input_.Calls();
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("width ", 0) == 0; }));
  }

  PfManualClock clock_{10000};
  StateRecordingCallback callback_;
  RecordingInputDevice input_;
  std::shared_ptr<EmulatedScanner> device_;
  CS4GScanner* scanner_ = nullptr;
};

// ---------------------------------------------------------------------------
// Warm-up.

// A scanner that reports power on/reset is warming up: one notice, a poll
// each second, ready after the last such reading. A scan asked for
// meanwhile repeats the notice and is not kept.
TEST_F(Scanner4GMachineTest, WarmUpIsPolledEachSecondUntilTheScannerIsReady) {
  for (const int polls : {1, 3}) {
    SCOPED_TRACE(polls);
    TearDown();
    SetUp();
    Attach();
    device_->SetWarmUp(polls);
    scanner_->CmdInitialize();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_WARMING_UP);
    scanner_->CmdStartScan();
    Run();
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_WARMING_UP, NOTIFY_WARMING_UP}));
    for (int second = 1; second < polls; ++second) {
      Tick(1000);
      EXPECT_EQ(scanner_->GetState(), S_WARMING_UP);
      EXPECT_EQ(Count(kOpTestUnitReady), static_cast<std::size_t>(second) + 1);
    }
    Tick(900);
    EXPECT_EQ(Count(kOpTestUnitReady), static_cast<std::size_t>(polls)) << "not before the second is over";
    Tick(100);
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_WARMING_UP, NOTIFY_WARMING_UP, NOTIFY_READY}));
    EXPECT_EQ(Count(kOpTestUnitReady), static_cast<std::size_t>(polls) + 1);
    EXPECT_EQ(Count(kOpObjectPosition), 0u) << "the scan was dropped";
    EXPECT_EQ(scanner_->IsEventTimerRunning(), 0);
  }
}

// ---------------------------------------------------------------------------
// The data pump.

// A ring with no free block parks the scan in S_SCAN_READ without asking
// for more; once the client frees a block the same block is offered again
// (a new pass of the pump, which counts it once more: the line size stays
// that of the first block), and the page arrives whole, in order, once.
TEST_F(Scanner4GMachineTest, AFullRingParksTheScanUntilTheClientFreesABlock) {
  ParkOnAFullRing();
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ);
  EXPECT_EQ(ImageReads(), 3u) << "no read while the ring is full";
  EXPECT_EQ(scanner_->GetScannerThreadSemaphore(), scanner_->GetScanDataBuffer()->GetRoomEventHandle());
  EXPECT_EQ(scanner_->GetEventAfterSignaled(), E_BUFFER_SPACE);

  // A read event meanwhile changes nothing.
  scanner_->SendEvent(E_READ, 0);
  Run();
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ);
  EXPECT_EQ(ImageReads(), 3u);

  std::vector<int> rows = TakeRows(1);
  Finish();  // E_BUFFER_SPACE: the parked block goes in, the next read goes out
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  WaitUntil("the fourth image read", [&] { return ImageReads() >= 4; });
  EXPECT_EQ(ImageReads(), 4u);
  EXPECT_EQ(scanner_->GetScanDataBuffer()->GetNumBuffersInUse(), 2);
  rows = rows + TakeRows();
  Finish();  // the rest of the page
  Finish();  // past the end
  EXPECT_EQ(scanner_->GetState(), S_READY);
  rows = rows + TakeRows();

  EXPECT_EQ(rows, Rows(0, kHeight - 1) + std::vector<int>{kEnd});
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_SCAN_STOPPED}));
  EXPECT_EQ(WidthReports(), 1u) << "the block offered again is not a first block";
  const std::vector<pf::aspi::Command> reads = device_->LogOf(kOpRead);
  for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(Length(reads[i]), kBufferSize) << "read " << i;
}

// A scan parked on a full ring takes the client's commands at once: load
// and unload stop it (stop notice, the command sent), a scan from a line
// and forward restart it; the parked block is dropped, and what the ring
// holds stays. Forward goes on from the ring's line, so nothing is lost.
TEST_F(Scanner4GMachineTest, AParkedScanTakesCommandsAtOnce) {
  const int parkedLine = 2 * kLinesPerBlock;
  const struct {
    const char* name;
    int (*command)(CSGenericScanner&);
    const CXStringEnum& next;
    std::vector<int> heard;
    std::vector<BYTE> opcodes;
    std::pair<BYTE, DWORD> position;
    std::vector<int> rows;  // the ring afterwards, and the next block
  } cases[] = {
      {"unload", [](CSGenericScanner& s) { return s.CmdUnload(); }, S_UNLOADING, Ids({NOTIFY_SCAN_STOPPED}),
       {kOpObjectPosition}, {0, 0}, Rows(0, parkedLine - 1)},
      {"load", [](CSGenericScanner& s) { return s.CmdLoad(); }, S_LOADING, Ids({NOTIFY_SCAN_STOPPED}),
       {kOpObjectPosition}, {1, 0}, Rows(0, parkedLine - 1)},
      {"scan from line", [](CSGenericScanner& s) { return s.CmdScanFromLine(new CSScanFromLineRecord{150, 0, 0}); },
       S_SCAN_READ_PENDING, Ids({NOTIFY_PRESCAN_STARTED}),
       {kOpSetWindow, kOpObjectPosition, kOpTestUnitReady, kOpScan, kOpRead}, {2, 150 * kUnitsPerLine},
       Rows(150, kHeight - 1)},
      {"forward", [](CSGenericScanner& s) { return s.CmdForward(); }, S_SCAN_READ_PENDING, Ids({NOTIFY_FORWARD}),
       {kOpObjectPosition, kOpTestUnitReady, kOpSetWindow, kOpScan, kOpRead}, {2, parkedLine * kUnitsPerLine},
       Rows(0, parkedLine + kLinesPerBlock - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ParkOnAFullRing();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ);
    ASSERT_EQ(scanner_->GetScanDataBuffer()->GetCurrentLinePosition(), parkedLine);
    callback_.Clear();
    device_->ClearLog();
    c.command(*scanner_);
    Run();
    EXPECT_EQ(scanner_->GetState(), c.next);
    EXPECT_EQ(callback_.Ids(), c.heard);
    const bool reads = c.next == S_SCAN_READ_PENDING;
    if (reads) FinishRead();
    EXPECT_EQ(Opcodes(), c.opcodes);
    EXPECT_EQ(device_->LastObjectPosition(), c.position);
    std::vector<int> rows = TakeRows();
    if (reads) {
      Deliver();
      rows = rows + TakeRows();
      FinishRead();
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// Commands during a running read wait for the read in flight and drop its
// block: load and unload (a second command of the other kind takes over,
// and either takes over a move asked for before it) then stop the scan and
// send theirs, forward and backward restart from the ring's line. What the
// ring holds stays.
TEST_F(Scanner4GMachineTest, CommandsDuringAReadWaitForItAndDropItsBlock) {
  const ClientCommand load = LoadCommand;
  const ClientCommand unload = UnloadCommand;
  const ClientCommand forward = ForwardCommand;
  const ClientCommand backward = BackwardCommand;
  const ClientCommand fromLine = ScanFromLineCommand;
  const struct {
    const char* name;
    std::vector<ClientCommand> commands;
    const CXStringEnum& pending;
    const CXStringEnum& next;
    std::vector<int> heard;
    std::pair<BYTE, DWORD> position;
    std::vector<int> rows;  // the ring afterwards, and the next block
  } cases[] = {
      {"unload", {unload}, S_UNLOAD_PENDING, S_UNLOADING, Ids({NOTIFY_SCAN_STOPPED}), {0, 0}, Rows(0, 63)},
      {"load", {load}, S_LOAD_PENDING, S_LOADING, Ids({NOTIFY_SCAN_STOPPED}), {1, 0}, Rows(0, 63)},
      {"unload, then load", {unload, load}, S_LOAD_PENDING, S_LOADING, Ids({NOTIFY_SCAN_STOPPED}), {1, 0},
       Rows(0, 63)},
      {"load, then unload", {load, unload}, S_UNLOAD_PENDING, S_UNLOADING, Ids({NOTIFY_SCAN_STOPPED}), {0, 0},
       Rows(0, 63)},
      {"forward", {forward}, S_REQ_FORWARD_PENDING, S_SCAN_READ_PENDING, Ids({NOTIFY_FORWARD}),
       {2, kLinesPerBlock * kUnitsPerLine}, Rows(0, 2 * kLinesPerBlock - 1)},
      {"backward", {backward}, S_REQ_BACKWARD_PENDING, S_SCAN_READ_PENDING, Ids({NOTIFY_BACKWARD}),
       {2, kLinesPerBlock * kUnitsPerLine}, Rows(0, kLinesPerBlock - 1) + Rows(kLinesPerBlock - 1, 0)},
      {"forward, then load", {forward, load}, S_LOAD_PENDING, S_LOADING, Ids({NOTIFY_SCAN_STOPPED}), {1, 0},
       Rows(0, 63)},
      {"backward, then load", {backward, load}, S_LOAD_PENDING, S_LOADING, Ids({NOTIFY_SCAN_STOPPED}), {1, 0},
       Rows(0, 63)},
      {"scan from a line, then load", {fromLine, load}, S_LOAD_PENDING, S_LOADING, Ids({NOTIFY_SCAN_STOPPED}),
       {1, 0}, Rows(0, 63)},
      {"forward, then unload", {forward, unload}, S_UNLOAD_PENDING, S_UNLOADING, Ids({NOTIFY_SCAN_STOPPED}), {0, 0},
       Rows(0, 63)},
      {"backward, then unload", {backward, unload}, S_UNLOAD_PENDING, S_UNLOADING, Ids({NOTIFY_SCAN_STOPPED}),
       {0, 0}, Rows(0, 63)},
      {"scan from a line, then unload", {fromLine, unload}, S_UNLOAD_PENDING, S_UNLOADING,
       Ids({NOTIFY_SCAN_STOPPED}), {0, 0}, Rows(0, 63)},
  };
  static_assert(kLinesPerBlock == 64, "the rows above are blocks of 64 lines");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Open();
    StartScan();
    Finish();  // one block in the ring, the next read in flight
    WaitUntil("the second image read", [&] { return ImageReads() == 2; });
    callback_.Clear();
    device_->ClearLog();
    for (ClientCommand command : c.commands) command(*scanner_);
    Run();
    ASSERT_EQ(scanner_->GetState(), c.pending) << static_cast<const char*>(scanner_->GetState());
    EXPECT_TRUE(device_->Log().empty()) << "nothing is sent before the read is in";
    EXPECT_TRUE(callback_.Ids().empty());
    Finish();
    EXPECT_EQ(scanner_->GetState(), c.next);
    EXPECT_EQ(callback_.Ids(), c.heard);
    EXPECT_EQ(device_->LastObjectPosition(), c.position);
    std::vector<int> rows = TakeRows();
    if (c.next == S_SCAN_READ_PENDING) {
      Finish();
      rows = rows + TakeRows();
      FinishRead();
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// ---------------------------------------------------------------------------
// The start of a scan.

// The read thread's SET WINDOW that takes longer than the start-scan timer
// gives one delay notice, however long it takes; one within the period none.
TEST_F(Scanner4GMachineTest, ASlowWindowGivesOneDelayNotice) {
  const struct {
    DWORD delay;
    std::vector<int> heard;
  } cases[] = {
      {400, Ids({NOTIFY_SCAN_STARTED})},
      {600, Ids({NOTIFY_OP_DELAYED, NOTIFY_SCAN_STARTED})},
      {3000, Ids({NOTIFY_OP_DELAYED, NOTIFY_SCAN_STARTED})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    TearDown();
    SetUp();
    Open();
    device_->Queue(kOpSetWindow, Answer::Delayed(c.delay));
    scanner_->CmdStartScan();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    WaitForClockWaits(clock_, 2, "the slow window");  // the answer and the transport wait for the clock
    Tick(c.delay);
    EXPECT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    Finish();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    Tick(2000);  // the timer is stopped: no later notice
    EXPECT_EQ(callback_.Ids(), c.heard);
    EXPECT_EQ(Count(kOpSetWindow), 2u);
    EXPECT_EQ(Count(kOpScan), 1u);
    FinishRead();
  }
}

// A load while the start is pending ends the start without loading; the
// late window completion is dropped and nothing is scanned, and the scanner
// can scan again.
TEST_F(Scanner4GMachineTest, ALoadWhileTheStartIsPendingAbortsTheStart) {
  Open();
  device_->Queue(kOpSetWindow, Answer::Delayed(1000));
  scanner_->CmdStartScan();
  Run();
  ASSERT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
  scanner_->CmdLoad();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.WithStates(), (std::vector<std::pair<int, int>>{{NOTIFY_READY.Id(), S_SCAN_START_PENDING.Id()}}));
  EXPECT_EQ(scanner_->IsEventTimerRunning(), 0) << "the start-scan timer is stopped";
  EXPECT_EQ(Count(kOpObjectPosition), 1u) << "only the scan's own load";

  WaitForClockWaits(clock_, 2, "the slow window");
  Tick(1000);
  Finish();  // the window is through: E_READY in S_READY has no row
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY}));
  EXPECT_EQ(Count(kOpScan), 0u);
  EXPECT_EQ(ImageReads(), 0u);

  StartScan();
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY, NOTIFY_SCAN_STARTED}));
  FinishRead();
}

// ---------------------------------------------------------------------------
// Failed device commands.

// A command the scanner refuses ends what the action began: the client
// hears the error, the machine is ready again, no scan runs and the ring
// gets no end block; nothing follows later.
TEST_F(Scanner4GMachineTest, ARefusedCommandEndsInReadyWithTheError) {
  const auto refused = Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest);
  const struct {
    const char* name;
    BYTE opcode;
    std::function<void()> act;
    std::vector<BYTE> opcodes;  // what the scanner received
  } cases[] = {
      {"load", kOpObjectPosition, [this] { scanner_->CmdLoad(); }, {kOpObjectPosition}},
      {"unload", kOpObjectPosition, [this] { scanner_->CmdUnload(); }, {kOpObjectPosition}},
      {"eject", kOpObjectPosition, [this] { scanner_->CmdEject(); }, {kOpObjectPosition}},
      {"scan, load", kOpObjectPosition, [this] { scanner_->CmdStartScan(); }, {kOpObjectPosition}},
      {"scan, window", kOpSetWindow,
       [this] {
         scanner_->CmdStartScan();
         Run();
         Finish();
       },
       {kOpObjectPosition, kOpTestUnitReady, kOpSetWindow}},
      {"scan, SCAN", kOpScan,
       [this] {
         scanner_->CmdStartScan();
         Run();
         Finish();
       },
       {kOpObjectPosition, kOpTestUnitReady, kOpSetWindow, kOpSetWindow, kOpScan}},
      {"continued prescan, window", kOpSetWindow, [this] { scanner_->CmdContinuePreScan(1); }, {kOpSetWindow}},
      {"scan from line, move", kOpTestUnitReady,
       [this] { scanner_->CmdScanFromLine(new CSScanFromLineRecord{20, 0, 0}); },
       {kOpSetWindow, kOpObjectPosition, kOpTestUnitReady}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Open();
    device_->Queue(c.opcode, refused);
    c.act();
    Run();
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCSI_ERROR}));
    EXPECT_EQ(Opcodes(), c.opcodes);
    EXPECT_EQ(scanner_->GetScanDataBuffer()->GetNumBuffersInUse(), 0);
    Tick(2000);
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCSI_ERROR}));
    EXPECT_EQ(Opcodes(), c.opcodes);
  }
}

// ---------------------------------------------------------------------------
// A scan asked for while the paper moves.

// A scan asked for while loading waits for the load; while unloading it
// loads again; while waiting for media it loads at once. Each then starts
// the scan, with no ready notice in between.
TEST_F(Scanner4GMachineTest, AScanAskedForWhileThePaperMovesStartsOnceItIsIn) {
  const struct {
    const char* name;
    std::function<void()> begin;
    const CXStringEnum& busy;
    std::vector<std::pair<BYTE, DWORD>> positions;
  } cases[] = {
      {"loading",
       [this] {
         device_->SetLoadPolls(1);
         scanner_->CmdLoad();
       },
       S_LOADING, {{1, 0}}},
      {"unloading", [this] { scanner_->CmdUnload(); }, S_UNLOADING, {{0, 0}, {1, 0}}},
      {"waiting for media",
       [this] {
         device_->Queue(kOpTestUnitReady, Answer::Sense(0x3A00, kSenseNotReady));
         scanner_->CmdWaitForMediaPresent();
       },
       S_WAITING_FOR_MEDIA, {{1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Open();
    c.begin();
    Run();
    ASSERT_EQ(scanner_->GetState(), c.busy);
    scanner_->CmdStartScan();
    Run();
    if (scanner_->GetState() == S_SCAN_LOAD) Tick(1000);  // the load still runs
    EXPECT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    Finish();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED}));
    std::vector<std::pair<BYTE, DWORD>> positions;
    for (const auto& command : device_->LogOf(kOpObjectPosition))
      positions.emplace_back(command.cdb[1], (DWORD{command.cdb[2]} << 16) | (DWORD{command.cdb[3]} << 8) | command.cdb[4]);
    EXPECT_EQ(positions, c.positions);
    Finish();
    EXPECT_EQ(TakeRows(), Rows(0, kLinesPerBlock - 1));
    FinishRead();
  }
}

// ---------------------------------------------------------------------------
// Commands that most states do not take.

// Eject is taken in S_READY alone; a card load in no state. Neither sends a
// command nor a notice where it is not taken, nor changes the state.
TEST_F(Scanner4GMachineTest, EjectOnlyWhenReadyAndCardLoadNever) {
  Open();
  const CXStringEnum states[] = {S_START,        S_WARMING_UP,          S_SCAN_LOAD,           S_SCAN_READ,
                                 S_SCAN_READ_PENDING, S_READY,         S_SCAN_LOAD_PENDING,   S_LOADING,
                                 S_LOAD_PENDING, S_UNLOADING,          S_UNLOAD_PENDING,      S_EJECTING,
                                 S_LOADING_CARD, S_REQ_FORWARD_PENDING, S_REQ_BACKWARD_PENDING,
                                 S_REQ_SCAN_FROM_LINE_PENDING, S_SCAN_START_PENDING, S_WAITING_FOR_MEDIA};
  for (const CXStringEnum& state : states) {
    for (const CXStringEnum& event : {E_CMD_EJECT, E_CMD_LOAD_ACS_CARD}) {
      SCOPED_TRACE(std::string(static_cast<const char*>(state)) + " " + static_cast<const char*>(event));
      scanner_->SetState(state);
      device_->ClearLog();
      callback_.Clear();
      scanner_->SendEvent(event, 0);
      Run();
      if (state == S_READY && event == E_CMD_EJECT) {
        EXPECT_EQ(scanner_->GetState(), S_EJECTING);
        EXPECT_EQ(device_->LastObjectPosition(), (std::pair<BYTE, DWORD>{0, 0xFFFFFF}));
        Tick(1000);
        EXPECT_EQ(scanner_->GetState(), S_READY);
        EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY}));
        EXPECT_EQ(Opcodes(), (std::vector<BYTE>{kOpObjectPosition, kOpTestUnitReady}));
      } else {
        EXPECT_EQ(scanner_->GetState(), state);
        EXPECT_TRUE(device_->Log().empty());
        EXPECT_TRUE(callback_.Ids().empty());
        EXPECT_EQ(scanner_->IsEventTimerRunning(), 0);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Waiting for media.

// The medium is reported while the machine is still waiting for it; the
// machine is ready right after.
TEST_F(Scanner4GMachineTest, TheMediumIsReportedBeforeTheMachineIsReady) {
  Open();
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x3A00, kSenseNotReady));
  scanner_->CmdWaitForMediaPresent();
  Run();
  EXPECT_EQ(scanner_->GetState(), S_WAITING_FOR_MEDIA);
  Tick(1000);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(callback_.WithStates(),
            (std::vector<std::pair<int, int>>{{NOTIFY_MEDIA_INSERTED.Id(), S_WAITING_FOR_MEDIA.Id()}}));
  EXPECT_EQ(Count(kOpTestUnitReady), 2u);
}

// ---------------------------------------------------------------------------
// Scans from a line, halt scans, directions.

// A scan-from-line request during a read waits for the read in flight,
// drops its block and starts the new scan at the line: window, move to the
// line, SCAN, read, with the ring emptied and at that line.
TEST_F(Scanner4GMachineTest, AScanFromLineDuringAReadDropsTheBlockInFlight) {
  Open();
  StartScan();  // the first block is in flight
  WaitUntil("the first image read", [&] { return ImageReads() == 1; });
  device_->ClearLog();
  scanner_->CmdScanFromLine(new CSScanFromLineRecord{100, 0, 0});
  Run();
  EXPECT_EQ(scanner_->GetState(), S_REQ_SCAN_FROM_LINE_PENDING);
  EXPECT_TRUE(device_->Log().empty()) << "nothing happens before the read is in";
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED}));

  Finish();  // the read in flight is in: dropped, and the new scan starts
  EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  FinishRead();
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{kOpSetWindow, kOpObjectPosition, kOpTestUnitReady, kOpScan, kOpRead}));
  EXPECT_EQ(device_->LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 100 * kUnitsPerLine}));
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_PRESCAN_STARTED}));
  CSScanDataBuffer* ring = scanner_->GetScanDataBuffer();
  EXPECT_EQ(ring->GetNumBuffersInUse(), 0) << "the block in flight is not in the ring";
  EXPECT_EQ(ring->GetCurrentLinePosition(), 100);

  Deliver();
  FinishWhileIn(S_SCAN_READ_PENDING);
  EXPECT_EQ(scanner_->GetState(), S_READY);
  EXPECT_EQ(TakeRows(), Rows(100, kHeight - 1) + std::vector<int>{kEnd});
  EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_PRESCAN_STARTED, NOTIFY_SCAN_STOPPED}));
}

// A halt scan sends a window 100 units longer than asked, keeps only the
// lines asked for (counted from the page's first line), reads on to the end
// of the medium and then goes back to line 0, the ring at the window's top
// line.
TEST_F(Scanner4GMachineTest, AHaltScanKeepsItsLinesAndReturnsToLineZero) {
  const struct {
    int top, length, start;
    std::vector<int> rows;
    std::size_t reads;  // the lines the scanner sends, in blocks of 64, and the end
  } cases[] = {
      {10, 120, 0, Rows(10, 129), 4},  // lines 10 to 154
      {0, 120, 50, Rows(50, 119), 3},  // lines 50 to 144
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    TearDown();
    SetUp();
    Open(nullptr, c.top, c.length);
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{static_cast<std::uint32_t>(c.start), 1, 0});
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    const std::vector<BYTE> window = device_->Window();
    ASSERT_GE(window.size(), 30u);
    EXPECT_EQ(WindowField(window, wpLength), static_cast<DWORD>(c.length * kUnitsPerLine + kHaltScanLengthMargin));
    EXPECT_EQ(scanner_->GetWindowParm(wpLength), c.length * kUnitsPerLine) << "the window keeps the length asked for";

    for (std::size_t i = 0; i < c.reads && scanner_->GetState() == S_SCAN_READ_PENDING; ++i) Finish();
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(ImageReads(), c.reads) << "reads go on past the limit to the end of the medium";
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_HALT_SCAN_STARTED, NOTIFY_HALT_SCAN_STOPPED}));
    EXPECT_EQ(device_->LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 0}));
    EXPECT_EQ(device_->SheetPosition(), 0u);
    EXPECT_EQ(scanner_->GetScanDataBuffer()->GetCurrentLinePosition(), c.top);
    EXPECT_EQ(TakeRows(), c.rows + std::vector<int>{kEnd});
  }
}

// Continue prescan: 0 goes backward, any other value forward; a new
// prescan without a load, the ring emptied.
TEST_F(Scanner4GMachineTest, ContinuePrescanZeroGoesBackward) {
  const struct {
    int value;
    eDirection direction;
  } cases[] = {{0, dirBackward}, {1, dirForward}, {-7, dirForward}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TearDown();
    SetUp();
    Open();
    scanner_->CmdContinuePreScan(c.value);
    Run();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    FinishRead();
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_PRESCAN_STARTED}));
    EXPECT_EQ(Opcodes(), (std::vector<BYTE>{kOpSetWindow, kOpScan, kOpRead}));
    EXPECT_EQ(WindowDirection(), c.direction);
    EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), c.direction);
    EXPECT_EQ(scanner_->ActionInfo()->IsPreScan(), 1);
  }
}

// A grey scan turned backward at the bottom goes to the ring's line and
// reads from the line above it up to the top, each line as it is: the ring
// gets the page's lines in reverse order, and the start of the medium ends
// a prescan at the top and a scan with its stop, each with the end block.
TEST_F(Scanner4GMachineTest, AGreyScanTurnedBackwardReadsUpToTheTop) {
  const struct {
    const char* name;
    bool prescan;
    int (*turn)(CSGenericScanner&);
    std::vector<int> heard;
    std::vector<BYTE> opcodes;  // up to the first read
  } cases[] = {
      {"prescan, backward", true, [](CSGenericScanner& s) { return s.CmdBackward(); },
       Ids({NOTIFY_BACKWARD, NOTIFY_PRESCAN_REACHED_TOP}),
       {kOpObjectPosition, kOpTestUnitReady, kOpSetWindow, kOpScan, kOpRead}},
      {"scan, backward", false, [](CSGenericScanner& s) { return s.CmdBackward(); },
       Ids({NOTIFY_BACKWARD, NOTIFY_SCAN_STOPPED}),
       {kOpObjectPosition, kOpTestUnitReady, kOpSetWindow, kOpScan, kOpRead}},
      // No move: the scanner reads back up from where the prescan left it.
      {"prescan, continued backward", true, [](CSGenericScanner& s) { return s.CmdContinuePreScan(0); },
       Ids({NOTIFY_PRESCAN_STARTED, NOTIFY_PRESCAN_REACHED_TOP}),
       {kOpSetWindow, kOpScan, kOpRead}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Open();
    if (c.prescan) scanner_->CmdStartPreScan();
    else scanner_->CmdStartScan();
    Run();
    Finish();  // the window
    FinishWhileIn(S_SCAN_READ_PENDING);
    ASSERT_EQ(scanner_->GetState(), S_READY);
    ASSERT_EQ(TakeRows(), Rows(0, kHeight - 1) + std::vector<int>{kEnd});
    EXPECT_EQ(scanner_->GetScanDataBuffer()->GetCurrentLinePosition(), kHeight);
    callback_.Clear();
    device_->ClearLog();

    c.turn(*scanner_);
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    FinishRead();
    EXPECT_EQ(Opcodes(), c.opcodes);
    EXPECT_EQ(WindowDirection(), 1);
    Deliver();
    FinishWhileIn(S_SCAN_READ_PENDING);
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(callback_.Ids(), c.heard);
    EXPECT_EQ(TakeRows(), Rows(kHeight - 1, 0) + std::vector<int>{kEnd});
    EXPECT_EQ(scanner_->GetScanDataBuffer()->GetCurrentLinePosition(), 0);
  }
}

// A client's own E_BACKWARD waits for the ring to drain; then colour and
// indexed data stay as they are (no window, no read, no notice), grey data
// turns backward.
TEST_F(Scanner4GMachineTest, BackwardAfterTheDrainOnlyForGreyAndBilevel) {
  const struct {
    eDataType type;
    bool turns;
  } cases[] = {{dtRGB, false}, {dtIndexed4, false}, {dtIndexed8, false}, {dtGray, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    Open();
    StartScan();
    Finish();      // one block in the ring, the next read in flight
    FinishRead();  // ... and in
    scanner_->SetPlexorDataType(c.type);
    device_->ClearLog();
    scanner_->SendEvent(E_BACKWARD, 0);
    {
      TestThread machine("the backward event", [this] { Run(); });
      WaitForClockWaits(clock_, 1, "the wait for the drain");
      EXPECT_EQ(TakeRows(), Rows(0, kLinesPerBlock - 1));
      EXPECT_FALSE(machine.Ended());
      // The client finds the ring empty: its read waits in vain and says so.
      TestThread client("the client's read of the empty ring", [this] {
        std::vector<BYTE> block(kBufferSize);
        int length = 0;
        eBlockType type{};
        eDirection direction{};
        EXPECT_EQ(scanner_->GetScanDataBuffer()->Read(block.data(), static_cast<int>(block.size()), &length, &type,
                                                      &direction),
                  0);
      });
      WaitForClockWaits(clock_, 2, "the drain and the client's read");
      clock_.Advance(CSScanDataBuffer::kReadTimeout);
    }
    scanner_->EventTimerTick();
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    if (c.turns) {
      FinishRead();
      EXPECT_EQ(Opcodes(), (std::vector<BYTE>{kOpSetWindow, kOpRead}));
      EXPECT_EQ(WindowDirection(), 1);
      EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), dirBackward);
      EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED, NOTIFY_BACKWARD}));
    } else {
      EXPECT_TRUE(device_->Log().empty());
      EXPECT_EQ(scanner_->ActionInfo()->GetDirection(), dirForward);
      EXPECT_EQ(scanner_->GetWindowParm(wpScanDirection), dirForward);
      EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_SCAN_STARTED}));
    }
  }
}

// ---------------------------------------------------------------------------
// Polls of the scanner.

// A move in progress (3A83) is read again every 250 ms; the scan goes on
// once the scanner is ready, and only then.
TEST_F(Scanner4GMachineTest, APositioningScannerIsPolledUntilTheMoveEnds) {
  for (const int polls : {1, 3}) {
    SCOPED_TRACE(polls);
    TearDown();
    SetUp();
    Open();
    device_->SetPositioningPolls(polls);
    scanner_->CmdScanFromLine(new CSScanFromLineRecord{40, 0, 0});
    const ULONGLONG start = clock_.Now();
    {
      ClockPump pump(clock_, "the scan past the positioning polls", CS4GScanner::kPositioningPause);
      Run();
    }
    scanner_->EventTimerTick();
    EXPECT_GE(clock_.Now() - start, static_cast<ULONGLONG>(polls) * CS4GScanner::kPositioningPause);
    EXPECT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
    FinishRead();
    std::vector<BYTE> expected{kOpSetWindow, kOpObjectPosition};
    expected.insert(expected.end(), static_cast<std::size_t>(polls) + 1, kOpTestUnitReady);
    expected.insert(expected.end(), {kOpScan, kOpRead});
    EXPECT_EQ(Opcodes(), expected);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_PRESCAN_STARTED}));
    EXPECT_EQ(device_->LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 40 * kUnitsPerLine}));
    Deliver();
    EXPECT_EQ(TakeRows(), Rows(40, 40 + kLinesPerBlock - 1)) << "the scan starts at the line";
    FinishRead();
  }
}

// Load is ready at once on loaded paper and polled each second while the
// scanner loads (3A82); unload and eject wait at least one period before
// their first poll. Each sends its own OBJECT POSITION.
TEST_F(Scanner4GMachineTest, PaperCommandsPollEachSecondUntilTheMediumIsSettled) {
  const struct {
    const char* name;
    int (*command)(CSGenericScanner&);
    const CXStringEnum& busy;
    std::pair<BYTE, DWORD> position;
    int polls;    // 3A82 answers
    int seconds;  // until ready
  } cases[] = {
      {"load", [](CSGenericScanner& s) { return s.CmdLoad(); }, S_LOADING, {1, 0}, 0, 0},
      {"load", [](CSGenericScanner& s) { return s.CmdLoad(); }, S_LOADING, {1, 0}, 2, 2},
      {"unload", [](CSGenericScanner& s) { return s.CmdUnload(); }, S_UNLOADING, {0, 0}, 0, 1},
      {"unload", [](CSGenericScanner& s) { return s.CmdUnload(); }, S_UNLOADING, {0, 0}, 2, 3},
      {"eject", [](CSGenericScanner& s) { return s.CmdEject(); }, S_EJECTING, {0, 0xFFFFFF}, 0, 1},
      {"eject", [](CSGenericScanner& s) { return s.CmdEject(); }, S_EJECTING, {0, 0xFFFFFF}, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.polls));
    TearDown();
    SetUp();
    Open();
    device_->SetLoadPolls(c.polls);
    c.command(*scanner_);
    Run();
    EXPECT_EQ(device_->LastObjectPosition(), c.position);
    for (int second = 0; second < c.seconds; ++second) {
      EXPECT_EQ(scanner_->GetState(), c.busy) << "second " << second;
      EXPECT_TRUE(callback_.Ids().empty());
      Tick(900);
      EXPECT_EQ(scanner_->GetState(), c.busy);
      Tick(100);
    }
    EXPECT_EQ(scanner_->GetState(), S_READY);
    EXPECT_EQ(callback_.Ids(), Ids({NOTIFY_READY}));
    EXPECT_EQ(Count(kOpTestUnitReady), static_cast<std::size_t>(c.polls) + 1);
    EXPECT_EQ(Count(kOpObjectPosition), 1u);
  }
}

}  // namespace
