// What a person does on qiv's X server (x_server_support.h): keys typed
// where the focus is, clicks, menus of the bar from the keyboard, dialogs
// waited for until they are active, toolbar buttons found by their pictures
// and tabs by their edges on the screen, and the window manager's word on a
// dialog's title bar.
#include <algorithm>
#include <sstream>

#include "bounded_wait.h"
#include "x_server_support.h"

namespace qiv_road {

namespace {

// The toolbars' strip at the top of the main window, searched for a button.
constexpr int kToolbarStripHeight = 100;
// The tab strip and the status bar below it at the bottom of the main
// window; the grey below which a pixel counts as a tab's dark edge, and how
// many tabs a strip may have.
constexpr int kTabStripHeight = 24;
constexpr int kStatusBarHeight = 20;
constexpr int kEdgeGrey = 90;
constexpr std::size_t kMostTabs = 8;
// Between two keys xdotool presses (a menu's mnemonics, a dialog's keys),
// and between two characters of a text it types.
const std::string kKeyDelay = "--delay 60";
const std::string kTypingDelay = "--delay 20";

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

}  // namespace

void XRoadTest::Keys(const std::string& keys) const {
  ASSERT_EQ(XDo("key " + kKeyDelay + " " + keys).status, 0) << keys;
}

void XRoadTest::Type(const std::string& text) const {
  ASSERT_EQ(XDo("type " + kTypingDelay + " '" + text + "'").status, 0) << text;
}

void XRoadTest::ClickAt(ScreenPoint at) const {
  ASSERT_EQ(XDo("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1").status, 0);
}

void XRoadTest::ChooseFromTheMenu(const std::string& menuKey, const std::string& itemKey) const {
  // A dialog that just closed may leave the main window inactive a moment.
  ASSERT_TRUE(WaitForMainWindowActive("the main window to take " + menuKey)) << Log();
  // The menu's window is one the program did not show before (a window
  // that closes meanwhile, a progress box, does not count).
  const std::vector<std::string> before = VisibleWindows(qiv->pid());
  ASSERT_NO_FATAL_FAILURE(Keys(menuKey));
  const std::string menu = WaitForNewWindow(before, "the menu of " + menuKey + " to open");
  // Where the key went, when the menu did not open.
  ASSERT_FALSE(menu.empty()) << WhereKeysGo() << Log();
  // A submenu's key, then the submenu's own window before its item's key
  // goes to it.
  std::istringstream keys(itemKey);
  std::string key, next;
  keys >> key;
  while (keys >> next) {
    const std::vector<std::string> open = VisibleWindows(qiv->pid());
    ASSERT_NO_FATAL_FAILURE(Keys(key));
    ASSERT_FALSE(WaitForNewWindow(open, "the submenu of " + key + " to open").empty()) << Log();
    key = next;
  }
  ASSERT_NO_FATAL_FAILURE(Keys(key));
  ASSERT_TRUE(WaitForWindowClosed(menu, "the menu of " + menuKey + " to close after " + itemKey)) << Log();
}

std::string XRoadTest::WhereKeysGo() const {
  return "the X server's focus: " + XDo("getwindowfocus -f").output +
         "the active window: " + XDo("getactivewindow").output + "the main window: " + window +
         "\nqiv's windows: " + ::testing::PrintToString(VisibleWindows(qiv->pid())) + "\n";
}

::testing::AssertionResult XRoadTest::WaitForWindowGone(const std::string& titlePattern, std::string_view what) const {
  return suite_test::WaitUntil(what, [&] { return VisibleWindow(titlePattern).empty(); });
}

std::string XRoadTest::WaitForNewWindow(const std::vector<std::string>& before, std::string_view what) const {
  std::string found;
  const bool came = suite_test::WaitUntil(what, [&] {
    for (const std::string& id : VisibleWindows(qiv->pid())) {
      if (std::find(before.begin(), before.end(), id) == before.end()) found = id;
    }
    return !found.empty();
  });
  return came ? found : std::string();
}

::testing::AssertionResult XRoadTest::WaitForWindowClosed(const std::string& id, std::string_view what) const {
  return suite_test::WaitUntil(what, [&] {
    const std::vector<std::string> shown = VisibleWindows(qiv->pid());
    return std::find(shown.begin(), shown.end(), id) == shown.end();
  });
}

std::string XRoadTest::WaitForDialog(const std::string& titlePattern, std::string_view what) const {
  const std::string dialog = WaitForWindow(titlePattern, what);
  if (dialog.empty()) return dialog;
  const ::testing::AssertionResult active =
      WaitForActiveWindow(dialog, std::string(what) + ": the window manager to make it the active window");
  EXPECT_TRUE(active);
  return active ? dialog : std::string();
}

void XRoadTest::ExpectNoMinimizeOrMaximize(const std::string& dialog, const std::string& name) const {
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

::testing::AssertionResult XRoadTest::WaitForToolbarButton(unsigned bar, unsigned command, ScreenPoint* middle) const {
  RgbPixels picture;
  if (auto cut = ToolbarButtonPicture(bar, command, TempFolder(), &picture); !cut) return cut;
  const int left = Geometry("X");
  const int top = Geometry("Y");
  RgbPixels strip;
  int x = 0, y = 0;
  const ::testing::AssertionResult found = suite_test::WaitUntil(
      "the button " + std::to_string(command) + " of toolbar " + std::to_string(bar) + " on the screen", [&] {
        return PixelsOfPpm(ScreenPixels(left, top, Geometry("WIDTH"), kToolbarStripHeight), &strip) &&
               FindPicture(strip, picture, &x, &y);
      });
  if (!found) return found;
  *middle = ScreenPoint{left + x + picture.width / 2, top + y + picture.height / 2};
  return ::testing::AssertionSuccess();
}

std::string XRoadTest::StatusBarPixels() const {
  return ScreenPixels(Geometry("X"), Geometry("Y") + Geometry("HEIGHT") - kStatusBarHeight, Geometry("WIDTH"),
                      kStatusBarHeight);
}

// Just below the tabs' tops a row of the strip is light but for the dark
// right edge of each tab (the selected tab's left edge is drawn light).
::testing::AssertionResult XRoadTest::FindTab(int index, ScreenPoint* middle) const {
  const int left = Geometry("X");
  const int top = Geometry("Y") + Geometry("HEIGHT") - kStatusBarHeight - kTabStripHeight;
  RgbPixels strip;
  if (auto read = PixelsOfPpm(ScreenPixels(left, top, Geometry("WIDTH"), kTabStripHeight), &strip); !read) return read;
  for (int y = 0; y < strip.height; ++y) {
    std::vector<int> edges;
    bool lines = false;
    for (int x = 0; x < strip.width && !lines; ++x) {
      const uint8_t* pixel = &strip.rgb[3 * (static_cast<std::size_t>(y) * strip.width + x)];
      if ((pixel[0] + pixel[1] + pixel[2]) / 3 >= kEdgeGrey) continue;
      // A run of dark pixels is a tab's top or bottom line, not an edge.
      lines = !edges.empty() && edges.back() == x - 1;
      edges.push_back(x);
    }
    if (lines || edges.size() < 2 || edges.size() > kMostTabs) continue;
    if (index < 0 || static_cast<std::size_t>(index) >= edges.size()) {
      return ::testing::AssertionFailure() << "the tab strip has " << edges.size() << " tabs, not tab " << index;
    }
    const int from = index == 0 ? 0 : edges[index - 1];
    *middle = ScreenPoint{left + (from + edges[index]) / 2, top + y + kTabStripHeight / 3};
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no tabs at the bottom of the main window";
}

}  // namespace qiv_road
