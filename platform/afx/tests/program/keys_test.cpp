// Keys typed as the window layer's bridge delivers them from Qt into the
// framework's windows: a frame's accelerators wherever the focus is inside
// it (its own window, a view that takes every key as a dialog key of the
// control it hosts, that control's own child window, an edit field), none
// while a modal dialog runs; a property sheet's keys from the moment it
// opens.
#include <functional>
#include <string>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "bridge/typed_keys_qt.h"
#include "pf/afxdlgs.h"
#include "recording_frame.h"

namespace {

// A view hosting a control: every key inside the control goes to the
// control as a dialog key (and the dialog manager takes them all).
class HostingView : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (control && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && ::IsDialogMessageA(control, msg)) {
      return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
  }
  HWND control = nullptr;
};

const char* PlainClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "PfKeysTestPlain";
    RegisterClassA(&wc);
    return "PfKeysTestPlain";
  }();
  return name;
}

// A recording frame whose Zoom (F7, in its menu) and Scan (F8, a key the
// menu does not carry) commands have update handlers that enable them or
// not.
class GatedFrame : public RecordingFrame {
 public:
  GatedFrame() {
    HandleUpdateCommandUI(ID_MENU_TEST_ZOOM, &GatedFrame::OnUpdateGated);
    HandleUpdateCommandUI(ID_MENU_TEST_SCAN, &GatedFrame::OnUpdateGated);
    HandleCommand(ID_MENU_TEST_SCAN, &GatedFrame::OnScan);
  }
  void OnUpdateGated(CCmdUI* ui) { ui->Enable(enabled); }
  void OnScan() { commands.push_back(ID_MENU_TEST_SCAN); }
  BOOL enabled = TRUE;
};

class FrameKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new GatedFrame;  // deletes itself with its window
    ASSERT_TRUE(frame_->LoadFrame(IDR_MENU_TEST, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(view_.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame_, 1));
    control_ = CreateWindowExA(0, PlainClass(), "control", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, view_.m_hWnd,
                               nullptr, nullptr, nullptr);
    view_.control = control_;
    inner_ = CreateWindowExA(0, PlainClass(), "inner", WS_CHILD | WS_VISIBLE, 5, 5, 100, 50, control_, nullptr, nullptr,
                             nullptr);
    edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 220, 120, 24, frame_->m_hWnd,
                            reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_TRUE(control_ && inner_ && edit_);
    Pump();
  }
  void TearDown() override {
    if (view_.m_hWnd) view_.DestroyWindow();
    if (::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    Pump();
  }

  GatedFrame* frame_ = nullptr;
  HostingView view_;
  HWND control_ = nullptr;
  HWND inner_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(FrameKeys, TheFramesAcceleratorsWorkWhereverTheFocusIsInsideIt) {
  struct Case {
    const char* what;
    HWND focus;
  };
  const Case cases[] = {
      {"the hosted control's child window, whose view takes every key as a dialog key", inner_},
      {"the hosted control", control_},
      {"an edit field, which takes characters", edit_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SetFocus(c.focus);
    ASSERT_EQ(::GetFocus(), c.focus);
    frame_->commands.clear();
    ASSERT_TRUE(suite_test::TypeKey(frame_->m_hWnd, Qt::Key_O, Qt::ControlModifier));
    ASSERT_TRUE(suite_test::TypeKey(frame_->m_hWnd, Qt::Key_F7));
    Pump();
    EXPECT_EQ(frame_->commands, (std::vector<UINT>{ID_MENU_TEST_OPEN, ID_MENU_TEST_ZOOM}));
  }
  // The edit field got no letter from the Ctrl+O.
  EXPECT_EQ(TextOf(edit_), "");
}

// A command from a key or a menu item runs only while its update handler
// enables it, whether or not the frame's menu carries it; a command without
// an update handler runs; a control's notification of the same id (a bar's
// button) routes as it comes, the bar having greyed its own button.
TEST_F(FrameKeys, AKeyOrMenuCommandRunsOnlyWhileItsUpdateHandlerEnablesIt) {
  struct Case {
    const char* what;
    BOOL enabled;
    std::function<void()> give;
    std::vector<UINT> commands;
  };
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [this, k, modifiers] { ASSERT_TRUE(suite_test::TypeKey(frame_->m_hWnd, k, modifiers)); };
  };
  const auto menuItem = [this] { ::PostMessageA(frame_->m_hWnd, WM_COMMAND, ID_MENU_TEST_ZOOM, 0); };
  const auto barButton = [this] {
    ::SendMessageA(frame_->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_MENU_TEST_ZOOM, BN_CLICKED),
                   reinterpret_cast<LPARAM>(edit_));
  };
  const Case cases[] = {
      {"F8, a key the menu does not carry, disabled", FALSE, key(Qt::Key_F8), {}},
      {"F8 enabled", TRUE, key(Qt::Key_F8), {ID_MENU_TEST_SCAN}},
      {"F7, its menu item grey", FALSE, key(Qt::Key_F7), {}},
      {"F7 enabled", TRUE, key(Qt::Key_F7), {ID_MENU_TEST_ZOOM}},
      {"Ctrl+O, which has no update handler", FALSE, key(Qt::Key_O, Qt::ControlModifier), {ID_MENU_TEST_OPEN}},
      {"Zoom's menu command after the item went grey", FALSE, menuItem, {}},
      {"Zoom's menu command while enabled", TRUE, menuItem, {ID_MENU_TEST_ZOOM}},
      {"a bar button's click of the disabled Zoom", FALSE, barButton, {ID_MENU_TEST_ZOOM}},
  };
  ::SetFocus(control_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame_->commands.clear();
    frame_->enabled = c.enabled;
    ASSERT_NO_FATAL_FAILURE(c.give());
    Pump();
    EXPECT_EQ(frame_->commands, c.commands);
  }
}

// A modal dialog of the frame runs its own keys: the frame's accelerators
// are not translated while it runs, and its Escape ends it.
TEST_F(FrameKeys, AModalDialogTranslatesNoneOfTheFramesAccelerators) {
  CDialog dialog(IDD_VALUES, frame_);
  suite_test::KeyScript script(&::GetActiveWindow, {suite_test::Key(Qt::Key_O, Qt::ControlModifier),
                                                    suite_test::Key(Qt::Key_F7), suite_test::Key(Qt::Key_Escape)});
  suite_test::QuitWatchdog watchdog("Escape to end the modal dialog");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  Pump();
  EXPECT_TRUE(frame_->commands.empty());
}

// A page with a check box and a labelled field.
class KeysPage : public CPropertyPage {
 public:
  KeysPage() : CPropertyPage(IDD_PAGE_KEYS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Check(dx, IDC_PAGE_AUTOMATIC, automatic);
    DDX_Text(dx, IDC_PAGE_EDIT, delay);
  }
  int automatic = 0;
  int delay = 1;
};

TEST(SheetKeys, TabOrderMnemonicsTypedDigitsAndEnterFromTheMomentTheSheetOpens) {
  KeysPage keys;
  CPropertyPage second(IDD_PAGE_ONE);
  CPropertySheet sheet(IDS_SHEET_TITLE);
  sheet.AddPage(&keys);
  sheet.AddPage(&second);
  std::vector<int> focus;
  const suite_test::KeyStep noteFocus = [&focus](HWND) {
    focus.push_back(::GetDlgCtrlID(::GetFocus()));
    return true;
  };
  std::vector<suite_test::KeyStep> steps = {noteFocus};
  // Round the tab stops: the page's check box and field, the tab strip, OK
  // and Cancel (Apply is disabled), and back; Shift+Tab goes back one.
  for (int i = 0; i < 5; ++i) {
    steps.push_back(suite_test::Key(Qt::Key_Tab));
    steps.push_back(noteFocus);
  }
  steps.push_back(suite_test::Key(Qt::Key_Tab, Qt::ShiftModifier));
  steps.push_back(noteFocus);
  // Alt+D: the label's field; digits typed there; Alt+A checks the box;
  // Enter is OK.
  for (const suite_test::KeyStep& step :
       {suite_test::Key(Qt::Key_D, Qt::AltModifier), noteFocus, suite_test::Text("42"),
        suite_test::Key(Qt::Key_A, Qt::AltModifier), noteFocus, suite_test::Key(Qt::Key_Return)}) {
    steps.push_back(step);
  }
  suite_test::KeyScript script(&::GetActiveWindow, steps);
  suite_test::QuitWatchdog watchdog("Enter to end the sheet");
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(focus, (std::vector<int>{IDC_PAGE_AUTOMATIC, IDC_PAGE_EDIT, AFX_IDC_TAB_CONTROL, IDOK, IDCANCEL,
                                     IDC_PAGE_AUTOMATIC, IDCANCEL, IDC_PAGE_EDIT, IDC_PAGE_AUTOMATIC}));
  EXPECT_EQ(keys.delay, 42);
  EXPECT_EQ(keys.automatic, 1);
}

}  // namespace
