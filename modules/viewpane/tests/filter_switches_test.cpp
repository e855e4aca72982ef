// The filter switches, the stretch's points and the filter progress through
// the dispatch interface, and golden pixels of a 4 x 4 colour image shown
// in grey tone and inverted (the expected colours computed here from the
// image's own pixels).
#include <string>

#include "lut_filters_fixtures.h"
#include "method_vocabulary.h"
#include "window_picture.h"

using namespace viewer_test;

namespace filter_switches_test {

// Over 4 x 4 pixels red reaches 190 and green 215, and blue falls to 130, so no component wraps
// and each pixel has its own colour.
COLORREF SmallColour(int x, int y) { return RGB(60 * x + 10, 70 * y + 5, 250 - 20 * (x + y)); }

class FilterSwitches : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ASSERT_TRUE(Load(ColourImage(4, 4, SmallColour)));
    // Clears the modified flag, so that what a test reads later comes from its own calls and not
    // from loading.
    viewer->SetModified(FALSE);
  }
  LONG Stretch(LONG* black, LONG* white) {
    // Both points come back through the references, while the return value tells only whether a
    // stretch filter is there to ask.
    return I4(viewer_dispid::kGetStretch, {Arg::I4Ref(black), Arg::I4Ref(white)});
  }
};

// One row ties a switch to the two places where its effect shows: the stock name under which the
// filter is found and the method id that reports it active.
struct Switch {
  const char* name;
  DISPID dispid;
  const char* stockName;
  ViewerMethodId activeBit;
};
const Switch kSwitches[] = {
    {"grey tone", viewer_dispid::kEnableGraytone, "ocGraytone", kViewGraytone},
    {"invert colour", viewer_dispid::kEnableInvertColor, "ocInvertColor", kColorInvert},
    {"stretch", viewer_dispid::kEnableStretch, "ocStretch", kViewStretch},
};

TEST_F(FilterSwitches, OnAddsTheFilterAndMarksModifiedOffRemovesItAndLeavesTheFlag) {
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.name);
    viewer->SetModified(FALSE);
    // Switching off succeeds even though no filter is on yet; with an image loaded, the answer is
    // not a report that something was removed.
    ASSERT_TRUE(Bool(s.dispid, {Arg::Bool(false)}));
    EXPECT_FALSE(viewer->IsImageModified()) << "off never modifies";
    ASSERT_TRUE(Bool(s.dispid, {Arg::Bool(true)}));
    // The handle is kept to compare after the second switching on, which must find this filter and
    // not stack another one.
    OCHANDLE filter = viewer->FindFilter(s.stockName);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(viewer->MethodActivated(s.activeBit), 1);
    EXPECT_TRUE(viewer->IsImageModified());
    // On again: the same filter, modified again.
    viewer->SetModified(FALSE);
    ASSERT_TRUE(Bool(s.dispid, {Arg::Bool(true)}));
    EXPECT_EQ(viewer->FindFilter(s.stockName), filter);
    EXPECT_TRUE(viewer->IsImageModified()) << "on always modifies";
    viewer->SetModified(FALSE);
    ASSERT_TRUE(Bool(s.dispid, {Arg::Bool(false)}));
    EXPECT_EQ(viewer->FindFilter(s.stockName), nullptr);
    EXPECT_EQ(viewer->MethodActivated(s.activeBit), 0);
    EXPECT_FALSE(viewer->IsImageModified());
  }
}

TEST_F(FilterSwitches, WithoutAnImageEverySwitchAnswersZero) {
  // SetUp has loaded an image, so it is closed first to reach the state under test.
  ASSERT_TRUE(viewer->Close());
  for (const Switch& s : kSwitches) EXPECT_EQ(I4(s.dispid, {Arg::Bool(true)}), 0) << s.name;
  LONG black = -1, white = -1;
  EXPECT_EQ(Stretch(&black, &white), 0);
  LONG counts[256] = {};
  EXPECT_EQ(I4(viewer_dispid::kGetHistogram, {Arg::I4Ref(counts)}), 0);
}

TEST_F(FilterSwitches, TheStretchPointsReadAsZeroAnd255WithoutAFilterAndAreLostWithIt) {
  // The start value -1 is neither default, so 0 and 255 below prove that the points were written
  // although the call answers 0.
  LONG black = -1, white = -1;
  EXPECT_EQ(Stretch(&black, &white), 0);
  EXPECT_EQ(black, 0);
  EXPECT_EQ(white, 255);
  EXPECT_EQ(I4(viewer_dispid::kSetStretch, {Arg::I4(10), Arg::I4(20)}), 0);
  EXPECT_EQ(viewer->FindFilter("ocStretch"), nullptr) << "setting creates nothing";

  ASSERT_TRUE(Bool(viewer_dispid::kEnableStretch, {Arg::Bool(true)}));
  viewer->SetModified(FALSE);
  EXPECT_TRUE(Bool(viewer_dispid::kSetStretch, {Arg::I4(30), Arg::I4(200)}));
  // Moving the points leaves the modified flag alone, unlike switching the filter on, hence the
  // clearing just before.
  EXPECT_FALSE(viewer->IsImageModified());
  EXPECT_TRUE(Stretch(&black, &white));
  EXPECT_EQ(black, 30);
  EXPECT_EQ(white, 200);
  EXPECT_TRUE(viewer->GetStretch(nullptr, nullptr)) << "null pointers are skipped";

  // Off then on: a new filter with its default points.
  ASSERT_TRUE(Bool(viewer_dispid::kEnableStretch, {Arg::Bool(false)}));
  ASSERT_TRUE(Bool(viewer_dispid::kEnableStretch, {Arg::Bool(true)}));
  EXPECT_TRUE(Stretch(&black, &white));
  EXPECT_EQ(black, 0);
  EXPECT_EQ(white, 255);
}

TEST_F(FilterSwitches, FilterProgressAnswersWhatTheHostLeftInTheEvent) {
  // The first pass leaves the flag as it arrives and the second sets it, so the answer is shown to
  // follow the host and not to be fixed.
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    sink->events.clear();
    // The handler stays in the sink after this pass of the loop, so it holds its own copy of stop
    // and not a reference to the loop variable.
    sink->onEvent = [stop](const EventSink::Event& e, VARIANT* args, UINT count) {
      // Arguments arrive last first: the stop flag is the first.
      if (e.id == viewer_event::kFilterInProgress && count == 3 && stop && (args[0].vt & VT_BYREF)) *args[0].plVal = TRUE;
    };
    EXPECT_EQ(Bool(viewer_dispid::kSendFilterProgress, {Arg::I4(7), Arg::I4(9)}), stop);
    const auto events = sink->Of(viewer_event::kFilterInProgress);
    // The list was emptied at the start of the pass, so one entry means that one call raises
    // exactly one event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values[0], 7);
    EXPECT_EQ(events[0].values[1], 9);
    // The recorded values run first to last, so the flag is the third here though it is args[0] in
    // the handler. It reads 0 in the stopping pass too, so the value is the one from before the
    // handler changed it.
    EXPECT_EQ(events[0].values[2], 0) << "preset to FALSE";
  }
}

// Golden pixels: the 4 x 4 image at 1:1, centred in a 12 x 8 client.
class FilterGolden : public ViewerTest {
 protected:
  // Centring leaves (12 - 4) / 2 = 4 columns and (8 - 4) / 2 = 2 rows on each side, so the image
  // covers x 4 to 7 and y 2 to 5.
  static constexpr int kWidth = 12, kHeight = 8;
  void SetUp() override {
    // Make is called here in place of the base SetUp, because the expected positions depend on
    // this exact client size.
    Make(kWidth, kHeight);
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
    ASSERT_TRUE(Load(ColourImage(4, 4, SmallColour)));
    ASSERT_TRUE(viewer->ScaleClear());
  }
};

COLORREF GreyOf(COLORREF c) {
  // The weights add up to 1000, so white stays 255, and the division drops the fraction. Pixel (0,
  // 0), which is (10, 5, 250), gives 34425 / 1000 = 34; rounding in another way would miss some
  // pixels by one.
  const int grey = (GetGValue(c) * 587 + GetRValue(c) * 299 + GetBValue(c) * 114) / 1000;
  return RGB(grey, grey, grey);
}
COLORREF InverseOf(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

TEST_F(FilterGolden, GreyToneAndInversionOfAFourByFourColourImage) {
  struct Case {
    const char* name;
    DISPID dispid;
    // Maps a source colour to the colour the filter should show, so the expected pixels do not
    // depend on the viewer's own filter code.
    COLORREF (*look)(COLORREF);
  } const kCases[] = {
      {"grey-tone", viewer_dispid::kEnableGraytone, GreyOf},
      {"inverted", viewer_dispid::kEnableInvertColor, InverseOf},
  };
  // One rectangle serves both cases, since the scale and the window stay the same while the
  // filters change.
  const RECT image = viewer->ImagePixelRect();
  ASSERT_EQ(image.right - image.left, 4);
  const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Bool(c.dispid, {Arg::Bool(true)}));
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    EXPECT_TRUE(SaveWindowPicture(window, (std::string("viewer-golden-") + c.name + ".png").c_str()).saved);
    const std::vector<COLORREF> shown = ClientPixels(window, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The right and bottom edges are exclusive. Pixels outside must keep the workspace colour,
        // which also shows that a filter does not touch the surroundings.
        const bool inside = x >= image.left && x < image.right && y >= image.top && y < image.bottom;
        const COLORREF expected = inside ? c.look(SmallColour(x - image.left, y - image.top)) : workspace;
        // The pixels are stored row by row, so the image's first pixel, at (4, 2), is entry 2 * 12
        // + 4 = 28.
        EXPECT_EQ(shown[static_cast<std::size_t>(y * kWidth + x)], expected) << "(" << x << ", " << y << ")";
      }
    // The filter is taken off again; left on, the grey tone would feed the inversion and the
    // second case would compare against the wrong colours.
    ASSERT_TRUE(Bool(c.dispid, {Arg::Bool(false)}));
  }
}

// The viewer with grey tone on, large enough to look at.
class GreyPicture : public ViewerTest {
 protected:
  void SetUp() override { Make(240, 160); }
};

TEST_F(GreyPicture, TheViewerWithGreyToneOn) {
  ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  // The divisors 199 and 139 are the last column and row, so red and green span 0 to 255. The
  // largest x + y is 338, below 340, so blue ends at 2 and never goes negative.
  auto colour = [](int x, int y) { return RGB((x * 255) / 199, (y * 255) / 139, 255 - (255 * (x + y)) / 340); };
  ASSERT_TRUE(Load(ColourImage(200, 140, colour)));
  ASSERT_TRUE(viewer->ScaleClear());
  ASSERT_TRUE(Bool(viewer_dispid::kEnableGraytone, {Arg::Bool(true)}));
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  EXPECT_TRUE(SaveWindowPicture(window, "viewer-grey-tone.png").saved);
  const std::vector<COLORREF> shown = ClientPixels(window, 240, 160);
  const RECT image = viewer->ImagePixelRect();
  // Every seventh pixel each way is enough here: 29 columns by 20 rows, 580 samples.
  for (int y = image.top; y < image.bottom; y += 7)
    for (int x = image.left; x < image.right; x += 7) {
      const COLORREF c = shown[static_cast<std::size_t>(y * 240 + x)];
      // Only the equality of the components is tested, not the shade. The source would fail at
      // once unfiltered, as its first pixel is (0, 0, 255). The asserts stop at the first coloured
      // pixel.
      ASSERT_EQ(GetRValue(c), GetGValue(c)) << "(" << x << ", " << y << ")";
      ASSERT_EQ(GetGValue(c), GetBValue(c)) << "(" << x << ", " << y << ")";
    }
}

}  // namespace filter_switches_test
