// The Histogram view in its container: presses on the columns, the paint
// of an inactive view, the wheel at its limits, the strips a moved current
// entry repaints, and the pictures of a 64-colour LUT and the lut control.
#include <algorithm>

#include "histogram_layout.h"
#include "luted_control_test_support.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

using namespace luted_control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

namespace hl = histogram_layout;
constexpr int kWidth = 600;
constexpr int kHeight = 160;

// Ten colours, entry k with 10 + k pixels.
HistPtr TenColours() {
  return MakeLut({{255, 0, 0, 10}, {0, 255, 0, 11}, {0, 0, 255, 12}, {255, 255, 0, 13}, {0, 255, 255, 14},
                  {255, 0, 255, 15}, {128, 0, 0, 16}, {0, 128, 0, 17}, {0, 0, 128, 18}, {128, 128, 0, 19}});
}

class HistogramView : public ViewControlTest {
 protected:
  void SetUp() override {
    ViewControlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents, kWidth, kHeight));
    lut = TenColours();
    ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
    ASSERT_EQ(Do(lut_view_dispid::kBxlActivate, {Arg::I4(0)}), S_OK);
    ASSERT_EQ(Do(histogram_dispid::kSortByIndex, {}), S_OK);
    events->Clear();
  }
  static int Centre(int column) { return hl::ColumnLeft(column, hl::Spacing{}) + 5; }

  HistPtr lut;
};

}  // namespace

TEST_F(HistogramView, APressActsOnTheColumnWhateverItsRow) {
  ASSERT_EQ(Do(lut_view_dispid::kPickColor, {Arg::Bool(true)}), S_OK);
  const hl::Spacing s;
  // The swatch, the marker cell, the bar and the empty space above it.
  for (int y : {hl::SwatchTop(kHeight, s) + 3, hl::MarkerTop(kHeight, s) + 3, hl::BarBottom(kHeight, s) - 3, 2}) {
    SCOPED_TRACE(y);
    events->Clear();
    Mouse(WM_LBUTTONDOWN, Centre(3), y, MK_LBUTTON);
    // The current entry moves (reported), then the pick is announced.
    ASSERT_EQ(events->Ids(), (std::vector<DISPID>{lut_event_dispid::kLutChanged, lut_event_dispid::kColorSelected}))
        << "a press on column 3 picks its entry";
    EXPECT_EQ(events->Events()[1].values, (std::vector<LONG>{3, 255, 255, 0}));
    Mouse(WM_LBUTTONUP, Centre(3), y);
  }
}

TEST_F(HistogramView, PressesBetweenColumnsOrBeyondTheListHitNothing) {
  ASSERT_EQ(Do(lut_view_dispid::kProtectColor, {Arg::Bool(true)}), S_OK);
  for (int x : {2, 16, Centre(12)}) {
    SCOPED_TRACE(x);
    Mouse(WM_LBUTTONDOWN, x, 60, MK_LBUTTON);
    EXPECT_TRUE(events->Events().empty());
  }
  // A press on a column in Protect Color mode protects its entry.
  Mouse(WM_LBUTTONDOWN, Centre(1), 60, MK_LBUTTON);
  EXPECT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});
  EXPECT_EQ(I4(histogram_dispid::kIsProtected, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), -1);
}

TEST_F(HistogramView, AnInactiveHistogramShowsOnlyItsBackground) {
  const int x = Centre(0);
  const int swatchY = hl::SwatchTop(kHeight, hl::Spacing{}) + 4;
  EXPECT_EQ(PixelAt(x, swatchY), RGB(255, 0, 0));
  ASSERT_EQ(Do(lut_view_dispid::kBxlDeActivate, {Arg::I4(0)}), S_OK);
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  for (int y : {swatchY, hl::MarkerTop(kHeight, hl::Spacing{}) + 4, hl::BarBottom(kHeight, hl::Spacing{}) - 2})
    EXPECT_EQ(PixelAt(x, y), face) << y;
}

TEST_F(HistogramView, AWheelStepAtTheUpperLimitsChangesNothing) {
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(50, 50));
  EXPECT_TRUE(events->Events().empty());
  // Shrinking changes the gap (the turn moved on to it) and is reported.
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(50, 50));
  EXPECT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});
}

TEST_F(HistogramView, MovingTheCurrentEntryRepaintsItsTwoStrips) {
  ASSERT_EQ(Do(lut_view_dispid::kPickColor, {Arg::Bool(true)}), S_OK);
  Mouse(WM_LBUTTONDOWN, Centre(2), 60, MK_LBUTTON);
  ::UpdateWindow(window);
  Mouse(WM_LBUTTONDOWN, Centre(7), 60, MK_LBUTTON);
  HRGN update = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetUpdateRgn(window, update, FALSE), NULLREGION);
  struct Case {
    int column;
    bool repainted;
  };
  for (const Case& c : {Case{2, true}, Case{7, true}, Case{0, false}, Case{4, false}, Case{9, false}}) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(::PtInRegion(update, Centre(c.column), 60) != FALSE, c.repainted);
  }
  ::DeleteObject(update);
}

TEST_F(HistogramView, PictureOfSixtyFourColoursWithArrowAndMarkers) {
  std::vector<luted_test::Swatch> swatches;
  for (int k = 0; k < 64; ++k)
    swatches.push_back({(k * 37) % 256, (k * 91) % 256, (255 - k * 4) % 256, 5 + (k * 53) % 97});
  HistPtr many(ColorHistCreate());
  {
    HistPtr made = MakeLut({});
    many = std::move(made);
  }
  ColorHistEnableMapping(many.get(), 1);
  int index = 0;
  for (const luted_test::Swatch& s : swatches) {
    ColorHistSetIndexRgb(many.get(), s.r, s.g, s.b, index);
    ColorHistIncCountByValue(many.get(), s.r, s.g, s.b, s.count);
    ColorHistSetColorMap(many.get(), s.r, s.g, s.b, index);
    ++index;
  }
  ColorHistUpdateHitOnPalColor(many.get());
  ColorHistEnableQuantisize(many.get(), 1);

  ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, many.get()));
  ASSERT_EQ(Do(histogram_dispid::kSortByIndex, {}), S_OK);
  const auto& first = swatches[4];
  ASSERT_EQ(Do(histogram_dispid::kSetPickColor, {Arg::I4(first.r), Arg::I4(first.g), Arg::I4(first.b)}), S_OK);
  const auto& guarded = swatches[1];
  ASSERT_EQ(Do(histogram_dispid::kDoProtect, {Arg::I4(guarded.r), Arg::I4(guarded.g), Arg::I4(guarded.b)}), S_OK);
  ASSERT_EQ(Do(lut_view_dispid::kMergeColor, {Arg::Bool(true)}), S_OK);
  for (int k : {6, 7}) {
    const auto& chosen = swatches[static_cast<size_t>(k)];
    EXPECT_EQ(I4(histogram_dispid::kDoSelect, {Arg::I4(chosen.r), Arg::I4(chosen.g), Arg::I4(chosen.b)}), -1);
  }
  const WindowPictureFacts facts = SaveWindowPicture(window, "luted_histogram_64.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 8);
  // The arrow over column 4, the marker cells of 1 (red) and 6 (blue).
  // With 64 entries the scroll bar takes its share of the height.
  RECT client;
  ::GetClientRect(window, &client);
  const hl::Spacing s;
  EXPECT_EQ(PixelAt(hl::ColumnLeft(4, s) + 5, hl::kMargin + 3 + 9), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(hl::ColumnLeft(1, s) + 5, hl::MarkerTop(client.bottom, s) + 5), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(hl::ColumnLeft(6, s) + 5, hl::MarkerTop(client.bottom, s) + 5), RGB(0, 0, 255));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(window, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 63);
  EXPECT_EQ(info.nPage, 40u);

  // Scrolling: a page right stops where the last page is full, a line
  // right there does nothing, a line left moves back by one.
  struct Step {
    int code;
    int position;
  };
  for (const Step& step : {Step{SB_PAGERIGHT, 24}, Step{SB_LINERIGHT, 24}, Step{SB_LINELEFT, 23},
                           Step{SB_PAGELEFT, 0}}) {
    SCOPED_TRACE(step.code);
    ::SendMessageA(window, WM_HSCROLL, MAKEWPARAM(step.code, 0), 0);
    info.fMask = SIF_POS;
    ASSERT_TRUE(::GetScrollInfo(window, SB_HORZ, &info));
    EXPECT_EQ(info.nPos, step.position);
  }
}

TEST_F(HistogramView, WithoutEntriesTheBarHasNothingToScroll) {
  ASSERT_EQ(Do(histogram_dispid::kClose, {}), S_OK);  // the list empties
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(window, SB_HORZ, &info);
  // The control asks for the range 0 to -1; the window layer keeps a
  // range no smaller than its minimum.
  EXPECT_LE(info.nMax, 0);
  EXPECT_EQ(info.nPage, 0u);
  EXPECT_EQ(info.nPos, 0);
  EXPECT_EQ(PixelAt(Centre(0), hl::SwatchTop(kHeight, hl::Spacing{}) + 4), ::GetSysColor(COLOR_3DFACE));
}

TEST_F(HistogramView, ARightDoubleClickShowsAndHidesTheUnusedEntries) {
  auto scrollMaximum = [&] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    ::GetScrollInfo(window, SB_HORZ, &info);
    return info.nMax;
  };
  EXPECT_EQ(scrollMaximum(), 9);
  Mouse(WM_RBUTTONDBLCLK, 50, 50);
  EXPECT_GT(scrollMaximum(), 9);
  EXPECT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});
  Mouse(WM_RBUTTONDBLCLK, 50, 50);
  EXPECT_EQ(scrollMaximum(), 9);
}

TEST_F(HistogramView, SelectingAProtectedColourIsRefusedWithTheModulesMessage) {
  suite_test::ScriptedMessageBoxes boxes;
  ASSERT_EQ(Do(histogram_dispid::kDoProtect, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), S_OK);
  ASSERT_EQ(Do(histogram_dispid::kSetPickColor, {Arg::I4(255), Arg::I4(0), Arg::I4(0)}), S_OK);
  ASSERT_EQ(Do(lut_view_dispid::kMergeColor, {Arg::Bool(true)}), S_OK);
  events->Clear();
  // By dispatch and by a press on its column alike.
  EXPECT_EQ(I4(histogram_dispid::kDoSelect, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), 0);
  Mouse(WM_LBUTTONDOWN, Centre(1), 60, MK_LBUTTON);
  ASSERT_EQ(boxes.Count(), 2);
  for (const auto& box : boxes.boxes) {
    EXPECT_EQ(box.text, "ﾌﾟﾛﾃｸﾄ指定された色を選択することはできません。");
    EXPECT_EQ(box.type & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
  }
  EXPECT_TRUE(events->Events().empty());
  EXPECT_EQ(I4(histogram_dispid::kIsSelected, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), 0);
  // An unprotected one is selected and reported.
  Mouse(WM_LBUTTONDOWN, Centre(2), 60, MK_LBUTTON);
  EXPECT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});
  EXPECT_EQ(I4(histogram_dispid::kIsSelected, {Arg::I4(0), Arg::I4(0), Arg::I4(255)}), -1);
}
