// The scanner search window: the search text with its clip running, then the
// not-found text with the error icon in the clip's place; pictures of both.
#include <gtest/gtest.h>

#include <string>

#include "pf/controls.h"
#include "scan_widgets_resource.h"
#include "scanner_search_dlg.h"
#include "window_picture.h"

namespace {

// Each test runs against a fresh dialog created on a plain popup owner window. The tests read the
// result back through the real controls: the message text, which of clip and icon is visible, and
// the play state of the animation. The first checks the dialog as it opens, the second after
// ShowNotFound. Both end by saving a picture of the window.
class ScannerSearchDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(dialog_.Create());
  }
  void TearDown() override {
    // Teardown also runs when an assertion in SetUp fails, so either window may not exist. The
    // dialog goes first, because destroying an owner window takes its owned windows with it.
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
    if (owner_.m_hWnd) owner_.DestroyWindow();
  }

  std::string Message() {
    CString text;
    dialog_.GetDlgItemText(IDC_WAIT_MESSAGE, text);
    return std::string(static_cast<const char*>(text));
  }
  static std::string StringResource(UINT id) {
    CString text;
    text.LoadString(id);
    return std::string(static_cast<const char*>(text));
  }
  // A failed state query also counts as not playing.
  bool Playing() {
    PfAnimationState state{};
    return PfGetAnimationState(dialog_.m_animation.m_hWnd, &state) && state.playing;
  }

  CWnd owner_;
  // Declared after owner_, whose address it takes, so it is also destructed before it.
  CScannerSearchDlg dialog_{&owner_};
};

TEST_F(ScannerSearchDialog, OpensWithTheSearchTextAndItsClipRunning) {
  EXPECT_EQ(dialog_.GetParent(), &owner_);
  EXPECT_EQ(Message(), StringResource(IDS_SCAN_SEARCHING));
  // Without this, a missing string resource would leave both sides of the comparison above empty
  // and equal.
  EXPECT_FALSE(Message().empty());
  EXPECT_TRUE(dialog_.m_animation.IsWindowVisible());
  EXPECT_FALSE(dialog_.m_icon.IsWindowVisible());
  EXPECT_TRUE(Playing());
  const WindowPictureFacts facts = SaveWindowPicture(dialog_.m_hWnd, "scanner-search-searching.png");
  EXPECT_TRUE(facts.saved) << facts.path;
}

TEST_F(ScannerSearchDialog, NotFoundShowsTheErrorIconInsteadOfTheClip) {
  dialog_.ShowNotFound();
  EXPECT_EQ(Message(), StringResource(IDS_SCAN_NONE_FOUND));
  EXPECT_FALSE(dialog_.m_animation.IsWindowVisible());
  EXPECT_TRUE(dialog_.m_icon.IsWindowVisible());
  const HICON shown = reinterpret_cast<HICON>(dialog_.m_icon.SendMessage(STM_GETICON));
  // A null instance loads the shared system icon, so repeated loads give the same handle and
  // nothing has to be destroyed.
  EXPECT_EQ(shown, ::LoadIconA(nullptr, IDI_ERROR));
  const WindowPictureFacts facts = SaveWindowPicture(dialog_.m_hWnd, "scanner-search-not-found.png");
  EXPECT_TRUE(facts.saved) << facts.path;
}

}  // namespace
