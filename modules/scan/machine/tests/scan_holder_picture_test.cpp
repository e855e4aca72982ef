// The holder's real wait window, shown once: over the control's parent, with
// the warm-up text and its clip running; a picture of it is saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pf/controls.h"
#include "scan_holder.h"
#include "scan_machine_resource.h"
#include "scan_seam_wait_window_dlg.h"
#include "scan_widgets_resource.h"
#include "window_picture.h"

namespace {

class ScanHolderWaitWindow : public ::testing::Test {
 protected:
  // The control covers only the frame's top left corner, so the two have clearly different centres
  // and a window centred over the control would fail the test.
  void SetUp() override {
    ASSERT_TRUE(frame_.CreateEx(0, AfxRegisterWndClass(0), "Frame", WS_POPUP | WS_VISIBLE, 100, 80, 640, 480, nullptr,
                                nullptr));
    ASSERT_TRUE(control_.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150,
                                  frame_.m_hWnd, nullptr));
    holder_.SetControl(&control_);
    // The real window, kept in sight of the test.
    holder_.SetWaitWindowFactory([this](CWnd* parent) -> std::unique_ptr<CScanWaitWindowSeam> {
      // The raw pointer is taken before ownership passes to the holder. It only observes, and is
      // of use just as long as the holder keeps the window.
      auto window = std::make_unique<CScanWaitWindowDlg>(parent);
      shown_ = window.get();
      return window;
    });
  }
  // Runs even when an assertion in SetUp failed, hence the handle checks. The wait window goes
  // first, while its parent still exists.
  void TearDown() override {
    holder_.HideWaitWindow();
    if (control_.m_hWnd) control_.DestroyWindow();
    if (frame_.m_hWnd) frame_.DestroyWindow();
  }

  static std::string StringResource(UINT id) {
    CString text;
    text.LoadString(id);
    return std::string(static_cast<const char*>(text));
  }

  CWnd frame_;
  CWnd control_;
  CScanHolder holder_;
  CScanWaitWindowDlg* shown_ = nullptr;
};

TEST_F(ScanHolderWaitWindow, ShowsTheTextAndClipCentredOverTheControlsParent) {
  holder_.ShowWaitWindow(IDS_SCAN_WARMING_UP, IDR_SCAN_WARMUP_CLIP);
  ASSERT_NE(shown_, nullptr);
  CWaitDlg& dialog = shown_->Dialog();
  ASSERT_NE(dialog.m_hWnd, nullptr);

  CString text;
  dialog.GetDlgItemText(IDC_WAIT_MESSAGE, text);
  EXPECT_EQ(std::string(static_cast<const char*>(text)), StringResource(IDS_SCAN_WARMING_UP));
  // A string missing from the resources would load as empty on both sides and still compare equal.
  EXPECT_FALSE(std::string(static_cast<const char*>(text)).empty());
  PfAnimationState state{};
  EXPECT_TRUE(PfGetAnimationState(dialog.m_animation.m_hWnd, &state) && state.playing);
  EXPECT_FALSE(dialog.m_icon.IsWindowVisible());

  RECT frame{};
  RECT wait{};
  frame_.GetWindowRect(&frame);
  dialog.GetWindowRect(&wait);
  // Left plus right is twice the centre, so a difference of 2 allows one pixel. A frame from 100
  // to 740 gives 840, and a wait window from 270 to 571 gives 841, which passes.
  EXPECT_LE(std::abs((frame.left + frame.right) - (wait.left + wait.right)), 2);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (wait.top + wait.bottom)), 2);

  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "scan-holder-warming-up.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the wait window is blank";

  // Hiding destroys the window.
  const HWND hwnd = dialog.m_hWnd;
  holder_.HideWaitWindow();
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
