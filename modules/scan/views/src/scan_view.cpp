/*
 * Provides what the scan views share: the paper size, the line count, and a tracker and an
 * alignment line over the image. Both overlays are remembered in paper coordinates and converted
 * through PaperToPoint, so they can be placed again after a scroll or repaint. Work arising on
 * another thread is collected as bits in m_pending and done by the window's thread on one posted
 * message. When the user changes an overlay, the new position goes to the view set in paper
 * coordinates.
 */
#include "scan_view.h"

#include <algorithm>

#include "pf/thread.h"
#include "scan_view_messages.h"
#include "scan_view_set.h"

namespace {

// The view's own message: the work the read thread left for the window's
// thread (scroll bars, overlays), posted at most once until handled.
constexpr UINT kViewDeferredWork = WM_APP + 0x240;

}  // namespace

CScanView::CScanView(CScanViewSet* viewSet) : m_viewSet(viewSet) {}

CScanView::~CScanView() {
  DestroyAlignmentLine();
  m_tracker.reset();
}

int CScanView::Show(int command) { return ShowWindow(command); }

int CScanView::SetPaperSize(int width, int length) {
  m_paperWidth = width;
  m_paperLength = length;
  return 1;
}

int CScanView::PointToPaper(int x, int y, int* px, int* py) {
  *px = x;
  *py = y;
  return 1;
}

int CScanView::PaperToPoint(int px, int py, int* x, int* y) {
  *x = px;
  *y = py;
  return 1;
}

void CScanView::MoveTo(const RECT& rect) {
  MoveWindow(&rect, TRUE);
  // The engine side needs the client size, which is known only after the move and leaves out any
  // border.
  CRect client;
  GetClientRect(&client);
  SetWindowSize(client.Width(), client.Height());
}

// Until OnCreate records the thread, the value is 0 and any thread counts as the window's, so
// nothing is posted to a window that does not exist yet.
bool CScanView::OnWindowThread() const { return m_windowThread == 0 || m_windowThread == GetCurrentThreadId(); }

void CScanView::DeferToWindowThread(unsigned work) {
  // fetch_or returns the earlier bits, so only the caller that finds none posts. Rows deferred
  // while a scroll is pending just add their bit to the message under way.
  if (m_pending.fetch_or(work) == 0) ::PostMessageA(m_hWnd, kViewDeferredWork, 0, 0);
}

void CScanView::DoDeferredWork() {
  // The bits are cleared before the work is done; work that arrives meanwhile posts a new message
  // instead of being lost.
  const unsigned work = m_pending.exchange(0);
  if (work & kPendingScrolled) OnScrolled();
  if (work & kPendingRepaint) OnRepaint();
  if (work & kPendingLineInserted) AfterLineInserted();
  if (work & kPendingRows) InvalidateDeferredRows();
}

void CScanView::DeferRowsToPaint(int top, int bottom) {
  if (top >= bottom) return;
  // A top not above the bottom means an empty range. Otherwise the range grows to span both: 10 to
  // 11 and 14 to 15 become 10 to 15. The caller must hold m_mutex, as InsertLine does, because
  // InvalidateDeferredRows takes the range under it.
  if (m_deferredTop >= m_deferredBottom) {
    m_deferredTop = top;
    m_deferredBottom = bottom;
  } else {
    m_deferredTop = std::min(m_deferredTop, top);
    m_deferredBottom = std::max(m_deferredBottom, bottom);
  }
  DeferToWindowThread(kPendingRows);
}

void CScanView::InvalidateDeferredRows() {
  RECT rows{};
  {
    std::lock_guard lock(m_mutex);
    if (m_deferredTop >= m_deferredBottom) return;
    ::GetClientRect(m_hWnd, &rows);
    rows.top = m_deferredTop;
    rows.bottom = m_deferredBottom;
    m_deferredTop = m_deferredBottom = 0;
  }
  ::InvalidateRect(m_hWnd, &rows, FALSE);
}

void CScanView::AfterLineInserted() {
  // With no paper length the scroll range follows the line count, so it has to be refreshed as
  // lines arrive.
  if (PaperLength() == 0) UpdateScrollBars();
  RedrawOverlays();
}

void CScanView::RaiseLineCount(int line) {
  int seen = m_lineCount.load();
  // A failed exchange reloads seen, so the count never drops here: if line is 12 and another
  // thread stores 15 first, the loop ends and 15 stays.
  while (line > seen && !m_lineCount.compare_exchange_weak(seen, line)) {
  }
}

int CScanView::OnLineInserted(int y, int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                              const std::uint8_t* blue) {
  RaiseLineCount(GetCurPaperLineNo());
  if (!OnWindowThread()) {
    DeferToWindowThread(kPendingLineInserted);
    return 0;
  }
  AfterLineInserted();
  return 0;
}

void CScanView::RedrawOverlays() {
  if (m_tracker && m_hWnd) {
    HDC dc = ::GetDC(m_hWnd);
    m_tracker->Draw(CDC::FromHandle(dc));
    ::ReleaseDC(m_hWnd, dc);
  }
  // The alignment line has a window of its own and repaints itself, whereas the tracker must be
  // drawn into this one.
  if (m_alignmentLine) ::InvalidateRect(m_alignmentLine->Window(), nullptr, FALSE);
}

void CScanView::PlaceOverlays() {
  if (m_alignmentLine) {
    POINT a{}, b{};
    PaperToPoint(m_alignment[0], m_alignment[1], &a.x, &a.y);
    PaperToPoint(m_alignment[2], m_alignment[3], &b.x, &b.y);
    m_alignmentLine->SetEndPoints(a, b);
  }
  // Recomputed from the paper rectangle rather than shifted in pixels, so rounding does not build
  // up over many scrolls.
  if (m_tracker) SetTrackerRect(m_trackerPaper);
}

void CScanView::OnScrolled() { PlaceOverlays(); }
void CScanView::OnRepaint() { PlaceOverlays(); }

// ---------------------------------------------------------------------------
// Tracker

CRect CScanView::PaperToWindowRect(const RECT& paper) {
  CRect rect;
  PaperToPoint(paper.left, paper.top, &rect.left, &rect.top);
  PaperToPoint(paper.right, paper.bottom, &rect.right, &rect.bottom);
  return rect;
}

void CScanView::CreateTracker(const RECT& paper, int minWidth, int minHeight) {
  m_trackerPaper = paper;
  // Mapping both corners and taking the size cancels the scroll offset, leaving the minimum in
  // pixels.
  const CSize minimum = PaperToWindowRect(RECT{0, 0, minWidth, minHeight}).Size();
  CRect rect = PaperToWindowRect(paper);
  // Only the displayed rectangle is enlarged to the minimum; m_trackerPaper keeps the one asked
  // for.
  if (rect.Width() < minimum.cx) rect.right = rect.left + minimum.cx;
  if (rect.Height() < minimum.cy) rect.bottom = rect.top + minimum.cy;
  m_tracker = std::make_unique<CRectTracker>(&rect, CRectTracker::dottedLine | CRectTracker::resizeOutside);
  m_tracker->m_sizeMin = minimum;
  Invalidate(TRUE);
}

void CScanView::SetTrackerRect(const RECT& paper) {
  if (!m_tracker) return;
  m_trackerPaper = paper;
  m_tracker->m_rect = PaperToWindowRect(paper);
  Invalidate(TRUE);
}

int CScanView::GetTrackerRect(RECT* paper) {
  if (!m_tracker) return 0;
  int l = 0, t = 0, r = 0, b = 0;
  // Read from the tracker's pixels, not from m_trackerPaper, because dragging changes only the
  // former.
  PointToPaper(m_tracker->m_rect.left, m_tracker->m_rect.top, &l, &t);
  PointToPaper(m_tracker->m_rect.right, m_tracker->m_rect.bottom, &r, &b);
  *paper = RECT{l, t, r, b};
  return 1;
}

void CScanView::DeleteTracker() {
  m_tracker.reset();
  if (m_hWnd) Invalidate(TRUE);
}

// Without a tracker the result is the same -1 that CRectTracker gives for a miss.
int CScanView::HitTest(CPoint point) const { return m_tracker ? m_tracker->HitTest(point) : -1; }

// ---------------------------------------------------------------------------
// Alignment line

int CScanView::CreateAlignmentLine(int px1, int py1, int px2, int py2) {
  DestroyAlignmentLine();
  m_alignment[0] = px1;
  m_alignment[1] = py1;
  m_alignment[2] = px2;
  m_alignment[3] = py2;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  PaperToPoint(px1, py1, &x1, &y1);
  PaperToPoint(px2, py2, &x2, &y2);
  const AlignmentLineFactory& make = m_viewSet ? m_viewSet->AlignmentLineMaker() : AlignmentLineFactory();
  // With no view set or an empty factory no line is made and the result is 0.
  if (make) m_alignmentLine = make(*this, POINT{x1, y1}, POINT{x2, y2});
  return m_alignmentLine != nullptr;
}

void CScanView::DestroyAlignmentLine() {
  if (!m_alignmentLine) return;
  // The member is emptied first, so messages sent during DestroyWindow find no overlay. The window
  // may already be gone, for example destroyed along with its parent.
  std::unique_ptr<IAlignmentLineOverlay> line = std::move(m_alignmentLine);
  if (::IsWindow(line->Window())) ::DestroyWindow(line->Window());
}

// ---------------------------------------------------------------------------
// Messages

int CScanView::OnCreate(LPCREATESTRUCTA cs) {
  m_windowThread = GetCurrentThreadId();
  return CWnd::OnCreate(cs);
}

void CScanView::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  Expose(dc);
  // Drawn after Expose, which would otherwise paint over it.
  if (m_tracker) m_tracker->Draw(CDC::FromHandle(dc));
  ::EndPaint(m_hWnd, &paint);
}

BOOL CScanView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // Over the selection frame the tracker leaves the cursor alone.
  if (m_tracker && window == this && IsCursorInFrame() == 0 && m_tracker->SetCursor(this, hitTest)) return TRUE;
  return CWnd::OnSetCursor(window, hitTest, message);
}

void CScanView::OnLButtonDown(UINT flags, CPoint point) {
  // Track runs its own message loop until the drag ends and returns nonzero only if the rectangle
  // changed.
  if (m_tracker && m_tracker->Track(this, point, FALSE, nullptr)) {
    RECT paper{};
    GetTrackerRect(&paper);
    if (m_viewSet) m_viewSet->SetTrackerRectAll(paper);
  }
  CWnd::OnLButtonDown(flags, point);
}

LRESULT CScanView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kViewDeferredWork) {
    DoDeferredWork();
    return 0;
  }
  if (message == kViewAlignmentAngle && m_alignmentLine) {
    POINT a{}, b{};
    m_alignmentLine->GetEndPoints(a, b);
    int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    // The end points are in this view's window coordinates; paper coordinates are what views with
    // different mappings have in common.
    PointToPaper(a.x, a.y, &px1, &py1);
    PointToPaper(b.x, b.y, &px2, &py2);
    if (m_viewSet) m_viewSet->CreateAlignmentLineAll(px1, py1, px2, py2);
    if (HWND owner = Owner()) ::PostMessageA(owner, kViewAlignmentAngle, wParam, lParam);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
