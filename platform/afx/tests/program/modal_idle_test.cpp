// The framework's modal loop tells its window when the queue runs empty
// (WM_KICKIDLE), so a dialog can update its controls while idle.
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "bounded_wait.h"

namespace {

// Records every idle call; wants to be asked again twice, and ends the run
// (with 7) at the first idle after its own posted message.
class IdleDialog : public CDialog {
 public:
  IdleDialog() : CDialog(IDD_VALUES) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 3) {
      afterMessage = true;
      return 0;
    }
    if (message == WM_USER + 4) {
      EndModalLoop(8);
      return 0;
    }
    if (message != WM_KICKIDLE) return CDialog::WindowProc(message, wParam, lParam);
    kicks.push_back({wParam, lParam});
    if (afterMessage) {
      EndDialog(7);
      return FALSE;
    }
    if (lParam == 2) {
      PostMessage(WM_USER + 3);
      return FALSE;
    }
    return TRUE;
  }

  std::vector<std::pair<WPARAM, LPARAM>> kicks;
  bool afterMessage = false;
};

TEST(ModalIdle, ADialogIsKickedWhileItWantsAndAgainAfterEachMessage) {
  IdleDialog dialog;
  INT_PTR result;
  {
    suite_test::QuitWatchdog watchdog("the dialog to end its run from its idle handler");
    result = dialog.DoModal();
  }
  EXPECT_EQ(result, 7);
  // Messages of the dialog's start (paint, focus) may come between kicks;
  // the counts start at 0 after each, and the wish to go on is kept.
  ASSERT_GE(dialog.kicks.size(), 4u);
  for (const auto& [wParam, lParam] : dialog.kicks) EXPECT_EQ(wParam, MSGF_DIALOGBOX);
  const std::vector<std::pair<WPARAM, LPARAM>> lastFour(dialog.kicks.end() - 4, dialog.kicks.end());
  EXPECT_EQ(lastFour, (std::vector<std::pair<WPARAM, LPARAM>>{{MSGF_DIALOGBOX, 0}, {MSGF_DIALOGBOX, 1},
                                                              {MSGF_DIALOGBOX, 2}, {MSGF_DIALOGBOX, 0}}));
}

TEST(ModalIdle, NoKickIdleLeavesTheWindowAlone) {
  IdleDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  Pump();
  dialog.PostMessage(WM_USER + 4);
  int result;
  {
    suite_test::QuitWatchdog watchdog("the loop without idle kicks to end");
    result = dialog.RunModalLoop(MLF_NOKICKIDLE);
  }
  EXPECT_EQ(result, 8);
  EXPECT_TRUE(dialog.kicks.empty());
  dialog.DestroyWindow();
  Pump();
}

}  // namespace
