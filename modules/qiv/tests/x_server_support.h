// What qiv's tests under a real X server share: Xvfb on a free display, with
// openbox on it when installed, qiv started there on Qt's xcb platform,
// xdotool for the input a person gives (menus from the keyboard, clicks on
// toolbar buttons found by their pictures and on tabs found by their edges,
// typed keys), the X server's own word on a window (its properties and
// geometry), and pictures of the screen.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "road_support.h"
#include "toolbar_pictures_on_screen.h"

namespace qiv_road {

// The screen of the tests' X server.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 1024;

// The installed program `tool`, empty when it is not installed.
std::string Which(const char* tool);

// A process started in the background with its output in a file; asked to
// end (then killed) and reaped when the object goes unless it ended before.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::string& output, const std::string& folder = "");
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // The wait status once it ended by itself (see Running or Wait).
  int status() const { return status_; }
  ::testing::AssertionResult Wait(std::string_view what);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// What the X server holds of a window: the names of the atoms of an ATOM
// property (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS) and the values of a
// 32-bit property (_MOTIF_WM_HINTS); empty when the window has none.
std::vector<std::string> AtomProperty(const std::string& display, unsigned long window, const char* name);
std::vector<long> CardinalProperty(const std::string& display, unsigned long window, const char* name);
bool HasAtom(const std::vector<std::string>& atoms, std::string_view name);

// A place on the screen.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A road test on an X server of its own.
class XRoadTest : public RoadTest {
 protected:
  void TearDown() override;

  // Xvfb on a free display (1280 x 1024), then openbox when it is installed
  // (`requireWindowManager`: a test that needs it fails without it).
  void StartServer(bool requireWindowManager = false);
  // qiv on the server (product name "Road Scanner"), until its main window
  // shows and has painted; `window` is its X id. `environment` ("NAME='value'
  // ...") is added to the program's.
  void StartQiv(bool requireWindowManager = false, const std::string& environment = "");

  std::string DisplayName() const { return ":" + std::to_string(display); }
  // Runs xdotool with `args` on the test's display, bounded.
  control_test::CommandResult XDo(const std::string& args) const;
  // The visible X windows of the process.
  std::vector<std::string> VisibleWindows(pid_t pid) const;
  ::testing::AssertionResult WaitForWindowCount(pid_t pid, std::size_t count, std::string_view what) const;
  // A visible window whose title matches `titlePattern` (xdotool's regular
  // expressions); empty for none.
  std::string VisibleWindow(const std::string& titlePattern) const;
  // The same, waited for; empty when it did not come.
  std::string WaitForWindow(const std::string& titlePattern, std::string_view what) const;
  // Keys as xdotool types them into the focused window ("ctrl+o Return"),
  // and text typed there.
  void Keys(const std::string& keys) const;
  void Type(const std::string& text) const;
  // A click of the left button at `at`.
  void ClickAt(ScreenPoint at) const;
  // A menu of the bar opened from the keyboard (alt and its mnemonic), then
  // one of its items by the item's mnemonic (a submenu's: "e r"); the menu
  // closes.
  void ChooseFromTheMenu(const std::string& menuKey, const std::string& itemKey) const;
  // Where keys typed now go: the X server's focus, the active window, the
  // main window and qiv's visible windows (for a key that did nothing).
  std::string WhereKeysGo() const;

  ::testing::AssertionResult WaitForWindowGone(const std::string& titlePattern, std::string_view what) const;
  // A window of qiv that is not among `before`, waited for; empty when none
  // came.
  std::string WaitForNewWindow(const std::vector<std::string>& before, std::string_view what) const;
  ::testing::AssertionResult WaitForWindowClosed(const std::string& id, std::string_view what) const;
  // Until the window manager has made the window `id` the active one: keys
  // typed go to it from then on. The main window's, after a dialog closed.
  ::testing::AssertionResult WaitForActiveWindow(const std::string& id, std::string_view what) const;
  ::testing::AssertionResult WaitForMainWindowActive(std::string_view what) const;
  // The dialog whose title matches `titlePattern`, once it shows and is the
  // active window, as a person waits before typing into it; empty when it
  // did not come.
  std::string WaitForDialog(const std::string& titlePattern, std::string_view what) const;

  // A dialog with a modal frame asks for neither a minimize nor a maximize
  // button: in its Motif hints, and the window manager allows no maximising
  // of it (openbox keeps minimising for every dialog whatever it is asked).
  void ExpectNoMinimizeOrMaximize(const std::string& dialog, const std::string& name) const;

  // The middle of the button of `command` on qiv's toolbar `bar` (its
  // resource number) where the toolbars' strip at the top of the main
  // window shows it enabled, found by its picture; waited for.
  ::testing::AssertionResult WaitForToolbarButton(unsigned bar, unsigned command, ScreenPoint* middle) const;

  // The middle of tab `index` of the main window's tab strip (at its
  // bottom, above the status bar), found on the screen by the tabs' edges.
  ::testing::AssertionResult FindTab(int index, ScreenPoint* middle) const;

  // The pixels of the main window's status bar, at its bottom.
  std::string StatusBarPixels() const;

  // A window's geometry from the X server: "X", "Y" (on the screen),
  // "WIDTH", "HEIGHT" (the main window's without `of`).
  int Geometry(const std::string& field, const std::string& of = "") const;
  // What qiv printed.
  std::string Log() const;

  // The program saves a picture of its main window whenever it has painted
  // it; a newer picture after an input says the input was handled.
  std::filesystem::file_time_type Painted() const;
  // A picture of the whole screen, kept with the other window pictures.
  void SaveScreen(const std::string& name) const;
  // The screen's pixels in a rectangle, as a binary PPM image.
  std::string ScreenPixels(int x, int y, int width, int height) const;
  // Until the screen stays the same for a moment: what a picture of it shows
  // is then what the programs have drawn.
  ::testing::AssertionResult WaitForStillScreen(std::string_view what) const;

  // File Exit from the keyboard; qiv ends cleanly.
  void ExitFromTheMenu();

  int display = 0;
  std::unique_ptr<Background> server;
  std::unique_ptr<Background> windowManager;
  std::unique_ptr<Background> qiv;
  std::string output;
  std::string window;
};

}  // namespace qiv_road
