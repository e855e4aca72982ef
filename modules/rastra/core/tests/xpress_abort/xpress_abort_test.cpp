// The abort of a Xerox Xpress job while its closing call waits for the
// printer: the image library closes such a job on a worker thread and its
// print cancel sets the abort flag from the user-interface thread. Here the
// closing call runs on a thread of its own and the test thread aborts. The
// wait ends, nothing of the image reaches the printer, and the printer gets
// STOP PRINT. Through the core's public calls only, so that this program
// can be built alone (under ThreadSanitizer too).
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "xpress_test_util.h"

namespace {

using xpress_test::Bytes;

constexpr int kNever = 1000000;

class XpressAbort : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMP");
    clock_ = std::make_unique<PfManualClock>(xpress_test::kClockStart);
    bus_ = std::make_unique<xpress_test::PrinterBus>(tmp ? tmp : "/tmp");
    ASSERT_TRUE(bus_->Opened());
  }
  void TearDown() override {
    // A test that stopped early may leave a job open: it closes without
    // waiting for the printer.
    ci_abort();
    ci_close(CI_HANDLE_WRITE);
    bus_.reset();
    clock_.reset();
  }
  pf::aspi::EmulatedPrinter& Printer() { return bus_->Printer(); }
  // A PRINT without data: the printer was told to start the job.
  bool JobStarted() const {
    for (const pf::aspi::Command& c : bus_->Printer().LogOf(pf::aspi::kOpPrint))
      if (c.data.empty()) return true;
    return false;
  }

  std::unique_ptr<PfManualClock> clock_;
  std::unique_ptr<xpress_test::PrinterBus> bus_;
};

// Lets the closing thread's sleeps pass until `abortNow` holds while it
// sleeps; then sets the abort flag and lets that sleep end. The closing
// call's result, once it has returned. Every sleep of the writer is followed
// by a command to the printer (a poll, the start of the job, STOP PRINT) or
// by its return, which tells the test that the sleep has ended. A closing
// call that does not end fails the test and ends the program (its thread
// cannot be let go).
int AbortWhileClosing(PfManualClock& clock, const pf::aspi::EmulatedPrinter& printer,
                      const std::function<bool()>& abortNow) {
  std::atomic<int> result{INT_MIN};
  std::thread closer([&result] { result.store(ci_close(CI_HANDLE_WRITE)); });
  auto held = [](const ::testing::AssertionResult& waited) {
    if (!waited) ADD_FAILURE() << waited.message();
    return static_cast<bool>(waited);
  };
  bool aborted = false;
  while (!aborted && result.load() == INT_MIN) {
    if (!held(suite_test::WaitUntil("the closing call to wait for the printer",
                                    [&] { return clock.PendingWaits() > 0 || result.load() != INT_MIN; })))
      break;
    if (result.load() != INT_MIN) break;
    if (abortNow()) {
      ci_abort();
      aborted = true;
    }
    const size_t commands = printer.Log().size();
    clock.Advance(1000);
    if (!held(suite_test::WaitUntil("the closing call to end its sleep",
                                    [&] { return printer.Log().size() > commands || result.load() != INT_MIN; })))
      break;
  }
  EXPECT_TRUE(aborted) << "the closing call ended before the test could abort it";
  if (!held(suite_test::WaitUntil("the aborted closing call to return", [&] { return result.load() != INT_MIN; }))) {
    std::fprintf(stderr, "the closing call has not returned: ending the test program\n");
    std::fflush(stderr);
    std::abort();
  }
  closer.join();
  return result.load();
}

std::vector<Bytes> SpoolSomeLines() {
  std::vector<Bytes> lines;
  for (int i = 0; i < 20; ++i) lines.push_back(xpress_test::ColourLine(64, i));
  return lines;
}

// Aborted while it waits for the printer to become ready: no job block, no
// plane data; STOP PRINT.
TEST_F(XpressAbort, WhileWaitingForReady) {
  Printer().SetReadyAfterPolls(kNever);
  ASSERT_TRUE(xpress_test::OpenXpress(0));
  for (Bytes& line : SpoolSomeLines()) ASSERT_EQ(1, xpress_test::WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  int polls = 0;
  EXPECT_EQ(1, AbortWhileClosing(*clock_, Printer(), [&] { return ++polls == 3; }));
  EXPECT_TRUE(Printer().JobBlock().empty());
  EXPECT_TRUE(Printer().Printed().empty());
  EXPECT_EQ(1, Printer().StopCount());
}

// Aborted while it waits for the printer to print the job it set up: the
// job block went, no plane data; STOP PRINT ends the job.
TEST_F(XpressAbort, WhileWaitingForPrinting) {
  Printer().SetPrintingAfterPolls(kNever);
  ASSERT_TRUE(xpress_test::OpenXpress(0));
  for (Bytes& line : SpoolSomeLines()) ASSERT_EQ(1, xpress_test::WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  EXPECT_EQ(1, AbortWhileClosing(*clock_, Printer(), [&] { return JobStarted(); }));
  EXPECT_EQ(40u, Printer().JobBlock().size());
  EXPECT_TRUE(Printer().Printed().empty());
  EXPECT_EQ(1, Printer().StopCount());
  EXPECT_FALSE(Printer().Printing());
}

// Lines known in advance: the lines start the job while they arrive; the
// abort comes while the closing call waits for printing. The lines spooled
// until then never reach the printer.
TEST_F(XpressAbort, KnownLinesWhileWaitingForPrinting) {
  Printer().SetPrintingAfterPolls(kNever);
  const std::vector<Bytes> lines = SpoolSomeLines();
  ASSERT_TRUE(xpress_test::OpenXpress(static_cast<int>(lines.size())));
  {
    xpress_test::SleepDriver driver(*clock_);
    for (Bytes line : lines) ASSERT_EQ(1, xpress_test::WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  }
  ASSERT_TRUE(JobStarted());
  EXPECT_EQ(1, AbortWhileClosing(*clock_, Printer(), [] { return true; }));
  EXPECT_TRUE(Printer().Printed().empty());
  EXPECT_EQ(1, Printer().StopCount());
}

}  // namespace
