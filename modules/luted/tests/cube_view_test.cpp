// The Cube view in its container: the brightness band of SetLevel, dots of
// the base size, the HSV wheel that does not turn, the spin with its dead
// zone and direction cursors, a drag, the menu of modes opened without a
// frame, and the pictures of the cube and the wheel.
#include <map>
#include <string>

#include "cube_resource.h"
#include "luted_control_test_support.h"
#include "pf/menu.h"
#include "window_picture.h"

using namespace luted_control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

constexpr int kSide = 240;
// Two colours that no edge of the frame shows: a bright one (V 200) with
// many pixels and a dark one (V 6) with few.
constexpr COLORREF kBright = RGB(200, 40, 40);
constexpr COLORREF kDark = RGB(6, 2, 1);

// The operator of the view's pop-up menu: notes its items, then chooses.
struct MenuChoice {
  UINT choose = 0;
  int opened = 0;
  HWND owner = nullptr;
  std::map<UINT, std::string> items;
  std::map<UINT, UINT> states;

  static UINT Respond(HMENU menu, HWND owner, void* context) {
    auto* self = static_cast<MenuChoice*>(context);
    ++self->opened;
    self->owner = owner;
    self->items.clear();
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      const UINT id = ::GetMenuItemID(menu, i);
      char text[128] = {};
      ::GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      self->items[id] = text;
      self->states[id] = ::GetMenuState(menu, i, MF_BYPOSITION);
    }
    return self->choose;
  }
};

class CubeView : public ViewControlTest {
 protected:
  void SetUp() override {
    ViewControlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdCubeCtrl, DIID__DCubeEvents, kSide, kSide));
    lut = MakeLut({{200, 40, 40, 900}, {6, 2, 1, 10}});
    ASSERT_NO_FATAL_FAILURE(Hand(cube_dispid::kSetLutHandle, lut.get()));
    PfSetPopupMenuResponder(&MenuChoice::Respond, &menu);
  }
  void TearDown() override {
    PfSetPopupMenuResponder(nullptr, nullptr);
    ViewControlTest::TearDown();
  }

  // Opens the menu at (x, y), chooses `id` (0: none) and lets the command
  // reach the view.
  void Choose(UINT id, int x = 30, int y = 30) {
    menu.choose = id;
    Mouse(WM_RBUTTONDOWN, x, y, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, x, y);
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  int Count(COLORREF colour) {
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    int n = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) n += ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(window, dc);
    return n;
  }
  std::vector<COLORREF> Picture() {
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kSide; y += 2)
      for (int x = 0; x < kSide; x += 2) pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    return pixels;
  }
  HCURSOR CursorOver() {
    ::SetCursor(nullptr);
    ::SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  }
  void Tick() { ::SendMessageA(window, WM_TIMER, 1, 0); }

  HistPtr lut;
  MenuChoice menu;
};

}  // namespace

TEST_F(CubeView, SetLevelShowsOnlyTheColoursOfItsBand) {
  EXPECT_GT(Count(kBright), 0);
  EXPECT_GT(Count(kDark), 0);
  ASSERT_EQ(Do(cube_dispid::kSetLevel, {Arg::I4(0), Arg::I4(0)}), S_OK);
  EXPECT_EQ(Count(kBright), 0) << "V 200 lies above level 0";
  EXPECT_GT(Count(kDark), 0) << "V 6 lies below 8";
  ASSERT_EQ(Do(cube_dispid::kSetLevel, {Arg::I4(3), Arg::I4(5)}), S_OK);
  EXPECT_EQ(Count(kBright), 0);
  EXPECT_EQ(Count(kDark), 0) << "a band with its bottom above its top shows nothing";
  ASSERT_EQ(Do(cube_dispid::kSetLevel, {Arg::I4(31), Arg::I4(0)}), S_OK);
  EXPECT_GT(Count(kBright), 0);
  EXPECT_GT(Count(kDark), 0);
}

TEST_F(CubeView, MenuOfModesOpensWithoutAFrameAndItsCommandsReachTheView) {
  // In the wheel, the large entry's dot is larger than the small one's.
  const int bigBefore = Count(kBright), smallBefore = Count(kDark);
  EXPECT_GT(bigBefore, 2 * smallBefore);
  Choose(ID_CUBE_SAME_SIZE);
  ASSERT_EQ(menu.opened, 1);
  EXPECT_EQ(menu.owner, window);
  EXPECT_EQ(menu.items[ID_CUBE_RGB], "RGBｷｭｰﾌﾞ(&C)");
  EXPECT_EQ(menu.items[ID_CUBE_HSV_WHEEL], "HSV ﾎｲｰﾙ表示(&H)");
  EXPECT_EQ(menu.items[ID_CUBE_SAME_SIZE], "同一ｻｲｽﾞ(&U)");
  EXPECT_EQ(menu.items[ID_CUBE_DEFAULT_POSITION], "ﾃﾞﾌｫﾙﾄ ﾎﾟｼﾞｼｮﾝ(&D)");
  EXPECT_EQ(menu.items[ID_CUBE_SPIN], "回転(&R)");
  EXPECT_TRUE(menu.states[ID_CUBE_HSV_WHEEL] & MF_CHECKED) << "the wheel is the mode at start";
  EXPECT_FALSE(menu.states[ID_CUBE_SAME_SIZE] & MF_CHECKED);
  EXPECT_TRUE(menu.states[ID_CUBE_SPIN] & MF_GRAYED) << "no spin in the wheel";
  // Every dot now has radius 6: both discs cover the same pixels.
  const int big = Count(kBright), small = Count(kDark);
  EXPECT_LT(big, bigBefore);
  EXPECT_NEAR(big, small, 4);
  Choose(0);
  EXPECT_TRUE(menu.states[ID_CUBE_SAME_SIZE] & MF_CHECKED);
}

TEST_F(CubeView, TheWheelIgnoresDragWheelAndMiddleButton) {
  const std::vector<COLORREF> still = Picture();
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 160, 130, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 160, 130);
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(100, 100));
  Mouse(WM_MBUTTONDOWN, 100, 100, MK_MBUTTON);
  Mouse(WM_MOUSEMOVE, 180, 100);
  Tick();
  EXPECT_EQ(Picture(), still);
  // The cube turns for each of them.
  Choose(ID_CUBE_RGB);
  const std::vector<COLORREF> cube = Picture();
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(100, 100));
  EXPECT_NE(Picture(), cube);
}

TEST_F(CubeView, SpinStartsBeyondTheDeadZoneWithItsDirectionCursor) {
  Choose(ID_CUBE_RGB);
  const std::vector<COLORREF> still = Picture();
  const HCURSOR plain = CursorOver();
  Mouse(WM_MBUTTONDOWN, 100, 100, MK_MBUTTON);
  Mouse(WM_MOUSEMOVE, 110, 100);
  const HCURSOR dot = CursorOver();
  EXPECT_NE(dot, nullptr);
  EXPECT_NE(dot, plain);
  Tick();
  EXPECT_EQ(Picture(), still) << "10 pixels lie inside the dead zone";
  Mouse(WM_MOUSEMOVE, 140, 100);
  const HCURSOR right = CursorOver();
  EXPECT_NE(right, nullptr);
  EXPECT_NE(right, dot);
  Tick();
  const std::vector<COLORREF> turned = Picture();
  EXPECT_NE(turned, still);
  // A second middle click stops the spin: ticks change nothing more.
  Mouse(WM_MBUTTONDOWN, 140, 100, MK_MBUTTON);
  Tick();
  EXPECT_EQ(Picture(), turned);
  EXPECT_EQ(CursorOver(), plain);
}

TEST_F(CubeView, AfterADismissedMenuTheMiddleButtonWaitsForALeftPress) {
  Choose(ID_CUBE_RGB);
  Choose(0);
  const std::vector<COLORREF> still = Picture();
  Mouse(WM_MBUTTONDOWN, 100, 100, MK_MBUTTON);
  Mouse(WM_MOUSEMOVE, 160, 100);
  Tick();
  EXPECT_EQ(Picture(), still);
  Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 5, 5);
  Mouse(WM_MBUTTONDOWN, 100, 100, MK_MBUTTON);
  Mouse(WM_MOUSEMOVE, 160, 100);
  Tick();
  EXPECT_NE(Picture(), still);
  Mouse(WM_MBUTTONDOWN, 160, 100, MK_MBUTTON);
}

TEST_F(CubeView, ADragTurnsTheCubeAndADoubleClickBringsItBack) {
  Choose(ID_CUBE_RGB);
  const std::vector<COLORREF> start = Picture();
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 140, 100, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 140, 100);
  EXPECT_NE(Picture(), start);
  Mouse(WM_LBUTTONDBLCLK, 140, 100, MK_LBUTTON);
  EXPECT_EQ(Picture(), start);
}

TEST_F(CubeView, PicturesOfTheCubeAndTheWheelWithABand) {
  HistPtr many = MakeLut({
      {255, 0, 0, 500}, {0, 255, 0, 300}, {0, 0, 255, 200}, {255, 255, 0, 100}, {0, 255, 255, 80},
      {255, 0, 255, 60}, {128, 64, 32, 40}, {32, 128, 64, 30}, {64, 32, 128, 20}, {200, 200, 200, 10},
      {90, 90, 90, 10}, {20, 20, 20, 5},  {240, 120, 0, 70}, {0, 120, 240, 70}, {120, 240, 0, 70},
  });
  ASSERT_NO_FATAL_FAILURE(Hand(cube_dispid::kSetLutHandle, many.get()));
  ASSERT_EQ(Do(cube_dispid::kSetLevel, {Arg::I4(31), Arg::I4(4)}), S_OK);
  const WindowPictureFacts wheel = SaveWindowPicture(window, "luted_cube_hsv.png");
  ASSERT_TRUE(wheel.taken);
  EXPECT_TRUE(wheel.saved) << wheel.path;
  EXPECT_GT(wheel.colours, 8);
  Choose(ID_CUBE_RGB);
  const WindowPictureFacts cube = SaveWindowPicture(window, "luted_cube_rgb.png");
  ASSERT_TRUE(cube.taken);
  EXPECT_TRUE(cube.saved) << cube.path;
  EXPECT_GT(cube.colours, 8);
}

namespace {

// The centre of the pixels of `colour` in the view, (-1, -1) when none.
POINT CentreOf(HWND window, COLORREF colour) {
  ::UpdateWindow(window);
  HDC dc = ::GetDC(window);
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (::GetPixel(dc, x, y) == colour) {
        sx += x;
        sy += y;
        ++n;
      }
  ::ReleaseDC(window, dc);
  if (n == 0) return POINT{-1, -1};
  return POINT{static_cast<LONG>(sx / n), static_cast<LONG>(sy / n)};
}

}  // namespace

TEST_F(CubeView, HoveringADotReportsItAndAReleaseOnItPicksIt) {
  const POINT dot = CentreOf(window, kBright);
  ASSERT_GE(dot.x, 0);
  events->Clear();
  Mouse(WM_MOUSEMOVE, dot.x, dot.y);
  ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kColorInfo});
  EXPECT_EQ(events->Events()[0].values[4], 900) << "the hovered entry's pixel count";
  // The same entry again reports nothing; the empty corner ends the hover.
  Mouse(WM_MOUSEMOVE, dot.x + 1, dot.y);
  EXPECT_EQ(events->Events().size(), 1u);
  ASSERT_EQ(Do(lut_view_dispid::kPickColor, {Arg::Bool(true)}), S_OK);
  events->Clear();
  Mouse(WM_LBUTTONDOWN, dot.x, dot.y, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, dot.x, dot.y);
  const std::vector<DISPID> ids = events->Ids();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.back(), lut_event_dispid::kColorSelected);
  EXPECT_EQ(events->Events().back().values, (std::vector<LONG>{0, 200, 40, 40}));
  // The current entry now wears its red ring.
  Mouse(WM_MOUSEMOVE, 2, 2);
  EXPECT_GT(Count(RGB(255, 0, 0)), 0);
  events->Clear();
  Mouse(WM_LBUTTONUP, 2, 2);
  EXPECT_TRUE(events->Events().empty()) << "a release off every dot picks nothing";
}

TEST_F(CubeView, TheSpinIndicatorShowsWhileSpinningAndHandsItsInputToTheView) {
  HWND indicator = ::GetDlgItem(window, 101);
  ASSERT_NE(indicator, nullptr) << "the indicator is made with the window";
  EXPECT_FALSE(::IsWindowVisible(indicator));
  Choose(ID_CUBE_RGB);
  Mouse(WM_MBUTTONDOWN, 100, 100, MK_MBUTTON);
  EXPECT_TRUE(::IsWindowVisible(indicator));
  // A move over the indicator steers the spin as a move over the view does.
  ::SendMessageA(indicator, WM_MOUSEMOVE, 0, MAKELPARAM(140, 100));
  const HCURSOR viaIndicator = CursorOver();
  Mouse(WM_MOUSEMOVE, 110, 100);
  const HCURSOR dot = CursorOver();
  Mouse(WM_MOUSEMOVE, 140, 100);
  EXPECT_EQ(CursorOver(), viaIndicator);
  EXPECT_NE(viaIndicator, dot);
  // Back in the dead zone the ticks turn nothing while the picture is taken;
  // then a middle click on the indicator stops the spin and hides it.
  Mouse(WM_MOUSEMOVE, 110, 100);
  const WindowPictureFacts spin = SaveWindowPicture(window, "luted_cube_spin.png");
  EXPECT_TRUE(spin.saved) << spin.path;
  ::SendMessageA(indicator, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 100));
  EXPECT_FALSE(::IsWindowVisible(indicator));
}

namespace {

// Three colours of one brightness: seen along the grey diagonal they lie at
// one depth, so any turn reorders the depth-sorted list around them.
constexpr COLORREF kRed = RGB(200, 40, 40);
constexpr COLORREF kGreen = RGB(40, 200, 40);
constexpr COLORREF kBlue = RGB(40, 40, 200);

class CubeClick : public CubeView {
 protected:
  void SetUp() override {
    CubeView::SetUp();
    three = MakeLut({{200, 40, 40, 300}, {40, 200, 40, 300}, {40, 40, 200, 300}});
    ASSERT_NO_FATAL_FAILURE(Hand(cube_dispid::kSetLutHandle, three.get()));
    Choose(ID_CUBE_RGB);
    ASSERT_EQ(Do(lut_view_dispid::kPickColor, {Arg::Bool(true)}), S_OK);
  }
  // Hovers the dot of `colour` and answers where the pointer is.
  POINT Hover(COLORREF colour) {
    const POINT dot = CentreOf(window, colour);
    EXPECT_GE(dot.x, 0);
    Mouse(WM_MOUSEMOVE, dot.x, dot.y);
    return dot;
  }
  // A left click at (x, y) without a move; the entry ColorSelected names.
  std::vector<LONG> Click(POINT at) {
    events->Clear();
    Mouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, at.x, at.y);
    for (const auto& e : events->Events())
      if (e.id == lut_event_dispid::kColorSelected) return e.values;
    return {};
  }
  void Wheel(int delta, POINT at) {
    ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(at.x, at.y));
  }

  HistPtr three;
};

}  // namespace

// A wheel notch turns the cube and re-sorts the list by depth: the click
// that follows without a move picks the entry that wears the ring, not
// whichever entry now stands where it stood in the list.
TEST_F(CubeClick, AfterAWheelNotchTheClickPicksTheRingedColour) {
  const struct {
    COLORREF colour;
    std::vector<LONG> selected;
  } dots[] = {{kRed, {0, 200, 40, 40}}, {kGreen, {1, 40, 200, 40}}, {kBlue, {2, 40, 40, 200}}};
  for (int delta : {120, -120}) {
    for (const auto& dot : dots) {
      SCOPED_TRACE(testing::Message() << "wheel " << delta << ", colour " << std::hex << dot.colour);
      Mouse(WM_MOUSEMOVE, 2, 2);
      Mouse(WM_LBUTTONDBLCLK, 2, 2, MK_LBUTTON);
      Mouse(WM_LBUTTONUP, 2, 2);
      const POINT at = Hover(dot.colour);
      Wheel(delta, at);
      EXPECT_EQ(Click(at), dot.selected);
    }
  }
}

TEST_F(CubeClick, AfterASpinTheClickPicksTheRingedColour) {
  const POINT at = Hover(kGreen);
  Mouse(WM_MBUTTONDOWN, at.x, at.y, MK_MBUTTON);
  Mouse(WM_MOUSEMOVE, at.x + 60, at.y + 40);
  for (int i = 0; i < 6; ++i) Tick();
  Mouse(WM_MBUTTONDOWN, at.x + 60, at.y + 40, MK_MBUTTON);
  EXPECT_EQ(Click(POINT{at.x + 60, at.y + 40}), (std::vector<LONG>{1, 40, 200, 40}));
}

// The ring goes with its entry through a turn, and leaving the entry takes
// it away where it is now: the picture then is what a whole repaint draws.
TEST_F(CubeClick, TheRingFollowsItsEntryAndLeavesWithTheHover) {
  // Dots of one size: what leaving repaints reaches only 12 pixels round a dot.
  Choose(ID_CUBE_SAME_SIZE);
  for (int delta : {120, -120}) {
    for (COLORREF colour : {kRed, kGreen, kBlue}) {
      SCOPED_TRACE(testing::Message() << "wheel " << delta << ", colour " << std::hex << colour);
      Mouse(WM_MOUSEMOVE, 2, 2);
      Mouse(WM_LBUTTONDBLCLK, 2, 2, MK_LBUTTON);
      Mouse(WM_LBUTTONUP, 2, 2);
      const POINT at = Hover(colour);
      Wheel(delta, at);
      ::UpdateWindow(window);  // the turned cube is shown, the ring on its entry
      Mouse(WM_MOUSEMOVE, 2, 2);
      const std::vector<COLORREF> left = Picture();
      ::InvalidateRect(window, nullptr, TRUE);
      EXPECT_EQ(Picture(), left) << "no ring stays behind";
    }
  }
  // A rebuild of the list without the ringed entry (a new LUT of one
  // colour) leaves nothing to click.
  const POINT blue = Hover(kBlue);
  HistPtr other = MakeLut({{10, 120, 90, 50}});
  ASSERT_NO_FATAL_FAILURE(Hand(cube_dispid::kSetLutHandle, other.get()));
  EXPECT_EQ(Click(blue), std::vector<LONG>{}) << "the ringed entry is gone";
}

// The edges shade from corner to corner with each channel truncated as a
// whole: the segment after white on the edge to yellow has blue 244
// (255 - 255/24 = 244.375), not 245.
TEST_F(CubeView, EdgeColoursAreTruncatedAsAWhole) {
  Choose(ID_CUBE_RGB);
  EXPECT_GT(Count(RGB(255, 255, 244)), 0) << "the first step from white towards yellow";
  EXPECT_EQ(Count(RGB(255, 255, 245)), 0);
}
