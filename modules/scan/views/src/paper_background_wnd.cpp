/*
 * Fills its whole client area with the system's button-face colour on each paint.
 */
#include "paper_background_wnd.h"

#include "pf/gdi.h"

void CPaperBackgroundWnd::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  ::EndPaint(m_hWnd, &paint);
}
