/*
 * Shows a preview whose window takes the paper's proportions, inside a background window covering
 * the whole area. CreateInParent makes the background first and the preview as its child. Fit
 * computes the preview's rectangle from the background's client size, the border and the paper
 * size, and MoveTo applies it. SetPaperSize goes through MoveTo with the remembered area, so the
 * window follows a new paper at once.
 */
#include "paper_preview.h"

CPaperPreview::~CPaperPreview() {
  // The preview goes before the background, its parent, whose destruction would otherwise take it
  // along.
  if (m_hWnd) DestroyWindow();
  if (m_background && m_background->m_hWnd) m_background->DestroyWindow();
}

void CPaperPreview::Fit() {
  CRect client;
  m_background->GetClientRect(&client);
  PaperFitInput in;
  in.areaWidth = client.Width();
  in.areaHeight = client.Height();
  in.borderWidth = m_borderWidth;
  in.borderHeight = m_borderHeight;
  in.paperWidth = m_fitPaperWidth;
  in.paperLength = m_fitPaperLength;
  m_fitted = FitPaperPreview(in, m_fitted);
  m_background->SetFittedRect(m_fitted);
}

BOOL CPaperPreview::CreateInParent(CWnd* parent, LPCSTR className, int x, int y, int width, int height,
                                   DWORD exStyle, DWORD style) {
  // The area the background covers until the first MoveTo: a paper size
  // given before it fits the page into this area, not into an empty one.
  m_area = CRect(x, y, x + width, y + height);
  m_background = std::make_unique<CPaperBackgroundWnd>();
  if (!m_background->CreateEx(exStyle, nullptr, "Paper background", style, x, y, width, height,
                              parent ? parent->m_hWnd : nullptr, nullptr))
    return FALSE;
  Fit();
  if (!CreateEx(exStyle | WS_EX_CLIENTEDGE, className, "", style, m_fitted.left, m_fitted.top, m_fitted.Width(),
                m_fitted.Height(), m_background->m_hWnd, nullptr))
    return FALSE;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The border can be measured only once the window exists, so the rectangle is fitted twice. The
  // second result reaches the preview window with the next MoveTo.
  m_borderWidth = window.Width() - client.Width();
  m_borderHeight = window.Height() - client.Height();
  Fit();
  SetEnginePaperSize(kInitialFitPaperWidth, kInitialFitPaperLength);
  ShowWindow(SW_HIDE);
  return TRUE;
}

void CPaperPreview::MoveTo(const RECT& rect) {
  // Lets SetPaperSize be called before creation: the size is stored and CreateInParent fits to it.
  if (!m_background || !m_hWnd) return;
  m_background->MoveWindow(&rect, FALSE);
  // Moved without repainting (no flicker of the preview over it); what it
  // uncovered is painted with the next paint.
  m_background->Invalidate(FALSE);
  // Fit measures the background, so the background must have been moved already.
  Fit();
  MoveWindow(&m_fitted, TRUE);
  CRect client;
  GetClientRect(&client);
  SetWindowSize(client.Width(), client.Height());
  m_area = rect;
}

int CPaperPreview::SetPaperSize(int width, int length) {
  const int result = SetEnginePaperSize(width, length);
  // Set before MoveTo, whose Fit reads them.
  m_fitPaperWidth = width;
  m_fitPaperLength = length;
  MoveTo(m_area);
  CScanView::SetPaperSize(width, length);
  return result;
}

int CPaperPreview::Show(int command) {
  const int previous = CScanView::Show(command);
  if (m_background) m_background->ShowWindow(command);
  return previous;
}

void CPaperPreview::PlaceFrame(const RECT& paper) {
  if (!Frame()) return;
  CRect client;
  GetClientRect(&client);
  const CRect placed = PaperToWindowRect(paper);
  ::IntersectRect(&m_frameRect, &placed, &client);
  Frame()->MoveWindow(&m_frameRect, TRUE);
}

int CPaperPreview::IsCursorInFrame() {
  if (!Frame()) return 0;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  return m_frameRect.PtInRect(cursor);
}

bool CPaperPreview::PointInFrame(CPoint point) { return m_frameRect.PtInRect(point) != FALSE; }
