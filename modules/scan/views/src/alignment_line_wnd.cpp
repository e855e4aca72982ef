/*
 * Shows a slanted line with a square handle at each end as a child window of its owner, and lets
 * the operator tilt it by dragging a handle. The end points are not stored: the window's rectangle
 * and m_direction encode them together. TakeEndPoints sets size, direction and angle before the
 * window is created or moved, LayOutHandles derives the drawing and hit areas from these, and
 * BuildRegion cuts the window to that shape. A drag rewrites the same state, and releasing the
 * button posts the angle to the owner.
 */
#include "alignment_line_wnd.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pf/gdi.h"
#include "scan_view.h"
#include "scan_view_messages.h"
#include "scan_views_resource.h"

namespace {

// The literals 2, 3, 4 and 5 in LayOutHandles and OnMouseMove build on this margin, so changing it
// alone would move the handles off the end points.
constexpr int kLineHandleMargin = 2;  // the window reaches this far past each end
constexpr COLORREF kLineHandleGrey = RGB(128, 128, 128);

}  // namespace

CAlignmentLineWnd::CAlignmentLineWnd(CWnd* owner, int x1, int y1, int x2, int y2) : m_owner(owner) {
  m_handleCursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_HANDLE));
  // Must come before Create: it orders y1 and y2 for the rectangle, and OnCreate runs inside
  // Create and already needs the size and direction.
  TakeEndPoints(x1, y1, x2, y2);
  const CRect rect(x1 - kLineHandleMargin, y1 - kLineHandleMargin, x2 + kLineHandleMargin, y2 + kLineHandleMargin);
  CWnd::Create(nullptr, "Alignment Line", WS_CHILD | WS_VISIBLE, rect, owner, kAlignmentLineControlId);
}

CAlignmentLineWnd::~CAlignmentLineWnd() {
  if (m_hWnd) DestroyWindow();
}

// Expects x1 <= x2. The swap reaches the caller's variables, which then give the window's top.
// From (10,70) to (110,20) the result is kLineRises, y1 = 20, y2 = 70 and a 104 by 54 window.
// Equal heights count as rising, with angle 0.
void CAlignmentLineWnd::TakeEndPoints(int& x1, int& y1, int& x2, int& y2) {
  if (y1 < y2) {
    m_direction = kLineFalls;
  } else {
    m_direction = kLineRises;
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  m_width = dx + 2 * kLineHandleMargin;
  m_height = dy + 2 * kLineHandleMargin;
  m_angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

// Only the rectangle changes here; the region is refitted when OnPaint runs.
void CAlignmentLineWnd::MoveLine(int x1, int y1, int x2, int y2) {
  TakeEndPoints(x1, y1, x2, y2);
  MoveWindow(CRect(CPoint(x1 - kLineHandleMargin, y1 - kLineHandleMargin), CSize(m_width, m_height)), TRUE);
}

CRect CAlignmentLineWnd::RectInOwner() const {
  CRect rect;
  GetWindowRect(&rect);
  m_owner->ScreenToClient(&rect);
  return rect;
}

// The end points are the points the window was made from, so that a line
// read back and made again lands on the same pixels.
CPoint CAlignmentLineWnd::GetStart() const {
  const CRect rect = RectInOwner();
  return CPoint(rect.left + kLineHandleMargin,
                m_direction == kLineFalls ? rect.top + kLineHandleMargin : rect.bottom - kLineHandleMargin);
}

CPoint CAlignmentLineWnd::GetEnd() const {
  const CRect rect = RectInOwner();
  return CPoint(rect.right - kLineHandleMargin,
                m_direction == kLineFalls ? rect.bottom - kLineHandleMargin : rect.top + kLineHandleMargin);
}

// m_angle holds the slope without its sign, which m_direction supplies as a factor.
double CAlignmentLineWnd::GetAngleDegrees() const { return m_angle * 180.0 / kAlignmentLinePi * m_direction; }

void CAlignmentLineWnd::GetEndPoints(POINT& first, POINT& second) const {
  first = GetStart();
  second = GetEnd();
}

void CAlignmentLineWnd::SetEndPoints(POINT first, POINT second) { MoveLine(first.x, first.y, second.x, second.y); }

// The far end lies at size minus 3 so that its 5-pixel square ends flush with the window: at width
// 104 the right handle runs from 99 up to, not including, 104.
void CAlignmentLineWnd::LayOutHandles() {
  if (m_direction == kLineFalls) {
    m_lineStart = CPoint(2, 2);
    m_lineEnd = CPoint(m_width - 3, m_height - 3);
  } else {
    m_lineStart = CPoint(2, m_height - 3);
    m_lineEnd = CPoint(m_width - 3, 2);
  }
  m_leftHandle.SetRect(0, m_lineStart.y - 2, 5, m_lineStart.y + 3);
  m_rightHandle.SetRect(m_lineEnd.x - 2, m_lineEnd.y - 2, m_lineEnd.x + 3, m_lineEnd.y + 3);
}

// The window is only the widened line and its two handles.
void CAlignmentLineWnd::BuildRegion(BOOL redraw) {
  LayOutHandles();
  HDC dc = ::GetDC(m_hWnd);
  // A one-pixel widening of a slanted line encloses no whole pixel; three
  // pixels keep every pixel of the drawn line inside the window.
  HPEN widening = ::CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, widening);
  ::BeginPath(dc);
  ::MoveToEx(dc, m_lineStart.x, m_lineStart.y, nullptr);
  ::LineTo(dc, m_lineEnd.x, m_lineEnd.y);
  ::EndPath(dc);
  ::WidenPath(dc);
  HRGN region = ::PathToRegion(dc);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(widening);
  ::ReleaseDC(m_hWnd, dc);
  // If the path yields no region, the handles are joined to an empty one and stay usable.
  if (!region) region = ::CreateRectRgn(0, 0, 0, 0);
  for (const CRect& handle : {m_leftHandle, m_rightHandle}) {
    HRGN square = ::CreateRectRgn(handle.left, handle.top, handle.right, handle.bottom);
    ::CombineRgn(region, region, square, RGN_OR);
    ::DeleteObject(square);
  }
  SetWindowRgn(region, redraw);  // the window owns the region from here on
}

int CAlignmentLineWnd::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  BuildRegion();
  return 0;
}

void CAlignmentLineWnd::OnPaint() {
  LayOutHandles();
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HPEN dotted = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HPEN solid = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH grey = ::CreateSolidBrush(kLineHandleGrey);
  HGDIOBJ oldPen = ::SelectObject(dc, dotted);
  ::MoveToEx(dc, m_lineStart.x, m_lineStart.y, nullptr);
  ::LineTo(dc, m_lineEnd.x, m_lineEnd.y);
  ::SelectObject(dc, solid);
  HGDIOBJ oldBrush = ::SelectObject(dc, grey);
  for (const CRect& handle : {m_leftHandle, m_rightHandle})
    ::Rectangle(dc, handle.left, handle.top, handle.right, handle.bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(grey);
  ::DeleteObject(solid);
  ::DeleteObject(dotted);
  ::EndPaint(m_hWnd, &paint);
  // No redraw, because asking for one from inside a paint would bring on the next paint without
  // end.
  BuildRegion(FALSE);
}

void CAlignmentLineWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (m_handlesEnabled) {
    LayOutHandles();
    // Where the handles overlap, the left one takes the press.
    if (m_leftHandle.PtInRect(point))
      m_leftHeld = 1;
    else if (m_rightHandle.PtInRect(point))
      m_rightHeld = 1;
    if (m_leftHeld || m_rightHeld) {
      // The capture keeps moves and the release coming once the mouse leaves the narrow region.
      m_dragging = 1;
      ::SetCursor(m_handleCursor);
      ::SetCapture(m_hWnd);
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

void CAlignmentLineWnd::OnMouseMove(UINT flags, CPoint point) {
  if (!m_handlesEnabled) return CWnd::OnMouseMove(flags, point);
  LayOutHandles();
  if (m_leftHandle.PtInRect(point) || m_rightHandle.PtInRect(point)) ::SetCursor(m_handleCursor);
  if (m_dragging) {
    // The window itself moves during the drag, so the mouse is compared in the owner's
    // coordinates, which stay put.
    CPoint at = point;
    ::MapWindowPoints(m_hWnd, m_owner->m_hWnd, &at, 1);
    CRect rect = RectInOwner();
    CRect owner;
    m_owner->GetClientRect(&owner);
    // The held end crossing the other end's height turns the line.
    if (m_direction == kLineFalls && m_leftHeld && at.y > rect.bottom - 2)
      m_direction = kLineRises;
    else if (m_direction == kLineRises && m_leftHeld && at.y < rect.top + 2)
      m_direction = kLineFalls;
    else if (m_direction == kLineFalls && m_rightHeld && at.y < rect.top + 2)
      m_direction = kLineRises;
    else if (m_direction == kLineRises && m_rightHeld && at.y > rect.bottom - 2)
      m_direction = kLineFalls;
    // Evaluated after a possible turn: a falling line has its left end on top, a rising one its
    // right end.
    const bool movesTop = (m_leftHeld && m_direction == kLineFalls) || (m_rightHeld && m_direction == kLineRises);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    // std::clamp needs an upper bound not below the lower one, even in an owner narrower than 5
    // pixels.
    const int xLimit = std::max(0, owner.Width() - 5);
    // The edge goes 2 pixels past the mouse so that the end point reads back as the mouse
    // position: x = 50 gives left = 48, and GetStart returns 50.
    if (m_leftHeld)
      rect.left = std::clamp(x - 2, 0, xLimit);
    else
      rect.right = std::clamp(x + 2, 0, xLimit);
    if (movesTop)
      rect.top = std::max(y - 2, 0);
    else
      rect.bottom = std::min(y + 2, owner.Height());
    const double angle = std::atan2(static_cast<double>(rect.Height() - 4), static_cast<double>(rect.Width() - 4));
    // Past the limit the window keeps its last rectangle and only the angle is pinned.
    if (angle > kAlignmentAngleLimit) {
      m_angle = kAlignmentAngleLimit;
    } else {
      m_angle = angle;
      m_width = rect.Width();
      m_height = rect.Height();
      MoveWindow(&rect, TRUE);
    }
  }
  CWnd::OnMouseMove(flags, point);
}

// The angle is posted on each release handled here, even if no handle was held.
void CAlignmentLineWnd::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragging) ::ReleaseCapture();
  m_dragging = 0;
  m_leftHeld = 0;
  m_rightHeld = 0;
  BuildRegion();
  // The cast cuts toward zero, so a slope of 26.5650 degrees travels as 26565, with its sign.
  m_owner->PostMessage(kViewAlignmentAngle, 0, static_cast<LPARAM>(static_cast<int>(GetAngleDegrees() * 1000)));
  CWnd::OnLButtonUp(flags, point);
}

AlignmentLineFactory AlignmentLineWndMaker() {
  return [](CScanView& view, POINT first, POINT second) -> std::unique_ptr<IAlignmentLineOverlay> {
    auto line = std::make_unique<CAlignmentLineWnd>(&view, first.x, first.y, second.x, second.y);
    // Without a window the caller gets null rather than an overlay that cannot be shown.
    if (!line->m_hWnd) return nullptr;
    return line;
  };
}
