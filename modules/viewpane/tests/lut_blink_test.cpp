// LUT blinking on the test clock: an 8 x 8 colour image at 1:1 in a larger
// client, its LUT quantised and switched on, one entry selected. Every
// 500 ms the window shows the other frame; the frames differ only in the
// pixels of the selected entry, whose colours the highlighting moves by 128;
// the workspace around the image is never drawn over; a paint drops the
// frames. The expected colours come from the LUT's own entries.
#include <algorithm>
#include <cmath>
#include <string>

#include "huekit_lut.h"
#include "lut_filters_fixtures.h"
#include "method_vocabulary.h"
#include "pf/clock.h"
#include "window_picture.h"

using namespace viewer_test;

namespace lut_blink_test {

constexpr int kSide = 8;
constexpr int kClientWidth = 32;
constexpr int kClientHeight = 24;
constexpr ULONGLONG kBlinkMs = 500;

// Four colours in quadrants.
COLORREF QuadrantColour(int x, int y) {
  static const COLORREF kColours[] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(220, 220, 60)};
  return kColours[(x < kSide / 2 ? 0 : 1) + (y < kSide / 2 ? 0 : 2)];
}

COLORREF Highlighted(COLORREF c) {
  return RGB((GetRValue(c) + 128) & 0xFF, (GetGValue(c) + 128) & 0xFF, (GetBValue(c) + 128) & 0xFF);
}

class LutBlink : public ViewerTest {
 protected:
  void SetUp() override {
    Make(kClientWidth, kClientHeight);
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
    ASSERT_TRUE(Load(ColourImage(kSide, kSide, QuadrantColour)));
    ASSERT_TRUE(viewer->ScaleClear());
    ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(4), Arg::I4(0)}));
    ASSERT_TRUE(Bool(viewer_dispid::kEnableLutEx, {Arg::Bool(true), Arg::Bool(true)}));
    // The first quadrant's entry selected and current.
    const COLORREF first = QuadrantColour(0, 0);
    m_selected = LutRgbToPal(viewer->Lut(), GetRValue(first), GetGValue(first), GetBValue(first));
    ASSERT_GE(m_selected, 0);
    LutSetSelectedColor(viewer->Lut(), m_selected, 1);
    LutSetCurSelectedIndex(viewer->Lut(), m_selected);
    ASSERT_EQ(LutGetSelectCount(viewer->Lut()), 1);
    ASSERT_EQ(LutGetCurrentSelected(viewer->Lut()), m_selected);
    const RECT image = viewer->ImagePixelRect();
    m_left = image.left;
    m_top = image.top;
    ASSERT_EQ(image.right - image.left, kSide);
    Repaint();
  }
  void Repaint() {
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
  }
  void Advance(ULONGLONG ms) {
    clock.Advance(ms);
    PumpPending();
  }
  std::vector<COLORREF> Shown() { return ClientPixels(window, kClientWidth, kClientHeight); }
  bool Inside(int x, int y) const { return x >= m_left && x < m_left + kSide && y >= m_top && y < m_top + kSide; }
  // The LUT's colour for the image pixel (x, y), highlighted or not.
  COLORREF Expected(int x, int y, bool highlighted) {
    const COLORREF source = QuadrantColour(x, y);
    const int entry = LutRgbToPal(viewer->Lut(), GetRValue(source), GetGValue(source), GetBValue(source));
    int r = 0, g = 0, b = 0;
    ColorHistGetIndexRgb(viewer->Lut(), &r, &g, &b, entry);
    const COLORREF plain = RGB(r, g, b);
    return highlighted && entry == m_selected ? Highlighted(plain) : plain;
  }
  // Counts the pixels that differ from the golden frame (A: plain, B:
  // highlighted) and reports the first few.
  int Differing(const std::vector<COLORREF>& shown, bool highlighted) {
    const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);
    int differing = 0;
    for (int y = 0; y < kClientHeight; ++y)
      for (int x = 0; x < kClientWidth; ++x) {
        const COLORREF expected = Inside(x, y) ? Expected(x - m_left, y - m_top, highlighted) : workspace;
        const COLORREF seen = shown[static_cast<std::size_t>(y * kClientWidth + x)];
        if (seen != expected && ++differing <= 6)
          ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << seen << ", expected " << expected;
      }
    return differing;
  }

  PfManualClock clock{1000};
  int m_selected = -1;
  int m_left = 0, m_top = 0;
};

TEST_F(LutBlink, TheFramesSwapEveryHalfSecondOverTheImageOnlyAndDifferInTheSelectedEntry) {
  const std::vector<COLORREF> before = Shown();
  EXPECT_EQ(Differing(before, false), 0) << "the LUT's look before blinking";
  ASSERT_TRUE(Bool(viewer_dispid::kSetFlag, {Arg::I4(kFlagLutBlinking), Arg::Bool(true)}));
  Repaint();
  Advance(kBlinkMs - 1);
  EXPECT_FALSE(viewer->HasBlinkFrames()) << "no tick before 500 ms";
  Advance(1);
  ASSERT_TRUE(viewer->HasBlinkFrames());
  const std::vector<COLORREF> frameA = Shown();
  EXPECT_EQ(Differing(frameA, false), 0) << "frame A: the plain look";
  Advance(kBlinkMs);
  const std::vector<COLORREF> frameB = Shown();
  EXPECT_EQ(Differing(frameB, true), 0) << "frame B: the selected entry highlighted";
  int changed = 0;
  for (std::size_t i = 0; i < frameA.size(); ++i) changed += frameA[i] != frameB[i];
  EXPECT_EQ(changed, (kSide / 2) * (kSide / 2)) << "one quadrant blinks";
  Advance(kBlinkMs);
  EXPECT_EQ(Shown(), frameA) << "and back";
  EXPECT_TRUE(SaveWindowPicture(window, "viewer-lut-blink-frame-a.png").saved);

  // A paint drops the frames; the next tick renders them afresh.
  Repaint();
  EXPECT_FALSE(viewer->HasBlinkFrames());
  Advance(kBlinkMs);
  EXPECT_TRUE(viewer->HasBlinkFrames());

  // Blinking off: the timer stops and the frames go at the next paint.
  ASSERT_TRUE(Bool(viewer_dispid::kSetFlag, {Arg::I4(kFlagLutBlinking), Arg::Bool(false)}));
  PumpPending();
  EXPECT_FALSE(viewer->HasBlinkFrames());
  const std::vector<COLORREF> after = Shown();
  Advance(3 * kBlinkMs);
  EXPECT_EQ(Shown(), after);
  EXPECT_EQ(Differing(after, false), 0);
}

TEST_F(LutBlink, BlinkingNeedsAQuantisedLut) {
  ASSERT_TRUE(Bool(viewer_dispid::kSetFlag, {Arg::I4(kFlagLutBlinking), Arg::Bool(true)}));
  ASSERT_TRUE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(0), Arg::Bool(false)}));
  EXPECT_EQ(viewer->MethodActivated(kFlagLutBlinking), 0);
  const std::vector<COLORREF> shown = (Repaint(), Shown());
  Advance(2 * kBlinkMs);
  EXPECT_FALSE(viewer->HasBlinkFrames());
  EXPECT_EQ(Shown(), shown) << "no tick draws";
}

// The viewer after quantising a smooth colour image to 16 colours, the LUT
// on: at most 16 colours inside the image.
class LutPicture : public ViewerTest {
 protected:
  void SetUp() override { Make(240, 160); }
};

TEST_F(LutPicture, TheViewerAfterQuantisingToSixteenColours) {
  ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  auto colour = [](int x, int y) { return RGB((x * 255) / 199, (y * 255) / 139, (255 * (x + y)) / 340); };
  ASSERT_TRUE(Load(ColourImage(200, 140, colour)));
  ASSERT_TRUE(viewer->ScaleClear());
  ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(16), Arg::I4(0)}));
  ASSERT_TRUE(Bool(viewer_dispid::kEnableLutEx, {Arg::Bool(true), Arg::Bool(true)}));
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  EXPECT_TRUE(SaveWindowPicture(window, "viewer-lut-quantised-16.png").saved);
  const std::vector<COLORREF> shown = ClientPixels(window, 240, 160);
  std::vector<COLORREF> distinct;
  const RECT image = viewer->ImagePixelRect();
  for (int y = image.top; y < image.bottom; ++y)
    for (int x = image.left; x < image.right; ++x) {
      const COLORREF c = shown[static_cast<std::size_t>(y * 240 + x)];
      if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    }
  EXPECT_LE(distinct.size(), 16u);
  EXPECT_GE(distinct.size(), 8u);
}

}  // namespace lut_blink_test
