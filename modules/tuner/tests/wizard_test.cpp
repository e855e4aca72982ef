// The calibration wizard on a fake engine, played as an operator would:
// the bodies' lines and buttons, the camera order, Retry, Cancel by every
// way, failed steps and missing strings.
#include <gtest/gtest.h>

#include <set>

#include "calib_msg_codes.h"
#include "dlg_calib_beg.h"
#include "fake_engine.h"
#include "scripted_message_boxes.h"
#include "tuner_resource.h"
#include "wizard_script.h"

using wizard_test::Look;
using wizard_test::Msg;
using wizard_test::Press;
using wizard_test::Read;
using wizard_test::Turn;

namespace {

// The record is shared with the fake engine and outlives it, so a test can check calls and live
// objects after the wizard is gone. The wizard itself lives only inside Run, and dialog points to
// it just for that time, so only turns and engine callbacks may use dialog.
class Wizard : public ::testing::Test {
 protected:
  // Opens the wizard over the fake engine and plays `turns`; the wizard's
  // result in `result`.
  void Run(const char* what, const std::vector<Turn>& turns, CCalibMsg::Lookup lookup = {}) {
    auto engine = std::make_unique<FakeEngine>(record);
    CDlgCalibBeg wizard(std::move(engine), std::move(lookup));
    dialog = &wizard;
    wizard_test::Play(what, turns, [&] { result = wizard.DoModal(); });
    dialog = nullptr;
  }
  // A turn that checks the wizard's step and buttons, saves its picture
  // and presses `button`.
  Turn Expect(int step, bool retry, bool next, bool cancel, const std::string& picture, int button = IDC_NEXT) {
    // Copies the arguments because the turn runs after Expect has returned. dialog is reached
    // through this when the turn runs; it is still null while the list of turns is being built.
    return [=, this](HWND w) {
      const Look look = Read(w);
      EXPECT_EQ(dialog->CurrentStep(), step) << picture;
      EXPECT_EQ(look.retry, retry) << picture;
      EXPECT_EQ(look.next, next) << picture;
      EXPECT_EQ(look.cancel, cancel) << picture;
      if (!picture.empty()) wizard_test::Picture(w, picture);
      Press(w, button);
    };
  }

  std::shared_ptr<FakeEngineRecord> record = std::make_shared<FakeEngineRecord>();
  CDlgCalibBeg* dialog = nullptr;
  // Neither 1 nor IDCANCEL, so a run that never sets it fails the checks on the result.
  INT_PTR result = -2;
};

}  // namespace

// The step a turn expects is the one waiting for Next, so the introduction already stands at
// kStepBasic. Six turns cover the introduction, the finished basic calibration, two grey-tone
// prompts, one colour prompt and the finish.
TEST_F(Wizard, AGenerationFourScannerGoesFromBasicThroughGreyToneAndColourToFinish) {
  std::vector<std::string> statuses;
  Run("generation 4, two cameras",
      {
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_EQ(look.group, "情報: ");
            EXPECT_EQ(look.info1, Msg(kMsgIntroFollowWizard));
            EXPECT_EQ(look.status, Msg(kMsgIntroSheetRequests));
            EXPECT_EQ(look.action, Msg(kMsgPressNextToStart));
            Expect(kStepBasic, true, true, true, "g4-2-introduction")(w);
          },
          Expect(kStepFirstGreyTone, true, true, true, "g4-3-basic-done"),
          [&](HWND w) {
            statuses.push_back(Read(w).status);
            Expect(kStepGreyTone, true, true, true, "g4-8-grey-camera-1")(w);
          },
          [&](HWND w) {
            statuses.push_back(Read(w).status);
            Expect(kStepGreyTone, true, true, true, "g4-9-grey-camera-2")(w);
          },
          [&](HWND w) {
            statuses.push_back(Read(w).status);
            Expect(kStepColour, true, true, true, "g4-11-colour-camera-1")(w);
          },
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_EQ(look.status, Msg(kMsgCalibrationComplete));
            EXPECT_EQ(look.action, Msg(kMsgClickFinish));
            EXPECT_EQ(look.info1, "");
            EXPECT_EQ(look.nextCaption, "&Finish");
            Expect(kStepFinish, false, true, false, "g4-12-finish")(w);
          },
      });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(record->Count("CancelCalibration"), 0);
  EXPECT_EQ(record->Count("CreateLogFile"), 1);
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_NE(statuses[0].find("ｶﾒﾗ A"), std::string::npos) << statuses[0];
  EXPECT_NE(statuses[1].find("ｶﾒﾗ B"), std::string::npos) << statuses[1];
  EXPECT_NE(statuses[2].find("ｶﾒﾗ A"), std::string::npos) << "colour ends with camera 1: " << statuses[2];
  EXPECT_EQ(record->live, 0) << "the wizard's driver destroyed its object";
}

TEST_F(Wizard, AGenerationFiveScannerUsesThePlatenAndPromptsColourFromTheLastCamera) {
  // Set before Run because the wizard has already started the calibration by the time the first
  // turn looks at it.
  record->generation = 5;
  record->cameras = 4;
  record->startState = 5;
  std::string firstColour;
  std::vector<Turn> turns = {
      Expect(kStepPlatenInstruction, true, true, true, "g5-2-introduction"),
      Expect(kStepBasicWithPlaten, true, true, true, "g5-4-platen"),
      Expect(kStepLightProfile, true, true, true, "g5-5-platen-done"),
      [&](HWND w) {
        firstColour = Read(w).status;
        Expect(kStepColour, true, true, true, "g5-10-colour-camera-4")(w);
      },
  };
  // The turn above took the prompt for camera 4, so three are left for cameras 3, 2 and 1; with
  // the finish that makes eight turns.
  for (int camera = 3; camera >= 1; --camera) turns.push_back(Expect(kStepColour, true, true, true, ""));
  turns.push_back(Expect(kStepFinish, false, true, false, "g5-12-finish"));
  Run("generation 5, four cameras", turns);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(firstColour, "ｶﾒﾗ D の矢印をｽｷｬﾅの 10.2 (su) の位置に合わせて、IT8ｼｰﾄをｾｯﾄします。");
  std::vector<std::string> cameraCalls;
  for (const std::string& call : record->calls)
    if (call == "SetCamCurr") cameraCalls.push_back(call);
  EXPECT_EQ(cameraCalls.size(), 4u) << "one colour step per camera and no grey-tone step";
}

TEST_F(Wizard, WithoutAScannerRetryAndCancelAreOfferedAndRetryGoesOn) {
  record->scanners = {};
  Run("no scanner, then one",
      {
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_EQ(look.info1, Msg(kMsgInitFailed));
            EXPECT_EQ(look.status, Msg(kMsgScannerNotConfirmed));
            // The scanner appears before the posted Retry is handled, so the second search finds
            // it.
            record->scanners = {1};
            Expect(kStepFailed, true, false, true, "no-scanner-19", IDC_RETRY)(w);
          },
          Expect(kStepBasic, true, true, true, "", IDCANCEL),
      });
  EXPECT_EQ(result, IDCANCEL);
  // The search without a scanner made no object; just the retry did.
  EXPECT_EQ(record->created, 1);
  EXPECT_EQ(record->live, 0);
}

TEST_F(Wizard, RetryAfterAFailedStartKeepsOneLiveCalibrationObject) {
  record->startFails = true;
  Run("chart missing, then supplied",
      {
          [&](HWND w) {
            record->startFails = false;
            Expect(kStepFailed, true, false, true, "start-failed", IDC_RETRY)(w);
          },
          Expect(kStepBasic, true, true, true, "", IDCANCEL),
      });
  EXPECT_EQ(record->created, 2);
  // Two objects were made but at most one lived at a time, so the failed one was destroyed before
  // its successor was created.
  EXPECT_EQ(record->maxLive, 1);
  EXPECT_EQ(record->live, 0);
}

TEST_F(Wizard, AFailedGreyToneCameraIsMeasuredAgainByNext) {
  int failures = 1;
  // The counter is touched just when the state is 20: the first such run sees 1 > 0 and fails, the
  // second sees 0 > 0 and passes.
  record->failRun = [&failures](std::int32_t state, std::int32_t) { return state == 20 && failures-- > 0; };
  Run("grey tone fails once",
      {
          Expect(kStepBasic, true, true, true, ""),
          Expect(kStepFirstGreyTone, true, true, true, ""),
          Expect(kStepGreyTone, true, true, true, ""),
          [&](HWND w) {
            EXPECT_EQ(Read(w).status, Msg(kMsgGreyToneSheetNotFound));
            Expect(kStepGreyTone, true, true, true, "grey-failed")(w);
          },
          [&](HWND w) {
            // Camera 1 was the last one measured although the prompt already asks for camera B,
            // which shows that the failed camera was repeated and not skipped.
            EXPECT_EQ(record->camera, 1) << "the first camera again";
            EXPECT_NE(Read(w).status.find("ｶﾒﾗ B"), std::string::npos);
            Press(w, IDCANCEL);
          },
      });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(Wizard, CancelByButtonEscapeOrCloseBoxCancelsTheCalibration) {
  struct Case {
    const char* how;
    int presses;  // of Next before cancelling: at steps 2, 9 and 11
    int step;
  };
  // Each way of cancelling is tried at two steps, and each step is left in two ways. With 0
  // presses the first turn cancels; with 4 it is the fifth, at the colour prompt.
  const Case cases[] = {{"button", 0, kStepBasic}, {"escape", 2, kStepGreyTone}, {"close", 4, kStepColour},
                        {"escape", 4, kStepColour}, {"close", 0, kStepBasic},     {"button", 2, kStepGreyTone}};
  for (const Case& c : cases) {
    record = std::make_shared<FakeEngineRecord>();
    std::vector<Turn> turns;
    for (int i = 0; i < c.presses; ++i) turns.push_back([](HWND w) { Press(w, IDC_NEXT); });
    // Captures by reference stay valid here because Run plays the turns before this pass of the
    // loop ends.
    turns.push_back([&](HWND w) {
      EXPECT_EQ(dialog->CurrentStep(), c.step) << c.how;
      const std::string how = c.how;
      if (how == "button") Press(w, IDCANCEL);
      if (how == "escape") wizard_test::PressEscape(w);
      if (how == "close") wizard_test::PressCloseBox(w);
    });
    Run(c.how, turns);
    EXPECT_EQ(result, IDCANCEL) << c.how << " at " << c.step;
    EXPECT_EQ(record->Count("CancelCalibration"), 1) << c.how << " at " << c.step;
  }
}

TEST_F(Wizard, AFailedColourStepOrVerificationNeverShowsCompletion) {
  struct Case {
    const char* what;
    std::int32_t failingState;
    int step;
    int status;
  };
  const Case cases[] = {{"colour", 30, kStepColour, kMsgColourSheetNotFound},
                        {"verification", 100, kStepVerification, kMsgVerifyFailedStatus}};
  for (const Case& c : cases) {
    record = std::make_shared<FakeEngineRecord>();
    // Fails on every run of that state, not just once, so Next cannot get past it.
    record->failRun = [s = c.failingState](std::int32_t state, std::int32_t) { return state == s; };
    std::vector<Turn> turns = {Expect(kStepBasic, true, true, true, ""),
                               Expect(kStepFirstGreyTone, true, true, true, ""),
                               Expect(kStepGreyTone, true, true, true, ""), Expect(kStepGreyTone, true, true, true, "")};
    // Verification comes after the colour step, which succeeds in this case and needs one more
    // press: four turns lead to the colour failure, five to the verification failure.
    if (c.failingState == 100) turns.push_back(Expect(kStepColour, true, true, true, ""));
    turns.push_back([&](HWND w) {
      const Look look = Read(w);
      EXPECT_EQ(look.status, Msg(c.status)) << c.what;
      EXPECT_NE(look.status, Msg(kMsgCalibrationComplete)) << c.what;
      if (c.failingState == 100) {
        EXPECT_EQ(look.info1, Msg(kMsgVerifyFailed));
        EXPECT_EQ(look.info2, Msg(kMsgVerifySetAgain));
      }
      Expect(c.step, true, true, true, std::string("failed-") + c.what)(w);
    });
    // Next ran the failing step a second time, so the step must not have moved.
    turns.push_back([&](HWND w) {
      EXPECT_EQ(dialog->CurrentStep(), c.step) << "Next tries again";
      Press(w, IDCANCEL);
    });
    Run(c.what, turns);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(record->Count("CancelCalibration"), 1);
  }
}

// A colour step that fails after the last chart (here the flash write)
// says so on the status line instead of asking for the sheet again, and
// Next runs the step of that camera again, on to the end.
TEST_F(Wizard, AColourStepFailingAfterItsChartsSaysWhatFailedAndNextRepeatsIt) {
  // Just one failure is set, so the repeated colour step gets through. The error name below must
  // reach the operator as a sentence and not as the raw name.
  record->finishFailures = 1;
  record->finishFailure = "Err_oxScan_SaveCalibration";
  Run("generation 4, the flash write fails once",
      {
          Expect(kStepBasic, true, true, true, ""),
          Expect(kStepFirstGreyTone, true, true, true, ""),
          Expect(kStepGreyTone, true, true, true, ""),
          Expect(kStepGreyTone, true, true, true, ""),
          Expect(kStepColour, true, true, true, ""),
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_EQ(look.status, "The calibration could not be saved in the scanner's flash memory.");
            EXPECT_EQ(look.action, Msg(kMsgPressNextToContinue));
            Expect(kStepColour, true, true, true, "colour-flash-write-failed")(w);
          },
          [&](HWND w) {
            EXPECT_EQ(Read(w).status, Msg(kMsgCalibrationComplete));
            Expect(kStepFinish, false, true, false, "")(w);
          },
      });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(record->camera, 1) << "the last camera's step ran again";
  EXPECT_EQ(record->Count("CancelCalibration"), 0);
}

TEST_F(Wizard, MissingStringsLeaveTheirLineOrShowTheGeneralFallback) {
  // The first run needs the introduction and light profile strings, the second the one for a
  // failed basic calibration; the same lookup serves both.
  const std::set<int> removed = {kMsgLightProfileRuns, kMsgBasicFailed, kMsgIntroFollowWizard};
  // A removed id returns false and leaves the text untouched; other ids go on to the module's own
  // table. The set is captured by value, so each copy given to Run carries its own.
  auto lookup = [removed](int id, std::string* text) {
    return !removed.count(id) && CCalibMsg::ModuleString(id, text);
  };
  record->generation = 5;
  record->cameras = 4;
  record->startState = 5;
  // What the status line reads while the light profile runs.
  std::string duringLightProfile = "<not run>";
  // Used as a probe and not to cause a failure: it returns false for every state, but notes the
  // status line while state 15 runs. If that state never ran, the initial text would remain and
  // fail the check.
  record->failRun = [&](std::int32_t state, std::int32_t) {
    if (state == 15) duringLightProfile = static_cast<const char*>(dialog->LineText(CalibLine::kStatus));
    return false;
  };
  Run("light profile without its string",
      {
          [&](HWND w) {
            EXPECT_EQ(Read(w).group, "情報: ");
            EXPECT_EQ(Read(w).info1, "Step...");
            Press(w, IDC_NEXT);
          },
          [](HWND w) { Press(w, IDC_NEXT); },
          [](HWND w) { Press(w, IDC_NEXT); },
          [](HWND w) { Press(w, IDCANCEL); },
      },
      lookup);
  // The earlier platen text is still there: a missing string neither blanks the line nor brings
  // the general fallback.
  EXPECT_EQ(duringLightProfile, Msg(kMsgPlatenRemove)) << "the status line as it was";
  // A failed basic calibration shows the general fallback.
  record = std::make_shared<FakeEngineRecord>();
  record->failRun = [](std::int32_t state, std::int32_t) { return state == 10; };
  Run("basic fails without its string",
      {
          [](HWND w) { Press(w, IDC_NEXT); },
          [&](HWND w) {
            EXPECT_EQ(Read(w).status, "Status...");
            // Next stays enabled after this failure, unlike after a failed start; pressing it
            // cancels the calibration and leads to a body that offers just Retry.
            Expect(kStepFailed, true, true, true, "basic-failed")(w);
          },
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_EQ(look.info1, "Calibration has failed");
            EXPECT_TRUE(look.retry && !look.next && !look.cancel);
            EXPECT_EQ(record->Count("CancelCalibration"), 1);
            // Cancel is disabled in this body, so the script leaves through Retry and cancels from
            // the body that follows.
            Press(w, IDC_RETRY);
          },
          [](HWND w) { Press(w, IDCANCEL); },
      },
      lookup);
}
