// qiv's keyboard and windows under a real X server with a window manager
// (x_server_support.h), driven through xdotool as a person types: the main
// window opens maximised; Ctrl+O opens File > Open with the focus in the
// scan panel and in the image view, and a name typed there with Enter opens
// the image; the Units dialog takes Escape and Enter as soon as it opens; a
// property sheet takes a mnemonic, Tab and typed digits; modal dialogs ask
// the window manager for neither a minimize nor a maximize button.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "bounded_wait.h"
#include "x_server_support.h"

namespace {

using qiv_road::AtomProperty;
using qiv_road::CardinalProperty;
using qiv_road::HasAtom;
using qiv_road::kScreenHeight;
using qiv_road::kScreenWidth;

// The fields of _MOTIF_WM_HINTS that say which functions and decorations a
// window asks the window manager for.
enum MotifHint : long {
  kMotifFlagFunctions = 1,
  kMotifFlagDecorations = 2,
  kMotifFunctionAll = 1,
  kMotifFunctionMinimize = 8,
  kMotifFunctionMaximize = 16,
  kMotifDecorationAll = 1,
  kMotifDecorationMinimize = 32,
  kMotifDecorationMaximize = 64,
};
enum MotifField : std::size_t { kMotifFlags = 0, kMotifFunctions = 1, kMotifDecorations = 2 };

// The height of the frame's status bar at the bottom of the main window.
constexpr int kStatusBarHeight = 20;
// Room the window manager's title bar may take from a maximised window.
constexpr int kTitleBarRoom = 64;
// The Scan toolbar (resource 75) and its Scanner Setup command.
constexpr char kScanToolbar[] = "75 TOOLBAR";
constexpr char kScannerSetupCommand[] = "3090";
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;
// The toolbars' strip at the top of the main window, searched for a button.
constexpr int kToolbarStripHeight = 100;

class KeyboardX : public qiv_road::XRoadTest {
 protected:
  // Keys as xdotool types them into the focused window.
  void Keys(const std::string& keys) { ASSERT_EQ(XDo("key --delay 80 " + keys).status, 0) << keys; }
  void Type(const std::string& text) { ASSERT_EQ(XDo("type --delay 80 '" + text + "'").status, 0) << text; }

  ::testing::AssertionResult WaitForWindowGone(const std::string& titlePattern, std::string_view what) const {
    return suite_test::WaitUntil(what, [&] { return VisibleWindow(titlePattern).empty(); });
  }

  // A window of qiv that is not among `before`, waited for; empty when none
  // came.
  std::string WaitForNewWindow(const std::vector<std::string>& before, std::string_view what) const {
    std::string found;
    const bool came = suite_test::WaitUntil(what, [&] {
      for (const std::string& id : VisibleWindows(qiv->pid())) {
        if (std::find(before.begin(), before.end(), id) == before.end()) found = id;
      }
      return !found.empty();
    });
    return came ? found : std::string();
  }
  ::testing::AssertionResult WaitForWindowClosed(const std::string& id, std::string_view what) const {
    return suite_test::WaitUntil(what, [&] {
      const std::vector<std::string> shown = VisibleWindows(qiv->pid());
      return std::find(shown.begin(), shown.end(), id) == shown.end();
    });
  }

  // A menu of the bar opened from the keyboard, then one of its items by
  // its mnemonic.
  void ChooseFromTheMenu(const std::string& menuKey, const std::string& itemKey) {
    const std::size_t alone = VisibleWindows(qiv->pid()).size();
    ASSERT_NO_FATAL_FAILURE(Keys(menuKey));
    ASSERT_TRUE(WaitForWindowCount(qiv->pid(), alone + 1, "the menu to open")) << Log();
    ASSERT_NO_FATAL_FAILURE(Keys(itemKey));
  }

  // A dialog with a modal frame asks for neither a minimize nor a maximize
  // button: in its Motif hints, and the window manager allows no maximising
  // of it (openbox keeps minimising for every dialog whatever it is asked).
  void ExpectNoMinimizeOrMaximize(const std::string& dialog, const std::string& name) const {
    const std::vector<long> hints = CardinalProperty(DisplayName(), std::stoul(dialog), "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u) << name << " has no Motif hints";
    EXPECT_TRUE(hints[kMotifFlags] & kMotifFlagFunctions) << name;
    EXPECT_TRUE(hints[kMotifFlags] & kMotifFlagDecorations) << name;
    EXPECT_FALSE(hints[kMotifFunctions] & (kMotifFunctionAll | kMotifFunctionMinimize | kMotifFunctionMaximize))
        << name << " functions " << hints[kMotifFunctions];
    EXPECT_FALSE(hints[kMotifDecorations] & (kMotifDecorationAll | kMotifDecorationMinimize | kMotifDecorationMaximize))
        << name << " decorations " << hints[kMotifDecorations];
    std::vector<std::string> allowed;
    EXPECT_TRUE(suite_test::WaitUntil("the window manager's actions for " + name, [&] {
      allowed = AtomProperty(DisplayName(), std::stoul(dialog), "_NET_WM_ALLOWED_ACTIONS");
      return HasAtom(allowed, "_NET_WM_ACTION_CLOSE");
    }));
    EXPECT_FALSE(HasAtom(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ")) << name;
    EXPECT_FALSE(HasAtom(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT")) << name;
  }

  // The pixels of the main window's status bar.
  std::string StatusBarPixels() const {
    return ScreenPixels(Geometry("X"), Geometry("Y") + Geometry("HEIGHT") - kStatusBarHeight, Geometry("WIDTH"),
                        kStatusBarHeight);
  }

  // The middle of the Scanner Setup button of the Scan toolbar on the
  // screen, found as a person finds it: by its picture (the button's image
  // of the toolbar's bitmap, at the place of 3090 among the buttons of
  // toolbar 75), searched for in the toolbars' strip.
  void FindScannerSetupButton(int* x, int* y) const {
    std::ifstream script(std::string(SUITE_TEST_SOURCE_DIR) + "/res/toolbars.rc");
    ASSERT_TRUE(script) << "qiv's toolbar script is missing";
    int image = -1;
    bool inBar = false;
    int buttons = 0;
    for (std::string line; std::getline(script, line);) {
      if (line.rfind(kScanToolbar, 0) == 0) inBar = true;
      if (!inBar) continue;
      if (line.rfind("END", 0) == 0) break;
      const std::size_t at = line.find("BUTTON");
      if (at == std::string::npos) continue;
      if (line.find(kScannerSetupCommand, at) != std::string::npos) {
        image = buttons;
        break;
      }
      ++buttons;
    }
    ASSERT_GE(image, 0) << "toolbar 75 has no Scanner Setup button";
    const std::string icon = TempFolder() + "/scanner_setup_button.png";
    const std::string strip = TempFolder() + "/toolbars.png";
    const control_test::CommandResult cut =
        control_test::RunCommand("convert '" + std::string(SUITE_TEST_SOURCE_DIR) + "/res/toolbar_scan.bmp' -crop " +
                                 std::to_string(kToolbarImageWidth) + "x" + std::to_string(kToolbarImageHeight) + "+" +
                                 std::to_string(image * kToolbarImageWidth) + "+0 +repage '" + icon + "'");
    ASSERT_EQ(cut.status, 0) << cut.output;
    const int left = Geometry("X");
    const int top = Geometry("Y");
    const control_test::CommandResult shot =
        control_test::RunCommand("DISPLAY=" + DisplayName() + " timeout 20 import -window root -crop " +
                                 std::to_string(Geometry("WIDTH")) + "x" + std::to_string(kToolbarStripHeight) + "+" +
                                 std::to_string(left) + "+" + std::to_string(top) + " +repage '" + strip + "'");
    ASSERT_EQ(shot.status, 0) << shot.output;
    const control_test::CommandResult search = control_test::RunCommand(
        "timeout 60 compare -metric AE -fuzz 10% -subimage-search '" + strip + "' '" + icon + "' null: 2>&1");
    // "<differing pixels> @ x,y": the best place; the button draws its image
    // as the bitmap has it.
    std::smatch found;
    const std::regex place(R"((\d+) @ (\d+),(\d+))");
    ASSERT_TRUE(std::regex_search(search.output, found, place)) << search.output;
    ASSERT_LE(std::stoi(found[1]), kToolbarImageWidth)
        << "the Scanner Setup button is not on the screen: " << search.output;
    *x = left + std::stoi(found[2]) + kToolbarImageWidth / 2;
    *y = top + std::stoi(found[3]) + kToolbarImageHeight / 2;
  }
};

}  // namespace

TEST_F(KeyboardX, TheMainWindowOpensMaximisedAndCtrlOOpensFileOpenFromTheScanPanelAndTheView) {
  const std::string image = WorkFolder() + "/keyed scan.tif";
  const control_test::CommandResult made = control_test::RunCommand(
      "convert -size 400x250 gradient:navy-orange -type TrueColor -depth 8 -density 200 -units PixelsPerInch '" +
      image + "'");
  ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));

  // A first start (no stored placement): the frame made maximised fills the
  // screen, and keeps the buttons of a resizable frame.
  const unsigned long main = std::stoul(window);
  std::vector<std::string> state;
  EXPECT_TRUE(suite_test::WaitUntil("the window manager to maximise the main window", [&] {
    state = AtomProperty(DisplayName(), main, "_NET_WM_STATE");
    return HasAtom(state, "_NET_WM_STATE_MAXIMIZED_VERT") && HasAtom(state, "_NET_WM_STATE_MAXIMIZED_HORZ");
  }));
  EXPECT_TRUE(suite_test::WaitUntil(
      "the main window to fill the screen",
      [&] { return Geometry("WIDTH") == kScreenWidth && Geometry("HEIGHT") >= kScreenHeight - kTitleBarRoom; }))
      << Geometry("WIDTH") << " x " << Geometry("HEIGHT");
  const std::vector<std::string> mainActions = AtomProperty(DisplayName(), main, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_TRUE(HasAtom(mainActions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_TRUE(HasAtom(mainActions, "_NET_WM_ACTION_MINIMIZE"));
  EXPECT_TRUE(WaitForStillScreen("the main window to be drawn"));
  SaveScreen("qiv_keys_first_start_maximised.png");

  // Ctrl+O with the focus in the scan panel, where the program puts it: the
  // Open dialog, its File name box taking what is typed, Enter opening.
  ASSERT_NO_FATAL_FAILURE(Keys("ctrl+o"));
  const std::string open = WaitForWindow("^Open$", "Ctrl+O to open File > Open from the scan panel");
  ASSERT_FALSE(open.empty()) << Log();
  ExpectNoMinimizeOrMaximize(open, "the Open dialog");
  ASSERT_NO_FATAL_FAILURE(Type("keyed scan.tif"));
  EXPECT_TRUE(WaitForStillScreen("the name to show in the File name box"));
  SaveScreen("qiv_keys_file_open_typed_name.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  std::string title;
  EXPECT_TRUE(suite_test::WaitUntil("the title to name the opened image",
                                    [&] {
                                      title = XDo("getwindowname " + window).output;
                                      return title.find("keyed scan.tif") != std::string::npos;
                                    }))
      << title << Log();
  EXPECT_TRUE(WaitForWindowGone("^Open$", "the Open dialog to close"));
  EXPECT_TRUE(WaitForStillScreen("the image to be drawn"));
  SaveScreen("qiv_keys_image_opened.png");

  // A click on the image puts the focus in the view; Ctrl+O opens File >
  // Open there too, and Escape closes it.
  ASSERT_EQ(XDo("mousemove --window " + window + " " + std::to_string(Geometry("WIDTH") / 2) + " " +
                std::to_string(Geometry("HEIGHT") / 2) + " click 1")
                .status,
            0);
  ASSERT_NO_FATAL_FAILURE(Keys("ctrl+o"));
  ASSERT_FALSE(WaitForWindow("^Open$", "Ctrl+O to open File > Open from the image view").empty()) << Log();
  EXPECT_TRUE(WaitForStillScreen("the Open dialog to be drawn"));
  SaveScreen("qiv_keys_file_open_from_the_view.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Escape"));
  EXPECT_TRUE(WaitForWindowGone("^Open$", "Escape to close the Open dialog"));
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

TEST_F(KeyboardX, TheUnitsDialogTakesEscapeAndEnterAsSoonAsItOpens) {
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));
  const std::string units = "^単位設定$";

  // Escape, the first key after View > Units: Cancel.
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+v", "u"));
  const std::string dialog = WaitForWindow(units, "View > Units to open the Units dialog");
  ASSERT_FALSE(dialog.empty()) << Log();
  ExpectNoMinimizeOrMaximize(dialog, "the Units dialog");
  EXPECT_TRUE(WaitForStillScreen("the Units dialog to be drawn"));
  SaveScreen("qiv_keys_units_dialog.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Escape"));
  ASSERT_TRUE(WaitForWindowGone(units, "Escape to close the Units dialog")) << Log();

  // Up moves within the group from millimetres to inches, Enter presses
  // the default button: the scan status bar gives its sizes in inches.
  const std::string millimetres = StatusBarPixels();
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+v", "u"));
  ASSERT_FALSE(WaitForWindow(units, "View > Units to open the Units dialog again").empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("Up Return"));
  ASSERT_TRUE(WaitForWindowGone(units, "Enter to close the Units dialog")) << Log();
  EXPECT_TRUE(suite_test::WaitUntil("the status bar to give inches", [&] { return StatusBarPixels() != millimetres; }));
  EXPECT_TRUE(WaitForStillScreen("the status bar to be drawn"));
  SaveScreen("qiv_keys_units_in_inches.png");
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

// The Scanner Setup sheet: Alt+U chooses the automatic paper loading (which
// enables its delay field), Tab goes on to that field, the digits typed
// replace its value and Enter presses OK, whose range check then refuses
// 500 with a message box. Without the mnemonic the field stays disabled,
// Tab passes it and Enter closes the sheet without a box.
TEST_F(KeyboardX, APropertySheetTakesAMnemonicTabAndTypedDigitsAsSoonAsItOpens) {
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(FindScannerSetupButton(&x, &y));
  ASSERT_EQ(XDo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").status, 0);
  // The pointer leaves the toolbar, and the button's tooltip with it.
  ASSERT_EQ(XDo("mousemove " + std::to_string(kScreenWidth - 1) + " " + std::to_string(kScreenHeight / 2)).status, 0);
  const std::string setup = "^スキャナ設定$";
  const std::string sheet = WaitForWindow(setup, "the Scanner Setup button to open its sheet");
  ASSERT_FALSE(sheet.empty()) << Log();
  ExpectNoMinimizeOrMaximize(sheet, "the Scanner Setup sheet");
  EXPECT_TRUE(WaitForStillScreen("the sheet to be drawn"));
  SaveScreen("qiv_keys_scanner_setup.png");

  const std::vector<std::string> withSheet = VisibleWindows(qiv->pid());
  ASSERT_NO_FATAL_FAILURE(Keys("alt+u Tab"));
  ASSERT_NO_FATAL_FAILURE(Type("500"));
  EXPECT_TRUE(WaitForStillScreen("the typed delay to show"));
  SaveScreen("qiv_keys_scanner_setup_typed_delay.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  const std::string box = WaitForNewWindow(withSheet, "the range check's message box");
  ASSERT_FALSE(box.empty()) << Log();
  EXPECT_TRUE(WaitForStillScreen("the message box to be drawn"));
  SaveScreen("qiv_keys_scanner_setup_range_message.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowClosed(box, "Enter to close the message box")) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("Escape"));
  ASSERT_TRUE(WaitForWindowGone(setup, "Escape to close the sheet")) << Log();
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}
