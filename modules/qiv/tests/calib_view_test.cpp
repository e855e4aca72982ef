// The calibration view against the fake calibration control: it fills the
// view, gets only the language file, makes 100 the active control id,
// shows the product name alone as the title, and gives back the
// application lock when it goes.
#include <gtest/gtest.h>

#include <string>

#include "fake_control_support.h"
#include "pf/afxdisp.h"
#include "qiv_test_support.h"
#include "scripted_message_boxes.h"
#include "startup/titles.h"
#include "qiv_test_access.h"

namespace {

class CalibView : public qiv_test::TabbedFrame {
 protected:
  void SetUp() override {
    recorder.Attach(fakes);
    TabbedFrame::SetUp();
    recorder.calls.clear();
  }

  // A calibration view made in `host`; null when its creation failed.
  COcxCalib* Make(CWnd& host) {
    auto* view = new COcxCalib;
    CCreateContext context;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1, &context))
      return nullptr;
    return view;
  }

  qiv_test::FakeControls fakes;
  qiv_test::CallRecorder recorder;
};

TEST_F(CalibView, TheControlFillsTheViewAndGetsOnlyTheLanguageFile) {
  control_test::ControlHost host(640, 480);
  const LONG locks = PfOleAppLockCount();
  COcxCalib* view = Make(host.frame);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(frame->CalibView(), view);
  EXPECT_EQ(qiv_test::Peek(view).m_bCreated, 1);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kCalibrationControl);
  EXPECT_EQ(recorder.CallsOf("Tuner"), std::vector<std::string>{"BxlSetLanguageFilename(\"QIV.LNG\")"});
  EXPECT_EQ(PfOleAppLockCount(), locks + 1);
  view->MoveWindow(CRect(0, 0, 520, 360), TRUE);
  CRect client;
  view->GetClientRect(&client);
  CRect control;
  qiv_test::Peek(view).m_wndTuner.GetWindowRect(&control);
  view->ScreenToClient(&control);
  EXPECT_EQ(control, client);

  view->OnActivateView(TRUE, view, nullptr);
  char caption[256] = {};
  ::GetWindowTextA(frame->m_hWnd, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), qiv::FrameTitle(qiv_test::Peek(app).m_productName, qiv::kCalibrationControl, ""));
  EXPECT_EQ(std::string(caption).find_first_not_of(' ', qiv_test::Peek(app).m_productName.size()), std::string::npos) << caption;

  COcxScan* scan = frame->ScanView();
  view->DestroyWindow();
  EXPECT_EQ(frame->CalibView(), nullptr);
  EXPECT_EQ(frame->ScanView(), scan);
  EXPECT_EQ(PfOleAppLockCount(), locks);
  EXPECT_EQ(fakes.live("Tuner"), 0);
}

TEST_F(CalibView, WithoutItsControlTheViewIsNotMade) {
  ASSERT_EQ(control_test::RunRegcontrol(std::string("-u ") + QIV_FAKE_CONTROLS).status, 0);
  control_test::ControlHost host(640, 480);
  suite_test::ScriptedMessageBoxes boxes;
  EXPECT_EQ(Make(host.frame), nullptr);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Could not load Calibration Control");
  EXPECT_EQ(frame->CalibView(), nullptr);
}

}  // namespace
