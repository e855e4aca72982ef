// The colour-count dialog (its status line on a test clock, Cancel in the
// middle of a count, the selection's colours only) and the rotation settings
// dialog (steps, a new angle, the range check), each run modally as the
// operator would, with pictures of both.
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "dialogs/count_color_dlg.h"
#include "dialogs/rotation_setup_dlg.h"
#include "lut_filters_fixtures.h"
#include "method_vocabulary.h"
#include "pf/clock.h"
#include "scripted_message_boxes.h"
#include "vengine_view.h"
#include "viewer_test_support.h"
#include "viewpane_resource.h"
#include "window_picture.h"

using namespace viewer_test;
namespace dispid = viewer_dispid;

namespace count_rotation_dialogs_test {

// A count dialog whose operator is the test's script, run once the count
// has started.
class ScriptedCount : public CCountColorDlg {
 public:
  using CCountColorDlg::CCountColorDlg;
  // Set before DoModal; an empty script leaves the dialog to behave as its base class does.
  std::function<void(ScriptedCount*)> script;
  BOOL OnInitDialog() override {
    // The base class goes first because it starts the count the script watches. The script then
    // runs to its end inside the initialisation, so a Cancel it posts is only handled once the
    // modal loop gets going.
    const BOOL result = CCountColorDlg::OnInitDialog();
    if (script) script(this);
    return result;
  }
};

// Fixture for both dialogs. It supplies images whose colour count is known in advance and reads
// the rotation back from the engine, so the dialogs' effects are checked at their source.
class CountAndRotation : public ViewerTest {
 protected:
  // An RGB image whose pixels all differ: red and green from the position,
  // blue from the 256 x 256 block.
  void LoadDistinct(int width, int height) {
    // Blue holds the block column in its low four bits and the block row above them, so pixels
    // stay distinct up to 4096 in each direction and the colour count equals width times height.
    // Pixel (300, 600) gets red 44, green 88 and blue 1 + 2 * 16 = 33.
    ASSERT_TRUE(Load(ColourImage(width, height, [](int x, int y) {
      return RGB(static_cast<BYTE>(x & 0xFF), static_cast<BYTE>(y & 0xFF),
                 static_cast<BYTE>((x >> 8) | ((y >> 8) << 4)));
    })));
  }
  double EngineDegrees() {
    OCHANDLE engine = viewer->GetHandle();
    double radians = 0;
    ocMethodAs<OcViewGetRotateFn>(engine, "mGetRotate")(engine, &radians);
    // The engine keeps its angle in radians while the dialog and the viewer's steps use degrees.
    return radians * 180.0 / std::numbers::pi;
  }
};

// One tick of the status timer on the test clock, then its text.
std::string Tick(PfManualClock& clock, ScriptedCount* dialog) {
  // Moving the clock by one period makes the timer due, but the text changes only when its message
  // is handled, so the pending messages are pumped before it is read.
  clock.Advance(CCountColorDlg::kStatusPeriodMs);
  PumpPending();
  return ItemText(dialog->m_hWnd, IDC_COUNT_STATUS);
}

// The number at the end of a status text.
int NumberOf(const std::string& status) {
  // Finds the last character that is not a digit and takes what follows: in "Found 100" that is
  // the space at index 5, which leaves "100". A text made of digits alone works too, as npos + 1
  // wraps to 0. Without digits at the end std::stoi throws.
  const std::size_t digits = status.find_last_not_of("0123456789");
  return std::stoi(status.substr(digits + 1));
}

// ---------------------------------------------------------------------------
// The colour count

TEST_F(CountAndRotation, TheStatusShowsTheRunningCountThenTheTotalUntilCancel) {
  PfManualClock clock;
  LoadDistinct(1024, 768);
  std::vector<std::string> statuses;
  ScriptedCount dialog(viewer, &host->frame);
  dialog.script = [&](ScriptedCount* d) {
    EXPECT_EQ(ItemText(d->m_hWnd, IDC_COUNT_STATUS), "カウント中...") << "the resource's text before the first tick";
    statuses.push_back(Tick(clock, d));
    // A failed ASSERT leaves only this script, not the test, and then no Cancel gets posted. The
    // watchdog set up before DoModal is there for that case.
    ASSERT_TRUE(suite_test::WaitUntil("the end of the count", [&] { return d->IsDone(); }));
    statuses.push_back(Tick(clock, d));
    statuses.push_back(Tick(clock, d));  // it stays open, showing the total
    ::ShowWindow(d->m_hWnd, SW_SHOW);  // the modal run would show it after this script
    const WindowPictureFacts facts = SaveWindowPicture(d->m_hWnd, "viewer-count-colours-213.png");
    EXPECT_TRUE(facts.saved) << facts.path;
    PostCommand(d->m_hWnd, IDCANCEL);
  };
  suite_test::QuitWatchdog watchdog("the count dialog's Cancel");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0].rfind("Working...", 0), 0u) << statuses[0];
  // How far the count has come at the first tick depends on the machine, so only the upper limit
  // can be checked.
  EXPECT_LE(NumberOf(statuses[0]), 1024 * 768);
  EXPECT_EQ(statuses[1], "Found " + std::to_string(1024 * 768));
  EXPECT_EQ(statuses[2], statuses[1]);
}

// Cancel must stop a running count, leave the viewer's engine usable and carry nothing over into
// the next run.
TEST_F(CountAndRotation, CancelInTheMiddleStopsTheCountAndASecondRunStartsFromZero) {
  PfManualClock clock;
  // Over four million distinct pixels, so that the count is still under way when the script
  // cancels it.
  LoadDistinct(2048, 2048);
  OCHANDLE engine = viewer->GetHandle();
  {
    ScriptedCount dialog(viewer, &host->frame);
    dialog.script = [&](ScriptedCount* d) {
      // Waits for real progress, so that the zero after Cancel shows a count that was dropped and
      // not one that never began.
      ASSERT_TRUE(suite_test::WaitUntil("the first colours", [&] { return d->Count() > 0; }));
      const std::string status = Tick(clock, d);
      EXPECT_EQ(status.rfind("Working...", 0), 0u) << status;
      EXPECT_FALSE(d->IsDone()) << "the count should still run when Cancel comes";
      PostCommand(d->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the count dialog's Cancel");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.Count(), 0) << "the count was abandoned with its copy";
  }
  // The viewer's own engine was never counting and still answers.
  std::int32_t colours = -1;
  // With all the trailing arguments zero the engine counts the whole image: 2048 * 2048 colours.
  ASSERT_TRUE(ocMethodAs<OcViewCountColorsFn>(engine, "mCountColors")(engine, &colours, 0, 0, 0, 0, 0));
  EXPECT_EQ(colours, 2048 * 2048);

  // A second run, of ten by ten pixels at 1:1, counts afresh.
  ASSERT_TRUE(viewer->ScaleClear());
  viewer->MethodActivated(kToolsSelect, 1);
  CToolPolyline area;
  area.Create(2);
  area.SetPoint(0, 0, 0);
  area.SetPoint(1, 10, 10);
  viewer->SetSelectionFromLine(area);
  std::string found;
  ScriptedCount second(viewer, &host->frame);
  second.script = [&](ScriptedCount* d) {
    ASSERT_TRUE(suite_test::WaitUntil("the second count", [&] { return d->IsDone(); }));
    found = Tick(clock, d);
    PostCommand(d->m_hWnd, IDCANCEL);
  };
  suite_test::QuitWatchdog watchdog("the second count dialog's Cancel");
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(found, "Found 100") << "ten by ten pixels, counted from zero";
}

// The selection is in window coordinates. Taking off the image's offset of (50, 25) turns (60, 30)
// to (80, 35) into (10, 5) to (30, 10) in the image, 20 by 5 pixels or 100 colours. The whole
// image has 100 * 50 = 5000.
TEST_F(CountAndRotation, WithTheSelectToolOnlyTheSelectionsColoursCount) {
  PfManualClock clock;
  LoadDistinct(100, 50);  // at 1:1, centred: image (0, 0) at window (50, 25)
  ASSERT_DOUBLE_EQ(viewer->ScaleValue(), 1.0);
  CToolPolyline area;
  area.Create(2);
  area.SetPoint(0, 60, 30);
  area.SetPoint(1, 80, 35);
  viewer->SetSelectionFromLine(area);
  struct Case {
    bool selectOn;
    std::string status;
  };
  for (const Case& c : {Case{true, "Found 100"}, Case{false, "Found 5000"}}) {
    SCOPED_TRACE(c.status);
    // The selection itself stays in place in both cases; only the tool being on or off decides
    // whether it limits the count.
    viewer->MethodActivated(kToolsSelect, c.selectOn ? 1 : 0);
    std::string status;
    ScriptedCount dialog(viewer, &host->frame);
    dialog.script = [&](ScriptedCount* d) {
      ASSERT_TRUE(suite_test::WaitUntil("the count", [&] { return d->IsDone(); }));
      status = Tick(clock, d);
      PostCommand(d->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the count dialog's Cancel");
    dialog.DoModal();
    EXPECT_EQ(status, c.status);
  }
}

TEST_F(CountAndRotation, WithoutAnImageTheCountFindsNothingAndTheCommandAnswersOne) {
  bool shown = false;
  const bool driven = DriveModal(
      "the count dialog without an image",
      [&](HWND active) {
        // Answers false until the total shows, which also passes over other windows and a status
        // that has not been updated yet.
        if (ItemText(active, IDC_COUNT_STATUS) != "Found 0") return false;
        shown = true;
        PostCommand(active, IDCANCEL);
        return true;
      },
      [&] { EXPECT_TRUE(Bool(dispid::kBxlDlgCountColor, {})); });
  EXPECT_TRUE(driven);
  EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------------------
// The rotation settings

// Runs BxlSetupRotation with `operate` as the operator; its answer.
bool SetupRotation(CountAndRotation* test, IDispatch* dispatch, const std::function<void(HWND)>& operate) {
  // The command blocks until the dialog closes, so `operate` runs inside its modal loop and must
  // end by closing it. The answer does not tell OK from Cancel: it is non-zero for both, and zero
  // when no dialog could open.
  LONG answer = -9999;
  const bool driven = DriveModal(
      "the rotation settings",
      [&](HWND active) {
        // Only the settings dialog has this field, so the operator's part does not start on some
        // other active window.
        if (!::GetDlgItem(active, IDC_ROTATION_NEW_ANGLE)) return false;
        operate(active);
        return true;
      },
      [&] { EXPECT_EQ(Call(dispatch, dispid::kBxlSetupRotation, DISPATCH_METHOD, {}, &answer), S_OK); });
  EXPECT_TRUE(driven);
  (void)test;
  return answer != 0;
}

// The steps are settings for later turns. With the new angle left at 0, OK stores 45 and -7.5 but
// leaves the picture alone; the turn comes with the rotate-left command. A negative wheel step is
// accepted.
TEST_F(CountAndRotation, TheDialogOpensWithTheStepsAndALeftStepOf45TurnsBy45) {
  LoadDistinct(100, 50);
  EXPECT_TRUE(SetupRotation(this, dispatch.Get(), [&](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, IDC_ROTATION_TURN_STEP), "90");
    EXPECT_EQ(ItemText(dialog, IDC_ROTATION_WHEEL_STEP), "5");
    EXPECT_EQ(ItemText(dialog, IDC_ROTATION_NEW_ANGLE), "0");
    EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_ROTATION_ABSOLUTE), BST_UNCHECKED);
    const WindowPictureFacts facts = SaveWindowPicture(dialog, "viewer-rotation-setup-212.png");
    EXPECT_TRUE(facts.saved) << facts.path;
    ::SetDlgItemTextA(dialog, IDC_ROTATION_TURN_STEP, "45");
    ::SetDlgItemTextA(dialog, IDC_ROTATION_WHEEL_STEP, "-7.5");
    PostCommand(dialog, IDOK);
  }));
  EXPECT_EQ(viewer->TurnStep(), 45.0);
  EXPECT_EQ(viewer->WheelStep(), -7.5);
  EXPECT_NEAR(EngineDegrees(), 0, 1e-9) << "no new angle: no turn yet";
  EXPECT_TRUE(Bool(dispid::kRotateLeft, {}));
  EXPECT_NEAR(EngineDegrees(), 45, 1e-6);
}

TEST_F(CountAndRotation, ANewAngleTurnsToItWhenAbsoluteAndByItOtherwise) {
  struct Case {
    bool absolute;
    double expected;
  };
  for (const Case& c : {Case{true, 30}, Case{false, 40}}) {
    SCOPED_TRACE(c.absolute);
    LoadDistinct(100, 50);
    // Both cases have to start from 10 degrees for their results to differ: an absolute 30 ends at
    // 30, a relative one at 10 + 30 = 40.
    ASSERT_TRUE(viewer->Rotate(10, TRUE));
    EXPECT_TRUE(SetupRotation(this, dispatch.Get(), [&](HWND dialog) {
      ::SetDlgItemTextA(dialog, IDC_ROTATION_NEW_ANGLE, "30");
      ::CheckDlgButton(dialog, IDC_ROTATION_ABSOLUTE, c.absolute ? BST_CHECKED : BST_UNCHECKED);
      PostCommand(dialog, IDOK);
    }));
    EXPECT_NEAR(EngineDegrees(), c.expected, 1e-6);
  }
}

// 400 is beyond the limit of 360, so OK is refused as a whole: the valid turn step of 45 typed
// next to it is not stored either.
TEST_F(CountAndRotation, FourHundredDegreesGetTheRangeMessageAndCancelChangesNothing) {
  LoadDistinct(100, 50);
  suite_test::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(SetupRotation(this, dispatch.Get(), [&](HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_ROTATION_TURN_STEP, "45");
    ::SetDlgItemTextA(dialog, IDC_ROTATION_NEW_ANGLE, "400");
    ::SendMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    // BM_CLICK was sent, not posted, so OK has been handled and its message box answered by now.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "Please enter a number between -360 and 360.");
    EXPECT_TRUE(::IsWindow(dialog)) << "the dialog stays open";
    // The focus goes to the field that failed the check, so that the operator can correct it at
    // once.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDC_ROTATION_NEW_ANGLE));
    PostCommand(dialog, IDCANCEL);
  }));
  EXPECT_EQ(viewer->TurnStep(), 90.0) << "Cancel keeps the steps, also after a refused OK";
  EXPECT_NEAR(EngineDegrees(), 0, 1e-9) << "and turns nothing";
  EXPECT_FALSE(viewer->IsImageModified());
}

TEST_F(CountAndRotation, WithoutAnImageTheRotationSettingsAnswerZeroAndShowNothing) {
  // Called without DriveModal, since no dialog is expected; one that did open would keep this call
  // from returning.
  EXPECT_FALSE(Bool(dispid::kBxlSetupRotation, {}));
}

}  // namespace count_rotation_dialogs_test
