// Pictures of the three controls: the pixels of each client area as drawn
// by the control, compared with golden pictures (no text in them), and a
// PNG of each control as the window layer shows it, saved in the picture
// folder ($SUITE_SCREENSHOT_DIR, else the test's temporary folder).
#include <numeric>

#include "panelhost_test_support.h"
#include "window_picture.h"

using namespace panelhost_test;

namespace {

// The colours the controls draw with, one character each.
std::vector<std::pair<char, COLORREF>> Palette() {
  return {
      {'.', RGB(0x12, 0x34, 0x56)},  // not drawn
      {'w', RGB(255, 255, 255)},
      {'k', RGB(0, 0, 0)},
      {'r', RGB(0x80, 0, 0)},
      {'g', RGB(0, 0x80, 0)},
      {'b', RGB(0, 0, 0x80)},
      {'G', RGB(0x80, 0x80, 0x80)},
      {'L', RGB(0xC0, 0xC0, 0xC0)},
      {'f', GetSysColor(COLOR_BTNFACE)},
      {'s', GetSysColor(COLOR_3DSHADOW)},
      {'d', GetSysColor(COLOR_3DDKSHADOW)},
      {'l', GetSysColor(COLOR_3DLIGHT)},
      {'h', GetSysColor(COLOR_3DHILIGHT)},
      {'y', RGB(255, 255, 207)},  // a bar's own colour
      {'c', RGB(0xC0, 0xFF, 0xFF)},
      {'R', RGB(255, 0, 0)},
      {'B', RGB(0, 0, 255)},
      {'D', RGB(64, 64, 64)},
  };
}

class Pictures : public HostedControlTest {
 protected:
  // Compares the control's client area with the golden picture `golden`
  // and saves the window as the layer shows it in the PNG `png`.
  void ExpectPicture(const char* golden, const char* png) {
    ExpectGolden(PictureText(Picture(window), Palette()), golden);
    const WindowPictureFacts facts = SaveWindowPicture(window, png);
    ASSERT_TRUE(facts.taken) << png;
    EXPECT_TRUE(facts.saved) << facts.path;
    EXPECT_GT(facts.colours, 2) << png << " is blank";
  }
};

LONG VariantTrue() { return -1; }

}  // namespace

TEST_F(Pictures, TheHistogramWithTwoSetsBothThumbsAndTheFocusMark) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdGtHistogram, 104, 84));
  std::vector<LONG> rising(64), falling(48);
  std::iota(rising.begin(), rising.end(), 0);
  for (size_t i = 0; i < falling.size(); ++i) falling[i] = static_cast<LONG>(96 - 2 * i);
  LONG ok = 0;
  ASSERT_EQ(Do(gt_histogram_dispid::kInsertDataEx,
               {Arg::I4(0), Arg::Bool(true), Arg::I4(64), Arg::I4Ref(rising.data())}, &ok),
            S_OK);
  ASSERT_EQ(Do(gt_histogram_dispid::kInsertDataEx,
               {Arg::I4(1), Arg::Bool(true), Arg::I4(48), Arg::I4Ref(falling.data())}, &ok),
            S_OK);
  ASSERT_EQ(ok, VariantTrue());
  ASSERT_EQ(Do(gt_histogram_dispid::kSetPositions, {Arg::I4(48), Arg::I4(16)}), S_OK);
  ::SetFocus(window);
  ASSERT_EQ(::GetFocus(), window);
  ExpectPicture("histogram_two_sliders", "panelhost_histogram.png");

  ASSERT_EQ(Do(gt_histogram_dispid::kSetOneSliderMode, {}), S_OK);
  ExpectPicture("histogram_one_slider", "panelhost_histogram_one_slider.png");
}

TEST_F(Pictures, ThreeMiniScrollBarsWithTheirThumbs) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdMiniScroll, 100, 50));
  namespace d = mini_scroll_dispid;
  ASSERT_EQ(Call(control.Get(), d::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(3)}), S_OK);
  for (LONG bar = 0; bar < 3; ++bar) {
    ASSERT_EQ(Do(d::kSetRange, {Arg::I4(bar), Arg::I4(0), Arg::I4(99)}), S_OK);
    ASSERT_EQ(Do(d::kSetThumpPos, {Arg::I4(bar), Arg::I4(0), Arg::I4(10 + 30 * bar)}), S_OK);
  }
  ASSERT_EQ(Do(d::kAddThump, {Arg::I4(1), Arg::I4(85)}), S_OK);
  LONG answer = 0;
  ASSERT_EQ(Do(d::kSetBarColor, {Arg::I4(2), Arg::I4(0xC0), Arg::I4(0xFF), Arg::I4(0xFF)}, &answer), S_OK);
  ExpectPicture("miniscroll_three_bars", "panelhost_miniscroll.png");
}

TEST_F(Pictures, TheGraphWithTwoCurvesAndAGuide) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdGraph, 100, 70));
  namespace d = graph_dispid;
  std::vector<LONG> up(16), down(16);
  for (int i = 0; i < 16; ++i) {
    up[static_cast<size_t>(i)] = i * 16;
    down[static_cast<size_t>(i)] = 255 - i * i;
  }
  ASSERT_EQ(Do(d::kAddData, {Arg::I4(16), Arg::I4Ref(up.data())}), S_OK);
  ASSERT_EQ(Do(d::kAddData, {Arg::I4(16), Arg::I4Ref(down.data())}), S_OK);
  ASSERT_EQ(Do(d::kSetDataColor, {Arg::I4(0), Arg::I4(255), Arg::I4(0), Arg::I4(0)}), S_OK);
  ASSERT_EQ(Do(d::kSetDataColor, {Arg::I4(1), Arg::I4(0), Arg::I4(0), Arg::I4(255)}), S_OK);
  Do(d::kSetRange, {Arg::I4(0), Arg::I4(15)});
  ASSERT_EQ(Do(d::kAddGuides, {Arg::I4(8), Arg::I4(1)}), S_OK);
  ExpectPicture("graph_two_curves", "panelhost_graph.png");
}
