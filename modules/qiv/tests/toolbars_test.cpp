// qiv's flat toolbars: the zoom list and its choices, the colour box, the
// Shift-click, hot tracking and its timer, and the frame with the gripper.
#include <gtest/gtest.h>

#include <algorithm>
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

// The bars start as top-aligned children of the host. The alignment is only a starting point:
// FlatFrame swaps the alignment bits for those of its case and keeps the rest of this style.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY |
                            CBRS_SIZE_DYNAMIC;

// Called after the manual clock has moved, so that a timer that has come due is handled before the
// next check, and after SetZoomText, so that a posted notification would have arrived before the
// count is read.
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
    // The handle is null when the window was never made or is already gone. A fixture must declare
    // its host before its bar: members are destroyed in reverse order, so the child bar then goes
    // before its parent.
    if (m_hWnd) DestroyWindow();
  }
};

// Gives `bar` the size its layout asks for along `horz`, at `top`.
void FitBar(CToolBar& bar, int top, BOOL horz) {
  // FALSE asks for the size of the buttons themselves, not for one stretched to the frame's width,
  // so the right edge of the window lies close behind the last button.
  const CSize size = bar.CalcFixedLayout(FALSE, horz);
  bar.MoveWindow(CRect(0, top, size.cx, top + size.cy));
}

// Creates `bar` on `host` as the main frame does, docked at the top, at
// `top` and as large as its layout asks; `buttons`: the toolbar resource
// that a plain flat toolbar loads.
template <typename Bar>
void PlaceBar(Bar& bar, BarHost& host, UINT id, int top, DWORD dockStyle = CBRS_ALIGN_ANY, UINT buttons = 0) {
  // The order matters. The docking style and the flat look decide how much frame surrounds the
  // client area, and the buttons decide its content, so the layout is asked for last. The zoom and
  // colour bars are placed with `buttons` 0, since they bring their own buttons. An ASSERT here
  // only leaves this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(bar.Create(&host, kBarStyle, id));
  bar.EnableDocking(dockStyle);
  bar.SetFlat(TRUE);
  if (buttons) {
    ASSERT_TRUE(bar.LoadToolBar(buttons));
  }
  FitBar(bar, top, TRUE);
}

// The point is in client coordinates of the bar, the same ones that mouse messages and PixelOf
// use, so it can go to either without conversion.
CPoint CenterOf(const CToolBar& bar, int index) {
  CRect rect;
  bar.GetItemRect(index, &rect);
  return rect.CenterPoint();
}

// Packs x into the low word and y into the high word, as mouse messages carry them; each keeps 16
// bits.
LPARAM At(CPoint point) { return MAKELPARAM(point.x, point.y); }

COLORREF PixelOf(const CWnd& window, int x, int y) {
  HDC dc = ::GetDC(window.m_hWnd);
  // The mask leaves the three colour bytes, and the system colours in the expectations are masked
  // alike, so both sides of a comparison have a zero top byte.
  const COLORREF color = ::GetPixel(dc, x, y) & 0xFFFFFF;
  ::ReleaseDC(window.m_hWnd, dc);
  return color;
}

// A pixel of the whole window, the non-client frame included.
COLORREF WindowPixelOf(const CWnd& window, int x, int y) {
  // A window DC has its origin at the corner of the whole window, so x 0 is the first column of
  // the frame. On a bar docked at the top the client area only begins at x 10 here, which is x 0
  // for PixelOf.
  HDC dc = ::GetWindowDC(window.m_hWnd);
  const COLORREF color = ::GetPixel(dc, x, y) & 0xFFFFFF;
  ::ReleaseDC(window.m_hWnd, dc);
  return color;
}

// Paints the whole window, frame and client area, black.
void Blacken(const CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates while the window DC counts from the window's own
  // corner, so the rectangle is moved to 0, 0 before it is filled. Black then serves as a marker:
  // a pixel that is still black later has not been painted since.
  rect.OffsetRect(-rect.left, -rect.top);
  HDC dc = ::GetWindowDC(window.m_hWnd);
  HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(dc, &rect, black);
  ::DeleteObject(black);
  ::ReleaseDC(window.m_hWnd, dc);
}

// Where the client area begins in window coordinates.
CPoint ClientOrigin(const CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  POINT origin{0, 0};
  ::ClientToScreen(window.m_hWnd, &origin);
  // Both points are in screen coordinates, so their difference is the width of the frame at the
  // left and at the top. A bar at 200, 200 whose client area starts at 210, 200 gives 10, 0.
  return CPoint(origin.x - rect.left, origin.y - rect.top);
}

// The viewer calls the zoom box makes.
class RecordingViewer : public IZoomViewer {
 public:
  void Scale(double factor, BOOL) override { calls.push_back(factor); }
  // A zero cannot be mistaken for a call of Scale, because the factors expected from the listed
  // zooms are 0.0625 or larger.
  void ScaleExtents() override { calls.push_back(0.0); }
  std::vector<double> calls;  // 0: the whole image
};

class ZoomToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kStandardToolBar, 0));
    // The box asks this source for the viewer while it handles a selection change. The count goes
    // up before the viewer is looked at, so a choice made without a viewer is counted as well, and
    // a quiet SetZoomText shows as a count of 0.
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
  // Item data is unsigned and pointer-sized. Going through the signed type of the same size brings
  // the -1 of "Whole image" back as -1.
  int DataOf(int index) { return static_cast<int>(static_cast<LONG_PTR>(bar.GetZoomCombo().GetItemData(index))); }
  // The operator's choice of item `index`, as the list box reports it.
  void Choose(int index) {
    CZoomCombo& combo = bar.GetZoomCombo();
    // SetCurSel changes the selection without notifying the parent, so the notification is sent by
    // hand: control id in the low word, CBN_SELCHANGE in the high word, the box's handle as the
    // other parameter. SendMessage returns after the handler has run, so callers can check the
    // viewer at once.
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
  // The number is the item's data: the percentage for a fixed zoom, -1 for the whole image, and 1
  // for the last entry, which shows the current zoom. That 1 is a mark and not one percent, as the
  // entry's choice makes no viewer call.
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
  // For a separator the toolbar keeps a width in place of an image, and that width is the gap in
  // which the box sits.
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
  // Messages still waiting are handled first, so a notification that was posted and not sent would
  // be counted too.
  Pump();
  EXPECT_EQ(choices, 0) << "SetZoomText must not report a selection change";
  bar.SetZoomText("33%");
  EXPECT_EQ(combo.GetCount(), 10);
  EXPECT_EQ(TextOf(9), "33%");
  // Choosing the current zoom leaves the viewer alone.
  Choose(9);
  // The count shows that the choice did reach the box, so the empty list of calls means that the
  // box decided against scaling.
  EXPECT_EQ(choices, 1);
  EXPECT_TRUE(viewer.calls.empty());
}

TEST_F(ZoomToolBarTest, EachChoiceScalesTheViewerByTheReciprocalOfItsZoom) {
  // The factor is 100 divided by the percentage: 10% gives 10.0, 400% gives 0.25 and 1600% gives
  // 0.0625. Index 8, the whole image, is recorded as 0.0 because it goes through ScaleExtents.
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
  // There are two ways to have no viewer, and both must be harmless: a source that answers null,
  // and no source at all. The second choice is not counted, because the counting source has been
  // taken away by then.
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
  // Each component keeps its low eight bits: 300 is 256 + 44 and leaves 44, 258 leaves 2, and -1
  // leaves 255. The values are not clamped, or 300 would give 255.
  EXPECT_EQ(box.GetColor(), RGB(44, 0, 0));
  bar.SetColor(1, 258, -1);
  EXPECT_EQ(box.GetColor(), RGB(1, 2, 255));

  // Painted: the colour inside, the sunken frame around it.
  bar.SetColor(300, 0, 0);
  box.UpdateWindow();
  CRect client;
  box.GetClientRect(&client);
  // The edge is two pixels wide, so the centre is well inside the colour. At the left the outer
  // column is the shadow and the next one the dark shadow; at the bottom the last row is the
  // highlight and the one above it the light colour.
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
  // Shift is told to the bar only through the flags of the message; the state of the keyboard is
  // not changed.
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(first));
  EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_PRESSED);
  // A pressed toolbar button captures the mouse until it is released, so a missing capture shows
  // that no press was begun.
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
    // The mouse moves in these tests are only messages and leave the real cursor where it is. With
    // the cursor outside the bar, the timer finds that the mouse has left; over the bar the hot
    // button would stay.
    CRect window;
    bar.GetWindowRect(&window);
    ASSERT_FALSE(window.PtInRect(cursor)) << "the cursor must rest outside the bar";
  }
  void MoveTo(int index) { bar.SendMessage(WM_MOUSEMOVE, 0, At(CenterOf(bar, index))); }

  // Declared first, so that the clock is in place before the bar can start a timer and is still
  // there when the bar is destroyed.
  PfManualClock clock{1000};
  BarHost host;
  CTbEx bar;
};

TEST_F(HotTracking, TheHotFrameGoesWithin250MillisecondsAfterTheMouseLeaves) {
  MoveTo(0);
  EXPECT_EQ(bar.GetHotButton(), 0);
  // The two steps pin the limit: at 249 milliseconds the button is still hot, at 250 it is not.
  clock.Advance(249);
  Pump();
  EXPECT_EQ(bar.GetHotButton(), 0);
  clock.Advance(1);
  Pump();
  EXPECT_EQ(bar.GetHotButton(), -1);
}

TEST_F(HotTracking, ASeparatorOrADisabledButtonEndsItAtOnce) {
  // The separator before the destinations, and the first of them.
  const int destination = bar.CommandToIndex(qiv::kScanToFile);
  // The item before the first destination is taken to be the separator; the ASSERT below checks
  // this, so a changed toolbar resource shows up there. The clock stands still throughout, so it
  // is the mouse move and not the timer that ends the hot state.
  const int separator = destination - 1;
  MoveTo(1);
  EXPECT_EQ(bar.GetHotButton(), 1);
  MoveTo(separator);
  ASSERT_TRUE(bar.GetButtonStyle(separator) & TBBS_SEPARATOR);
  EXPECT_EQ(bar.GetHotButton(), -1);
  // A button is made hot again first, otherwise the -1 after the move to the disabled button would
  // prove nothing.
  MoveTo(0);
  EXPECT_EQ(bar.GetHotButton(), 0);
  bar.SetButtonStyle(destination, bar.GetButtonStyle(destination) | TBBS_DISABLED);
  MoveTo(destination);
  EXPECT_EQ(bar.GetHotButton(), -1);
}

struct FrameCase {
  const char* name;
  DWORD dockStyle;
  DWORD align;  // CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT or CBRS_FLOATING
  bool gripper;
  CPoint clientOrigin;  // in window coordinates
};

class FlatFrame : public ::testing::TestWithParam<FrameCase> {
 protected:
  void SetUp() override {
    const FrameCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kScanToolBar, 0, c.dockStyle, qiv::kScanButtons));
    // CBRS_FLOATING says nothing about the side, so a floating bar gets the top alignment with it
    // and is laid out horizontally.
    const DWORD placed = c.align == CBRS_FLOATING ? CBRS_ALIGN_TOP | CBRS_FLOATING : c.align;
    bar.SetBarStyle((bar.GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | placed);
    // The size from PlaceBar belongs to a horizontal bar at the top. It is computed anew after the
    // style change, as a vertical bar stacks its buttons and the frame depends on the side.
    FitBar(bar, 0, c.align != CBRS_ALIGN_LEFT);
    bar.GetWindowRect(&window);
    // Moved to 0, 0 so that its width and height serve directly as window coordinates in
    // WindowPixelOf.
    window.OffsetRect(-window.left, -window.top);
  }
  // The frame in front of the client area, along the middle of the bar:
  // from window x 0 halfway down a horizontal bar, from window y 0 halfway
  // across a vertical one.
  std::vector<COLORREF> FrameInFront() const {
    const bool vertical = GetParam().align == CBRS_ALIGN_LEFT;
    const CPoint origin = GetParam().clientOrigin;
    std::vector<COLORREF> line;
    // The expected client origin gives the length: 10 pixels for the bar docked at the top, 12 for
    // the one at the left and 4 for bars without a gripper.
    for (int at = 0; at < (vertical ? origin.y : origin.x); ++at) {
      line.push_back(vertical ? WindowPixelOf(bar, window.Width() / 2, at) : WindowPixelOf(bar, at, window.Height() / 2));
    }
    return line;
  }

  BarHost host;
  CTbEx bar;
  CRect window;
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
  const COLORREF black = RGB(0, 0, 0);
};

TEST_P(FlatFrame, TheClientAreaBeginsAfterTheGripperAndTheBorderBelowIsFrame) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(ClientOrigin(bar), c.clientOrigin);
  CRect client;
  bar.GetClientRect(&client);
  // One row at the bottom is taken from the client area for the border; the rest of the height
  // belongs to the buttons.
  EXPECT_EQ(client.bottom, window.Height() - c.clientOrigin.y - 1) << "the bottom border lies in the frame";
  CRect last;
  bar.GetItemRect(bar.GetCount() - 1, &last);
  EXPECT_LE(last.right, client.right) << "the last button is not cut off";
  EXPECT_LE(last.bottom, client.bottom);
}

TEST_P(FlatFrame, TheFramePaintDrawsGripperAndBorderAndLeavesTheClientArea) {
  const FrameCase& c = GetParam();
  Blacken(bar);
  // The value 1 in place of a region asks for the whole frame to be painted.
  bar.SendMessage(WM_NCPAINT, 1);
  // The gripper's bars at 4 to 6 and 7 to 9, face up to the client area.
  const std::vector<COLORREF> frame = FrameInFront();
  // Four face pixels come first, then the gripper's six. That makes the 10 of the top bar; the
  // left bar needs two more face pixels to reach 12. The maximum keeps the gripper from being cut
  // off when the frame is too short, so that such a frame fails the comparison.
  std::vector<COLORREF> expected(4, face);
  if (c.gripper) expected.insert(expected.end(), {highlight, face, shadow, highlight, face, shadow});
  expected.resize(std::max(expected.size(), frame.size()), face);
  EXPECT_EQ(frame, expected);
  EXPECT_EQ(WindowPixelOf(bar, window.Width() - 1, window.Height() - 1), shadow) << "the border below the bar";
  EXPECT_EQ(PixelOf(bar, 0, 0), black) << "the client area is the buttons' business";
}

TEST_P(FlatFrame, PaintingTheButtonsLeavesTheFrameAlone) {
  Blacken(bar);
  bar.Invalidate();
  bar.UpdateWindow();
  const std::vector<COLORREF> frame = FrameInFront();
  // The frame must still be black throughout: WM_PAINT is for the client area, and drawing over
  // the frame from there would hide a missing frame paint.
  EXPECT_EQ(frame, std::vector<COLORREF>(frame.size(), black));
  EXPECT_EQ(PixelOf(bar, 0, 0), face) << "the client area is painted";
  // A redraw of the frame brings it back.
  bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(FrameInFront().front(), face);
  EXPECT_EQ(WindowPixelOf(bar, window.Width() - 1, window.Height() - 1), shadow);
}

// Floating and undockable bars have no gripper, and no room for it.
INSTANTIATE_TEST_SUITE_P(
    Bars, FlatFrame,
    ::testing::Values(FrameCase{"DockedTop", CBRS_ALIGN_ANY, CBRS_ALIGN_TOP, true, CPoint(10, 0)},
                      FrameCase{"DockedLeft", CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT, true, CPoint(0, 12)},
                      FrameCase{"Floating", CBRS_ALIGN_ANY, CBRS_FLOATING, false, CPoint(4, 0)},
                      FrameCase{"NotDockable", 0, CBRS_ALIGN_TOP, false, CPoint(4, 0)}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(FlatToolBar, SetFlatGivesTheFrameBackAndPaintsItAtOnce) {
  BarHost host;
  CTbEx bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kScanToolBar, 0, CBRS_ALIGN_ANY, qiv::kScanButtons));
  bar.SetFlat(FALSE);
  EXPECT_EQ(ClientOrigin(bar), CPoint(0, 0)) << "the framework's bar has no frame";
  // Wipes out the earlier frame, so the highlight found at x 4, the gripper's first column, can
  // only come from SetFlat(TRUE).
  Blacken(bar);
  bar.SetFlat(TRUE);
  EXPECT_EQ(ClientOrigin(bar), CPoint(10, 0));
  CRect window;
  bar.GetWindowRect(&window);
  EXPECT_EQ(WindowPixelOf(bar, 4, window.Height() / 2), ::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF)
      << "the gripper is painted before any message is pumped";
}

TEST(FlatToolBar, EveryToolbarResourceHasAnImageForEachButton) {
  BarHost host;
  for (UINT resource : {qiv::kStandardButtons, qiv::kCalibrationButtons, qiv::kFeatureButtons, qiv::kScanButtons,
                        qiv::kViewButtons, qiv::kSqButtons}) {
    CTbEx bar;
    ASSERT_TRUE(bar.Create(&host, kBarStyle, qiv::kSqToolBar)) << resource;
    ASSERT_TRUE(bar.LoadToolBar(resource)) << resource;
    int buttons = 0;
    for (int i = 0; i < bar.GetCount(); ++i) {
      // Separators take no image. The bitmap holds the images side by side, so its width must be
      // the number of real buttons times the width of one image.
      if (!(bar.GetButtonStyle(i) & TBBS_SEPARATOR)) ++buttons;
    }
    BITMAP well{};
    ASSERT_EQ(::GetObjectA(bar.GetImageWell(), sizeof well, &well), static_cast<int>(sizeof well)) << resource;
    EXPECT_EQ(well.bmWidth, buttons * bar.GetImageSize().cx) << resource;
    EXPECT_EQ(well.bmHeight, bar.GetImageSize().cy) << resource;
  }
}

// Images added with TB_ADDBITMAP join the well after the bar's own, the
// first one's index is answered, and the flat painting draws them.
TEST(FlatToolBar, AddedImagesFollowTheWellAndArePainted) {
  BarHost host;
  CTbEx bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kScanToolBar, 0, CBRS_ALIGN_ANY, qiv::kScanButtons));
  BITMAP well{};
  ASSERT_EQ(::GetObjectA(bar.GetImageWell(), sizeof well, &well), static_cast<int>(sizeof well));
  // The number of images the bar already has, and so also the index that the first added image
  // will get.
  const int own = well.bmWidth / bar.GetImageSize().cx;
  // Two images of a colour none of the bar's own has.
  constexpr COLORREF kAdded = RGB(10, 200, 30);
  HDC screen = ::GetDC(nullptr);
  HBITMAP added = ::CreateCompatibleBitmap(screen, 2 * bar.GetImageSize().cx, bar.GetImageSize().cy);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, added);
  const RECT all{0, 0, 2 * bar.GetImageSize().cx, bar.GetImageSize().cy};
  HBRUSH brush = ::CreateSolidBrush(kAdded);
  ::FillRect(dc, &all, brush);
  ::DeleteObject(brush);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // With a null instance the second field is a bitmap handle and not a resource id. The bitmap was
  // taken out of its DC before, since a bitmap can be selected into only one DC at a time.
  TBADDBITMAP source{nullptr, reinterpret_cast<UINT_PTR>(added)};
  EXPECT_EQ(bar.SendMessage(TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&source)), own);
  ::DeleteObject(added);
  ASSERT_EQ(::GetObjectA(bar.GetImageWell(), sizeof well, &well), static_cast<int>(sizeof well));
  EXPECT_EQ(well.bmWidth, (own + 2) * bar.GetImageSize().cx);
  // The first button shows the first added image.
  UINT id = 0;
  UINT style = 0;
  int image = 0;
  // Reads the id and the style first, so that SetButtonInfo changes nothing but the image.
  bar.GetButtonInfo(0, id, style, image);
  bar.SetButtonInfo(0, id, style, own);
  bar.Invalidate();
  bar.UpdateWindow();
  const CPoint center = CenterOf(bar, 0);
  EXPECT_EQ(PixelOf(bar, center.x, center.y), kAdded);
  // The common controls' own bitmaps are not kept.
  TBADDBITMAP standard{HINST_COMMCTRL, 0};
  EXPECT_EQ(bar.SendMessage(TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&standard)), -1);
}

TEST(FlatToolBar, DeletingAPlaceholderDestroysItsControl) {
  BarHost host;
  CZoomToolBar bar;
  ASSERT_NO_FATAL_FAILURE(PlaceBar(bar, host, qiv::kStandardToolBar, 0));
  // The handle is kept here because the box may no longer have it once its window is gone.
  HWND combo = bar.GetZoomCombo().m_hWnd;
  ASSERT_TRUE(::IsWindow(combo));
  const int count = bar.GetCount();
  EXPECT_TRUE(bar.SendMessage(TB_DELETEBUTTON, CZoomToolBar::kZoomButtonIndex));
  EXPECT_EQ(bar.GetCount(), count - 1);
  EXPECT_FALSE(::IsWindow(combo));
}

}  // namespace
