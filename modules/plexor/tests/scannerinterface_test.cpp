// The scanner interface: commands through the scanner thread, option sets
// by mode, the client's sinks and the scanner category.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "modelcore.h"
#include "plexor_models.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"

namespace {

using namespace plexor_test;

// The simulated scanner of the fast colour model, with its attributes and
// state machine open to the test.
class TestScanner : public CS4GColorFastScanner {
 public:
  // Passing kSimulatedDevice builds the model without a device, so the tests need no emulated bus.
  TestScanner() : CS4GColorFastScanner(CSBasicScanner::kSimulatedDevice) {}
  // The thread is stopped here, while the object is still a whole TestScanner; once this body
  // ends, destruction moves on to the base classes the thread works with.
  ~TestScanner() override { StopScannerThread(); }
  // Writes an attribute straight into the scanner's table, so a test can present any mix of
  // features whatever the model itself reports.
  void SetNumeric(const CSNumericAttribute& attribute, LONG value) {
    Attributes().SetNumeric(attribute.GetId(), value);
  }
  using CSGenericScanner::GetActionInfo;
};

// Removes the variable when the scope ends, also when a failed ASSERT leaves the test early, so a
// setting made in one test does not reach the next. An earlier value is not put back.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name) : name_(name) {}
  ~EnvironmentGuard() { unsetenv(name_); }

 private:
  // Only the pointer is kept: the name must outlive the guard, as a string literal does.
  const char* name_;
};

TEST(ScannerInterfaceTest, IndexedDataTypeFollowsThePaletteAndTheEnvironment) {
  TestScanner scanner;
  RecordingInputDevice device;
  scanner.SetScanInputDevice(&device);
  CSRGBIndexedOptionSet* set = nullptr;
  ASSERT_EQ(scanner.CreateOptionSet(&set), 1);
  std::unique_ptr<CSRGBIndexedOptionSet> owned(set);
  const unsigned char lut[4] = {};
  EnvironmentGuard guard("USE_4BIT_PACKED");

  // Sixteen colours are the most that 4-bit indexes (0 to 15) can address, so 17 falls back to one
  // byte per pixel even with the variable set. Packing needs both conditions, and the four rows
  // cover each combination.
  const struct {
    bool packed;
    int palette;
    eDataType type;
    LONG compression, bits;
  } cases[] = {{true, 16, dtIndexed4, wcPacked, bppPacked},
               {false, 16, dtIndexed8, wcNone, bppByte},
               {true, 17, dtIndexed8, wcNone, bppByte},
               {false, 17, dtIndexed8, wcNone, bppByte}};
  for (const auto& c : cases) {
    // The variable changes between rows while scanner and set stay the same. Row 1 expects packed
    // data and row 2 does not, so the choice has to be made anew for each row and not be
    // remembered from the first.
    if (c.packed) setenv("USE_4BIT_PACKED", "", 1);
    else unsetenv("USE_4BIT_PACKED");
    set->SetLUT(lut, 4, c.palette);
    EXPECT_EQ(scanner.ApplyOptionSet(set), 1);
    EXPECT_EQ(scanner.GetCurrentScanMode(), smRGBIndexed);
    EXPECT_EQ(scanner.GetPlexorDataType(), c.type) << c.palette;
    EXPECT_EQ(scanner.GetBitsPerPixel(), c.bits);
    // The data type is the last word of the recorded call, as the 16 in "applied 2550x2200 16";
    // the text after the last space is compared with the enum's number.
    EXPECT_EQ(device.Calls().back().substr(device.Calls().back().rfind(' ') + 1), std::to_string(c.type));
    // The same choice has to show up in the window: the depth is compared once as the scanner's
    // own answer and once as the window parameter.
    scanner.ApplyScanModeWindow(0, 0);
    EXPECT_EQ(scanner.GetWindowParm(wpCompression), c.compression) << c.palette;
    EXPECT_EQ(scanner.GetWindowParm(wpBitsPerPixel), c.bits) << c.palette;
  }
}

// ApplyOptionSet tells the client the image size in pixels at the set's
// resolutions, and makes the mode current even when the model refuses it.
TEST(ScannerInterfaceTest, ApplyOptionSetMakesTheModeCurrent) {
  std::unique_ptr<CSScannerInterface> bw(Create4GBWScanner(0));
  RecordingInputDevice device;
  bw->SetScanInputDevice(&device);
  CSRGBOptionSet rgb;
  // Different resolutions for the two axes show a mix-up: 8.5 inches at 300 give 2550 pixels, 11
  // at 200 give 2200. The length names no unit and is still taken as inches.
  rgb.GetXResolution().m_Value = 300;
  rgb.GetYResolution().m_Value = 200;
  rgb.GetWidth().m_Value = CXValue(8.5, CXValue::Inch, 0);
  rgb.GetLength().m_Value = CXValue(11);
  // The 0 is the refusal by a black-and-white model; mode, data type and the client's "applied"
  // call are nevertheless those of the colour set.
  EXPECT_EQ(bw->ApplyOptionSet(&rgb), 0);
  EXPECT_EQ(bw->GetCurrentScanMode(), smRGB);
  EXPECT_EQ(bw->GetPlexorDataType(), dtRGB);
  EXPECT_EQ(device.Calls(), (std::vector<std::string>{"applied 2550x2200 16"}));
  EXPECT_EQ(rgb.Apply(bw.get()), 0);

  CSBWThresholdOptionSet* threshold = nullptr;
  ASSERT_EQ(bw->CreateOptionSet(&threshold), 1);
  std::unique_ptr<CSBWThresholdOptionSet> owned(threshold);
  threshold->GetXResolution().m_Value = 0;  // the width's own resolution
  threshold->GetWidth().m_Value = CXValue(640, CXValue::Pixel, 100);
  EXPECT_EQ(threshold->Apply(bw.get()), 1);
  EXPECT_EQ(bw->GetCurrentScanMode(), smBWThreshold);
  EXPECT_EQ(bw->GetPlexorDataType(), dtRunLength);
  // Searching backwards from position 0 is a test for the beginning of the string. Only the width
  // is pinned down, since the test sets no length.
  EXPECT_EQ(device.Calls().back().rfind("applied 640x", 0), 0u) << device.Calls().back();

  bw->SetScanInputDevice(nullptr);
  EXPECT_EQ(bw->ApplyOptionSet(threshold), 1);
  // Three calls: the refused set applied directly, the same set through its own Apply, and the
  // threshold set. The last ApplyOptionSet ran without a device and added none.
  EXPECT_EQ(device.Calls().size(), 3u);
}

TEST(ScannerInterfaceTest, NotificationsReachTheSinks) {
  TestScanner scanner;
  RecordingInputDevice device;
  RecordingCallback callback;

  scanner.Callback(NOTIFY_SCAN_STARTED);  // no sinks: nothing happens
  scanner.SetScanInputDevice(&device);
  scanner.Callback(NOTIFY_SCAN_STARTED);
  EXPECT_EQ(device.Calls(), (std::vector<std::string>{"pipe 0"})) << "dropped, but the read pipe is set";

  scanner.SetCallback(&callback);
  scanner.Callback(NOTIFY_READY);
  scanner.Callback(NOTIFY_HALT_SCAN_STARTED);
  scanner.Callback(NOTIFY_PRESCAN_STARTED);
  // The callback gets the ids in the order of the calls, and nothing of the two earlier
  // notifications, which were not kept for it.
  EXPECT_EQ(callback.Ids(), (std::vector<int>{1, 4, 6}));
  // One entry was there before, so three notifications added only two: setting the read pipe is
  // tied to particular notifications and not to each one.
  EXPECT_EQ(device.Calls(), (std::vector<std::string>{"pipe 0", "pipe 0", "pipe 0"}));

  device.Clear();
  scanner.SetActualLineWidth(1234);
  scanner.OnModeChanged(10, 20, dtGray);
  scanner.SetScanDataBuffer(nullptr);
  scanner.SetReadPipeState(static_cast<eReadPipeState>(2));  // the value passes unchanged
  // The ring entry shows that a null buffer is passed on together with a size, 512 * 1024, so a
  // client has to look at the pointer and not at the size.
  EXPECT_EQ(device.Calls(), (std::vector<std::string>{"width 1234", "mode 10x20 256", "ring none 524288", "pipe 2"}));
  EXPECT_EQ(scanner.GetScanInputDevice(), &device);

  // Without a scan input device the forwarding calls go nowhere.
  scanner.SetScanInputDevice(nullptr);
  scanner.SetReadPipeState(rpsStarting);
  scanner.SetActualLineWidth(99);
  // The two sinks are independent: with the input device gone the callback still hears of the
  // scan.
  scanner.Callback(NOTIFY_SCAN_STARTED);
  EXPECT_EQ(device.Calls().size(), 4u);
  EXPECT_EQ(callback.Ids().back(), NOTIFY_SCAN_STARTED.Id());
}

TEST(ScannerInterfaceTest, ScannerCategory) {
  // The rows fix the order of precedence. Type 2 wins with every other feature set, and generation
  // 5 wins over colour and copy. Within the wide scanners copy goes before the new SCU for colour
  // and before fast for black and white; the black-and-white row with both newScu and fast set is
  // told by its speed alone.
  const struct {
    LONG type, generation, colour, copy, newScu, fast;
    eScannerCategory category;
  } cases[] = {
      {2, 5, 1, 1, 1, 1, scApertureCard}, {1, 4, 0, 0, 0, 0, scA3},
      {3, 4, 0, 0, 0, 0, scOther},        {0, 5, 1, 1, 0, 0, scGeneration5},
      {0, 4, 1, 1, 1, 0, scWideColorCopy}, {0, 4, 1, 0, 1, 0, scWideColorNewSCU},
      {0, 4, 1, 0, 0, 1, scWideColor},    {0, 4, 0, 1, 0, 1, scWideBWCopy},
      {0, 4, 0, 0, 1, 1, scWideBWFast},   {0, 4, 0, 0, 0, 0, scWideBW},
  };
  TestScanner scanner;
  // One scanner serves all rows, so each row writes all six attributes; one left out would keep
  // the value of the row before.
  for (const auto& c : cases) {
    scanner.SetNumeric(naType, c.type);
    scanner.SetNumeric(naGeneration, c.generation);
    scanner.SetNumeric(naColorSupport, c.colour);
    scanner.SetNumeric(naCopy, c.copy);
    scanner.SetNumeric(naNewSCU, c.newScu);
    scanner.SetNumeric(naFast, c.fast);
    EXPECT_EQ(scanner.GetScannerCategory(), c.category) << c.category;
  }
}

// Commands reach the state machine on the scanner thread as events with
// their parameters; the scan-from-line record carries the three values.
TEST(ScannerInterfaceTest, CommandsBecomeEventsOnTheScannerThread) {
  TestScanner scanner;
  Log log;
  // Set by the action of the last command. Events run in order on one thread, so once it is
  // signalled the earlier actions are done and the test thread can read their results without a
  // lock.
  ScopedHandle done(NewEvent());
  CSScanFromLineRecord seen{};
  int preScanAtScan = -1, preScanAtPreScan = -1;
  RecordAction init(&log, "init");
  // Runs twice, for StartScan and then StartPreScan, which send the same event. The first run
  // finds -1 and fills preScanAtScan with 0; the second finds that 0 and fills preScanAtPreScan
  // with 1. Swapping the two commands would swap the results.
  RecordAction scan(&log, "scan", [&](std::intptr_t) {
    (preScanAtScan < 0 ? preScanAtScan : preScanAtPreScan) = scanner.GetActionInfo()->IsPreScan();
  });
  RecordAction prescan(&log, "cont", [&](std::intptr_t) {});
  // Taking the request hands over ownership, so the record is copied out before the unique_ptr
  // deletes it.
  RecordAction fromLine(&log, "line", [&](std::intptr_t) {
    const std::unique_ptr<CSScanFromLineRecord> record = scanner.GetActionInfo()->TakeScanFromLineRequest();
    if (record) seen = *record;
  });
  RecordAction forward(&log, "forward");
  RecordAction backward(&log, "backward");
  RecordAction media(&log, "media", [&](std::intptr_t) { SetEvent(done.get()); });
  // Each row leads back to S_START, so a command is accepted whatever came before it.
  scanner.AddNode(S_START, E_CMD_INIT, S_START, &init);
  scanner.AddNode(S_START, E_CMD_SCAN, S_START, &scan);
  scanner.AddNode(S_START, E_CMD_CONT_PRESCAN, S_START, &prescan);
  scanner.AddNode(S_START, E_CMD_SCAN_FROM_LINE, S_START, &fromLine);
  scanner.AddNode(S_START, E_CMD_FORWARD, S_START, &forward);
  scanner.AddNode(S_START, E_CMD_BACKWARD, S_START, &backward);
  scanner.AddNode(S_START, E_CMD_WAIT_FOR_MEDIA, S_START, &media);

  // A return of 1 says that the command was sent, not that it was carried out: Load returns it
  // too, although no row takes its event.
  EXPECT_EQ(scanner.Initialize(), 1);
  EXPECT_EQ(scanner.StartScan(), 1);
  EXPECT_EQ(scanner.StartPreScan(), 1);
  EXPECT_EQ(scanner.ContinuePreScan(0), 1);
  EXPECT_EQ(scanner.ContinuePreScan(7), 1);
  EXPECT_EQ(scanner.ScanFromLine(1000, 1, 500), 1);
  EXPECT_EQ(scanner.Load(), 1);  // no row: dropped
  EXPECT_EQ(scanner.Backward(), 1);
  EXPECT_EQ(scanner.Forward(), 1);
  EXPECT_EQ(scanner.WaitForMediaPresent(), 1);
  ASSERT_TRUE(WaitForHandle(done.get(), "the wait-for-media row of the scanner thread"));

  const std::vector<std::string> entries = log.Entries();
  // Ten commands were sent and Load left no entry, which makes nine.
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[0], "init:0");
  EXPECT_EQ(entries[1], "scan:0");
  EXPECT_EQ(entries[2], "scan:0");
  EXPECT_EQ(entries[3], "cont:0");
  EXPECT_EQ(entries[4], "cont:7");
  EXPECT_EQ(entries[5], "line:0");  // the event only signals; the record waits in the action info
  EXPECT_EQ(entries[6], "backward:0");
  EXPECT_EQ(entries[7], "forward:0");
  EXPECT_EQ(entries[8], "media:0");
  EXPECT_EQ(preScanAtScan, 0);
  EXPECT_EQ(preScanAtPreScan, 1);
  EXPECT_EQ(seen.startLine, 1000u);
  EXPECT_EQ(seen.haltScan, 1);
  EXPECT_EQ(seen.lineLimit, 500u);
}

// The generation bases: the three timers, no wait handle and S_START after
// construction, and the timers keep the thread ticking while they run.
TEST(ScannerInterfaceTest, GenerationBaseState) {
  TestScanner scanner;
  EXPECT_EQ(scanner.GetState(), S_START);
  EXPECT_EQ(scanner.GetScannerThreadSemaphore(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(scanner.IsEventTimerRunning(), 0);
  // The action info hands the scanner out under its own generation only; the getter for the other
  // one gives null.
  EXPECT_EQ(scanner.GetActionInfo()->GetGeneration4Scanner(), &scanner);
  EXPECT_EQ(scanner.GetActionInfo()->GetGeneration3Scanner(), nullptr);

  std::unique_ptr<CSScannerInterface> card(CreateAcsScanner(0));
  auto* acs = dynamic_cast<CS3GScanner*>(card.get());
  // Has to be fatal, because the pointer is dereferenced below.
  ASSERT_NE(acs, nullptr);
  unsigned char data[2] = {7, 9};
  EXPECT_EQ(acs->PreprocessScanData(data, 2, 0), 0);
}

}  // namespace
