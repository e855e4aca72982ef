// The Pyramid view in its container: the full band that cannot be
// grabbed, band drags and the wheel with LevelChanged, where red lies,
// views too low for the triangle, and the picture of a band of 10 to 20.
#include "luted_control_test_support.h"
#include "pyramid_layout.h"
#include "window_picture.h"

using namespace luted_control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;
namespace pl = pyramid_layout;

namespace {

constexpr int kPyramidWidth = 300;
constexpr int kPyramidHeight = 200;

class PyramidView : public ViewControlTest {
 protected:
  void Open(int height, std::initializer_list<luted_test::Swatch> colours) {
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdPyramidCtrl, DIID__DPyramidEvents, kPyramidWidth, height));
    lut = MakeLut(colours);
    ASSERT_NO_FATAL_FAILURE(Hand(pyramid_dispid::kSetLutHandle, lut.get()));
    // The heights of the triangle do not depend on its width.
    geometry = pl::MakeGeometry(kPyramidWidth, height, 0.0, 0.0);
    events->Clear();
  }
  void Wheel(int steps, WORD keys) {
    const int delta = steps > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    for (int i = 0; i < (steps > 0 ? steps : -steps); ++i)
      ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), MAKELPARAM(10, 10));
  }
  // Sets the band with the wheel: the top down with Shift, the bottom up
  // with Ctrl; the events are cleared afterwards.
  void SetBand(int top, int bottom) {
    Wheel(top - kLutTopLevel, MK_SHIFT);
    Wheel(bottom, MK_CONTROL);
    events->Clear();
  }
  // A height whose level is `level`.
  int YOfLevel(int level) const {
    for (int y = 0; y < geometry.height; ++y)
      if (pl::LevelAt(geometry, y) == level) return y;
    ADD_FAILURE() << "no height has level " << level;
    return 0;
  }
  void Drag(POINT from, POINT to) {
    Mouse(WM_MOUSEMOVE, from.x, from.y);
    Mouse(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to.x, to.y);
  }
  std::vector<LONG> LastLevels() const {
    return events->Events().empty() ? std::vector<LONG>{} : events->Events().back().values;
  }

  HistPtr lut;
  pl::Geometry geometry;
};

// Colours away from the middle line, so that presses there hit no dot.
constexpr luted_test::Swatch kRedSwatch{255, 0, 0, 30};
constexpr luted_test::Swatch kDarkCyanSwatch{0, 90, 90, 10};

}  // namespace

TEST_F(PyramidView, TheFullBandRunsFromThirteenAndCannotBeGrabbed) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch, kDarkCyanSwatch}));
  const COLORREF window = ::GetSysColor(COLOR_WINDOW), face = ::GetSysColor(COLOR_3DFACE);
  // Inside the band at its ends the window colour (the sunken frame takes
  // the first two rows), outside the strips the face colour.
  const int x = kPyramidWidth / 2 + 30;
  EXPECT_EQ(PixelAt(x, 13 + 4), window);
  EXPECT_EQ(PixelAt(x, kPyramidHeight - 13 - 3), window);
  EXPECT_EQ(PixelAt(5, 3), face);
  EXPECT_EQ(PixelAt(5, kPyramidHeight - 3), face);
  // A drag inside the band moves nothing.
  Drag(POINT{x, 100}, POINT{x, 40});
  Drag(POINT{x, 60}, POINT{x, 170});
  EXPECT_TRUE(events->Events().empty());
}

TEST_F(PyramidView, AGrabbedBandKeepsItsWidthAtTheEnds) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch, kDarkCyanSwatch}));
  struct Case {
    int by;
    std::vector<LONG> levels;  // LevelChanged(top, bottom)
  };
  for (const Case& c : {Case{-15, {10, 0}}, Case{15, {31, 21}}}) {
    SCOPED_TRACE(c.by);
    SetBand(20, 10);
    const int from = YOfLevel(15), to = YOfLevel(15 + c.by);
    Drag(POINT{kPyramidWidth / 2, from}, POINT{kPyramidWidth / 2, to});
    ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kPyramidLevelChanged});
    EXPECT_EQ(LastLevels(), c.levels);
    Wheel(c.by > 0 ? -31 : 31, 0);  // back to a known place for the next case
    Wheel(31, MK_SHIFT);
    Wheel(-31, MK_CONTROL);
  }
}

TEST_F(PyramidView, StripDragsMoveTheirOwnLevel) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch, kDarkCyanSwatch}));
  // Full band: the top strip lies above y 13, the bottom one from H - 13.
  Drag(POINT{5, 10}, POINT{5, YOfLevel(20)});
  ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kPyramidLevelChanged});
  // Pressed above the top edge (level 32), moved to level 20: 31 - 12.
  EXPECT_EQ(LastLevels(), (std::vector<LONG>{19, 0}));
  events->Clear();
  // The bottom strip dragged far below the apex stops at 0; above the top
  // strip it stops at the top level.
  const RECT band = pl::BandRect(geometry, BrightnessBand{19, 0});
  Drag(POINT{5, band.bottom + 2}, POINT{5, 10});
  EXPECT_EQ(LastLevels(), (std::vector<LONG>{19, 19}));
}

TEST_F(PyramidView, TheWheelMovesTheBandOnlyWhileItFits) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch}));
  SetBand(5, 0);
  Wheel(-1, 0);
  EXPECT_TRUE(events->Events().empty()) << "the band cannot go below 0";
  Wheel(1, 0);
  ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kPyramidLevelChanged});
  EXPECT_EQ(LastLevels(), (std::vector<LONG>{6, 1}));
}

TEST_F(PyramidView, RedSitsOneDotBesideTheRightCorner) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch}));
  // The triangle's right corner: the last outline pixel on the top edge.
  int rightX = -1;
  for (int x = kPyramidWidth - 1; x > kPyramidWidth / 2 && rightX < 0; --x)
    if (PixelAt(x, geometry.topY) == RGB(0, 0, 0)) rightX = x;
  ASSERT_GT(rightX, kPyramidWidth / 2) << "no triangle outline on the top edge";
  const POINT red = pl::DotCentre(geometry, 0.0, 1.0, 255.0);
  const int x = rightX - pl::kDotDiameter;
  for (int dx : {-3, 0, 3}) EXPECT_EQ(PixelAt(x + dx, red.y), RGB(255, 0, 0)) << dx;
  for (int dx : {-8, 8}) EXPECT_NE(PixelAt(x + dx, red.y), RGB(255, 0, 0)) << dx;
}

TEST_F(PyramidView, ViewsTooLowForTheTriangleDrawAndDragWithoutFault) {
  for (int height : {50, 51}) {
    SCOPED_TRACE(height);
    ASSERT_NO_FATAL_FAILURE(Open(height, {kRedSwatch, kDarkCyanSwatch}));
    EXPECT_EQ(PixelAt(5, 2), ::GetSysColor(COLOR_3DFACE));
    // Strips and band: no level, so nothing moves.
    Drag(POINT{5, 10}, POINT{5, height - 5});
    Drag(POINT{5, height - 12}, POINT{5, 2});
    SetBand(20, 10);
    Drag(POINT{kPyramidWidth / 2, height / 2}, POINT{kPyramidWidth / 2, 2});
    Drag(POINT{kPyramidWidth / 2, height / 2}, POINT{kPyramidWidth / 2, height - 1});
    for (const FiredEventLog::Event& f : events->Events()) EXPECT_NE(f.id, lut_event_dispid::kPyramidLevelChanged);
    EXPECT_EQ(PixelAt(5, 2), ::GetSysColor(COLOR_3DFACE));
    // The wheel still works.
    Wheel(1, 0);
    EXPECT_EQ(LastLevels(), (std::vector<LONG>{21, 11}));
    ::DestroyWindow(window);
    control = nullptr;
  }
}

TEST_F(PyramidView, HoveringADotReportsItsColour) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch}));
  int rightX = -1;
  for (int x = kPyramidWidth - 1; x > kPyramidWidth / 2 && rightX < 0; --x)
    if (PixelAt(x, geometry.topY) == RGB(0, 0, 0)) rightX = x;
  const POINT red{rightX - pl::kDotDiameter, pl::DotCentre(geometry, 0.0, 1.0, 255.0).y};
  ASSERT_EQ(Do(lut_view_dispid::kPickColor, {Arg::Bool(true)}), S_OK);
  Mouse(WM_MOUSEMOVE, red.x, red.y);
  ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kColorInfo});
  EXPECT_EQ(events->Events()[0].values, (std::vector<LONG>{255, 0, 0, 76, 30, 0}));
  // A press and a small drag on the dot move no level; the release picks.
  events->Clear();
  Mouse(WM_LBUTTONDOWN, red.x, red.y, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, red.x, red.y + 30, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, red.x, red.y + 30);
  EXPECT_EQ(events->Ids(),
            (std::vector<DISPID>{lut_event_dispid::kLutChanged, lut_event_dispid::kColorSelected}));
}

TEST_F(PyramidView, APressWhoseCaptureWasTakenEndsWithoutARelease) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch}));
  SetBand(20, 10);
  const int x = kPyramidWidth / 2 - 40;
  Mouse(WM_MOUSEMOVE, x, YOfLevel(15));
  Mouse(WM_LBUTTONDOWN, x, YOfLevel(15), MK_LBUTTON);
  ASSERT_EQ(::GetCapture(), window);
  ::SetCapture(host.frame.m_hWnd);
  ::ReleaseCapture();
  // The next press, on the top strip, drags that strip, not the band.
  const RECT band = pl::BandRect(geometry, BrightnessBand{20, 10});
  const int stripY = band.top - 3;
  const int level = *pl::LevelAt(geometry, stripY);
  Drag(POINT{x, stripY}, POINT{x, YOfLevel(level + 4)});
  ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kPyramidLevelChanged});
  EXPECT_EQ(LastLevels(), (std::vector<LONG>{24, 10}));
}

TEST_F(PyramidView, StripsAndBandShowTheirOwnCursors) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {kRedSwatch}));
  auto cursorAt = [&](int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    ::SetCursor(nullptr);
    ::SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  };
  const int x = kPyramidWidth / 2 + 40;
  const HCURSOR plain = cursorAt(x, kPyramidHeight / 2);
  // Entering a strip shows its cursor at once, before the next WM_SETCURSOR.
  ::SetCursor(nullptr);
  Mouse(WM_MOUSEMOVE, 5, 10);
  const HCURSOR strip = ::GetCursor();
  EXPECT_NE(strip, nullptr);
  EXPECT_NE(strip, plain);
  EXPECT_EQ(cursorAt(5, 10), strip);
  // The full band is no band to grab: the plain cursor over it.
  EXPECT_EQ(cursorAt(x, kPyramidHeight / 2), plain);
  SetBand(20, 10);
  const HCURSOR band = cursorAt(x, YOfLevel(15));
  EXPECT_NE(band, plain);
  EXPECT_NE(band, strip);
  EXPECT_EQ(cursorAt(x, YOfLevel(28)), plain);
  // With an edit method on: the pipette over the band, the mode cursor
  // elsewhere.
  ASSERT_EQ(Do(lut_view_dispid::kPickColor, {Arg::Bool(true)}), S_OK);
  const HCURSOR pipetteBand = cursorAt(x, YOfLevel(15));
  const HCURSOR mode = cursorAt(x, YOfLevel(28));
  for (HCURSOR other : {plain, strip, band, mode}) EXPECT_NE(pipetteBand, other);
  EXPECT_NE(mode, plain);
}

TEST_F(PyramidView, PictureOfABandFromTenToTwenty) {
  ASSERT_NO_FATAL_FAILURE(Open(kPyramidHeight, {}));
  HistPtr many = MakeLut({{255, 0, 0, 9},    {255, 128, 0, 9}, {255, 255, 0, 9}, {128, 255, 0, 9},
                          {0, 255, 0, 9},    {0, 255, 128, 9}, {0, 255, 255, 9}, {0, 128, 255, 9},
                          {0, 0, 255, 9},    {128, 0, 255, 9}, {255, 0, 255, 9}, {255, 0, 128, 9},
                          {128, 0, 0, 9},    {128, 128, 0, 9}, {0, 128, 0, 9},   {0, 128, 128, 9},
                          {0, 0, 128, 9},    {128, 0, 128, 9}, {200, 100, 100, 9}, {100, 200, 100, 9},
                          {100, 100, 200, 9}, {64, 64, 64, 9}, {160, 160, 160, 9}, {255, 255, 255, 9},
                          {0, 0, 0, 9},      {64, 0, 0, 9},    {0, 64, 32, 9},   {230, 180, 60, 9}});
  ASSERT_NO_FATAL_FAILURE(Hand(pyramid_dispid::kSetLutHandle, many.get()));
  ASSERT_EQ(Do(pyramid_dispid::kSetPickColor, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), S_OK);
  ASSERT_EQ(Do(pyramid_dispid::kDoProtect, {Arg::I4(0), Arg::I4(0), Arg::I4(255)}), S_OK);
  ASSERT_EQ(Do(lut_view_dispid::kMergeColor, {Arg::Bool(true)}), S_OK);
  EXPECT_EQ(I4(pyramid_dispid::kDoSelect, {Arg::I4(255), Arg::I4(255), Arg::I4(0)}), -1);
  SetBand(20, 10);
  const WindowPictureFacts facts = SaveWindowPicture(window, "luted_pyramid_band.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 12);
  // The band's inside is the window colour, outside it the face colour.
  const RECT band = pl::BandRect(geometry, BrightnessBand{20, 10});
  EXPECT_EQ(PixelAt(band.left + 4, (band.top + band.bottom) / 2), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(band.left + 4, band.top - pl::kStripHeight - 3), ::GetSysColor(COLOR_3DFACE));
}
