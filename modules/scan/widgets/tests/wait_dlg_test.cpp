// The wait dialog: its message from the string table, the search clip that
// hides the icon, a missing clip that changes nothing, and the animation and
// the icon taking each other's place.
#include <gtest/gtest.h>

#include "pf/controls.h"
#include "scan_widgets_resource.h"
#include "wait_dlg.h"
#include "wait_dlg_fixture.h"
#include "window_picture.h"

namespace {

// Each test drives a real wait dialog, which the base fixture creates before the test and destroys
// after it. The checks read the windows back: message text, visibility of icon and animation,
// playing state and icon handle. Two of the tests also save a picture of the dialog.
class WaitDialog : public wait_dlg_test::WaitDialogTest<::testing::Test> {
 protected:
  bool Playing() {
    // The state starts zeroed and a failed query also counts as not playing, so a control without
    // a clip gives false.
    PfAnimationState state{};
    return PfGetAnimationState(dialog_.m_animation.m_hWnd, &state) && state.playing;
  }
  HICON Icon() { return reinterpret_cast<HICON>(dialog_.m_icon.SendMessage(STM_GETICON)); }
};

TEST_F(WaitDialog, ShowsTheSearchTextWithItsClipPlaying) {
  dialog_.SetText(IDS_SCAN_SEARCHING);
  CString text;
  dialog_.GetDlgItemText(IDC_WAIT_MESSAGE, text);
  EXPECT_STREQ(text, "Looking for scanners...");
  // This is an assertion because the visibility and playing checks below mean nothing when no clip
  // was opened.
  ASSERT_EQ(dialog_.OpenAnimation(IDR_SCAN_SEARCH_CLIP), 1);
  EXPECT_FALSE(dialog_.m_icon.IsWindowVisible());
  EXPECT_TRUE(dialog_.m_animation.IsWindowVisible());
  EXPECT_TRUE(Playing());
  const WindowPictureFacts facts = SaveWindowPicture(dialog_.m_hWnd, "scan-wait-searching.png");
  EXPECT_TRUE(facts.saved) << facts.path;
}

TEST_F(WaitDialog, AMissingClipReturnsZeroAndLeavesTheIconAsItWas) {
  dialog_.SetSystemIcon(IDI_ERROR);
  dialog_.ShowIcon(1);
  const HICON before = Icon();
  // Without a real icon here, the later comparison could pass by matching null with null.
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(dialog_.OpenAnimation(9999), 0);
  EXPECT_TRUE(dialog_.m_icon.IsWindowVisible());
  EXPECT_EQ(Icon(), before);
  EXPECT_FALSE(Playing());
}

TEST_F(WaitDialog, TheNoScannerMessageShowsTheErrorIcon) {
  dialog_.SetText(IDS_SCAN_NONE_FOUND);
  dialog_.SetSystemIcon(IDI_ERROR);
  dialog_.ShowIcon(1);
  EXPECT_FALSE(dialog_.m_animation.IsWindowVisible());
  EXPECT_TRUE(dialog_.m_icon.IsWindowVisible());
  const WindowPictureFacts facts = SaveWindowPicture(dialog_.m_hWnd, "scan-wait-none-found.png");
  EXPECT_TRUE(facts.saved) << facts.path;
}

// Showing one hides the other; hiding one leaves the other as it is.
TEST_F(WaitDialog, AnimationAndIconTakeEachOthersPlace) {
  struct Step {
    const char* name;
    bool animation;  // ShowAnimation, else ShowIcon
    int flag;
    bool animationVisible, iconVisible;
  };
  // The steps share one dialog, so each starts from what the step before left. Hiding the
  // animation in the third step leaves both hidden, because the second step had already hidden the
  // icon.
  const Step steps[] = {
      {"show the icon", false, 1, false, true},
      {"show the animation", true, 1, true, false},
      {"hide the animation", true, 0, false, false},
      {"show the icon again", false, 1, false, true},
      {"hide the icon", false, 0, false, false},
  };
  for (const Step& step : steps) {
    if (step.animation)
      dialog_.ShowAnimation(step.flag);
    else
      dialog_.ShowIcon(step.flag);
    // The double negation turns any non-zero BOOL into true before the comparison with a bool.
    EXPECT_EQ(!!dialog_.m_animation.IsWindowVisible(), step.animationVisible) << step.name;
    EXPECT_EQ(!!dialog_.m_icon.IsWindowVisible(), step.iconVisible) << step.name;
  }
}

}  // namespace
