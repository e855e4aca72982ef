/*
 * Marks the start point of a spin with a child window that covers the view's client area but is
 * clipped to a small disc. Showing it elsewhere moves the centre and the clipping region, not the
 * window, so its coordinates stay those of the view. Input that lands on the disc is sent on to
 * the view, which keeps the spin under control there.
 */
#include "cube_spin_indicator.h"

#include "cube_layout.h"

namespace {

constexpr int kRadius = cube_layout::kDeadZone;
// 16 - 10 = 6 pixels; a smaller dead zone shrinks the arrows with it.
constexpr int kArrow = kRadius - 10;  // half the base and the depth of an arrow
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Messages that carry the operator's input; these go to the view first.
bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         message == WM_SETCURSOR;
}

}  // namespace

BOOL CCubeSpinIndicator::Create(CWnd* view) {
  m_view = view;
  m_cx = m_cy = cube_layout::kIndicatorStart;
  RECT client{};
  ::GetClientRect(view->m_hWnd, &client);
  // Without WS_VISIBLE the window stays hidden until ShowAt.
  if (!CWnd::Create(AfxRegisterWndClass(0), "", WS_CHILD, client, view, cube_layout::kIndicatorId)) return FALSE;
  ClipToDisc();
  return TRUE;
}

void CCubeSpinIndicator::Cover(CWnd* view) {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(view->m_hWnd, &client);
  MoveWindow(&client, FALSE);
}

void CCubeSpinIndicator::ShowAt(int x, int y) {
  m_cx = x;
  m_cy = y;
  if (!m_hWnd) return;
  // Clipped before it is shown, so that the disc does not appear at the last spin's place first.
  ClipToDisc();
  ShowWindow(SW_SHOW);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CCubeSpinIndicator::Hide() {
  if (m_hWnd) ShowWindow(SW_HIDE);
}

void CCubeSpinIndicator::ClipToDisc() {
  HRGN disc = ::CreateEllipticRgn(m_cx - kRadius, m_cy - kRadius, m_cx + kRadius, m_cy + kRadius);
  // The window owns the region from here on.
  SetWindowRgn(disc, TRUE);
}

void CCubeSpinIndicator::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  HPEN outline = ::CreatePen(PS_SOLID, 1, kGrey);
  HBRUSH white = ::CreateSolidBrush(kWhite);
  HPEN black = ::CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH ink = ::CreateSolidBrush(kBlack);
  HGDIOBJ oldPen = ::SelectObject(dc, outline);
  HGDIOBJ oldBrush = ::SelectObject(dc, white);
  ::Ellipse(dc, m_cx - kRadius, m_cy - kRadius, m_cx + kRadius, m_cy + kRadius);
  ::SelectObject(dc, black);
  ::SelectObject(dc, ink);
  ::Ellipse(dc, m_cx - 2, m_cy - 2, m_cx + 2, m_cy + 2);
  // Four arrows at the rim pointing outwards: the left one, then turned by
  // 90 degrees each.
  const int tip = kRadius - 2;
  // With m_cx 100 the left arrow has its tip at x = 86 and its base at x = 92, reaching 6 pixels
  // above and below the centre.
  const POINT arrows[4][3] = {
      {{m_cx - tip, m_cy}, {m_cx - tip + kArrow, m_cy - kArrow}, {m_cx - tip + kArrow, m_cy + kArrow}},
      {{m_cx, m_cy - tip}, {m_cx + kArrow, m_cy - tip + kArrow}, {m_cx - kArrow, m_cy - tip + kArrow}},
      {{m_cx + tip, m_cy}, {m_cx + tip - kArrow, m_cy + kArrow}, {m_cx + tip - kArrow, m_cy - kArrow}},
      {{m_cx, m_cy + tip}, {m_cx - kArrow, m_cy + tip - kArrow}, {m_cx + kArrow, m_cy + tip - kArrow}},
  };
  for (const auto& arrow : arrows) ::Polygon(dc, arrow, 3);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(ink);
  ::DeleteObject(black);
  ::DeleteObject(white);
  ::DeleteObject(outline);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CCubeSpinIndicator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A spin starts with the pointer over the disc, so moves and clicks there reach this window
  // first.
  if (IsInput(message) && m_view && m_view->m_hWnd) {
    // The window lies on the view's client area from (0, 0): its pointer
    // coordinates are the view's own.
    const LRESULT viewResult = ::SendMessageA(m_view->m_hWnd, message, wParam, lParam);
    // The view has set the direction cursor; default handling would replace it.
    if (message == WM_SETCURSOR && viewResult) return TRUE;
  }
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
