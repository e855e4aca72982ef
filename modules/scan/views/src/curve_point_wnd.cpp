/*
 * Implements a small square child window that the user drags with the left button inside its
 * parent. Callers give and get positions as the square's centre in parent client coordinates,
 * while the window itself is placed by its corners. A press starts the drag and captures the
 * mouse, a move clamps the centre to the limits and the neighbours before moving and reporting,
 * and the release ends the drag. The neighbours are plain pointers that are asked for their centre
 * during a drag, so they must outlive their use here.
 */
#include "curve_point_wnd.h"

#include <algorithm>

#include "pf/gdi.h"
#include "scan_views_resource.h"

namespace {

constexpr COLORREF kCurvePointGrey = RGB(128, 128, 128);

}  // namespace

CCurvePointWnd::CCurvePointWnd(CWnd* parent, int x, int y, UINT controlId, int doubleClickEnabled)
    : m_parent(parent), m_controlId(controlId), m_doubleClickEnabled(doubleClickEnabled) {
  m_cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_HANDLE));
  // The limits start as a snapshot of the parent's client area; after the parent is resized,
  // SetLimits has to be called for them to follow.
  parent->GetClientRect(&m_limits);
  // Without CS_DBLCLKS the window would get no double-click messages. It is created without
  // WS_VISIBLE, so it stays hidden until ShowPoint.
  CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Alignment Line", WS_CHILD, x - kCurvePointHalf,
           y - kCurvePointHalf, kCurvePointSize, kCurvePointSize, parent->m_hWnd,
           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)));
}

CCurvePointWnd::~CCurvePointWnd() {
  if (m_hWnd) DestroyWindow();
}

void CCurvePointWnd::ShowPoint(int show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

CPoint CCurvePointWnd::GetCenter() const {
  CPoint center(kCurvePointHalf, kCurvePointHalf);
  ::MapWindowPoints(m_hWnd, m_parent->m_hWnd, &center, 1);
  return center;
}

void CCurvePointWnd::MovePoint(int x, int y) {
  MoveWindow(CRect(x - kCurvePointHalf, y - kCurvePointHalf, x + kCurvePointHalf, y + kCurvePointHalf), TRUE);
}

CurvePointCallback CCurvePointWnd::SetCallback(void* user, CurvePointCallback callback) {
  // Only the previous callback is returned, not its user value; a caller that wants to restore
  // both must keep the latter itself.
  CurvePointCallback previous = m_callback;
  m_user = user;
  m_callback = callback;
  return previous;
}

// The limits never reach outside the parent's client area.
void CCurvePointWnd::SetLimits(int left, int top, int right, int bottom) {
  CRect client;
  m_parent->GetClientRect(&client);
  // A rectangle wholly outside the client area leaves the limits inverted: left 150 and right 200
  // in a client 100 wide give 150 to 100. OnMouseMove allows for this.
  m_limits.SetRect(std::max(left, static_cast<int>(client.left)), std::max(top, static_cast<int>(client.top)),
                   std::min(right, static_cast<int>(client.right)),
                   std::min(bottom, static_cast<int>(client.bottom)));
}

void CCurvePointWnd::SetNeighbours(CCurvePointWnd* left, CCurvePointWnd* right) {
  m_left = left;
  m_right = right;
}

void CCurvePointWnd::GetNeighbours(CCurvePointWnd** left, CCurvePointWnd** right) const {
  if (left) *left = m_left;
  if (right) *right = m_right;
}

void CCurvePointWnd::Report(int code, int doubleClick) {
  if (m_callback) m_callback(m_user, GetDlgCtrlID(), code, doubleClick);
}

void CCurvePointWnd::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH grey = ::CreateSolidBrush(kCurvePointGrey);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, grey);
  ::Rectangle(dc, 0, 0, kCurvePointSize, kCurvePointSize);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(grey);
  ::DeleteObject(pen);
  ::EndPaint(m_hWnd, &paint);
}

void CCurvePointWnd::OnLButtonDown(UINT flags, CPoint point) {
  ::SetCursor(m_cursor);
  // The capture taken with this flag keeps the moves coming when the cursor runs ahead of the
  // small square.
  m_dragging = 1;
  ::SetCapture(m_hWnd);
  CWnd::OnLButtonDown(flags, point);
}

void CCurvePointWnd::OnMouseMove(UINT flags, CPoint point) {
  ::SetCursor(m_cursor);
  if (m_dragging) {
    // The point is relative to this window, which itself moves during the drag, so it is converted
    // to the parent's coordinates first.
    CPoint at = point;
    ::MapWindowPoints(m_hWnd, m_parent->m_hWnd, &at, 1);
    // std::clamp requires an upper bound not below the lower one, hence the std::max for inverted
    // limits.
    int x = std::clamp(static_cast<int>(at.x), static_cast<int>(m_limits.left),
                       std::max(static_cast<int>(m_limits.left), static_cast<int>(m_limits.right)));
    const int y = std::clamp(static_cast<int>(at.y), static_cast<int>(m_limits.top),
                             std::max(static_cast<int>(m_limits.top), static_cast<int>(m_limits.bottom)));
    // Neighbours restrict x only. They are applied after the limits and the right one last, so it
    // decides if both cannot be met.
    if (m_left) x = std::max(x, static_cast<int>(m_left->GetCenter().x) + kCurvePointGap);
    if (m_right) x = std::min(x, static_cast<int>(m_right->GetCenter().x) - kCurvePointGap);
    MovePoint(x, y);
    Report(kCurvePointMoving, 0);
  }
  CWnd::OnMouseMove(flags, point);
}

void CCurvePointWnd::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragging) {
    ::ReleaseCapture();
    Report(kCurvePointReleased, 0);
  }
  m_dragging = 0;
  CWnd::OnLButtonUp(flags, point);
}

void CCurvePointWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  // The double click comes in place of a second press, so no drag starts and the release after it
  // reports nothing; this report stands for it.
  if (m_doubleClickEnabled) Report(kCurvePointReleased, 1);
  CWnd::OnLButtonDblClk(flags, point);
}
