// qiv under a real X server (x_server_support.h): Xvfb on a free display,
// openbox when installed, the program on Qt's xcb platform, and real input
// through xdotool (a click on the View tab, the Help menu opened and closed
// from the keyboard, File Exit from the keyboard) and through another X
// client (a file dropped by the XDND protocol), pictures of the screen, and
// a clean exit.
#include <string>

#include "bounded_wait.h"
#include "qiv_ids.h"
#include "x_server_support.h"
#include "xdnd_source.h"

namespace {

// Heights the frame's layout gives: the status bar at the bottom of the
// main window, the tab strip above it at the bottom of the child window.
constexpr int kStatusBarHeight = 20;
constexpr int kTabStripHeight = 24;
// A point inside the second tab (View) for any label width up to 68
// pixels: the first tab ends at 72 plus its label's width, the second at
// 140 plus both widths.
constexpr int kViewTabX = 140;

class RoadX : public qiv_road::XRoadTest {
 protected:
  // A click on the View tab, handled.
  void ClickViewTab() {
    const int tabY = Geometry("HEIGHT") - kStatusBarHeight - kTabStripHeight / 2;
    const auto before = Painted();
    ASSERT_EQ(XDo("mousemove --window " + window + " " + std::to_string(kViewTabX) + " " + std::to_string(tabY) +
                  " click 1")
                  .status,
              0);
    EXPECT_TRUE(suite_test::WaitUntil("qiv to paint after the click", [&] { return Painted() != before; }));
  }
};

}  // namespace

TEST_F(RoadX, AClickOnTheViewTabTheHelpMenuAndFileExitUnderXvfb) {
  ASSERT_NO_FATAL_FAILURE(StartQiv());
  ASSERT_NO_FATAL_FAILURE(ClickViewTab());
  SaveScreen("qiv_under_x_view_tab.png");

  // The Help menu from the keyboard, then closed; then File and its Exit.
  ASSERT_TRUE(WaitForMainWindowActive("the main window to take alt+h")) << Log();
  const std::size_t alone = VisibleWindows(qiv->pid()).size();
  ASSERT_NO_FATAL_FAILURE(Keys("alt+h"));
  EXPECT_TRUE(WaitForWindowCount(qiv->pid(), alone + 1, "the Help menu to open")) << Log();
  ASSERT_EQ(XDo("key Escape").status, 0);
  EXPECT_TRUE(WaitForWindowCount(qiv->pid(), alone, "the Help menu to close")) << Log();
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
  // The program ended on the View tab: its toolbar shown, the Scan tab's not.
  EXPECT_TRUE(BarShownAtExit(qiv::kViewToolBar));
  EXPECT_FALSE(BarShownAtExit(qiv::kScanToolBar));
}

// A file dragged from another X client and dropped on the View tab opens in
// the viewer: the title names it.
TEST_F(RoadX, AFileDroppedOnTheViewTabOpensUnderXvfb) {
  const std::string dropped = WorkFolder() + "/dropped scan.tif";
  const control_test::CommandResult made = control_test::RunCommand(
      "convert -size 400x250 gradient:gold-darkgreen -type TrueColor -depth 8 -density 200 -units PixelsPerInch '" + dropped + "'");
  ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
  ASSERT_NO_FATAL_FAILURE(StartQiv());
  ASSERT_NO_FATAL_FAILURE(ClickViewTab());

  // The middle of the main window lies on the image view.
  const int x = Geometry("X") + Geometry("WIDTH") / 2;
  const int y = Geometry("Y") + Geometry("HEIGHT") / 2;
  const auto before = Painted();
  EXPECT_EQ(qiv_road::DropFilesByXdnd(":" + std::to_string(display), std::stoul(window), x, y, {dropped}, 20000), "")
      << Log();
  std::string title;
  EXPECT_TRUE(suite_test::WaitUntil("the title to name the dropped file", [&] {
    title = XDo("getwindowname " + window).output;
    return title.find("dropped scan.tif") != std::string::npos;
  })) << title << Log();
  EXPECT_TRUE(suite_test::WaitUntil("qiv to paint the image", [&] { return Painted() != before; }));
  SaveScreen("qiv_under_x_dropped_file.png");
  // The keyboard stays with the client the drag came from: a click on the
  // image gives it back, as a person clicks the window before using its menus.
  ASSERT_EQ(XDo("mousemove --window " + window + " " + std::to_string(Geometry("WIDTH") / 2) + " " +
                std::to_string(Geometry("HEIGHT") / 2) + " click 1")
                .status,
            0);
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}
