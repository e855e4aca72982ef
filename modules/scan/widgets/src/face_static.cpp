/*
 * Paints the background itself and returns TRUE, so Windows erases nothing further.
 */
#include "face_static.h"

#include "pf/gdi.h"

BOOL CFaceStatic::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  ::FillRect(dc->m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}
