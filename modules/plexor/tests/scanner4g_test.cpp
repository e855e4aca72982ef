// The generation-4 scanner on the emulated scanner of the simulated bus, on
// the manual clock: its state table through the notifications the client
// hears, the commands the scanner received and what reaches the ring; and
// the line size of a scan from its first block.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "linesize.h"
#include "pf/clock.h"
#include "plexor_bus_fixture.h"
#include "plexor_buffer.h"
#include "plexor_scanner4g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"

namespace {

using namespace plexor_test;
using pf::aspi::kOpObjectPosition;
using pf::aspi::kOpRead;
using pf::aspi::kOpScan;
using pf::aspi::kOpSetWindow;
using pf::aspi::kOpTestUnitReady;
using pf::aspi::kSenseNotReady;
using pf::aspi::kSenseUnitAttention;

// ---------------------------------------------------------------------------
// Line size from the first block.

struct LineSizeCase {
  std::uint32_t block;
  int bits;
  LONG xResolution;
  LONG width;  // 1/1200 inch
  int bytesPerLine;
  int pixelsPerLine;
};

class LineSizeTest : public ::testing::TestWithParam<LineSizeCase> {};

// 300 dpi over 12000/1200 inch: 3000 pixels, 3000 bytes of grey or 9000 of
// RGB per line expected; the block says what the scanner really sends.
TEST_P(LineSizeTest, TheLineThatDividesTheBlock) {
  const LineSizeCase& c = GetParam();
  const PlexorLineSize size = PlexorLineSizeFromBlock(c.block, c.bits, c.xResolution, c.width, 524288);
  EXPECT_EQ(size.bytesPerLine, c.bytesPerLine);
  EXPECT_EQ(size.pixelsPerLine, c.pixelsPerLine);
  ASSERT_GT(size.bytesPerLine, 0);
  EXPECT_EQ(size.readSize, c.bytesPerLine * (524288 / c.bytesPerLine));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, LineSizeTest,
    ::testing::Values(LineSizeCase{24064, bppByte, 300, 12000, 3008, 3008},   // 8 lines a little longer
                      LineSizeCase{23936, bppByte, 300, 12000, 2992, 2992},   // 8 lines a little shorter
                      LineSizeCase{9003, bppByte, 300, 12000, 3001, 3001},    // the rest is one byte a line
                      LineSizeCase{9000, bppByte, 300, 12000, 3000, 3000},
                      LineSizeCase{2000, bppByte, 300, 12000, 2000, 2000},    // less than one line
                      LineSizeCase{10000, bppByte, 300, 12000, 5000, 5000},   // 3 333 leaves a rest: 2 lines
                      LineSizeCase{72192, bppRGB, 300, 12000, 9024, 3008},    // RGB
                      LineSizeCase{12000, bppPacked, 300, 12000, 1500, 3000}, // 4 bits: half the bytes
                      LineSizeCase{4096, bppByte, 1, 100, 4096, 4096},        // narrower than a byte: one line
                      LineSizeCase{4096, bppByte, 0, 0, 4096, 4096}));

// A line longer than the scanner's buffer still gives a read size above 0,
// and a window that overflows 32 bits neither divides by 0 nor loops.
// The window of 3000 pixels takes lines up to 93 pixels (a 32nd) off, the
// window of 64 pixels lines up to 32 off; further off, or no pixel, is not
// the window's line. A window of no whole pixel takes any line.
TEST(LineSize, ALineFitsTheWindowWithinTheScannersRounding) {
  const struct {
    int pixels;
    LONG xResolution;
    LONG width;
    bool fits;
  } cases[] = {
      {3000, 300, 12000, true},  {3008, 300, 12000, true}, {2992, 300, 12000, true},  {3093, 300, 12000, true},
      {3094, 300, 12000, false}, {2907, 300, 12000, true}, {2906, 300, 12000, false}, {2000, 300, 12000, false},
      {5000, 300, 12000, false}, {96, 300, 256, true},     {97, 300, 256, false},     {32, 300, 256, true},
      {31, 300, 256, false},     {0, 300, 256, false},     {4096, 1, 100, true},      {4096, 0, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlexorLineFitsWindow(c.pixels, c.xResolution, c.width), c.fits)
        << c.pixels << " pixels, " << c.xResolution << " dpi over " << c.width;
  }
}

TEST(LineSize, TheReadSizeIsNeverZero) {
  PlexorLineSize size = PlexorLineSizeFromBlock(1000, bppByte, 300, 12000, 500);
  EXPECT_EQ(size.bytesPerLine, 1000);
  EXPECT_EQ(size.readSize, 500);
  for (LONG x : {1, 65536, 0x7FFFFFFF, -1})
    for (LONG w : {1, 65536, 0x7FFFFFFF, -1}) {
      size = PlexorLineSizeFromBlock(4096, bppRGB, x, w, 65536);
      EXPECT_GT(size.readSize, 0) << x << " " << w;
    }
}

// ---------------------------------------------------------------------------
// The state table on the bus.

constexpr int kImageWidth = 64;
constexpr int kImageHeight = 3000;  // two blocks of 524 288 bytes
// The scans are at 300 dpi: 1/1200 inch per pixel and line.
constexpr LONG kUnitsPerPixel = kWindowUnitsPerInch / 300;

// An RGB page whose every byte depends on its place.
std::vector<BYTE> RgbPage(int width, int height) {
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x) page.push_back(static_cast<BYTE>((x * 7 + y * 13) & 0xFF));
  return page;
}

// A bilevel page: black where (x / 3 + y) % 5 is 0.
constexpr int kBilevelWidth = 100;
constexpr int kBilevelHeight = 50;
bool BlackAt(int x, int y) { return (x / 3 + y) % 5 == 0; }
std::vector<BYTE> BilevelPage() {
  const std::string header = "P4\n" + std::to_string(kBilevelWidth) + " " + std::to_string(kBilevelHeight) + "\n";
  std::vector<BYTE> page(header.begin(), header.end());
  for (int y = 0; y < kBilevelHeight; ++y)
    for (int byte = 0; byte < (kBilevelWidth + 7) / 8; ++byte) {
      BYTE bits = 0;
      for (int b = 0; b < 8; ++b)
        if (byte * 8 + b < kBilevelWidth && BlackAt(byte * 8 + b, y)) bits |= static_cast<BYTE>(0x80 >> b);
      page.push_back(bits);
    }
  return page;
}
// The pixels of one run-length line (bit 7 of a run: white), true = black.
std::vector<bool> DecodeRuns(const std::vector<BYTE>& runs) {
  std::vector<bool> pixels;
  for (BYTE run : runs) pixels.insert(pixels.end(), run & 0x7F, (run & 0x80) == 0);
  return pixels;
}

class Scanner4GTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    device_ = AddScanner(3, ScannerPreset::Gen4Colour);
    std::string error;
    ASSERT_TRUE(device_->SetImage(RgbPage(kImageWidth, kImageHeight), error)) << error;
    OpenLibrary();
    model_ = OpenModel(3, PlexorModel::Color4G);
    model_->SetCallback(&callback_);
    model_->SetScanInputDevice(&input_);
    device_->ClearLog();
  }

  // The notifications heard so far, once there are at least `count`.
  std::vector<int> Heard(std::size_t count) {
    WaitUntil("notice " + std::to_string(count), [&] { return callback_.Ids().size() >= count; });
    return callback_.Ids();
  }
  // The same without the delay notices: while the clock pump runs, the
  // start-scan timer may run out before the window is through.
  std::vector<int> HeardBesidesDelays(std::size_t count) {
    std::vector<int> ids;
    WaitUntil("notice " + std::to_string(count) + " besides the delay notices", [&] {
      ids = callback_.Ids();
      ids.erase(std::remove(ids.begin(), ids.end(), NOTIFY_OP_DELAYED.Id()), ids.end());
      return ids.size() >= count;
    });
    return ids;
  }
  // Moves the clock once the scanner thread waits for it (after a tick, wait
  // for what the tick causes before the next one).
  void Tick(DWORD milliseconds) {
    WaitForClockWaits(clock_, 1, "the scanner thread's wait before a tick of " + std::to_string(milliseconds) + " ms");
    clock_.Advance(milliseconds);
  }
  void StartReady() {
    ASSERT_EQ(model_->Initialize(), 1);
    ASSERT_EQ(Heard(1), (std::vector<int>{NOTIFY_READY.Id()}));
  }
  // A window of the whole page at 300 dpi, in the mode of the set type.
  template <class Set = CSRGBOptionSet>
  void ApplyPageWindow(int width = kImageWidth, int height = kImageHeight) {
    Set* set = nullptr;
    ASSERT_EQ(model_->CreateOptionSet(&set), 1);
    std::unique_ptr<Set> owned(set);
    set->GetXResolution().m_Value = 300;
    set->GetYResolution().m_Value = 300;
    set->GetX().m_Value = CXValue::From1200(0);
    set->GetY().m_Value = CXValue::From1200(0);
    set->GetWidth().m_Value = CXValue::From1200(width * kUnitsPerPixel);
    set->GetLength().m_Value = CXValue::From1200(height * kUnitsPerPixel);
    ASSERT_EQ(model_->ApplyOptionSet(set), 1);
  }
  // Every line of the ring until the end block (the lines so far, with a
  // failure, when the end does not come within the limit).
  std::vector<std::vector<BYTE>> DrainLines() {
    CSScanDataBuffer* ring = model_->GetScanDataBuffer();
    CSLineBuffer line(ring->GetBlockSize());
    std::vector<std::vector<BYTE>> lines;
    WaitLimit deadline("the end block of the scan");
    while (!deadline.Expired()) {
      const int taken = ring->FillLineBuffer(&line);
      if (taken < 0) return lines;
      if (taken == 0) continue;
      unsigned char *p0, *p1, *p2;
      int components = 0, width = 0;
      unsigned char* blockEnd = nullptr;
      while (line.GetLine(&p0, &p1, &p2, &components, &width)) {
        if (!blockEnd) blockEnd = p0 + line.GetLength();  // the first line starts the block
        if (line.GetPlexorDataType() == dtRunLength) {
          unsigned char* end = p0;
          while (end < blockEnd && *end != 0) ++end;
          lines.emplace_back(p0, end);
        } else {
          lines.emplace_back(p0, p0 + static_cast<std::ptrdiff_t>(width) * components);
        }
      }
    }
    return lines;
  }
  std::size_t Count(BYTE opcode) const { return device_->LogOf(opcode).size(); }
  // The lines are the page's rows from `first` to the bottom, each whole.
  static void ExpectPageRows(const std::vector<std::vector<BYTE>>& lines, int first) {
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kImageHeight - first));
    const std::vector<BYTE> page = RgbPage(kImageWidth, kImageHeight);
    const std::size_t row = static_cast<std::size_t>(kImageWidth) * 3;
    const std::size_t header = page.size() - row * kImageHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto start = page.begin() + static_cast<std::ptrdiff_t>(header + (static_cast<std::size_t>(first) + i) * row);
      ASSERT_EQ(lines[i].size(), row) << "row " << first + static_cast<int>(i);
      ASSERT_TRUE(std::equal(lines[i].begin(), lines[i].end(), start)) << "row " << first + static_cast<int>(i);
    }
  }

  PfManualClock clock_;
  RecordingCallback callback_;
  RecordingInputDevice input_;
  std::shared_ptr<pf::aspi::EmulatedScanner> device_;
  CSScannerInterface* model_ = nullptr;
};

// Power on/reset at start: warming up, a poll each second, and a scan asked
// for meanwhile is answered with the warm-up notice and dropped.
TEST_F(Scanner4GTest, WarmingUpIsPolledEverySecondAndDropsAScan) {
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x2900, kSenseUnitAttention));
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x2900, kSenseUnitAttention));
  ASSERT_EQ(model_->Initialize(), 1);
  EXPECT_EQ(Heard(1), (std::vector<int>{NOTIFY_WARMING_UP.Id()}));
  ASSERT_EQ(model_->StartScan(), 1);
  EXPECT_EQ(Heard(2), (std::vector<int>{NOTIFY_WARMING_UP.Id(), NOTIFY_WARMING_UP.Id()}));
  Tick(1000);  // still warming: polled, no new notice
  WaitUntil("the second TEST UNIT READY", [&] { return Count(kOpTestUnitReady) == 2; });
  Tick(1000);  // ready now
  EXPECT_EQ(Heard(3).back(), NOTIFY_READY.Id());
  EXPECT_EQ(Count(kOpTestUnitReady), 3u);
  EXPECT_EQ(Count(kOpObjectPosition), 0u) << "the scan asked for while warming up is not kept";
  EXPECT_EQ(callback_.Ids().size(), 3u);
}

// Any other failure of TEST UNIT READY at start counts as ready.
TEST_F(Scanner4GTest, OtherStartErrorsCountAsReady) {
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x0401, kSenseNotReady));
  StartReady();
  EXPECT_EQ(Count(kOpTestUnitReady), 1u);
}

// The road of one scan: the client gets exactly the page's rows, then the
// end block, and hears ready, started and stopped in that order.
TEST_F(Scanner4GTest, AnRgbScanDeliversThePageRowsThenTheEndBlock) {
  StartReady();
  ApplyPageWindow();
  ClockPump pump(clock_, "the RGB scan to its end");
  ASSERT_EQ(model_->StartScan(), 1);
  ExpectPageRows(DrainLines(), 0);
  EXPECT_EQ(HeardBesidesDelays(3),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));

  // Load, window on the read thread, then window, SCAN and whole-line reads.
  const std::vector<pf::aspi::Command> reads = device_->LogOf(kOpRead);
  ASSERT_GE(reads.size(), 3u);
  const auto length = [](const pf::aspi::Command& c) { return (c.cdb[6] << 16) | (c.cdb[7] << 8) | c.cdb[8]; };
  EXPECT_EQ(length(reads[0]), 524288);
  EXPECT_EQ(length(reads[1]), 192 * (524288 / 192)) << "later reads ask for whole lines";
  EXPECT_EQ(Count(kOpSetWindow), 2u);
  EXPECT_EQ(Count(kOpScan), 1u);
  EXPECT_EQ(device_->LastObjectPosition().first, 1);
  const std::vector<std::string> calls = input_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "width 64"), calls.end());
}

// With a ring of one block that the client leaves full, the scan waits for
// room without reading on; once the client reads, the waiting block goes in
// and the page arrives whole, in order.
TEST_F(Scanner4GTest, AScanWaitsForTheClientWhenTheRingIsFull) {
  setenv("NUM_PLEXOR_BUFFERS", "1", 1);
  StartReady();
  unsetenv("NUM_PLEXOR_BUFFERS");
  CSScanDataBuffer* ring = model_->GetScanDataBuffer();
  ASSERT_EQ(ring->GetNumBuffers(), 1);
  ApplyPageWindow();
  ClockPump pump(clock_, "the scan on the full ring to its end");
  ASSERT_EQ(model_->StartScan(), 1);
  // Both blocks are read; the second waits for the one place in the ring.
  WaitUntil("the full ring and the second read",
            [&] { return ring->GetNumBuffersInUse() == 1 && Count(kOpRead) == 2; });
  ExpectPageRows(DrainLines(), 0);
  EXPECT_EQ(HeardBesidesDelays(3),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
  EXPECT_EQ(Count(kOpRead), 3u) << "two blocks and the end, each read once";
}

// A threshold scan comes as run-length lines (the window asks for them),
// each line the page's row.
TEST_F(Scanner4GTest, ARunLengthScanDeliversThePageRows) {
  std::string error;
  ASSERT_TRUE(device_->SetImage(BilevelPage(), error)) << error;
  StartReady();
  ApplyPageWindow<CSBWThresholdOptionSet>(kBilevelWidth, kBilevelHeight);
  ClockPump pump(clock_, "the run-length scan to its end");
  ASSERT_EQ(model_->StartScan(), 1);
  const std::vector<std::vector<BYTE>> lines = DrainLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kBilevelHeight));
  for (int y = 0; y < kBilevelHeight; ++y) {
    const std::vector<bool> pixels = DecodeRuns(lines[static_cast<std::size_t>(y)]);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kBilevelWidth)) << "row " << y;
    for (int x = 0; x < kBilevelWidth; ++x) ASSERT_EQ(pixels[static_cast<std::size_t>(x)], BlackAt(x, y)) << x << "," << y;
  }
  EXPECT_EQ(HeardBesidesDelays(3),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
}

// A grey prescan runs to the bottom of the medium: every row, then the end
// block and the bottom notice.
TEST_F(Scanner4GTest, AGreyPrescanRunsToTheBottom) {
  StartReady();
  ApplyPageWindow<CSGraytoneOptionSet>();
  ClockPump pump(clock_, "the grey prescan to the bottom");
  ASSERT_EQ(model_->StartPreScan(), 1);
  const std::vector<std::vector<BYTE>> lines = DrainLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kImageHeight));
  EXPECT_EQ(lines.front().size(), static_cast<std::size_t>(kImageWidth));
  EXPECT_EQ(HeardBesidesDelays(3), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_PRESCAN_STARTED.Id(),
                                                     NOTIFY_PRESCAN_REACHED_BOTTOM.Id()}));
}

// Paper already loaded is ready at once; paper being loaded (3A82) is
// polled every second. Unload and eject always wait one period; a card
// load is taken in no state.
TEST_F(Scanner4GTest, LoadUnloadAndEjectPollTheScanner) {
  StartReady();
  ASSERT_EQ(model_->LoadAcsCard(), 1);  // no row anywhere
  ASSERT_EQ(model_->Load(), 1);
  EXPECT_EQ(Heard(2).back(), NOTIFY_READY.Id());
  EXPECT_EQ(Count(kOpObjectPosition), 1u) << "the card load sent nothing";
  EXPECT_EQ(Count(kOpTestUnitReady), 2u);

  device_->Queue(kOpTestUnitReady, Answer::Sense(0x3A82, kSenseNotReady));
  ASSERT_EQ(model_->Load(), 1);
  WaitUntil("the third TEST UNIT READY", [&] { return Count(kOpTestUnitReady) == 3; });
  Tick(1000);
  EXPECT_EQ(Heard(3).back(), NOTIFY_READY.Id());
  EXPECT_EQ(Count(kOpTestUnitReady), 4u);
  EXPECT_EQ(Count(kOpObjectPosition), 2u);

  const std::function<int()> commands[] = {[&] { return model_->Unload(); }, [&] { return model_->Eject(); }};
  for (const std::function<int()>& command : commands) {
    const std::size_t heard = callback_.Ids().size();
    const std::size_t tests = Count(kOpTestUnitReady);
    EXPECT_EQ(command(), 1);
    Tick(1000);
    EXPECT_EQ(Heard(heard + 1).back(), NOTIFY_READY.Id());
    EXPECT_EQ(Count(kOpTestUnitReady), tests + 1) << "ready only after one period";
  }
  EXPECT_EQ(Count(kOpObjectPosition), 4u);
}

// Waiting for media polls every second; the notice comes once the scanner
// is ready, and the scanner is ready for commands again.
TEST_F(Scanner4GTest, WaitingForMediaPollsUntilReady) {
  StartReady();
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x3A00, kSenseNotReady));
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x3A00, kSenseNotReady));
  ASSERT_EQ(model_->WaitForMediaPresent(), 1);
  Tick(1000);
  WaitUntil("the third TEST UNIT READY", [&] { return Count(kOpTestUnitReady) == 3; });
  Tick(1000);
  EXPECT_EQ(Heard(2).back(), NOTIFY_MEDIA_INSERTED.Id());
  ASSERT_EQ(model_->Load(), 1);
  EXPECT_EQ(Heard(3).back(), NOTIFY_READY.Id());
}

// A failed READ ends the scan with the error and without an end block.
TEST_F(Scanner4GTest, AnErrorEndsTheScanWithoutAnEndBlock) {
  StartReady();
  ApplyPageWindow();
  device_->Queue(kOpRead, Answer::Sense(0x4700, pf::aspi::kSenseNoSense + 4));
  ClockPump pump(clock_, "the scan to its error");
  ASSERT_EQ(model_->StartScan(), 1);
  EXPECT_EQ(HeardBesidesDelays(3),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCSI_ERROR.Id()}));
  EXPECT_EQ(model_->GetScanDataBuffer()->GetNumBuffersInUse(), 0) << "no end block";
}

// A window of 100 pixels whose first block holds whole lines of 64 pixels
// (a scanner that sends the page's rows, not the window's): it cannot be cut
// into whole lines of about the window's width. The scan ends as a failed
// read, recorded as the unrecovered read error; no line reaches the ring and
// the client's device is told no width.
TEST_F(Scanner4GTest, LinesNarrowerThanTheWindowEndTheScanAsAFailedRead) {
  constexpr std::size_t kRowBytes = static_cast<std::size_t>(kImageWidth) * 3;
  constexpr DWORD kFirstRead = 524288;  // the scanner's buffer
  constexpr std::size_t kRows = kFirstRead / kRowBytes;
  StartReady();
  ApplyPageWindow(100);
  device_->Queue(kOpRead, Answer::Residue(kFirstRead - static_cast<DWORD>(kRows * kRowBytes),
                                          std::vector<BYTE>(kRows * kRowBytes, 0x80)));
  ClockPump pump(clock_, "the scan to its failed read");
  ASSERT_EQ(model_->StartScan(), 1);
  EXPECT_EQ(HeardBesidesDelays(3),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCSI_ERROR.Id()}));
  EXPECT_EQ(model_->GetScanDataBuffer()->GetNumBuffersInUse(), 0) << "no line and no end block";
  ExpectUnusableDataFailure(*model_, input_);
}

// A halt scan sends a window 100 units longer than asked; at the end of the
// medium it goes back to line 0. When that move fails the client hears the
// error instead of the stop, and the end block is in the ring either way.
TEST_F(Scanner4GTest, AHaltScanWhoseReturnFailsReportsTheError) {
  StartReady();
  ApplyPageWindow();
  device_->Queue(kOpTestUnitReady, Answer::Good());                         // the move to the start
  device_->Queue(kOpTestUnitReady, Answer::Sense(0x1500, kSenseNotReady));  // the return to line 0
  ClockPump pump(clock_, "the halt scan and its failed return");
  ASSERT_EQ(model_->ScanFromLine(0, 1, 0), 1);
  const std::vector<std::vector<BYTE>> lines = DrainLines();
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kImageHeight));
  EXPECT_EQ(Heard(3),
            (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_HALT_SCAN_STARTED.Id(), NOTIFY_SCSI_ERROR.Id()}));
  const std::vector<BYTE> window = device_->Window();
  ASSERT_GE(window.size(), 30u);
  EXPECT_EQ(WindowField(window, wpLength), static_cast<DWORD>(kImageHeight * kUnitsPerPixel + kHaltScanLengthMargin));
  EXPECT_EQ(device_->LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 0})) << "back to line 0";
}

// A scan from a line asked for while a read is at the scanner: that read's
// block never reaches the ring, and the new scan delivers the page from the
// line on. (The clock stands still while the read is held, so that the
// wait for it cannot run out.)
TEST_F(Scanner4GTest, AScanFromLineDuringAReadDropsTheBlockInFlight) {
  constexpr int kLine = 1000;
  StartReady();
  ApplyPageWindow();
  auto gate = std::make_shared<pf::aspi::AnswerGate>();
  device_->HoldImageReads(gate);
  ClockPump pump(clock_, "the scan from a line after the held read", kClockStep, [&gate] { return gate->Held() > 0; });
  ASSERT_EQ(model_->StartScan(), 1);
  ASSERT_TRUE(WaitUntil("the first image read at the gate", [&gate] { return gate->Held() >= 1; }));
  ASSERT_EQ(Heard(2).back(), NOTIFY_SCAN_STARTED.Id());
  // The command is in the scanner thread's mailbox before the read can end,
  // so the thread takes it first.
  ASSERT_EQ(model_->ScanFromLine(kLine, 0, 0), 1);
  gate->Open();
  ExpectPageRows(DrainLines(), kLine);
  EXPECT_EQ(HeardBesidesDelays(4), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(),
                                                     NOTIFY_PRESCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id()}));
  EXPECT_EQ(device_->LastObjectPosition(), (std::pair<BYTE, DWORD>{2, kLine * kUnitsPerPixel}));
}

// A move that never ends is given a bound: then the scan ends as an error,
// and the scanner thread takes commands again.
TEST_F(Scanner4GTest, APositioningThatNeverEndsIsAnError) {
  StartReady();
  ApplyPageWindow();
  device_->SetHandler(kOpTestUnitReady, [](const pf::aspi::Command&) { return Answer::Sense(0x3A83, kSenseNotReady); });
  device_->ClearLog();
  {
    ClockPump pump(clock_, "the error of the endless positioning");
    ASSERT_EQ(model_->ScanFromLine(10, 0, 0), 1);
    Heard(2);
  }
  EXPECT_EQ(Heard(2), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCSI_ERROR.Id()}));
  EXPECT_EQ(Count(kOpScan), 0u);
  EXPECT_EQ(Count(kOpTestUnitReady), CS4GScanner::kPositioningLimit / CS4GScanner::kPositioningPause + 1);
}

// A scan-from-line request that no state takes is freed: the record stays
// in the action info until a newer one or the scanner replaces it (the leak
// checker of the sanitizer build sees any that is lost).
TEST_F(Scanner4GTest, ADroppedScanFromLineRequestIsNotLost) {
  device_->SetHandler(kOpTestUnitReady, [](const pf::aspi::Command&) { return Answer::Sense(0x2900, kSenseUnitAttention); });
  ASSERT_EQ(model_->Initialize(), 1);
  Heard(1);
  ASSERT_EQ(model_->ScanFromLine(5, 0, 0), 1);
  ASSERT_EQ(model_->ScanFromLine(6, 1, 0), 1);
  ASSERT_EQ(model_->LoadAcsCard(), 1);
  ASSERT_EQ(model_->StartScan(), 1);
  EXPECT_EQ(Heard(2), (std::vector<int>{NOTIFY_WARMING_UP.Id(), NOTIFY_WARMING_UP.Id()}));
  EXPECT_EQ(Count(kOpObjectPosition), 0u);
}

// The simulated scanner "Demo" delivers nothing: between its empty reads the
// scan waits on the clock (standing still, nothing moves on), and it still
// takes the next command, which stops the scan.
TEST(Scanner4GDemoTest, ADemoScanIdlesAndStillTakesCommands) {
  PfManualClock clock(1000);
  std::unique_ptr<CSScannerInterface> demo(CreatePlexorModel(PlexorModel::Color4G, CSBasicScanner::kSimulatedDevice));
  ASSERT_NE(demo, nullptr);
  RecordingCallback callback;
  demo->SetCallback(&callback);
  const auto heard = [&](std::size_t count) {
    WaitUntil("notice " + std::to_string(count), [&] { return callback.Ids().size() >= count; });
    return callback.Ids();
  };
  ASSERT_EQ(demo->Initialize(), 1);
  ASSERT_EQ(heard(1), (std::vector<int>{NOTIFY_READY.Id()}));
  ASSERT_EQ(demo->StartScan(), 1);
  ASSERT_EQ(heard(2).back(), NOTIFY_SCAN_STARTED.Id());
  WaitForClockWaits(clock, 1, "the read thread's rest after the empty read");
  ASSERT_EQ(demo->Unload(), 1);
  {
    ClockPump pump(clock, "the demo scan's stop and ready");
    EXPECT_EQ(heard(4), (std::vector<int>{NOTIFY_READY.Id(), NOTIFY_SCAN_STARTED.Id(), NOTIFY_SCAN_STOPPED.Id(),
                                          NOTIFY_READY.Id()}));
  }
  demo.reset();
}

}  // namespace
