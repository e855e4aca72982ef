/*
 * Prepares and drives whole runs of the program, either as a separate process started from a shell
 * command or inside the test process. Controls are registered first, then the folders and the
 * simulated bus file are made, and a run follows. In-process tests start the application without
 * its message loop, so each simulated click, key or command is queued and then pumped, and idle
 * work is called by hand. What a run did is judged by its exit status and output, stored registry
 * state, window text or a saved picture.
 */
#include "road_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "lut_create_dialog.h"
#include "pf/afxbars.h"
#include "pf/commdlg.h"
#include "pf/menu.h"
#include "registration_cache.h"
#include "window_picture.h"
#include "qiv_test_access.h"

namespace qiv_road {

namespace {

// The list of control modules the build writes, one path a line.
const std::string kControlModuleList = std::string(SUITE_BINARY_DIR) + "/control_modules.txt";
constexpr char kBarStateKey[] = "Software\\Bxl\\Qiv\\ZQT\\BarState";
// One adapter with a colour scanner of the newest generation at target 3.
constexpr char kBusConfiguration[] = "adapter 0 sparrow\nscanner 0:3 preset=gen4-colour\n";

}  // namespace

// Makes the text one shell word, with no splitting or expansion. The text itself must not contain
// a single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ProgramPath() { return std::string(SUITE_BINARY_DIR) + "/modules/qiv/qiv"; }

// Collects the listed modules into one command and registers them together. An empty list is
// allowed and leaves only the fakes registered, while a listed module that does not exist fails
// the test before any built module is registered.
void RegisterBuiltControls() {
  std::ifstream list(kControlModuleList);
  ASSERT_TRUE(list) << kControlModuleList << " is missing: configure the build again";
  // The fakes first: the build's own modules then take over every class
  // they make, and the fakes play only the controls not built yet.
  const control_test::CommandResult fakes = control_test::RegisterWithRegcontrol(Quoted(QIV_FAKE_CONTROLS));
  ASSERT_EQ(fakes.status, 0) << fakes.output;
  std::string modules;
  for (std::string line; std::getline(list, line);) {
    if (line.empty()) continue;
    ASSERT_TRUE(std::filesystem::exists(line)) << "the control module " << line << " is not built";
    modules += " " + Quoted(line);
  }
  if (!modules.empty()) {
    const control_test::CommandResult registered = control_test::RegisterWithRegcontrol(modules);
    ASSERT_EQ(registered.status, 0) << registered.output;
  }
}

// Registers one built module and no fakes.
void RegisterBuiltControl(const std::string& name) {
  std::ifstream list(kControlModuleList);
  ASSERT_TRUE(list) << kControlModuleList << " is missing: configure the build again";
  // The leading slash and "lib" make the whole file name count: for the name "scan", a path ending
  // in /libprescan.so does not match.
  const std::string file = "/lib" + name + ".so";
  for (std::string line; std::getline(list, line);) {
    // The size is compared first because the subtraction would wrap around for a line shorter than
    // the file name.
    if (line.size() < file.size() || line.compare(line.size() - file.size(), file.size(), file) != 0) continue;
    const control_test::CommandResult registered = control_test::RegisterWithRegcontrol(Quoted(line));
    ASSERT_EQ(registered.status, 0) << registered.output;
    return;
  }
  FAIL() << "the build lists no control module " << name;
}

void RoadTest::SetUp() {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
  // A failed ASSERT returns only from the function it stands in, so the wrapper is what stops
  // SetUp here.
  ASSERT_NO_FATAL_FAILURE(RegisterBuiltControls());
  std::filesystem::create_directories(TempFolder());
  std::filesystem::create_directories(Snapshots());
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // test starts the program.
  std::ofstream(WorkFolder() + "/simbus.conf") << kBusConfiguration;
}

// Gives variable assignments meant to stand in front of a shell command. The shared memory name
// carries the test's process id, so test processes running at the same time do not meet in one
// segment.
std::string RoadTest::ProgramEnvironment() const {
  return "TMP=" + Quoted(TempFolder()) + " PF_SNAPSHOT_DIR=" + Quoted(Snapshots()) +
         " PF_ASPI_SIMBUS=" + Quoted(WorkFolder() + "/simbus.conf") + " PF_SCSILINK_DIR=" + Quoted(WorkFolder()) +
         " PF_SCSILINK_SHM=qiv-road-" + std::to_string(getpid());
}

// The output is searched even when the status is 0, because the undefined behaviour sanitizer by
// default prints "runtime error" and lets the program go on.
void RoadTest::ExpectCleanExit(const control_test::CommandResult& run) {
  EXPECT_EQ(run.status, 0) << (run.status == 124 ? "qiv did not end within its bound\n" : "") << run.output;
  EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}

// Returns false for a hidden bar and also when the state is absent or unreadable; the last two add
// a test failure, which tells them apart.
bool RoadTest::BarShownAtExit(unsigned id) {
  DWORD type = 0;
  std::string bytes;
  const std::string name = "Bar" + std::to_string(id);
  if (!LoadValue(kBarStateKey, name.c_str(), &type, &bytes)) {
    ADD_FAILURE() << "no stored state of the bar " << id;
    return false;
  }
  const std::optional<PfBarInfo> info = PfDecodeBarInfo(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  if (!info) {
    ADD_FAILURE() << "the stored state of the bar " << id << " does not read";
    return false;
  }
  return info->visible != FALSE;
}

// The arguments go to the shell as they are, so one string can carry several options; only the
// output path is quoted.
void RoadTest::Convert(const std::string& arguments, const std::string& name) {
  const control_test::CommandResult made =
      control_test::RunCommand("convert " + arguments + " " + Quoted(WorkFolder() + "/" + name));
  ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
}

// Gives text such as "640 x 480" without a line end. Error output is merged in, so a failed call
// shows up in the caller's comparison.
std::string RoadTest::Identify(const std::string& path) {
  return control_test::RunCommand("identify -format '%w x %h' " + Quoted(path) + " 2>&1").output;
}

// The window goes before the application object, and the pump between them handles what its
// destruction posted. The handle is checked because a test may already have closed the window.
void InProcessRoad::TearDown() {
  if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
  qiv_test::Pump();
  delete app;
  RoadTest::TearDown();
}

// The settings are kept in `environment` so that they outlive this call. Variables the program
// reads while starting must be set before Start.
void InProcessRoad::SetEnvironment(std::initializer_list<std::pair<const char*, std::string>> variables) {
  for (const auto& [name, value] : variables)
    environment.push_back(std::make_unique<suite_test::ScopedEnv>(name, value.c_str()));
}

void InProcessRoad::Start(std::vector<const char*> arguments, int width, int height) {
  // Takes the place of the program name, which comes first in an argument vector.
  arguments.insert(arguments.begin(), "qiv");
  app = new CQivApp;
  app->ParseArguments(static_cast<int>(arguments.size()), arguments.data());
  ASSERT_TRUE(app->InitInstance());
  frame = QivMainFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->ImageView(), nullptr);
  ASSERT_NE(frame->ScanView(), nullptr);
  ASSERT_NE(frame->FeatureView(), nullptr);
  frame->MoveWindow(CRect(0, 0, width, height));
  Idle();
}

void InProcessRoad::Idle() {
  qiv_test::Pump();
  // MFC refreshes the state of toolbar buttons in its idle work, which would not happen here
  // without this call.
  app->OnIdle(0);
}

std::string InProcessRoad::Caption() const {
  CString text;
  frame->GetWindowText(text);
  return static_cast<const char*>(text);
}

// Walks one menu level for each name and gives the command id of the last, or 0 if it is greyed or
// not found; only the latter adds a failure. For {"A", "B"}, the first pass opens the submenu A
// and the second returns the id of B.
UINT InProcessRoad::MenuItem(std::initializer_list<const char*> path) {
  HMENU menu = frame->GetMenu();
  frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu));
  std::size_t depth = 0;
  for (const char* name : path) {
    int found = -1;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu) && found < 0; ++i) {
      char text[128] = {};
      ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      // Compares the text before the tab, so a shortcut shown after it need not be given. Without
      // a tab, find returns npos and the whole text is compared.
      if (std::string(text).substr(0, std::string(text).find('\t')) == name) found = i;
    }
    if (found < 0) {
      ADD_FAILURE() << "no menu item " << name;
      return 0;
    }
    if (++depth == path.size()) {
      if (::GetMenuState(menu, static_cast<UINT>(found), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return 0;
      return ::GetMenuItemID(menu, found);
    }
    menu = ::GetSubMenu(menu, found);
    // Sent before the submenu is searched, so that the program can update its items as it does
    // when a user opens it.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), static_cast<LPARAM>(found));
  }
  return 0;
}

// The command is posted and handled inside Pump. If it opens a modal dialog, this call returns
// only after the dialog closes, so a dialog has to be driven from outside, as FileDialog does with
// `open`.
void InProcessRoad::Choose(std::initializer_list<const char*> path) {
  const UINT id = MenuItem(path);
  ASSERT_NE(id, 0u) << "the item is grey";
  ::PostMessageA(frame->m_hWnd, WM_COMMAND, id, 0);
  qiv_test::Pump();
}

// The modifiers go down before the key and up after it, so they count as held when the key press
// is translated.
void InProcessRoad::TypeWithCtrl(BYTE key, bool shift) {
  ::keybd_event(VK_CONTROL, 0, 0, 0);
  if (shift) ::keybd_event(VK_SHIFT, 0, 0, 0);
  ::keybd_event(key, 0, 0, 0);
  ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  if (shift) ::keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  qiv_test::Pump();
}

bool InProcessRoad::ButtonOffered(CToolBar& bar, UINT command) {
  Idle();
  const int index = bar.CommandToIndex(command);
  // The index is tested first because a command without a button gives -1, which must not reach
  // GetButtonStyle.
  return index >= 0 && !(bar.GetButtonStyle(index) & TBBS_DISABLED) && bar.IsWindowVisible();
}

bool InProcessRoad::ClickButton(CToolBar& bar, UINT command) {
  const int index = bar.CommandToIndex(command);
  EXPECT_GE(index, 0) << command << " has no button";
  // Also leaves when the index is -1, since the EXPECT above records a failure but does not stop
  // the function.
  if (!ButtonOffered(bar, command)) return false;
  CRect rect;
  bar.GetItemRect(index, &rect);
  // Only a button that shows inside the main window can be clicked.
  POINT onScreen{rect.right, rect.top};
  ::ClientToScreen(bar.m_hWnd, &onScreen);
  CRect window;
  frame->GetWindowRect(&window);
  CRect barClient;
  bar.GetClientRect(&barClient);
  EXPECT_TRUE(rect.right <= barClient.right && onScreen.x <= window.right) << command << " lies off the window";
  // The position is in the bar's client coordinates, as mouse messages need; the screen position
  // above serves only the visibility check.
  const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
  ::PfPostInputMessage(bar.m_hWnd, WM_MOUSEMOVE, 0, at);
  ::PfPostInputMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PfPostInputMessage(bar.m_hWnd, WM_LBUTTONUP, 0, at);
  qiv_test::Pump();
  return true;
}

// Queues press and release together before pumping, so a handler that waits for the release finds
// it there.
void InProcessRoad::ClickTab(int index) {
  Idle();
  frame->Tabs().UpdateWindow();
  const CPoint middle = frame->Tabs().GetTabRect(index).CenterPoint();
  ::PfPostInputMessage(frame->Tabs().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle.x, middle.y));
  ::PfPostInputMessage(frame->Tabs().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(middle.x, middle.y));
  qiv_test::Pump();
}

// `open` brings up the dialog, and the callback fills it in while it is modal.
bool InProcessRoad::FileDialog(const std::string& path, const std::function<void()>& open, const char* type) {
  return control_test::DriveModal(
      ("the file dialog for " + path).c_str(),
      [&](HWND active) {
        // False means that the file dialog is not up yet; having the file name field is what
        // identifies it.
        if (!active || !::GetDlgItem(active, edt1)) return false;
        if (type) {
          HWND types = ::GetDlgItem(active, cmb1);
          const LRESULT at =
              ::SendMessageA(types, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(type));
          // CB_FINDSTRING matches the beginning of an entry, so `type` may be a prefix.
          // CB_SETCURSEL does not notify the dialog, which is why CBN_SELCHANGE is sent by hand
          // afterwards.
          EXPECT_GE(at, 0) << "no file type " << type;
          ::SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
          ::SendMessageA(active, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        }
        ::SetDlgItemTextA(active, edt1, path.c_str());
        qiv_test::PostClick(active, IDOK);
        return true;
      },
      open);
}

void InProcessRoad::Picture(const char* name) {
  Idle();
  const WindowPictureFacts facts = SaveWindowPicture(frame->m_hWnd, name);
  EXPECT_TRUE(facts.saved) << facts.path;
  // A blank window would have very few colours, so more than four is taken as a sign that
  // something was drawn.
  EXPECT_GT(facts.colours, 4) << name;
}

}  // namespace qiv_road
