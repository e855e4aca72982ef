/*
 * Keeps a live scan's scroll bars in step with the paper, the lines received and the window size.
 * The horizontal offset is held in m_xOffset and handed to the engine, while the vertical position
 * is read back by mapping the window's top-left corner to paper. EnableScrollBars gives permission
 * for a bar, and UpdateScrollBars decides from the content whether it is active. Changes of size
 * or position end in Notify, which re-places the overlays and tells the owner.
 */
#include "live_scan_view.h"

#include <algorithm>

#include "scan_view_messages.h"
#include "scan_view_set.h"

int CLiveScanView::SetPaperSize(int width, int length) {
  CScanView::SetPaperSize(width, length);
  UpdateScrollBars();
  Notify();
  return 1;
}

int CLiveScanView::SetWindowSize(int width, int height) {
  // Stored first, because UpdateScrollBars compares the paper with these fields.
  m_windowWidth = width;
  m_windowHeight = height;
  UpdateScrollBars();
  const int result = CEngineView::SetWindowSize(width, height);
  Notify();
  return result;
}

int CLiveScanView::SetXOffset(int x) {
  const int previous = m_xOffset;
  if (x != m_xOffset) {
    m_xOffset = x;
    SetEngineXOffset(x);
  }
  SCROLLINFO info{};
  info.fMask = SIF_POS;
  info.nPos = x;
  if (m_hWnd) SetScrollInfo(SB_HORZ, &info, TRUE);
  Notify();
  return previous;
}

int CLiveScanView::Reset(int keepOffset) {
  const int offset = m_xOffset;
  m_tracking = 0;
  // Both bars stay off until EnableScrollBars is called again, since the scroll handlers return
  // early without these flags.
  m_verticalEnabled = 0;
  m_horizontalEnabled = 0;
  const int result = CEngineView::Reset(keepOffset);
  UpdateScrollBars();
  SetXOffset(keepOffset ? offset : 0);
  return result;
}

void CLiveScanView::EnableScrollBars(int vertical, int horizontal) {
  // The flags last, but the arrows set below hold only until the next UpdateScrollBars, which
  // disables a bar whose content fits the window.
  m_verticalEnabled = vertical;
  m_horizontalEnabled = horizontal;
  EnableArrows(SB_HORZ, horizontal != 0);
  EnableArrows(SB_VERT, vertical != 0);
}

// The bar shows the state; it is also kept here, as the window layer has no
// query for it.
void CLiveScanView::EnableArrows(int bar, bool enable) {
  (bar == SB_HORZ ? m_horizontalArrows : m_verticalArrows) = enable;
  if (m_hWnd) ::EnableScrollBar(m_hWnd, static_cast<UINT>(bar), enable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void CLiveScanView::UpdateScrollBars() {
  if (!m_hWnd) return;
  int x0 = 0, y0 = 0;
  PointToPaper(0, 0, &x0, &y0);
  const int paperWidth = PaperWidth();
  const int paperLength = PaperLength();
  const int lines = LineCount();
  const bool horizontal = paperWidth > m_windowWidth && m_horizontalEnabled;
  bool vertical = false;
  // With a paper length of 0 the lines received so far take its place. The bar is on once they
  // pass the bottom of the window, such as 500 lines with the bottom at 400, or when the top is
  // already scrolled down.
  if (paperLength != 0) {
    vertical = paperLength > m_windowHeight && m_verticalEnabled;
  } else {
    CRect client;
    GetClientRect(&client);
    int x1 = 0, y1 = 0;
    PointToPaper(client.right, client.bottom, &x1, &y1);
    vertical = m_verticalEnabled && (lines > y1 || y0 > 0);
  }
  EnableArrows(SB_HORZ, horizontal);
  EnableArrows(SB_VERT, vertical);
  if (horizontal) {
    // Pulls the offset back so that no gap shows beyond the paper: paper 1000, window 400 and
    // offset 700 give 600.
    if (m_xOffset + m_windowWidth > paperWidth) m_xOffset = std::max(0, paperWidth - m_windowWidth);
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = paperWidth;
    info.nPage = static_cast<UINT>(m_windowWidth);
    info.nPos = m_xOffset;
    SetScrollInfo(SB_HORZ, &info, TRUE);
  } else if (m_horizontalEnabled) {
    m_xOffset = 0;
  }
  if (vertical) {
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = paperLength != 0 ? paperLength : lines;
    info.nPage = static_cast<UINT>(m_windowHeight);
    info.nPos = y0;
    SetScrollInfo(SB_VERT, &info, TRUE);
  }
}

void CLiveScanView::OnRepaint() {
  UpdateScrollBars();
  Notify();
}

void CLiveScanView::Notify() {
  // Overlays are not moved while a thumb is dragged. The call names the base class because this
  // class's OnRepaint calls Notify and would recurse.
  if (!m_tracking) CScanView::OnRepaint();
  if (HWND owner = Owner()) ::PostMessageA(owner, kViewAreaChanged, 0, 0);
}

void CLiveScanView::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  if (!m_horizontalEnabled) return;
  // For a window of 400 and paper of 1000, a line step moves 100, a page step 400, and the limit
  // is 600.
  const int step = m_windowWidth / 4;
  const int limit = PaperWidth() - m_windowWidth;
  int offset = m_xOffset;
  switch (code) {
    case SB_LINELEFT: offset = std::max(0, offset - step); break;
    case SB_LINERIGHT: offset = std::min(limit, offset + step); break;
    case SB_PAGELEFT: offset = std::max(0, offset - m_windowWidth); break;
    case SB_PAGERIGHT: offset = std::min(limit, offset + m_windowWidth); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      offset = static_cast<int>(position);
      m_tracking = 1;
      break;
    case SB_LEFT: offset = 0; break;
    case SB_RIGHT: offset = limit; break;
    case SB_ENDSCROLL: {
      m_tracking = 0;
      // The new centre is reported only if something moved since the last report, so a click
      // without effect stays silent.
      if (Owner() && m_scrolled) {
        m_scrolled = 0;
        int px = 0, py = 0;
        PointToPaper(m_windowWidth / 2, m_windowHeight / 2, &px, &py);
        ::PostMessageA(Owner(), kViewPaperPoint, 0, PackPaperPoint(px, py));
      }
      return;
    }
    default: return;
  }
  SCROLLINFO info{};
  info.fMask = SIF_POS;
  ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
  if (offset == info.nPos) return;
  m_scrolled = 1;
  SetXOffset(offset);
}

void CLiveScanView::OnVScroll(UINT code, UINT position, CWnd* scrollBar) {
  if (!m_verticalEnabled) return;
  SCROLLINFO info{};
  info.fMask = SIF_PAGE | SIF_POS;
  ::GetScrollInfo(m_hWnd, SB_VERT, &info);
  const int page = static_cast<int>(info.nPage);
  const int half = page / 2;
  const int paperLength = PaperLength();
  // Paper that is no longer than the window, or has length 0, is measured by its lines instead:
  // 900 lines in a window of 300 give a limit of 600.
  const int limit = paperLength > m_windowHeight ? paperLength - m_windowHeight : LineCount() - m_windowHeight;
  int newPosition = info.nPos;
  switch (code) {
    case SB_LINEUP: newPosition = std::max(0, info.nPos - half); break;
    case SB_LINEDOWN: newPosition = std::min(limit, info.nPos + half); break;
    case SB_PAGEUP: newPosition = std::max(0, info.nPos - page); break;
    case SB_PAGEDOWN: newPosition = std::min(limit, info.nPos + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      newPosition = static_cast<int>(position);
      m_tracking = 1;
      // Called with 1 for each thumb message of a drag, while SB_ENDSCROLL calls it once with 0.
      if (ViewSet()) ViewSet()->SuspendAll(1);
      break;
    case SB_TOP: newPosition = 0; break;
    // The limit is negative while there are fewer lines than the window is high, hence the floor
    // of 0.
    case SB_BOTTOM: newPosition = std::max(0, limit); break;
    case SB_ENDSCROLL:
      m_tracking = 0;
      if (ViewSet()) ViewSet()->SuspendAll(0);
      if (Owner() && m_scrolled) {
        ::PostMessageA(Owner(), kViewPaperPoint, kVerticalScrollReport,
                       PackPaperPoint(m_xOffset + m_windowWidth / 2, info.nPos + m_windowHeight / 2));
      }
      m_scrolled = 0;
      return;
    default: return;
  }
  if (newPosition == info.nPos) return;
  SCROLLINFO moved{};
  moved.fMask = SIF_POS;
  moved.nPos = newPosition;
  SetScrollInfo(SB_VERT, &moved, TRUE);
  m_scrolled = 1;
  // The engine moves before Notify, because the overlays are placed through the engine's mapping.
  SetLinePos(newPosition);
  MoveToTop();
  Notify();
}
