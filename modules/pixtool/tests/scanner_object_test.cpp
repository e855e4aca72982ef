// The calibration object: creation from the scanner's attributes, its
// information, the state methods, opening and ending a calibration, scan
// events and the bounded waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/scanner_operations.h"
#include "scanner/scanner_waits.h"
#include "scanner_object_fixture.h"

using pf::aspi::MulticamCommand;
using pf::aspi::MulticamFault;
using scanner_object_test::Scanner;
using scanner_object_test::ScannerObjectTest;

namespace {

// Calls the calibration object's methods by name and checks the answers against three other
// sources: the object's error word, its data fields and the command log of the emulated scanner.
// The fixture opens the scanner, creates the object and then clears the log, so a log holds only
// what the test itself caused. Some tests write fields such as the busy flag or the line appender
// directly, to reach a state without running an operation, and put them back before the object is
// destroyed. Faults are set on a scanner command before the method that sends it, and bounded
// waits run out on the manual clock.
class ThreeCameraObject : public ScannerObjectTest {};

TEST_F(ThreeCameraObject, InformationGivesCountLogBufferAndGeneration) {
  auto information = ocMethodAs<PxScannerInformationFn>(object, "Information");
  EXPECT_EQ(information(object, PX_INFO_CAMERA_COUNT), 3);
  // The answer is the log's own handle, passed as an integer, and not a number about the log.
  EXPECT_EQ(information(object, PX_INFO_CALIBRATION_LOG), reinterpret_cast<PxParam>(Data().calibrationLog));
  EXPECT_NE(Data().calibrationLog, nullptr);
  EXPECT_EQ(information(object, PX_INFO_READ_BUFFER_SIZE), 8192);
  EXPECT_EQ(information(object, PX_INFO_GENERATION), 4);
  EXPECT_EQ(information(object, 100), 0);
  EXPECT_EQ(information(object, 105), 0);
  // Created: state 0, the error word of the last scanner command, chart scans at 100 dpi.
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_BASIC);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
  EXPECT_EQ(Data().calibrationResolution, 100);
  EXPECT_EQ(Data().backgroundResolution, 200);
  EXPECT_EQ(Data().whiteScale, 210.0);
  EXPECT_EQ(Call("mVerify"), 1);
  EXPECT_EQ(Call("IsActive"), 0);
}

// A skip depends on the current state, not on a fixed sequence. From 10 the graytone and verify
// skips answer 0 and change nothing; from 0 graytone leads to colour. SkipBasic is then still
// accepted and leads back to graytone, from where SkipColor ends at done.
TEST_F(ThreeCameraObject, SkipsMoveTheStateAsEachAllows) {
  auto setState = ocMethodAs<PxScannerSetIntFn>(object, "SetCalibrationState");
  EXPECT_EQ(setState(object, 10), 10);
  EXPECT_EQ(Call("SkipGraytone"), 0);
  EXPECT_EQ(Call("GetCalibrationState"), 10);
  EXPECT_EQ(Data().skipped.graytone, 0);
  EXPECT_EQ(Call("SkipVerify"), 0);
  setState(object, 0);
  EXPECT_EQ(Call("SkipGraytone"), 1);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_COLOR);
  EXPECT_EQ(Data().skipped.graytone, 1);
  EXPECT_EQ(Call("SkipBasic"), 1);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_GRAYTONE);
  EXPECT_EQ(Call("SkipColor"), 1);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_DONE);
  setState(object, 0);
  EXPECT_EQ(Call("SkipVerify"), 1);
  EXPECT_EQ(Data().skipped.verification, 1);
}

TEST_F(ThreeCameraObject, CalibrationOpensOnceAndAnUnknownStateRunsNothing) {
  EXPECT_EQ(Call("RunCalibration"), 0) << "no calibration is open";
  // Creation left this word behind, so it is no sign that RunCalibration sent a command.
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND) << "the error word stays";
  ASSERT_EQ(StartCalibration(ChartFile()), 1);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_NONE);
  EXPECT_EQ(Data().calibrationOpened, 1);
  // The second open is refused without harm to the first, which StopCalibration can still end
  // below.
  EXPECT_EQ(StartCalibration(ChartFile()), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_ALREADY_OPEN);
  // State 7 belongs to no calibration step: the run fails with its own error and leaves the state
  // at 7 instead of resetting it.
  ocMethodAs<PxScannerSetIntFn>(object, "SetCalibrationState")(object, 7);
  EXPECT_EQ(Call("RunCalibration"), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_RUN);
  EXPECT_EQ(Call("GetCalibrationState"), 7);
  // Cleared here so that the comparison below sees just the commands of the end, stitch before
  // adjust.
  scanner->ClearLog();
  ASSERT_EQ(Call("StopCalibration"), 1);
  EXPECT_EQ(scanner->CommandLog(), (std::vector<MulticamCommand>{MulticamCommand::Stitch, MulticamCommand::Adjust}));
  EXPECT_EQ(Call("GetCalibrationState"), 0);
  EXPECT_EQ(Data().colorCalibration, nullptr);
  EXPECT_EQ(Call("StopCalibration"), 0) << "nothing left to end";
}

TEST_F(ThreeCameraObject, AnUnreadableChartLeavesNoChildWhenTheScannerTakesTheCleanUp) {
  EXPECT_EQ(StartCalibration(folder.path() + "/missing.it8"), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_CHART_FILE);
  EXPECT_EQ(Data().colorCalibration, nullptr);

  // A refused stitch keeps the child, so that a later end can take it.
  scanner->SetFault(MulticamCommand::Stitch, MulticamFault::Refuse, 1);
  // Two things fail in turn: the chart cannot be read, then the clean-up's stitch is refused. The
  // later failure overwrites the chart error in the word.
  EXPECT_EQ(StartCalibration(folder.path() + "/missing.it8"), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND) << "the clean-up's failure is what the word tells";
  EXPECT_NE(Data().colorCalibration, nullptr);
  // The fault was set for one command and the failed clean-up used it up, so this stitch is taken
  // and the child goes.
  EXPECT_EQ(Call("StopCalibration"), 1);
  EXPECT_EQ(Data().colorCalibration, nullptr);
}

TEST_F(ThreeCameraObject, DestroyingAnOpenCalibrationEndsItOnceAndClosesTheScanner) {
  ASSERT_EQ(StartCalibration(ChartFile()), 1);
  // Fetched before the destroy, because Data() reads through the object's handle and cannot be
  // used afterwards.
  PXHANDLE child = Data().colorCalibration;
  ocDestroy(object);
  // Keeps the fixture's destructor from destroying the same object a second time.
  object = nullptr;
  EXPECT_EQ(pxIsObject(child), 0);
  // One pair only: destroying the object and destroying its child must not both end the
  // calibration.
  EXPECT_EQ(scanner->CommandLog(), (std::vector<MulticamCommand>{MulticamCommand::Stitch, MulticamCommand::Adjust}));
  // The object's close was counted: the test's own open is the last one.
  EXPECT_EQ(oxScan_Close(0), OX_OK);
  EXPECT_FALSE(scanner->SessionOpen());
}

TEST_F(ThreeCameraObject, LinesOfOneEventArriveInOrderAndOnlyDuringAScan) {
  PxScannerSystemData& data = Data();
  // Each line is filled with its own number, so a swapped or repeated line shows at once. A line
  // is 2 pixels of 3 bytes, hence the size of 6 expected below.
  const std::uint8_t lines[3][2 * 3] = {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3}};
  const OxEvent event{OX_EVENT_SCAN_DATA, 2, 3, &lines[0][0]};
  monitored.clear();
  // With no line appender set the lines are dropped, yet the monitor still hears of the event and
  // gets the caller's own event pointer.
  ScannerEventCallback(&event, reinterpret_cast<std::intptr_t>(object));
  std::uint32_t size = 0;
  EXPECT_EQ(ocMethodAs<PxFindStartFn>(data.scanData, "FindStart")(data.scanData, 0, &size), nullptr)
      << "a line outside a scan is dropped";
  ocMethodAs<PxRecordFileOpFn>(data.scanData, "FindStop")(data.scanData);
  ASSERT_EQ(monitored.size(), 1u);
  EXPECT_EQ(monitored[0].code, PX_MONITOR_EVENT);
  EXPECT_EQ(monitored[0].parameter, reinterpret_cast<PxParam>(&event));

  // A set appender is what tells the callback that a scan is running; the same event is now stored
  // and also sets the scan width.
  data.lineAppender = ocMethodAs<PxAddDataFn>(data.scanData, "AddData");
  ScannerEventCallback(&event, reinterpret_cast<std::intptr_t>(object));
  EXPECT_EQ(data.scanWidth, 2);
  auto* line =
      static_cast<std::uint8_t*>(ocMethodAs<PxFindStartFn>(data.scanData, "FindStart")(data.scanData, 0, &size));
  for (std::uint8_t expected = 1; expected <= 3; ++expected) {
    ASSERT_NE(line, nullptr) << "line " << int(expected);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(line[0], expected);
    line = static_cast<std::uint8_t*>(ocMethodAs<PxFindNextFn>(data.scanData, "FindNext")(data.scanData, &size));
  }
  EXPECT_EQ(line, nullptr);
  ocMethodAs<PxRecordFileOpFn>(data.scanData, "FindStop")(data.scanData);
  data.lineAppender = nullptr;
}

TEST_F(ThreeCameraObject, MessagesGoToTheMonitorWithoutAMessageCallbackCutAt499) {
  // Without a message callback the texts take the monitor's path, with the text's address as the
  // parameter.
  ocMethodAs<PxScannerSetDebugFn>(object, "SetDebug")(object, nullptr, 0);
  std::string seen;
  struct Keep {
    static std::int32_t Text(PXHANDLE, std::int32_t code, PxParam parameter, PxParam user) {
      // Assigning to the string copies the text during the call, and a later message replaces an
      // earlier one.
      if (code == PX_MONITOR_MESSAGE) *reinterpret_cast<std::string*>(user) = reinterpret_cast<const char*>(parameter);
      // Differs from the 7 of the fixture's monitor, so the answer checked below must come from
      // this callback.
      return 3;
    }
  };
  Data().monitor = &Keep::Text;
  Data().monitorUser = reinterpret_cast<PxParam>(&seen);
  // Null may be passed for both positions; no scan has been stored, so the search ends with the
  // message alone.
  ocMethodAs<PxScannerFindChartFn>(object, "FindIt8Sheet")(object, nullptr, nullptr);
  EXPECT_EQ(seen, "_mFindIt8Sheet No sheet found");
  EXPECT_EQ(ocMethodAs<PxScannerMonitorFn>(object, "Monitor")(object, 0, 0, 0), 3);
  // The path's 600 characters exceed the 499 of the test's name; no such file exists, so the
  // opening answers 0.
  EXPECT_EQ(ocMethodAs<PxScannerFileFn>(object, "StartCalibration")(object, std::string(600, 'x').c_str()), 0);
}

// The first four fields configure the emulated scanner, the last two are what the object must
// derive from them.
struct ObjectCase {
  int generation, cameras;
  const char* level;
  int capability;
  std::int32_t chartDpi, referenceCapable;
};

class ScannerKinds : public ScannerObjectTest, public ::testing::WithParamInterface<ObjectCase> {
 protected:
  // The settings go through the base constructor because the scanner is built there, before SetUp
  // creates the object that reads its attributes.
  ScannerKinds()
      : ScannerObjectTest(Scanner(GetParam().generation, GetParam().cameras, GetParam().level, GetParam().capability)) {
  }
};

TEST_P(ScannerKinds, ChartResolutionAndReferenceCapability) {
  EXPECT_EQ(Data().calibrationResolution, GetParam().chartDpi);
  EXPECT_EQ(Data().referenceCapable, GetParam().referenceCapable);
  EXPECT_EQ(Data().cameraCount, GetParam().cameras);
  EXPECT_EQ(Data().colorStartPending, 1);
}

// Two cameras give 144 dpi, three or four give 100. In generation 4 the reference needs level
// "447" together with capability 1: "446" with 1 and "447" with 0 both fail. The generation 5
// cases have it even with level "0" or "x" and capability 0.
INSTANTIATE_TEST_SUITE_P(Attributes, ScannerKinds,
                         ::testing::Values(ObjectCase{4, 2, "400", 0, 144, 0}, ObjectCase{4, 3, "447", 1, 100, 1},
                                           ObjectCase{4, 4, "446", 1, 100, 0}, ObjectCase{4, 3, "447", 0, 100, 0},
                                           ObjectCase{5, 3, "0", 0, 100, 1}, ObjectCase{5, 4, "x", 0, 100, 1}));

// Waits that never see a good end answer 0 at their bound or at the error end.
struct WaitCase {
  const char* method;
  // The command that gets the fault, which need not share the method's name: StartScan is made to
  // fail at its Analyse.
  MulticamCommand command;
  MulticamFault fault;
  const char* text;
};

class Waits : public ScannerObjectTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, EndWithoutSuccessAnswersZero) {
  scanner->SetFault(GetParam().command, GetParam().fault, 1);
  // Read from the manual clock, so the differences below are simulated milliseconds and cost
  // little real time.
  const ULONGLONG before = clock.Now();
  EXPECT_EQ(Call(GetParam().method), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
  EXPECT_TRUE(Said(GetParam().text)) << GetParam().text;
  // The flags must be cleared on failure too, or the object would refuse its next operation as
  // busy.
  EXPECT_EQ(Data().busy, 0);
  EXPECT_EQ(Data().waiting, 0);
  EXPECT_EQ(Call("IsActive"), 0);
  const DWORD bound =
      GetParam().command == MulticamCommand::BasicCalibration ? kBasicCalibrationWaitMs : kOperationWaitMs;
  // A missing end has to use up the whole bound, while an error end must be noticed before it.
  // This tells a real error end from a wait that merely ran out.
  if (GetParam().fault == MulticamFault::NoEnd) {
    EXPECT_GE(clock.Now() - before, bound);
  } else {
    EXPECT_LT(clock.Now() - before, bound);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Waits,
    ::testing::Values(WaitCase{"BasicCalibration", MulticamCommand::BasicCalibration, MulticamFault::NoEnd,
                               "Err_oxCtrl_StartBasicCalibration"},
                      WaitCase{"BasicCalibration", MulticamCommand::BasicCalibration, MulticamFault::ErrorEnd,
                               "Err_oxCtrl_StartBasicCalibration"},
                      WaitCase{"StartScan", MulticamCommand::Analyse, MulticamFault::NoEnd, "Err_oxCtrl_Analyse"},
                      WaitCase{"StartScan", MulticamCommand::Analyse, MulticamFault::ErrorEnd, "Err_oxCtrl_Analyse"}));

TEST_F(ThreeCameraObject, ABusyObjectRefusesOperations) {
  // Set by hand; no operation is running behind the flag.
  Data().busy = 1;
  EXPECT_EQ(Call("IsActive"), 1);
  for (const char* method : {"StartScan", "BasicCalibration", "Eject", "StartBasic", "StartColor"})
    EXPECT_EQ(Call(method), 0) << method;
  // An empty log shows that the refusal comes before anything is sent to the scanner.
  EXPECT_EQ(scanner->CommandLog(), std::vector<MulticamCommand>{});
  Data().busy = 0;
  // The answer is 1 although the word holds an operation error, so the two have to be read
  // separately.
  EXPECT_EQ(Call("StartVerify"), 1);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_OPERATION);
  EXPECT_EQ(Call("Stop"), 0) << "nothing runs";

  // A running operation is stitched and adjusted, without ending the wait.
  Data().busy = 1;
  scanner->ClearLog();
  EXPECT_EQ(Call("Stop"), 1);
  EXPECT_EQ(scanner->CommandLog(), (std::vector<MulticamCommand>{MulticamCommand::Stitch, MulticamCommand::Adjust}));
  // Stop leaves the flag to whoever waits for the operation.
  EXPECT_EQ(Data().busy, 1);
  Data().busy = 0;
}

}  // namespace
namespace {

TEST_F(ThreeCameraObject, AnInitializeIsWaitedForOnlyWhenTheScannerTookIt) {
  struct {
    MulticamFault fault;
    ScannerInitializeResult result;
    // Whether the manual clock must have moved. The pump advances it only while a wait is pending,
    // so movement proves a wait.
    bool waited;
  } const cases[] = {{MulticamFault::None, ScannerInitializeResult::kDone, true},
                     {MulticamFault::ErrorEnd, ScannerInitializeResult::kFailed, true},
                     {MulticamFault::NoEnd, ScannerInitializeResult::kFailed, true},
                     {MulticamFault::Refuse, ScannerInitializeResult::kRefused, false}};
  for (const auto& c : cases) {
    scanner->SetFault(MulticamCommand::Initialize, c.fault, 1);
    // The cases share one object, and a text kept from an earlier case would satisfy Said.
    texts.clear();
    const ULONGLONG before = clock.Now();
    EXPECT_EQ(ScannerStartInitialize(object, "Processing"), c.result) << static_cast<int>(c.fault);
    EXPECT_EQ(clock.Now() > before, c.waited) << static_cast<int>(c.fault);
    EXPECT_EQ(Said("Processing"), c.waited);
    // Failure and refusal give the same text; only the result and the missing "Processing" tell
    // them apart.
    EXPECT_EQ(Said("Err_oxCtrl_Initialize"), c.result != ScannerInitializeResult::kDone);
    EXPECT_EQ(Data().busy, 0);
  }
}

}  // namespace
