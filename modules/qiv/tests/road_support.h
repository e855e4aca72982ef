// What qiv's road tests share: the program started as its own process with
// a registry, a temp folder and a current folder of the test's own, the
// control modules of the build registered in that registry beforehand and
// the ASPI layer pointed at a simulated SCSI bus with one scanner, so the
// views find the controls they host and the scanner they talk to.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bounded_wait.h"
#include "control_test_support.h"
#include "qiv_settings_fixture.h"
#include "qiv_test_support.h"
#include "scoped_env.h"

namespace qiv_road {

// `text` in single quotes, for a shell's command line.
std::string Quoted(const std::string& text);

// The built program.
std::string ProgramPath();

// Registers the fake controls, then every control module the build lists,
// in the test's registry: the built modules play their controls, the fakes
// the controls not built yet.
void RegisterBuiltControls();
// Registers the one control module lib`name`.so that the build lists.
void RegisterBuiltControl(const std::string& name);

class RoadTest : public qiv_test::SettingsTest {
 protected:
  // Registers every control module the build lists and writes the bus.
  void SetUp() override;

  // "NAME='value' ..." for the program: its temp folder, the snapshot
  // folder, the simulated bus and a shared SCSI table of this test's own.
  std::string ProgramEnvironment() const;
  // Where the program saves a picture of each top-level window it paints.
  std::string Snapshots() const { return WorkFolder() + "/../snapshots"; }
  std::string TempFolder() const { return WorkFolder() + "/../tmp"; }

  // Exit status 0 and no sanitizer report in the program's output.
  static void ExpectCleanExit(const control_test::CommandResult& run);
  // Whether the stored toolbar layout shows the bar `id` (the program
  // writes it when it closes); nothing stored fails the test.
  static bool BarShownAtExit(unsigned id);

  // Makes `name` in the work folder with ImageMagick's convert `arguments`.
  void Convert(const std::string& arguments, const std::string& name);
  // "width x height" as ImageMagick's identify reads the image file; what it
  // said when it could not read it.
  static std::string Identify(const std::string& path);
};

// qiv as an operator uses it, offscreen, in this process: the program
// started by its application object with the build's real controls, and
// driven only through what a person has: menu items (the popups opened as
// the menu layer opens them, a grey item refused), keys typed into the
// focused window, clicks on toolbar buttons and tabs, and the dialogs'
// fields.
class InProcessRoad : public RoadTest {
 protected:
  void TearDown() override;

  // Sets `variables` in the process's environment for the test's life.
  void SetEnvironment(std::initializer_list<std::pair<const char*, std::string>> variables);
  // Starts the program with the command line `arguments`, its main window
  // `width` x `height` (the default: a screen of 1024 x 768, where every
  // toolbar shows all its buttons).
  void Start(std::vector<const char*> arguments = {}, int width = 1024, int height = 768);

  // Pumps the program's messages until `done`, a little at a time. A message
  // handed on may open a modal loop that no step of the case expects (an
  // error box of the scan control): the watchdog ends that loop a little
  // after the wait's own limit, so the case fails naming what it waited for
  // instead of holding its shard until CTest's timeout.
  template <typename Done>
  static ::testing::AssertionResult PumpFor(std::string_view what, Done&& done) {
    suite_test::QuitWatchdog unexpectedModalLoop(std::string(what) + " (in a modal loop the pump entered)",
                                                 suite_test::kWaitLimit + std::chrono::seconds(5));
    return suite_test::PumpUntil(what, done, [] {
      qiv_test::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
  }
  // The messages handled, then the idle time's update of the bars.
  void Idle();
  std::string Caption() const;

  // The command of the menu item at `path` ("&File", "Save &As..."), its
  // popups opened as the menu layer opens them; 0 when an item on the way is
  // missing or the item is grey.
  UINT MenuItem(std::initializer_list<const char*> path);
  // Chooses the menu item at `path`: the menu layer posts its command.
  void Choose(std::initializer_list<const char*> path);
  // Types `key` with Ctrl (and Shift) into the focused window.
  void TypeWithCtrl(BYTE key, bool shift = false);
  // Whether the button of `command` on `bar` shows enabled after the idle
  // time's update.
  bool ButtonOffered(CToolBar& bar, UINT command);
  // Clicks the button of `command` on `bar` after the idle time's update;
  // false when the button is grey.
  bool ClickButton(CToolBar& bar, UINT command);
  // A click in the middle of the tab of `index`, where the strip painted it.
  void ClickTab(int index);
  // Fills the file dialog that `open` brings up with `path` (and the file
  // type whose text contains `type`, when given) and confirms it.
  bool FileDialog(const std::string& path, const std::function<void()>& open, const char* type = nullptr);
  // A picture of the main window, saved as `name`.
  void Picture(const char* name);

  std::vector<std::unique_ptr<suite_test::ScopedEnv>> environment;
  CQivApp* app = nullptr;
  CMainFrame* frame = nullptr;
};

}  // namespace qiv_road
