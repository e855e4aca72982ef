// qiv's keyboard and windows under a real X server with a window manager
// (x_server_support.h), driven through xdotool as a person types: the main
// window opens maximised; Ctrl+O opens File > Open with the focus in the
// scan panel and in the image view, and a name typed there with Enter opens
// the image; the Units dialog takes Escape and Enter as soon as it opens; a
// property sheet takes a mnemonic, Tab and typed digits; modal dialogs ask
// the window manager for neither a minimize nor a maximize button.
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "x_server_support.h"

namespace {

using qiv_road::AtomProperty;
using qiv_road::HasAtom;
using qiv_road::kScreenHeight;
using qiv_road::kScreenWidth;

// Room the window manager's title bar may take from a maximised window.
constexpr int kTitleBarRoom = 64;
// The Scan toolbar (resource 75) and its Scanner Setup command.
constexpr unsigned kScanToolbar = 75;
constexpr unsigned kScannerSetupCommand = 3090;

class KeyboardX : public qiv_road::XRoadTest {};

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
  // The Scanner Setup button of the Scan toolbar, found by its picture.
  qiv_road::ScreenPoint button;
  ASSERT_TRUE(WaitForToolbarButton(kScanToolbar, kScannerSetupCommand, &button));
  ASSERT_NO_FATAL_FAILURE(ClickAt(button));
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
