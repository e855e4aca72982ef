/*
 * Shows a rectangle over a view as a child window cut down to its one-pixel border, so the image
 * inside stays visible and reachable by the mouse. A timer, run by SetStill, switches the brush
 * origin between two positions, which makes the border pattern seem to move. When movable, the
 * frame can be dragged within the owner's client area, and releasing it reports its centre to the
 * owner. The region has to follow the window size, so it is rebuilt on creation and on each size
 * change.
 */
#include "sel_rect_wnd.h"

#include "pf/gdi.h"
#include "scan_view.h"
#include "scan_views_resource.h"

namespace {

// Rows of the 8 x 8 checker: four of 0xF0, four of 0x0F (16-bit aligned rows).
constexpr WORD kPatternRows[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
constexpr COLORREF kStillColour = RGB(0, 0, 255);

}  // namespace

// The brush and cursor are made before the window, so they exist by the time its first message
// arrives. The style lacks WS_VISIBLE: the frame has to be shown separately.
CSelRectWnd::CSelRectWnd(CScanView* owner, const RECT& rect) : m_owner(owner) {
  m_patternBitmap = ::CreateBitmap(8, 8, 1, 1, kPatternRows);
  m_pattern = ::CreatePatternBrush(m_patternBitmap);
  m_dragCursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_FRAME_DRAG));
  CWnd::Create(nullptr, "SelRect", WS_CHILD, rect, owner, kSelRectControlId);
}

CSelRectWnd::~CSelRectWnd() {
  // The window goes first, so no paint or timer tick can reach the brush after it is deleted.
  if (m_hWnd) DestroyWindow();
  if (m_pattern) ::DeleteObject(m_pattern);
  if (m_patternBitmap) ::DeleteObject(m_patternBitmap);
}

int CSelRectWnd::SetMovable(int movable) {
  m_movable = movable;
  return movable;
}

// A non-zero m_timer means the timer is running, so repeated calls neither start a second one nor
// stop one twice.
int CSelRectWnd::SetStill(int still) {
  m_still = still;
  if (still) {
    if (m_timer) KillTimer(m_timer);
    m_timer = 0;
  } else if (!m_timer) {
    m_timer = SetTimer(kSelRectTimerId, kSelRectTimerPeriodMs);
  }
  return still;
}

int CSelRectWnd::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_client.SetRect(0, 0, cs->cx, cs->cy);
  BuildRegion();
  return 0;
}

void CSelRectWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  m_client.SetRect(0, 0, cx, cy);
  BuildRegion();
}

// Only the one-pixel border belongs to the window: the client rectangle
// without the rectangle shrunk by one on every side.
void CSelRectWnd::BuildRegion() {
  // The inner rectangle lies within the outer one, so XOR leaves just the border. For a 10 x 6
  // window that is 60 - 32 = 28 pixels.
  HRGN outer = ::CreateRectRgn(m_client.left, m_client.top, m_client.right, m_client.bottom);
  HRGN inner = ::CreateRectRgn(m_client.left + 1, m_client.top + 1, m_client.right - 1, m_client.bottom - 1);
  ::CombineRgn(outer, outer, inner, RGN_XOR);
  ::DeleteObject(inner);
  SetWindowRgn(outer, TRUE);  // the window owns the region from here on
}

// A monochrome pattern brush paints its bits in the text and background colours of the device
// context. Setting both to the same colour turns the pattern into a solid line, so the still frame
// needs no second brush.
void CSelRectWnd::Draw(HDC dc) {
  ::SetBrushOrgEx(dc, m_brushOriginX, 0, nullptr);
  if (m_still) {
    ::SetTextColor(dc, kStillColour);
    ::SetBkColor(dc, kStillColour);
  }
  ::FrameRect(dc, &m_client, m_pattern);
}

void CSelRectWnd::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  Draw(dc);
  ::EndPaint(m_hWnd, &paint);
}

void CSelRectWnd::OnTimer(UINT_PTR id) {
  if (id == kSelRectTimerId) {
    m_brushOriginX = m_brushOriginX == 0 ? kSelRectPatternShift : 0;
    HDC dc = ::GetDC(m_hWnd);
    Draw(dc);
    ::ReleaseDC(m_hWnd, dc);
  }
  CWnd::OnTimer(id);
}

CRect CSelRectWnd::RectInOwner() const {
  CRect rect;
  GetWindowRect(&rect);
  m_owner->ScreenToClient(&rect);
  return rect;
}

// The window consists of its thin border only, so the mouse leaves it at once; the capture keeps
// the moves coming.
void CSelRectWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (m_movable) {
    m_dragStart = point;
    m_dragging = 1;
    ::SetCursor(m_dragCursor);
    ::SetCapture(m_hWnd);
  }
  CWnd::OnLButtonDown(flags, point);
}

void CSelRectWnd::OnMouseMove(UINT flags, CPoint point) {
  if ((flags & MK_LBUTTON) && m_movable && m_dragging) {
    CRect rect = RectInOwner();
    // Both points are relative to this window, which moves along with the mouse. Pressed at (3, 0)
    // and now at (8, 2), it shifts by (5, 2), after which the same mouse position reads (3, 0)
    // again.
    rect.OffsetRect(point.x - m_dragStart.x, point.y - m_dragStart.y);
    CRect client;
    m_owner->GetClientRect(&client);
    // The frame is pushed back, never shrunk. Right and bottom are corrected last, so they win if
    // the frame is larger than the client area.
    if (rect.top < 0) rect.OffsetRect(0, -rect.top);
    if (rect.left < 0) rect.OffsetRect(-rect.left, 0);
    if (rect.right > client.right) rect.OffsetRect(client.right - rect.right, 0);
    if (rect.bottom > client.bottom) rect.OffsetRect(0, client.bottom - rect.bottom);
    MoveWindow(&rect, TRUE);
  }
  CWnd::OnMouseMove(flags, point);
}

void CSelRectWnd::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragging) {
    m_dragging = 0;
    ::ReleaseCapture();
    // A click without movement reports too. A frame at (10, 20, 50, 40) gives the centre (30, 30).
    const CRect rect = RectInOwner();
    m_owner->ReportClick(flags, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  CWnd::OnLButtonUp(flags, point);
}

void CSelRectWnd::OnDestroy() {
  if (m_timer) KillTimer(m_timer);
  m_timer = 0;
  CWnd::OnDestroy();
}
