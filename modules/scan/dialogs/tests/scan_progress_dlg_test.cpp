// The progress window: its title, text, bar and clip as it opens; the bar
// under SetRange, Step and Complete (also without a bar and past 16 bits);
// Cancel that only asks the owner; the focus it takes back; its picture.
#include <gtest/gtest.h>

#include <string>

#include "dialog_texts.h"
#include "pf/afxwin.h"
#include "pf/animate.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "progress_and_batch_resource.h"
#include "scan_progress_dlg.h"
#include "window_picture.h"

namespace scan_progress_dlg_test {

using scan_dialogs_test::ItemText;
using scan_dialogs_test::WindowText;

// The application name that the framework gives, replaced for one test.
class AppNameOverride {
 public:
  // m_previous is read through m_state, so m_state has to stay declared first: members are set in
  // the order of their declaration.
  explicit AppNameOverride(const char* name) : m_state(AfxGetModuleState()), m_previous(m_state->m_lpszCurrentAppName) {
    // Only the pointer is stored, so the text must live as long as the override. The tests pass
    // literals.
    m_state->m_lpszCurrentAppName = name;
  }
  // The old name returns at the end of the test body, before TearDown, so no later test sees the
  // replacement.
  ~AppNameOverride() { m_state->m_lpszCurrentAppName = m_previous; }
  // A copy would put the old name back a second time, perhaps over a newer override.
  AppNameOverride(const AppNameOverride&) = delete;
  AppNameOverride& operator=(const AppNameOverride&) = delete;

 private:
  AFX_MODULE_STATE* m_state;
  const char* m_previous;
};

class ScanProgressWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "Scan control", WS_POPUP | WS_VISIBLE, 20, 20, 500, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    // The progress window goes before its owner, because Windows destroys owned windows together
    // with their owner. Some tests never open it, hence the check.
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
    owner_.DestroyWindow();
  }
  // Values set on dialog_ before this call have to show in the window; the settling lets it finish
  // opening before a test looks at it.
  void Open() {
    ASSERT_TRUE(dialog_.Create());
    SettleWindows();
  }
  HWND Bar() const { return ::GetDlgItem(dialog_.m_hWnd, IDC_PROGRESS_BAR); }
  int Position() const { return static_cast<int>(::SendMessageA(Bar(), PBM_GETPOS, 0, 0)); }
  // The range is read through the structure, which has full-width limits. The message's return
  // value holds only one of them.
  PBRANGE Range() const {
    PBRANGE range{};
    ::SendMessageA(Bar(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    return range;
  }
  // The cancel requests waiting for the owner, taken from its queue.
  int TakeCancelRequests() {
    int count = 0;
    MSG msg{};
    // The filter takes this one message for the owner alone and leaves others in the queue.
    // Reading also removes, so a second call counts only newer requests.
    while (::PeekMessageA(&msg, owner_.m_hWnd, kScanProgressCancelMessage, kScanProgressCancelMessage, PM_REMOVE)) {
      EXPECT_EQ(msg.wParam, 0u);
      EXPECT_EQ(msg.lParam, 0);
      ++count;
    }
    return count;
  }
  // Sends the command that a button would send, so no mouse or focus is needed and it is handled
  // before the call returns.
  void Press(int id) { ::SendMessageA(dialog_.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  // Declared before dialog_, which receives its address and must be destroyed first.
  CWnd owner_;
  CScanProgressDlg dialog_{&owner_};
};

TEST_F(ScanProgressWindow, OpensWithTheTextAFullRangeBarAndThePlayingClip) {
  EXPECT_EQ(dialog_.GetRange(), CScanProgressDlg::kDefaultRange);
  EXPECT_TRUE(dialog_.GetText().IsEmpty());
  dialog_.SetText("Measuring the paper size...");
  Open();
  EXPECT_TRUE(::IsWindowVisible(dialog_.m_hWnd));
  EXPECT_EQ(::GetWindow(dialog_.m_hWnd, GW_OWNER), owner_.m_hWnd);
  EXPECT_EQ(ItemText(dialog_.m_hWnd, IDC_PROGRESS_TEXT), "Measuring the paper size...");
  EXPECT_TRUE(::IsWindowVisible(Bar()));
  EXPECT_EQ(Range().iLow, 0);
  EXPECT_EQ(Range().iHigh, 100);
  EXPECT_EQ(Position(), 0);
  PfAnimationState clip{};
  ASSERT_TRUE(PfGetAnimationState(::GetDlgItem(dialog_.m_hWnd, IDC_PROGRESS_ANIMATION), &clip));
  // More than one frame shows that a real clip was loaded and not just an empty control created.
  EXPECT_GT(clip.frameCount, 1) << "the progress clip did not open";
  EXPECT_TRUE(clip.playing);
}

TEST_F(ScanProgressWindow, CarriesTheApplicationNameAsItsTitle) {
  // The name has to be in place before Open, as the window takes its title when it is created.
  AppNameOverride name("Scanner Suite");
  ASSERT_STREQ(AfxGetAppName(), "Scanner Suite") << "the test cannot rename the application";
  Open();
  EXPECT_EQ(WindowText(dialog_.m_hWnd), "Scanner Suite");
}

TEST_F(ScanProgressWindow, WithoutAnApplicationNameTheTemplatesTitleStays) {
  AppNameOverride name("");
  ASSERT_STREQ(AfxGetAppName(), "");
  Open();
  // An empty name must not blank the title: the text from the dialog template remains.
  EXPECT_EQ(WindowText(dialog_.m_hWnd), "Quillion/SCAN");
}

TEST_F(ScanProgressWindow, StepsAddUpAndCompleteFillsTheBar) {
  // Set before the window exists, so the dialog has to keep the range and give it to the bar on
  // opening.
  dialog_.SetRange(200);
  Open();
  dialog_.Step(30);
  dialog_.Step(30);
  // Steps are added to the position: 30 + 30 = 60 of 200.
  EXPECT_EQ(Position(), 60);
  dialog_.Complete();
  EXPECT_EQ(Position(), 200);
}

TEST_F(ScanProgressWindow, RangesBeyondSixteenBitsKeepTheirSize) {
  Open();
  // 100000 does not fit in 16 bits, where it would turn into 34464. The step of 40000 is likewise
  // over 32767, the largest signed 16-bit value.
  dialog_.SetRange(100000);
  EXPECT_EQ(Range().iHigh, 100000);
  dialog_.Step(40000);
  EXPECT_EQ(Position(), 40000);
  dialog_.Complete();
  EXPECT_EQ(Position(), 100000);
}

TEST_F(ScanProgressWindow, RangeZeroShowsNoBarAndStepsDoNothing) {
  // A range of 0 means there is no progress to show: the window opens without a visible bar.
  dialog_.SetRange(0);
  Open();
  EXPECT_TRUE(::IsWindowVisible(dialog_.m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(Bar()));
  dialog_.Step(10);
  dialog_.Complete();
  // The hidden bar still exists and can be asked; neither call may have moved it.
  EXPECT_EQ(Position(), 0);
}

TEST_F(ScanProgressWindow, RangeChangedWhileOpenHidesAndShowsTheBar) {
  Open();
  dialog_.SetRange(0);
  EXPECT_FALSE(::IsWindowVisible(Bar()));
  // Negative values are stored as 0, so GetRange never hands back the -5.
  dialog_.SetRange(-5);
  EXPECT_EQ(dialog_.GetRange(), 0) << "a negative range counts as none";
  EXPECT_FALSE(::IsWindowVisible(Bar()));
  // A usable range brings the hidden bar back without reopening the window.
  dialog_.SetRange(50);
  EXPECT_TRUE(::IsWindowVisible(Bar()));
  EXPECT_EQ(Range().iHigh, 50);
}

TEST_F(ScanProgressWindow, StepsBeforeTheWindowExistsAreIgnored) {
  // There is no bar yet to move. These calls are dropped and not saved up, so the bar starts at 0
  // after Open, whereas the range set below is kept.
  dialog_.Step(10);
  dialog_.Complete();
  dialog_.SetRange(300);
  EXPECT_EQ(dialog_.GetRange(), 300);
  Open();
  EXPECT_EQ(Range().iHigh, 300);
  EXPECT_EQ(Position(), 0);
}

TEST_F(ScanProgressWindow, EachCancelAsksTheOwnerAndTheWindowStays) {
  Open();
  Press(IDCANCEL);
  Press(IDCANCEL);
  // Each press leaves its own request; two presses are not merged into one. They wait in the queue
  // because the owner has not handled messages since.
  EXPECT_EQ(TakeCancelRequests(), 2);
  ASSERT_TRUE(::IsWindow(dialog_.m_hWnd));
  EXPECT_TRUE(::IsWindowVisible(dialog_.m_hWnd));
  // Enter neither asks nor closes.
  Press(IDOK);
  EXPECT_EQ(TakeCancelRequests(), 0);
  EXPECT_TRUE(::IsWindowVisible(dialog_.m_hWnd));
}

TEST_F(ScanProgressWindow, WithoutAnOwnerCancelPostsNothing) {
  // A local dialog without an owner, so it is closed by hand below; TearDown knows only dialog_.
  CScanProgressDlg orphan(nullptr);
  ASSERT_TRUE(orphan.Create());
  ::SendMessageA(orphan.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // With nobody to ask, Cancel still must not close the window.
  EXPECT_TRUE(::IsWindow(orphan.m_hWnd));
  orphan.DestroyWindow();
}

class ScanProgressWindowFocus : public ScanProgressWindow {
 protected:
  void SetUp() override {
    // The base class goes first, since the other window is only an addition to the owner and
    // dialog it prepares.
    ScanProgressWindow::SetUp();
    ASSERT_TRUE(other_.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, 600, 20, 100, 100, nullptr,
                                nullptr));
  }
  void TearDown() override {
    other_.DestroyWindow();
    ScanProgressWindow::TearDown();
  }
  // The focus may lie on the window itself or on one of its controls. With no window focused the
  // answer is false.
  bool FocusInDialog() const {
    const HWND focus = ::GetFocus();
    return focus == dialog_.m_hWnd || (focus != nullptr && ::IsChild(dialog_.m_hWnd, focus));
  }

  CWnd other_;
};

TEST_F(ScanProgressWindowFocus, TakesTheFocusBackFromAnotherWindow) {
  Open();
  ::SetFocus(dialog_.m_hWnd);
  ASSERT_TRUE(FocusInDialog());
  ::SetFocus(other_.m_hWnd);
  // The focus is taken back through messages that follow the change, so they must run before the
  // check.
  SettleWindows();
  EXPECT_TRUE(FocusInDialog()) << "the focus stayed away";
}

TEST_F(ScanProgressWindowFocus, FocusMovingInsideTheWindowStaysThere) {
  Open();
  const HWND cancel = ::GetDlgItem(dialog_.m_hWnd, IDCANCEL);
  ::SetFocus(cancel);
  SettleWindows();
  // Taking the focus back must not disturb a move between the window's own controls: the button
  // keeps it.
  EXPECT_EQ(::GetFocus(), cancel);
}

TEST_F(ScanProgressWindowFocus, AModalDialogOverTheOwnerKeepsTheFocus) {
  Open();
  ::SetFocus(dialog_.m_hWnd);
  // A modal dialog disables its owner while it is open. That is the sign by which the progress
  // window must leave the focus alone, or the user could not answer the dialog.
  owner_.EnableWindow(FALSE);
  ::SetFocus(other_.m_hWnd);
  SettleWindows();
  EXPECT_EQ(::GetFocus(), other_.m_hWnd);
  // Enabled again, so TearDown finds the owner as SetUp left it.
  owner_.EnableWindow(TRUE);
}

TEST(ScanProgressWindowPicture, APrescanStepHalfDone) {
  CScanProgressDlg dialog(nullptr);
  dialog.SetText("Measuring the paper size...");
  dialog.SetRange(80);
  ASSERT_TRUE(dialog.Create());
  // Comes after Create because earlier steps are ignored. 40 of 80 fills half of the bar.
  dialog.Step(40);
  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "scan-progress.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the picture is blank";
  dialog.DestroyWindow();
}

}  // namespace scan_progress_dlg_test
