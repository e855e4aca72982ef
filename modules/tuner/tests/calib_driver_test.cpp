// The calibration driver on a fake engine: the scanner search, the steps
// against the engine, the engine's callbacks turned into texts, and the
// calibration object's lifetime.
#include <gtest/gtest.h>

#include <filesystem>

#include "calib_driver.h"
#include "calib_msg_codes.h"
#include "fake_engine.h"
#include "pf/debug_output.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"

namespace {

// Each test gets its own record, view and driver. The driver owns the fake engine, so tests steer
// it and read it back through the shared record.
class Driver : public ::testing::Test {
 protected:
  Driver() : driver(std::make_unique<FakeEngine>(record)) { driver.Attach(&view); }

  // The driver after a successful search: the calibration object made and
  // started, its first step run.
  void Open() { ASSERT_EQ(driver.RunStep(1), 1); }

  // The declaration order matters: the constructor needs `record` to build the engine, and members
  // are destroyed in reverse, so the driver goes first. Its engine still writes to the record and
  // calls the monitor while it is being destroyed.
  std::shared_ptr<FakeEngineRecord> record = std::make_shared<FakeEngineRecord>();
  RecordingView view;
  CalibDriver driver;
};

// Calls the static monitor as the engine would, but with no object and a user value of 0, so the
// call itself does not say which driver is meant.
std::int32_t MonitorCall(std::int32_t code, PxParam parameter) {
  return CalibDriver::Monitor(nullptr, code, parameter, 0);
}

}  // namespace

TEST_F(Driver, TheReadBufferIsAtLeast128Kilobytes) {
  struct Case {
    std::int32_t reported, given;
  };
  // One size below the minimum, one above and one equal to it. 128 * 1024 is 131072, so 4096 is
  // raised to that, while 262144 passes unchanged.
  for (const Case c : {Case{4096, 131072}, Case{262144, 262144}, Case{131072, 131072}}) {
    record->bufferSize = c.reported;
    Open();
    EXPECT_EQ(record->bufferSet, c.given) << "engine reported " << c.reported;
  }
}

TEST_F(Driver, ASuccessfulSearchStartsTheCalibrationAndKeepsWhatTheEngineReports) {
  // With a start state of 5 the fake engine's first step goes from 0 to 5, the platen state, which
  // is what PlatenFlag and StateCopy are checked against below.
  record->startState = 5;
  record->cameras = 4;
  Open();
  EXPECT_EQ(record->Count("mCreate"), 1);
  EXPECT_EQ(record->Count("SetDebug"), 1);
  EXPECT_EQ(record->chart, "IT8DATA.IT8") << "no chart file here: its plain name";
  EXPECT_TRUE(driver.PlatenFlag());
  EXPECT_EQ(driver.CameraCount(), 4);
  EXPECT_EQ(driver.StateCopy(), 5);
  EXPECT_TRUE(driver.ScannerOpenMark());
  EXPECT_TRUE(view.HasCode(CalibLine::kStatus, kMsgScannerReady));
  EXPECT_TRUE(view.HasCode(CalibLine::kAction, kMsgNextStartsBasic));
  EXPECT_TRUE(view.retry && view.next && view.cancel);
}

TEST_F(Driver, TheChartIsFoundInTheWorkingDirectoryWithoutRegardToCase) {
  suite_test::TempFolder folder("tuner");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  folder.File("it8data.It8", "chart");
  Open();
  // The working directory belongs to the whole process, so it is put back before the check and
  // before `folder` goes out of scope. A failed ASSERT inside Open returns from Open alone, so
  // this line still runs.
  std::filesystem::current_path(before);
  EXPECT_EQ(std::filesystem::path(record->chart).filename(), "it8data.It8");
}

TEST_F(Driver, ASearchThatFindsNoScannerOffersRetryAndCancel) {
  struct Case {
    std::vector<std::int32_t> scanners, present;
    int info1;
  };
  const Case cases[] = {
      {{}, {}, kMsgInitFailed},       // the library lists none
      {{1, 2}, {}, kMsgScannerNotFound},  // none of them answers
  };
  for (const Case& c : cases) {
    record->scanners = c.scanners;
    record->present = c.present;
    // Both cases use one driver, so codes left by the first could satisfy the second. Assigning to
    // `view` empties it in place and keeps the address the driver was given.
    view = RecordingView{};
    EXPECT_EQ(driver.RunStep(1), 0);
    EXPECT_TRUE(view.HasCode(CalibLine::kInfo1, c.info1));
    EXPECT_TRUE(view.HasCode(CalibLine::kStatus, kMsgScannerNotConfirmed));
    EXPECT_TRUE(view.HasCode(CalibLine::kAction, kMsgClickRetryOrCancel));
    EXPECT_TRUE(view.retry && !view.next && view.cancel);
    EXPECT_EQ(record->Count("mCreate"), 0);
  }
}

TEST_F(Driver, TheSecondScannerIsTakenWhenTheFirstDoesNotAnswer) {
  // The library lists both scanners, but the fake's ScannerAttribute answers 0 for scanner 1 and 1
  // for scanner 2, so the search has to go past the first.
  record->scanners = {1, 2};
  record->present = {2};
  Open();
  EXPECT_TRUE(view.HasCode(CalibLine::kStatus, kMsgExaminingScanner));
}

TEST_F(Driver, AFailedStartIsReportedToTheDebuggerAndFailsTheSearch) {
  PfDebugOutputCapture output;
  record->startFails = true;
  record->errorWord = 0x80000003u;
  EXPECT_EQ(driver.RunStep(1), 0);
  EXPECT_NE(output.Text().find("Calibration Wizard\n"), std::string::npos);
  // The error word is printed as a signed 32-bit number: 0x80000003 is 2147483651, and less 2^32
  // that is -2147483645.
  EXPECT_NE(output.Text().find("Low level Error code : -2147483645\n"), std::string::npos);
  EXPECT_TRUE(view.retry && !view.next && view.cancel);
}

TEST_F(Driver, EachSearchReplacesTheObjectOfTheLast) {
  // The fake's Create destroys an object still open before it counts the new one, so `live` runs
  // 1, 0, 1, 0, 1 over the three searches and `maxLive` stays at 1.
  for (int search = 0; search < 3; ++search) Open();
  EXPECT_EQ(record->created, 3);
  EXPECT_EQ(record->maxLive, 1) << "never two objects over one scanner";
}

TEST(DriverLifetime, TheDriverStopsBeingCurrentAndThenDestroysItsObject) {
  auto record = std::make_shared<FakeEngineRecord>();
  RecordingView view;
  {
    CalibDriver driver(std::make_unique<FakeEngine>(record));
    driver.Attach(&view);
    ASSERT_EQ(driver.RunStep(1), 1);
    EXPECT_EQ(CalibDriver::Current(), &driver);
    // The fake engine sends a scanner event of kind 5 from its Destroy. Emptying the codes here
    // means that a code found after the block can only come from the destruction.
    view.codes.clear();
  }
  EXPECT_EQ(record->live, 0);
  EXPECT_EQ(record->destroyed, 1);
  EXPECT_TRUE(view.codes.empty()) << "texts sent while the object goes are dropped";
  EXPECT_EQ(CalibDriver::Current(), nullptr);
  // A scanner event is passed as the address of four 32-bit values with the kind first, so the
  // array has to live until the call returns.
  const std::int32_t event[4] = {1, 0, 0, 0};
  EXPECT_EQ(MonitorCall(1, reinterpret_cast<PxParam>(event)), 0) << "no driver: the event is not taken";
}

TEST_F(Driver, FitIterationsAndScannerEventsBecomeTexts) {
  view = RecordingView{};
  // Iteration 299 sets the fixed lines and no text. Iteration 300 adds one text, with the number
  // padded to four digits.
  EXPECT_EQ(MonitorCall(200, 299), 1);
  EXPECT_TRUE(view.HasCode(CalibLine::kInfo1, kMsgFinishing));
  EXPECT_TRUE(view.HasCode(CalibLine::kInfo2, kMsgKeepSheet));
  EXPECT_TRUE(view.texts.empty());
  EXPECT_EQ(MonitorCall(200, 300), 1);
  ASSERT_EQ(view.texts.size(), 1u);
  EXPECT_EQ(view.texts[0].second, "Calculating, iteration 0300");
  EXPECT_TRUE(view.HasCode(CalibLine::kAction, kMsgPleaseWaitMoment));

  struct Case {
    std::int32_t kind;
    int status;
  };
  // The status codes do not follow the order of the kinds, so each pair is listed: kind 0 gives
  // 6002 and kind 1 gives 6000, while 7 and 12 share 6011.
  const Case kinds[] = {{0, 6002}, {1, 6000}, {2, 6001}, {3, 6003}, {4, 6005},  {5, 6009}, {6, 6004},
                        {7, 6011}, {8, 6010}, {9, 6008}, {10, 6006}, {11, 6007}, {12, 6011}};
  for (const Case c : kinds) {
    view = RecordingView{};
    const std::int32_t event[4] = {c.kind, 0, 0, 0};
    EXPECT_EQ(MonitorCall(1, reinterpret_cast<PxParam>(event)), 1);
    EXPECT_TRUE(view.HasCode(CalibLine::kStatus, c.status)) << "kind " << c.kind;
  }
  // Codes 0 and 101 are answered with 1, as taken, even with a parameter of 0.
  EXPECT_EQ(MonitorCall(0, 0), 1);
  EXPECT_EQ(MonitorCall(101, 0), 1);
}

TEST_F(Driver, EngineTextsGoToTheDebuggerOutputLineByLine) {
  PfDebugOutputCapture output;
  // With code 100 the parameter is the address of a text. The monitor and PrintMessage each end
  // their text with a newline in the output.
  EXPECT_EQ(MonitorCall(100, reinterpret_cast<PxParam>("Err_oxScan_Open")), 1);
  EXPECT_EQ(CalibDriver::PrintMessage(0, "Place Sheet"), 1);
  EXPECT_EQ(output.Text(), "Err_oxScan_Open\nPlace Sheet\n");
}

TEST_F(Driver, StepsAnswerWithoutTheEngineWhereThereIsNothingToDo) {
  Open();
  record->state = 20;
  record->generation = 5;
  // Open has already recorded a RunCalibration, so the calls are cleared for the zero counts below
  // to speak of the later steps alone.
  record->calls.clear();
  EXPECT_EQ(driver.RunStep(9), 1) << "generation 5 has no grey-tone cameras";
  EXPECT_EQ(record->Count("RunCalibration") + record->Count("SetCamCurr"), 0);
  EXPECT_EQ(driver.StateCopy(), 30);
  EXPECT_EQ(driver.RunStep(3), 1) << "past the basic calibration";
  EXPECT_EQ(record->Count("RunCalibration"), 0);
  // For the steps in these two lists only the answer is checked, not the calls they make.
  for (int step : {2, 4, 7, 14, 15, 18, 19}) EXPECT_EQ(driver.RunStep(step), 1) << step;
  for (int step : {8, 10, 16, 20}) EXPECT_EQ(driver.RunStep(step), 0) << step;
}

TEST_F(Driver, GreyToneRunsUpwardAndColourDownward) {
  record->cameras = 3;
  Open();
  ASSERT_EQ(driver.RunStep(3), 1);
  std::vector<std::int32_t> order;
  // Step 9 serves state 20 and step 11 state 30. With three cameras the fake moves on when the
  // flags reach 0b111, clearing them: three grey-tone steps lead to state 30, and three colour
  // steps to 100, which ends the loop.
  while (record->state == 20 || record->state == 30) {
    const int step = record->state == 20 ? 9 : 11;
    ASSERT_EQ(driver.RunStep(step), 1);
    order.push_back(record->camera);
  }
  EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3, 3, 2, 1}));
}

TEST_F(Driver, APlatenCalibrationThatDoesNotReachTheLightProfileShowsItsMessageBox) {
  suite_test::ScriptedMessageBoxes boxes;
  record->startState = 5;
  Open();
  // The step runs but leaves the engine elsewhere than the light profile.
  record->failRun = [r = record.get()](std::int32_t, std::int32_t) {
    // Returning false lets the fake's RunCalibration go on, and as its Step does nothing in state
    // 9 it answers 1. The step must therefore fail because the state is not 15, not because the
    // engine reported an error. The raw pointer keeps the record from owning itself through its
    // own function.
    r->state = 9;
    return false;
  };
  EXPECT_EQ(driver.RunStep(5), 0);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Error occured Linearizing Color Platen");
  // The low four bits of a message box type select its buttons; the mask drops the icon and other
  // flags.
  EXPECT_EQ(boxes.boxes[0].type & 0xF, static_cast<UINT>(MB_OK));
}

TEST_F(Driver, FailedStepsAnswerZeroAndCancelReachesTheEngine) {
  Open();
  ASSERT_EQ(driver.RunStep(3), 1);
  // From here the fake answers 0 before it reaches its Step, so state and flags stay as they were
  // after the basic calibration.
  record->failRun = [](std::int32_t, std::int32_t) { return true; };
  EXPECT_EQ(driver.RunStep(9), 0);
  EXPECT_EQ(driver.RunStep(12), 0);
  EXPECT_EQ(record->Count("CreateLogFile"), 0) << "no report of a failed verification";
  EXPECT_EQ(driver.RunStep(17), 1);
  EXPECT_EQ(record->Count("CancelCalibration"), 1);
}

// A colour step that fails after its chart, with every camera's flag set
// (the fit, the matrix or the flash write refused), is run again for the
// camera whose step failed, and the engine's text becomes what the wizard
// says of it; a chart not found names no operation.
TEST_F(Driver, AColourStepThatFailedAfterItsChartRunsAgainForItsCamera) {
  record->cameras = 3;
  Open();
  ASSERT_EQ(driver.RunStep(3), 1);
  while (record->state == 20) ASSERT_EQ(driver.RunStep(9), 1);
  // The two colour steps take cameras 3 and 2, which leaves camera 1 as the last.
  ASSERT_EQ(driver.RunStep(11), 1);
  ASSERT_EQ(driver.RunStep(11), 1);
  // The next two colour steps set the last flag, send the text and fail. State stays 30 with flags
  // 0b111, so the flags no longer show which camera to run, and the driver has to know it another
  // way.
  record->finishFailures = 2;
  record->finishFailure = "Err_oxScan_SaveCalibration";
  EXPECT_EQ(driver.RunStep(11), 0);
  EXPECT_EQ(record->camera, 1);
  EXPECT_STREQ(driver.FailedOperation(), "The calibration could not be saved in the scanner's flash memory.");
  record->finishFailure = "Color Matrix failed!";
  EXPECT_EQ(driver.RunStep(11), 0);
  EXPECT_EQ(record->camera, 1) << "the same camera again, not camera 0";
  EXPECT_STREQ(driver.FailedOperation(), "The colour matrix could not be computed from the measured charts.");
  // Both planned failures are used up, so this run for camera 1 completes and the fake goes to
  // state 100.
  EXPECT_EQ(driver.RunStep(11), 1);
  EXPECT_EQ(record->camera, 1);
  EXPECT_EQ(record->state, 100);
  EXPECT_EQ(driver.FailedOperation(), nullptr);

  // This failure returns before the fake prints anything, unlike the two above.
  record->failRun = [](std::int32_t, std::int32_t) { return true; };
  EXPECT_EQ(driver.RunStep(12), 0);
  EXPECT_EQ(driver.FailedOperation(), nullptr) << "a failure without the engine's text names nothing";
}
