// The rectangle tracker: which part of it lies under a point, what it draws,
// and how tracking the mouse moves and sizes it (minimum size, cancelling,
// inversion), driven by input messages posted before Track runs.
#include <QMouseEvent>

#include "afx_test_support.h"
#include "bounded_wait.h"
#include "pf/afxtracker.h"
#include "pf/ui_qt.h"
#include "window_picture.h"

// Named: the test program is built in unity batches.
namespace tracker_test {

// Checks a rectangle tracker from its geometry up to a full mouse drag. The first two tests need
// no window: they build trackers around fixed rectangles and compare hit codes and bounds. The
// others use a popup window filled with one known colour, so reading a pixel back shows whether
// the tracker drew there. For a drag, the mouse and key messages must be queued before Track is
// called, because Track does not return until its input ends the drag. A tracker's rectangle is
// changed by a successful drag, so each drag case builds its own.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGround = RGB(0x40, 0x80, 0xC0);

// 60 wide and 40 high. The points in the tests are worked out from it: with handles outside, the
// top left one covers 14 up to but not including 20 in both directions.
const RECT kBox{20, 20, 80, 60};
constexpr UINT kOutside = CRectTracker::dottedLine | CRectTracker::resizeOutside;

// A visible popup window of the framework's class, filled with one colour
// and left valid.
class TrackedWindow : public ::testing::Test {
 protected:
  // The window is 120 by 90, which leaves room around kBox for the outside handles and for points
  // that miss the tracker. A failed ASSERT here keeps the test body from running without a window.
  void SetUp() override {
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 40, 40, 120, 90, nullptr,
                                nullptr));
    Fill(kGround);
  }
  // A drag that ended badly could still hold the mouse, so the capture is given up before the
  // window goes. The last Pump handles what the destruction left in the queue, so that the next
  // test starts without it.
  void TearDown() override {
    if (::GetCapture() == window.m_hWnd) ::ReleaseCapture();
    window.DestroyWindow();
    Pump();
  }
  // Fills the whole client area and then validates it, so that no pending paint message comes
  // later and changes the pixels a test is about to read.
  void Fill(COLORREF colour) {
    RECT client;
    ::GetClientRect(window.m_hWnd, &client);
    HDC dc = ::GetDC(window.m_hWnd);
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(window.m_hWnd, dc);
    ::ValidateRect(window.m_hWnd, nullptr);
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = ::GetDC(window.m_hWnd);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window.m_hWnd, dc);
    return colour;
  }
  // The device context lives only for this call, so it is released before Pixel opens one of its
  // own.
  void DrawTracker(const CRectTracker& tracker) {
    CClientDC dc(&window);
    tracker.Draw(&dc);
  }
  // Posts the mouse as the operator moves it with the left button down.
  void Post(UINT message, int x, int y) {
    // The key state describes the moment after the event: a release of the left button carries 0,
    // while moves and a right button press carry MK_LBUTTON because the left button is still held.
    PfPostInputMessage(window.m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  // The last argument is the message's lParam; 1 there means a repeat count of one.
  void PostKey(int key) { PfPostInputMessage(window.m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 1); }

  CWnd window;
};

// Turns a rectangle into "left,top,right,bottom", so a failed comparison prints all four numbers.
// The cursor test also uses it for points, with zeros as the last two.
std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Right and bottom edges are exclusive. So (20,20) already belongs to the inside, while (80,60) is
// past the rectangle and falls into the bottom right handle. The points (83,14) and (19,65) lie on
// the outermost row of their handles.
TEST(RectTracker, HitTestFindsTheHandlesOutsideOrInsideAndTheMiddle) {
  struct Case {
    const char* what;
    UINT style;
    RECT rect;
    POINT point;
    int hit;
  };
  const RECT narrow{20, 20, 30, 60};  // too narrow for the top and bottom middle handles
  const Case cases[] = {
      {"top left, outside", kOutside, kBox, {16, 16}, CRectTracker::hitTopLeft},
      {"top right, outside", kOutside, kBox, {83, 14}, CRectTracker::hitTopRight},
      {"bottom right, outside", kOutside, kBox, {80, 60}, CRectTracker::hitBottomRight},
      {"bottom left, outside", kOutside, kBox, {19, 65}, CRectTracker::hitBottomLeft},
      {"top middle, outside", kOutside, kBox, {50, 17}, CRectTracker::hitTop},
      {"right middle, outside", kOutside, kBox, {82, 40}, CRectTracker::hitRight},
      {"bottom middle, outside", kOutside, kBox, {50, 62}, CRectTracker::hitBottom},
      {"left middle, outside", kOutside, kBox, {14, 40}, CRectTracker::hitLeft},
      {"inside", kOutside, kBox, {50, 40}, CRectTracker::hitMiddle},
      {"the rectangle's own corner is inside", kOutside, kBox, {20, 20}, CRectTracker::hitMiddle},
      {"between two outside handles", kOutside, kBox, {35, 17}, CRectTracker::hitNothing},
      {"far away", kOutside, kBox, {5, 80}, CRectTracker::hitNothing},
      {"top left, inside", CRectTracker::resizeInside, kBox, {21, 21}, CRectTracker::hitTopLeft},
      {"bottom right, inside", CRectTracker::resizeInside, kBox, {79, 59}, CRectTracker::hitBottomRight},
      {"no handles without a resize style", CRectTracker::dottedLine, kBox, {16, 16}, CRectTracker::hitNothing},
      {"a reversed rectangle is put in order", kOutside, {80, 60, 20, 20}, {16, 16}, CRectTracker::hitTopLeft},
      {"a narrow side has no middle handle", kOutside, narrow, {25, 17}, CRectTracker::hitNothing},
      {"the long side of it has", kOutside, narrow, {33, 40}, CRectTracker::hitRight},
  };
  for (const Case& c : cases) {
    // Adds the case's description to a failure, since all cases share the one EXPECT below.
    SCOPED_TRACE(c.what);
    CRectTracker tracker(&c.rect, c.style);
    EXPECT_EQ(tracker.HitTest(c.point), c.hit);
  }
}

// Outside handles add 6 pixels on each side: 20 - 6 = 14 and 80 + 6 = 86 across, 60 + 6 = 66 down.
// Inside handles add nothing, so the rectangle comes back as it was.
TEST(RectTracker, TheTrueRectHoldsTheOutsideHandles) {
  CRectTracker outside(&kBox, kOutside);
  CRectTracker inside(&kBox, CRectTracker::dottedLine | CRectTracker::resizeInside);
  RECT r;
  outside.GetTrueRect(&r);
  EXPECT_EQ(Text(r), "14,14,86,66");
  inside.GetTrueRect(&r);
  EXPECT_EQ(Text(r), "20,20,80,60");
}

TEST_F(TrackedWindow, ADottedTrackerDrawsBlackAndWhiteDotsAndBlackHandlesOutside) {
  CRectTracker tracker(&kBox, kOutside);
  DrawTracker(tracker);
  int black = 0;
  int white = 0;
  // Walks the 60 pixels of the top row and counts each as black or white. A pixel still in the
  // ground colour adds to neither count, so the sum reaches 60 only if the side has no gaps.
  for (int x = kBox.left; x < kBox.right; ++x) {
    const COLORREF c = Pixel(x, kBox.top);
    black += c == kBlack;
    white += c == kWhite;
  }
  EXPECT_GT(black, 10) << "dots along the top";
  EXPECT_GT(white, 10) << "white between the dots";
  EXPECT_EQ(black + white, kBox.right - kBox.left) << "the whole top side is drawn";
  // Row 59 is the last one inside, because the bottom edge of 60 is exclusive. Either colour will
  // do, as the test does not fix where the dot pattern starts.
  EXPECT_EQ(Pixel(kBox.left, kBox.bottom - 1) == kBlack || Pixel(kBox.left, kBox.bottom - 1) == kWhite, true)
      << "the left side reaches the bottom row inside the rectangle";
  EXPECT_EQ(Pixel(kBox.left - 3, kBox.top - 3), kBlack) << "top left handle";
  EXPECT_EQ(Pixel(kBox.right + 3, kBox.bottom + 3), kBlack) << "bottom right handle";
  EXPECT_EQ(Pixel(50, kBox.top - 1), kBlack) << "top middle handle";
  EXPECT_EQ(Pixel(kBox.left - 1, 40), kBlack) << "left middle handle";
  EXPECT_EQ(Pixel(35, kBox.top - 1), kGround) << "nothing between the handles";
  EXPECT_EQ(Pixel(50, 40), kGround) << "the inside is left alone";
  // Column 80 is the first one outside. Row 20 lies just below the top right handle, so neither
  // the outline nor a handle may colour this pixel.
  EXPECT_EQ(Pixel(kBox.right, kBox.top), kGround) << "the outline stays inside the rectangle";

  const WindowPictureFacts facts = SaveWindowPicture(window.m_hWnd, "rect-tracker.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  // Black, white and the ground colour make at least three.
  EXPECT_GE(facts.colours, 3) << facts.path;
}

TEST_F(TrackedWindow, TrackingMovesOrSizesTheRectangleAndKeepsTheMinimum) {
  struct Move {
    UINT message;
    int x, y;
  };
  struct Case {
    const char* what;
    BOOL allowInvert;
    POINT press;
    std::vector<Move> moves;  // with a key code for WM_KEYDOWN in x
    BOOL result;
    const char* rect;
  };
  // The grabbed part moves by the distance from press to release. From (50,40) to (60,45) is 10
  // and 5, giving 30,25,90,65. The right side pressed at 82 and released at 100 moves 18, to 98,
  // and the vertical move is ignored. Released at 30 it would come to 28, but 20 + 25 stops it at
  // 45. With inversion, a release at 10 puts the side at 8, only 12 from the left side, so it is
  // pushed on to 20 - 25 = -5.
  const Case cases[] = {
      {"moved by the inside", FALSE, {50, 40}, {{WM_MOUSEMOVE, 55, 42}, {WM_LBUTTONUP, 60, 45}}, TRUE, "30,25,90,65"},
      {"the right side dragged out", FALSE, {82, 40}, {{WM_LBUTTONUP, 100, 10}}, TRUE, "20,20,98,60"},
      {"the right side stops at the minimum width", FALSE, {82, 40}, {{WM_LBUTTONUP, 30, 40}}, TRUE,
       "20,20,45,60"},
      {"the top left corner stops at both minimums", FALSE, {16, 16}, {{WM_LBUTTONUP, 100, 100}}, TRUE,
       "55,45,80,60"},
      {"inverted when asked, then put in order", TRUE, {82, 40}, {{WM_LBUTTONUP, -20, 40}}, TRUE, "-22,20,20,60"},
      {"an inverted side keeps the minimum too", TRUE, {82, 40}, {{WM_LBUTTONUP, 10, 40}}, TRUE, "-5,20,20,60"},
      {"a click without a move changes nothing", FALSE, {50, 40}, {{WM_LBUTTONUP, 50, 40}}, FALSE, "20,20,80,60"},
      {"Escape puts the rectangle back", FALSE, {50, 40}, {{WM_MOUSEMOVE, 70, 70}, {WM_KEYDOWN, VK_ESCAPE, 0}},
       FALSE, "20,20,80,60"},
      {"the right button cancels", FALSE, {50, 40}, {{WM_MOUSEMOVE, 70, 70}, {WM_RBUTTONDOWN, 70, 70}}, FALSE,
       "20,20,80,60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the queue first, so that nothing left by the previous case is taken for this drag's
    // input.
    Pump();
    CRectTracker tracker(&kBox, kOutside);
    // At least 25 wide and 15 high. The top left corner case meets both limits: 80 - 25 = 55 and
    // 60 - 15 = 45.
    tracker.m_sizeMin = CSize(25, 15);
    for (const Move& m : c.moves) {
      if (m.message == WM_KEYDOWN) {
        // For a key the x member holds the key code and y is not used.
        PostKey(m.x);
      } else {
        Post(m.message, m.x, m.y);
      }
    }
    BOOL result;
    {
      suite_test::QuitWatchdog watchdog("the tracker to end on the posted input");
      result = tracker.Track(&window, c.press, c.allowInvert);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Text(tracker.m_rect), c.rect);
    EXPECT_EQ(::GetCapture(), nullptr) << "the mouse is given back";
    // The start outline passes through this corner and the next point, and so do the outlines of a
    // dragged right side. A leftover dot or an outline not fully removed would show here.
    EXPECT_EQ(Pixel(kBox.left, kBox.top), kGround) << "the tracking outline is taken away";
    EXPECT_EQ(Pixel(51, 20), kGround);
  }
}

// The point (5,80) hits nothing, so Track has to return at once without taking the capture or
// reading the queue. The release posted beforehand must still be there afterwards.
TEST_F(TrackedWindow, APressOutsideTheTrackerDoesNotTrack) {
  CRectTracker tracker(&kBox, kOutside);
  Post(WM_LBUTTONUP, 60, 60);
  EXPECT_FALSE(tracker.Track(&window, CPoint(5, 80)));
  EXPECT_EQ(::GetCapture(), nullptr);
  MSG msg;
  EXPECT_TRUE(::PeekMessageA(&msg, window.m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
      << "the input is left for the window";
}

TEST_F(TrackedWindow, TheSizingCursorFollowsThePartUnderTheMouse) {
  CRectTracker tracker(&kBox, kOutside);
  struct Case {
    POINT client;
    UINT hitTest;
    BOOL handled;
    LPCSTR cursor;
  };
  // The last two rows leave the cursor alone for different reasons: (5,80) misses the tracker,
  // while (50,40) lies inside it but the hit code says the caption, not the client area.
  const Case cases[] = {
      {{16, 16}, HTCLIENT, TRUE, IDC_SIZENWSE},  {{83, 14}, HTCLIENT, TRUE, IDC_SIZENESW},
      {{50, 17}, HTCLIENT, TRUE, IDC_SIZENS},    {{82, 40}, HTCLIENT, TRUE, IDC_SIZEWE},
      {{50, 40}, HTCLIENT, TRUE, IDC_SIZEALL},   {{5, 80}, HTCLIENT, FALSE, nullptr},
      {{50, 40}, HTCAPTION, FALSE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(RECT{c.client.x, c.client.y, 0, 0}));
    POINT screen = c.client;
    ::ClientToScreen(window.m_hWnd, &screen);
    // The mouse moves there as Qt reports it; the move it posts is dropped.
    const QPointF global(screen.x, screen.y);
    const QMouseEvent move(QEvent::MouseMove, QPointF(c.client.x, c.client.y), global, Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    // SetCursor is given no point, only the window and a hit code, so the mouse position has to be
    // set up beforehand through the input path.
    ASSERT_TRUE(PfPostQtInput(window.m_hWnd, &move, 0));
    Pump();
    POINT at;
    ::GetCursorPos(&at);
    // Makes sure the position really arrived; otherwise a wrong cursor below would tell nothing
    // about the tracker.
    ASSERT_EQ(Text(RECT{at.x, at.y, 0, 0}), Text(RECT{screen.x, screen.y, 0, 0}));
    ::SetCursor(nullptr);
    EXPECT_EQ(tracker.SetCursor(&window, c.hitTest), c.handled);
    // The cursor was cleared just before the call, so a case that is not handled must still find
    // none.
    EXPECT_EQ(::GetCursor(), c.cursor ? ::LoadCursorA(nullptr, c.cursor) : nullptr);
  }
}

}  // namespace tracker_test
