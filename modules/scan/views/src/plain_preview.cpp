/*
 * Handles a preview whose window keeps its size whatever the paper size. Clicks are tested against
 * the frame's remembered paper rectangle, the cursor against the frame's actual window on the
 * screen.
 */
#include "plain_preview.h"

int CPlainPreview::SetPaperSize(int width, int length) {
  const int result = SetEnginePaperSize(width, length);
  CScanView::SetPaperSize(width, length);
  return result;
}

void CPlainPreview::PlaceFrame(const RECT& paper) {
  // Stored even without a frame, because PointInFrame relies on it.
  m_framePaper = paper;
  if (!Frame()) return;
  const CRect rect = PaperToWindowRect(paper);
  Frame()->MoveWindow(&rect, TRUE);
}

int CPlainPreview::IsCursorInFrame() {
  if (!Frame()) return 0;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  CRect frame;
  Frame()->GetWindowRect(&frame);
  return frame.PtInRect(cursor);
}

bool CPlainPreview::PointInFrame(CPoint point) {
  int px = 0, py = 0;
  PointToPaper(point.x, point.y, &px, &py);
  return m_framePaper.PtInRect(CPoint(px, py)) != FALSE;
}
