/*
 * Adds a selection frame, a child window, to an engine preview and sorts out left clicks. A click
 * in the frame is forwarded to it; one outside goes to the owner as a paper point, unless it hits
 * the tracker. The frame exists from OnCreate on, and its setters do nothing before that.
 */
#include "framed_preview.h"

#include "scan_view_messages.h"

namespace {

const RECT kInitialFrame{0, 0, 200, 200};

}  // namespace

CFramedPreview::~CFramedPreview() { m_frame.reset(); }

void CFramedPreview::SetFrameMovable(int movable) {
  if (m_frame) m_frame->SetMovable(movable);
}

void CFramedPreview::SetFrameStill(int still) {
  if (m_frame) m_frame->SetStill(still);
}

void CFramedPreview::ShowFrame(int show) {
  if (!m_frame) return;
  m_frame->EnableWindow(show != 0);
  m_frame->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CFramedPreview::ReportClick(UINT flags, int x, int y) {
  HWND owner = Owner();
  if (!owner) return;
  int px = 0, py = 0;
  PointToPaper(x, y, &px, &py);
  ::PostMessageA(owner, kViewPaperPoint, flags, PackPaperPoint(px, py));
}

int CFramedPreview::OnCreate(LPCREATESTRUCTA cs) {
  if (CEngineView::OnCreate(cs) == -1) return -1;
  m_frame = std::make_unique<CSelRectWnd>(this, kInitialFrame);
  return 0;
}

void CFramedPreview::OnLButtonDown(UINT flags, CPoint point) {
  if (m_frame && PointInFrame(point)) {
    // The message is sent directly to the frame, so the point must first be expressed in the
    // frame's own client coordinates.
    CPoint inFrame = point;
    ::MapWindowPoints(m_hWnd, m_frame->m_hWnd, &inFrame, 1);
    m_frame->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(inFrame.x, inFrame.y));
    CEngineView::OnLButtonDown(flags, point);
  } else if (!Tracker()) {
    ReportClick(flags, point.x, point.y);
    CEngineView::OnLButtonDown(flags, point);
  } else if (HitTest(point) == -1) {
    ReportClick(flags, point.x, point.y);
  } else {
    CEngineView::OnLButtonDown(flags, point);
  }
}
