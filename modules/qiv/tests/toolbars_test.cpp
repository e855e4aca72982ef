// qiv's flat toolbars: the zoom list and its choices, the colour box, the
// Shift-click, hot tracking and its timer, and the gripper.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "pf/clock.h"
#include "qiv_ids.h"
#include "toolbars/color_toolbar.h"
#include "toolbars/zoom_toolbar.h"

namespace {

constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY |
                            CBRS_SIZE_DYNAMIC;

void Pump() {
  PumpMessages([](MSG*) { return false; });
}

// A top-level window away from the screen's corner, where the cursor rests
// (nothing in these tests moves it).
class BarHost : public CWnd {
 public:
  BarHost() {
    CreateEx(0, AfxRegisterWndClass(0), "toolbars", WS_POPUP | WS_VISIBLE, 200, 200, 700, 120, nullptr, nullptr);
    ::SetActiveWindow(m_hWnd);
  }
  ~BarHost() override {
    if (m_hWnd) DestroyWindow();
  }
};

// Creates `bar` on `host` as the main frame does, docked at the top, at
// `top` and as large as its layout asks; `buttons`: the toolbar resource
// that a plain flat toolbar loads.
template <typename Bar>
void PlaceBar(Bar& bar, BarHost& host, UINT id, int top, DWORD dockStyle = CBRS_ALIGN_ANY, UINT buttons = 0) {
  ASSERT_TRUE(bar.Create(&host, kBarStyle, id));
  bar.EnableDocking(dockStyle);
  bar.SetFlat(TRUE);
  if (buttons) {
    ASSERT_TRUE(bar.LoadToolBar(buttons));
  }
  const CSize size = bar.CalcFixedLayout(FALSE, TRUE);
  bar.MoveWindow(CRect(0, top, size.cx, top + size.cy));
}

CPoint CenterOf(const CToolBar& bar, int index) {
  CRect rect;
  bar.GetItemRect(index, &rect);
  return rect.CenterPoint();
}

LPARAM At(CPoint point) { return MAKELPARAM(point.x, point.y); }

COLORREF PixelOf(const CWnd& window, int x, int y) {
  HDC dc = ::GetDC(window.m_hWnd);
  const COLORREF color = ::GetPixel(dc, x, y) & 0xFFFFFF;
  ::ReleaseDC(window.m_hWnd, dc);
  return color;
}

// The viewer calls the zoom box makes.
class RecordingViewer : public IZoomViewer {
 public:
  void Scale(double factor, BOOL) override { calls.push_back(factor); }
  void ScaleExtents() override { calls.push_back(0.0); }
  std::vector<double> calls;  // 0: the whole image
};

class ZoomToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kStandardToolBar, 0));
    bar.GetZoomCombo().SetViewerSource([this]() -> IZoomViewer* {
      ++choices;
      return viewerPresent ? &viewer : nullptr;
    });
  }
  std::string TextOf(int index) {
    CString text;
    bar.GetZoomCombo().GetLBText(index, text);
    return static_cast<const char*>(text);
  }
  int DataOf(int index) { return static_cast<int>(static_cast<LONG_PTR>(bar.GetZoomCombo().GetItemData(index))); }
  // The operator's choice of item `index`, as the list box reports it.
  void Choose(int index) {
    CZoomCombo& combo = bar.GetZoomCombo();
    combo.SetCurSel(index);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(qiv::kZoomCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
  }

  BarHost host;
  CZoomToolBar bar;
  RecordingViewer viewer;
  bool viewerPresent = true;
  int choices = 0;  // selection changes the box handled
};

TEST_F(ZoomToolBarTest, TheListOffersTenZoomsTheLastOneSelectedOnButtonTwelve) {
  CZoomCombo& combo = bar.GetZoomCombo();
  ASSERT_NE(combo.m_hWnd, nullptr);
  EXPECT_EQ(combo.GetDlgCtrlID(), static_cast<int>(qiv::kZoomCombo));
  EXPECT_FALSE(combo.IsWindowEnabled());
  const std::vector<std::pair<std::string, int>> expected = {
      {"10%", 10},   {"25%", 25},   {"50%", 50},     {"100%", 100},         {"200%", 200},
      {"400%", 400}, {"800%", 800}, {"1600%", 1600}, {"Whole image", -1}, {"   0%", 1}};
  ASSERT_EQ(combo.GetCount(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(TextOf(i), expected[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(DataOf(i), expected[static_cast<std::size_t>(i)].second) << i;
  }
  EXPECT_EQ(combo.GetCurSel(), 9);
  // The placeholder is a separator 100 pixels wide with the box's id.
  EXPECT_EQ(bar.GetItemID(CZoomToolBar::kZoomButtonIndex), static_cast<UINT>(qiv::kZoomCombo));
  EXPECT_TRUE(bar.GetButtonStyle(CZoomToolBar::kZoomButtonIndex) & TBBS_SEPARATOR);
  EXPECT_EQ(bar.GetZoomRect().Width(), CZoomToolBar::kZoomBoxWidth);
}

TEST_F(ZoomToolBarTest, SetZoomTextRewritesTheLastEntryQuietlyAndItsChoiceDoesNothing) {
  bar.SetZoomText("150%");
  CZoomCombo& combo = bar.GetZoomCombo();
  ASSERT_EQ(combo.GetCount(), 10);
  EXPECT_EQ(TextOf(9), "150%");
  EXPECT_EQ(DataOf(9), 1);
  EXPECT_EQ(TextOf(8), "Whole image");
  EXPECT_EQ(combo.GetCurSel(), 9);
  Pump();
  EXPECT_EQ(choices, 0) << "SetZoomText must not report a selection change";
  bar.SetZoomText("33%");
  EXPECT_EQ(combo.GetCount(), 10);
  EXPECT_EQ(TextOf(9), "33%");
  // Choosing the current zoom leaves the viewer alone.
  Choose(9);
  EXPECT_EQ(choices, 1);
  EXPECT_TRUE(viewer.calls.empty());
}

TEST_F(ZoomToolBarTest, EachChoiceScalesTheViewerByTheReciprocalOfItsZoom) {
  const std::vector<std::pair<int, double>> cases = {{0, 10.0},    {1, 4.0},     {2, 2.0},      {3, 1.0}, {4, 0.5},
                                                     {5, 0.25},    {6, 0.125},   {7, 0.0625},   {8, 0.0}};
  for (const auto& [index, factor] : cases) {
    viewer.calls.clear();
    Choose(index);
    ASSERT_EQ(viewer.calls.size(), 1u) << index;
    EXPECT_DOUBLE_EQ(viewer.calls[0], factor) << index;
  }
}

TEST_F(ZoomToolBarTest, WithoutAnImageViewAChoiceDoesNothing) {
  viewerPresent = false;
  Choose(3);
  EXPECT_EQ(choices, 1);
  EXPECT_TRUE(viewer.calls.empty());
  bar.GetZoomCombo().SetViewerSource(nullptr);
  Choose(8);
  EXPECT_TRUE(viewer.calls.empty());
}

TEST(ColorToolBar, TheColourBoxStartsGreyAndKeepsTheLowBytesOfAColour) {
  BarHost host;
  CColorToolBar bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kFeatureToolBar, 0));
  CColorStatic& box = bar.GetColorStatic();
  ASSERT_NE(box.m_hWnd, nullptr);
  EXPECT_EQ(box.GetDlgCtrlID(), static_cast<int>(qiv::kColorSwatch));
  EXPECT_EQ(bar.GetItemID(CColorToolBar::kColorButtonIndex), static_cast<UINT>(qiv::kColorSwatchButton));
  EXPECT_EQ(bar.GetColorRect().Width(), CColorToolBar::kColorBoxWidth);
  EXPECT_EQ(box.GetColor(), RGB(0xB0, 0xB0, 0xB0));
  bar.SetColor(300, 0, 0);
  EXPECT_EQ(box.GetColor(), RGB(44, 0, 0));
  bar.SetColor(1, 258, -1);
  EXPECT_EQ(box.GetColor(), RGB(1, 2, 255));

  // Painted: the colour inside, the sunken frame around it.
  bar.SetColor(300, 0, 0);
  box.UpdateWindow();
  CRect client;
  box.GetClientRect(&client);
  EXPECT_EQ(PixelOf(box, client.Width() / 2, client.Height() / 2), RGB(44, 0, 0));
  EXPECT_EQ(PixelOf(box, 0, client.Height() / 2), ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);
  EXPECT_EQ(PixelOf(box, 1, client.Height() / 2), ::GetSysColor(COLOR_3DDKSHADOW) & 0xFFFFFF);
  EXPECT_EQ(PixelOf(box, client.Width() / 2, client.Height() - 1), ::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF);
  EXPECT_EQ(PixelOf(box, client.Width() / 2, client.Height() - 2), ::GetSysColor(COLOR_3DLIGHT) & 0xFFFFFF);
  EXPECT_EQ(PixelOf(box, client.Width() - 1, client.Height() / 2), ::GetSysColor(COLOR_3DLIGHT) & 0xFFFFFF);
}

TEST(FlatToolBar, AShiftClickDoesNotPressAButton) {
  BarHost host;
  CTbEx bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kScanToolBar, 0, CBRS_ALIGN_ANY, qiv::kScanButtons));
  const CPoint first = CenterOf(bar, 0);
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(first));
  EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_PRESSED);
  EXPECT_NE(::GetCapture(), bar.m_hWnd);
  bar.SendMessage(WM_LBUTTONUP, MK_SHIFT, At(first));
  // Without Shift the same click presses it.
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(first));
  EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_PRESSED);
  bar.SendMessage(WM_LBUTTONUP, 0, At(first));
  EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_PRESSED);
}

class HotTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kScanToolBar, 0, CBRS_ALIGN_ANY, qiv::kScanButtons));
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect window;
    bar.GetWindowRect(&window);
    ASSERT_FALSE(window.PtInRect(cursor)) << "the cursor must rest outside the bar";
  }
  void MoveTo(int index) { bar.SendMessage(WM_MOUSEMOVE, 0, At(CenterOf(bar, index))); }

  PfManualClock clock{1000};
  BarHost host;
  CTbEx bar;
};

TEST_F(HotTracking, TheHotFrameGoesWithin250MillisecondsAfterTheMouseLeaves) {
  MoveTo(0);
  EXPECT_EQ(bar.GetHotButton(), 0);
  clock.Advance(249);
  Pump();
  EXPECT_EQ(bar.GetHotButton(), 0);
  clock.Advance(1);
  Pump();
  EXPECT_EQ(bar.GetHotButton(), -1);
}

TEST_F(HotTracking, ASeparatorOrADisabledButtonEndsItAtOnce) {
  MoveTo(1);
  EXPECT_EQ(bar.GetHotButton(), 1);
  MoveTo(3);  // the separator after the destinations
  ASSERT_TRUE(bar.GetButtonStyle(3) & TBBS_SEPARATOR);
  EXPECT_EQ(bar.GetHotButton(), -1);
  MoveTo(0);
  EXPECT_EQ(bar.GetHotButton(), 0);
  bar.SetButtonStyle(4, bar.GetButtonStyle(4) | TBBS_DISABLED);
  MoveTo(4);
  EXPECT_EQ(bar.GetHotButton(), -1);
}

struct GripperCase {
  const char* name;
  DWORD dockStyle;
  bool floating;
  bool drawn;
};

class Gripper : public ::testing::TestWithParam<GripperCase> {};

TEST_P(Gripper, IsPaintedOnlyOnADockableBarThatDoesNotFloat) {
  const GripperCase& c = GetParam();
  BarHost host;
  CTbEx bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kScanToolBar, 0, c.dockStyle, qiv::kScanButtons));
  if (c.floating) bar.SetBarStyle(bar.GetBarStyle() | CBRS_FLOATING);
  bar.Invalidate();
  bar.UpdateWindow();
  // The client area starts 4 pixels into the window: the gripper's bars
  // (window x 4 to 6 and 7 to 9) lie at client x 0 to 5.
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
  CRect client;
  bar.GetClientRect(&client);
  const int y = client.Height() / 2;
  const std::vector<std::pair<int, COLORREF>> expected = {
      {0, highlight}, {1, face}, {2, shadow}, {3, highlight}, {4, face}, {5, shadow}};
  for (const auto& [x, color] : expected) {
    EXPECT_EQ(PixelOf(bar, x, y), c.drawn ? color : face) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Bars, Gripper,
                         ::testing::Values(GripperCase{"Docked", CBRS_ALIGN_ANY, false, true},
                                           GripperCase{"Floating", CBRS_ALIGN_ANY, true, false},
                                           GripperCase{"NotDockable", 0, false, false}),
                         [](const ::testing::TestParamInfo<GripperCase>& info) { return std::string(info.param.name); });

TEST(FlatToolBar, EveryToolbarResourceHasAnImageForEachButton) {
  BarHost host;
  for (UINT resource : {qiv::kStandardButtons, qiv::kCalibrationButtons, qiv::kFeatureButtons, qiv::kScanButtons,
                        qiv::kViewButtons, qiv::kSqButtons}) {
    CTbEx bar;
    ASSERT_TRUE(bar.Create(&host, kBarStyle, qiv::kSqToolBar)) << resource;
    ASSERT_TRUE(bar.LoadToolBar(resource)) << resource;
    int buttons = 0;
    for (int i = 0; i < bar.GetCount(); ++i) {
      if (!(bar.GetButtonStyle(i) & TBBS_SEPARATOR)) ++buttons;
    }
    BITMAP well{};
    ASSERT_EQ(::GetObjectA(bar.GetImageWell(), sizeof well, &well), static_cast<int>(sizeof well)) << resource;
    EXPECT_EQ(well.bmWidth, buttons * bar.GetImageSize().cx) << resource;
    EXPECT_EQ(well.bmHeight, bar.GetImageSize().cy) << resource;
  }
}

TEST(FlatToolBar, DeletingAPlaceholderDestroysItsControl) {
  BarHost host;
  CZoomToolBar bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kStandardToolBar, 0));
  HWND combo = bar.GetZoomCombo().m_hWnd;
  ASSERT_TRUE(::IsWindow(combo));
  const int count = bar.GetCount();
  EXPECT_TRUE(bar.SendMessage(TB_DELETEBUTTON, CZoomToolBar::kZoomButtonIndex));
  EXPECT_EQ(bar.GetCount(), count - 1);
  EXPECT_FALSE(::IsWindow(combo));
}

}  // namespace
