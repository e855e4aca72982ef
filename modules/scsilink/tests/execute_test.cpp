// Loading ASPI, the host adapters and command execution: how ASPI's and the
// host adapter's answers become result codes and log lines.
#include <future>
#include <thread>

#include "pf/clock.h"
#include "pf/system_info.h"
#include "scsilink_fixture.h"

namespace scsilink::test {
namespace {

// Scripts a simulated bus and checks what the library makes of each reply: the result code, the
// kept sense word and the text in the log. SetUp turns logging on, because the fixture's empty
// settings folder leaves it off. A test queues answers under a SCSI opcode, issues the command
// that consumes them, and takes the log last, since taking it stops the diagnostics. The timing
// tests run the call on a second thread and move a manual clock from the test's own thread.
class ExecuteTest : public ScsilinkTest {
 protected:
  void SetUp() override {
    // Has to come first: it creates the folder that WriteSettings writes into.
    ScsilinkTest::SetUp();
    WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\n");
  }
};

TEST_F(ExecuteTest, MissingAspiLibrary) {
  setenv("PF_ASPI_ABSENT", "1", 1);
  // Both results are kept until the variable is unset again, because the environment belongs to
  // the whole process and would carry over into later tests.
  const int opened = scanOpenLib();
  const int rescanned = scanRescanScsiBus();
  unsetenv("PF_ASPI_ABSENT");
  EXPECT_EQ(SCAN_ERR_NO_ASPI, opened);
  EXPECT_EQ(SCAN_ERR_NO_ASPI, rescanned);
  EXPECT_FALSE(AspiLoaded());
  EXPECT_NE(std::string::npos, TakeLog().find(" LoadLibrary(\"wnaspi32.dll\") failed\n"));
}

TEST_F(ExecuteTest, AspiThatFailedToInitialise) {
  bus_->AddAdapter("aha2940");
  AddDevice(0, 3);
  // A scanner is present, so the open can fail only through the support status. The failed open
  // must leave neither a count nor a loaded ASPI behind.
  bus_->SetSupportStatus(SS_FAILED_INIT);
  EXPECT_EQ(SCAN_ERR_NO_ASPI, scanOpenLib());
  EXPECT_EQ(0, Get(Table()->openCount));
  EXPECT_FALSE(AspiLoaded());
  EXPECT_NE(std::string::npos, TakeLog().find(" ASPI32 failed to initialize\n"));
}

TEST_F(ExecuteTest, TransferLimitByAdapterIdentifier) {
  // Case is ignored but the whole identifier must match: "Symc8XX-2" gets the general 61440, not
  // the 65536 of "Symc8XX".
  const struct {
    const char* identifier;
    DWORD limit;
  } cases[] = {{"Symc8XX", 65536},    {"symc8xx", 65536}, {"AIC78XX", 65536}, {"Sparrow", 524288},
               {"Symc8XX-2", 61440}, {"aha2940", 61440}, {"", 61440}};
  for (const auto& c : cases) EXPECT_EQ(c.limit, TransferLimitFor(c.identifier)) << c.identifier;

  // IDs follow the order of adding, so the limits below belong to adapters 0, 1 and 2.
  bus_->AddAdapter("symc8xx");
  bus_->AddAdapter("Symc8XX-2");
  bus_->AddAdapter("SPARROW");
  int count = 0;
  ASSERT_EQ(SCAN_OK, InitAspiAdapters(&count));
  EXPECT_EQ(3, count);
  EXPECT_EQ(65536u, AdapterMaxTransfer(0));
  EXPECT_EQ(61440u, AdapterMaxTransfer(1));
  EXPECT_EQ(524288u, AdapterMaxTransfer(2));
  const std::string log = TakeLog();
  EXPECT_NE(std::string::npos, log.find(" Adapter ID 0 = symc8xx\n"));
  EXPECT_NE(std::string::npos, log.find(" Adapter ID 1 = Symc8XX-2\n"));
}

TEST_F(ExecuteTest, RefusedRequestLogsItsDriverStatus) {
  auto device = OpenScanner();
  // Queued answers are used up in order, one per command: the first call meets SS_NO_DEVICE, the
  // second 0x42, a status the log has no name for.
  device->Queue(0x00, Answer::Refused(SS_NO_DEVICE));
  device->Queue(0x00, Answer::Refused(0x42));
  EXPECT_EQ(SCAN_ERR_ASPI_FAILED, scanTestUnitReady(3));
  EXPECT_EQ(SCAN_ERR_ASPI_FAILED, scanTestUnitReady(3));
  const std::string log = TakeLog();
  EXPECT_NE(std::string::npos, log.find(" ASPI command failed with SS_NO_DEVICE as driver status\n"));
  EXPECT_NE(std::string::npos, log.find(" ASPI command failed with unknown driver status\n"));
}

TEST_F(ExecuteTest, CheckConditionKeepsTheSenseWord) {
  auto device = OpenScanner();
  device->Queue(0x00, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));
  EXPECT_EQ(SCAN_CHECK_CONDITION, scanTestUnitReady(3));
  EXPECT_EQ(0x3A00, scanGetLastAsc(3));
  // A failure of ASPI leaves the sense word; a good command clears it.
  device->Queue(0x00, Answer::Refused(SS_NO_DEVICE));
  EXPECT_EQ(SCAN_ERR_ASPI_FAILED, scanTestUnitReady(3));
  EXPECT_EQ(0x3A00, scanGetLastAsc(3));
  // Nothing is queued any more, so the device gives its ordinary good answer, and that clears the
  // word.
  EXPECT_EQ(SCAN_OK, scanTestUnitReady(3));
  EXPECT_EQ(0, scanGetLastAsc(3));
}

TEST_F(ExecuteTest, HostAdapterStatuses) {
  auto device = OpenScanner();
  // A null line means that no failure may be logged. Host status 0x12 appears twice because the
  // request status decides there: SS_COMP passes, SS_ERR fails. Statuses 10 and 12 pass as well.
  const struct {
    BYTE host;
    std::optional<BYTE> requestStatus;
    int result;
    const char* line;
  } cases[] = {
      {0x12, SS_COMP, SCAN_OK, nullptr},
      {0x12, SS_ERR, SCAN_ERR_ASPI_FAILED, "HASTAT_DO_DU"},
      {9, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_TIMEOUT"},
      {11, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_COMMAND_TIMEOUT"},
      {13, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_MESSAGE_REJECT"},
      {14, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_BUS_RESET"},
      {15, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_PARITY_ERROR"},
      {16, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_REQUEST_SENSE_FAILED"},
      {17, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_SEL_TO"},
      {19, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_BUS_FREE"},
      {20, std::nullopt, SCAN_ERR_ASPI_FAILED, "HASTAT_PHASE_ERR"},
      {10, std::nullopt, SCAN_OK, nullptr},
      {12, std::nullopt, SCAN_OK, nullptr},
  };
  for (const auto& c : cases) {
    // TakeLog stopped the diagnostics in the previous row. The restart must also begin an empty
    // log, or the passing rows at the end would find the failure lines of earlier ones.
    WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\n");
    device->Queue(0x00, Answer::Host(c.host, c.requestStatus));
    EXPECT_EQ(c.result, scanTestUnitReady(3)) << "host status " << int(c.host);
    const std::string log = TakeLog();
    if (c.line) {
      // Compares only up to the status name; whatever follows it in the line is left open.
      EXPECT_NE(std::string::npos, log.find(std::string(" ASPI command failed with ") + c.line))
          << "host status " << int(c.host);
    } else {
      EXPECT_EQ(std::string::npos, log.find("ASPI command failed")) << "host status " << int(c.host);
    }
  }
}

TEST_F(ExecuteTest, RequestCompletedAtOnceIsASuccess) {
  auto device = OpenScanner();
  device->Queue(0x12, Answer::AtOnce(Answer::Data({6, 0, 2, 2, 31})));
  BYTE inquiry[5] = {};
  EXPECT_EQ(SCAN_OK, scanInquiry(3, inquiry, 5));
  EXPECT_EQ(31, inquiry[4]);
  // Finishing at once says nothing about the outcome: the sense data must still turn into a check
  // condition.
  device->Queue(0x00, Answer::AtOnce(Answer::Sense(0x2900)));
  EXPECT_EQ(SCAN_CHECK_CONDITION, scanTestUnitReady(3));
  EXPECT_EQ(0x2900, scanGetLastAsc(3));
}

TEST_F(ExecuteTest, RequestStatusOtherThanCompletedFails) {
  auto device = OpenScanner();
  Answer aborted;
  // The request is accepted here and ends badly later, yet it is logged in the same words as a
  // refused one.
  aborted.requestStatus = SS_ABORTED;
  device->Queue(0x00, aborted);
  EXPECT_EQ(SCAN_ERR_ASPI_FAILED, scanTestUnitReady(3));
  EXPECT_NE(std::string::npos, TakeLog().find(" ASPI command failed with SS_ABORTED as driver status\n"));
}

TEST_F(ExecuteTest, DeviceThatNeverAnswersTimesOut) {
  auto device = OpenScanner();
  // Created after OpenScanner, so that the opening commands don't depend on it, and before the
  // thread starts, so that the command's wait is counted on it.
  PfManualClock clock;
  device->Queue(0x00, Answer::Never());
  auto result = std::async(std::launch::async, [] { return scanTestUnitReady(3); });
  // Without this the clock could be advanced before the command began to wait, and the wait would
  // then outlast both steps.
  WaitForClockWaits(clock, 1, "the command's wait for its completion");
  // One millisecond short of the bound the call must still be waiting; the last millisecond ends
  // it.
  clock.Advance(kCommandTimeoutMs - 1);
  EXPECT_EQ(std::future_status::timeout, result.wait_for(std::chrono::milliseconds(0)));
  clock.Advance(1);
  EXPECT_EQ(SCAN_ERR_TIMEOUT, ResultOf(result, "the command that timed out"));
  const std::string log = TakeLog();
  EXPECT_NE(std::string::npos, log.find(" ASPI call timed out\n"));
  EXPECT_NE(std::string::npos, log.find(" ASPI call aborted\n"));
  // The device works again afterwards.
  EXPECT_EQ(SCAN_OK, scanTestUnitReady(3));
}

TEST_F(ExecuteTest, DelayedAnswerWithinTheBoundSucceeds) {
  auto device = OpenScanner();
  PfManualClock clock;
  // A sense answer instead of a plain success shows that the result is read after the wait, not
  // assumed.
  device->Queue(0x00, Answer::Delayed(5000, Answer::Sense(0x3A80)));
  auto result = std::async(std::launch::async, [] { return scanTestUnitReady(3); });
  WaitForClockWaits(clock, 1, "the command's wait for its completion");
  clock.Advance(5000);
  EXPECT_EQ(SCAN_CHECK_CONDITION, ResultOf(result, "the command with the delayed answer"));
  EXPECT_EQ(0x3A80, scanGetLastAsc(3));
}

TEST_F(ExecuteTest, RescanEveryAdapter) {
  bus_->AddAdapter("aha2940");
  bus_->AddAdapter("symc8xx");
  // The 1 means success and is not a count, as there are two adapters; the counts per adapter
  // follow.
  EXPECT_EQ(1, scanRescanScsiBus());
  EXPECT_EQ(1, bus_->RescanCount(0));
  EXPECT_EQ(1, bus_->RescanCount(1));
  // The rescan loaded ASPI for itself and gave it back.
  EXPECT_FALSE(AspiLoaded());
}

TEST_F(ExecuteTest, RescanWithoutAdaptersGivesTheSupportWord) {
  // The high byte holds the status SS_COMP (1), the low byte the number of adapters (0), which
  // makes 0x100.
  EXPECT_EQ(0x100, scanRescanScsiBus());
}

TEST_F(ExecuteTest, RescanOnWindows9xLetsTheBusesSettle) {
  bus_->AddAdapter("aha2940");
  bus_->AddAdapter("symc8xx");
  PfManualClock clock;
  PfReportWindows9x(TRUE);
  auto result = std::async(std::launch::async, [] { return scanRescanScsiBus(); });
  WaitForClockWaits(clock, 1, "the rescan's pause for the buses");
  // One pause of 16000 ms serves both adapters: at 15999 the rescan still waits, and one more
  // millisecond ends it.
  clock.Advance(15999);
  EXPECT_EQ(std::future_status::timeout, result.wait_for(std::chrono::milliseconds(0)));
  clock.Advance(1);
  EXPECT_EQ(1, ResultOf(result, "the rescan"));
  // Reset only after the result is in, because the rescan on the other thread depends on this
  // setting.
  PfReportWindows9x(FALSE);
}

TEST_F(ExecuteTest, OpenOnWindows9xWithoutAspiLibrary) {
  // Without the library its version reads as 0, which is too old: the open
  // ends before ASPI is loaded.
  bus_->AddAdapter("aha2940");
  // With a scanner on the bus, the error below cannot come from an empty search.
  AddDevice(0, 3);
  setenv("PF_ASPI_ABSENT", "1", 1);
  PfReportWindows9x(TRUE);
  const int opened = scanOpenLib();
  PfReportWindows9x(FALSE);
  unsetenv("PF_ASPI_ABSENT");
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, opened);
  EXPECT_FALSE(AspiLoaded());
  // A load attempt would have logged its failure, as in MissingAspiLibrary, so the missing line
  // shows that the open ended earlier.
  EXPECT_EQ(std::string::npos, TakeLog().find("LoadLibrary("));
}

}  // namespace
}  // namespace scsilink::test
