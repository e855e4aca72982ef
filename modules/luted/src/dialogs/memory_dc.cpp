/*
 * A device context that draws into its own 32-bit DIB section, whose pixels are reached through
 * m_bits. The constructor selects the bitmap and remembers the object it replaced; the destructor
 * puts that back before it frees the bitmap and the context.
 */
#include "dialogs/memory_dc.h"

#include "pf/gdi.h"
#include "pf/ui.h"

CMemoryDC::CMemoryDC(CWnd* window, int width, int height) : m_width(width), m_height(height) {
  HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
  HDC windowDC = ::GetDC(hwnd);
  Attach(::CreateCompatibleDC(windowDC));
  m_hAttribDC = m_hDC;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows from the bottom up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // With a zero or negative size no bitmap is created or selected.
  if (width > 0 && height > 0) m_bitmap = ::CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
  if (m_bitmap && m_hDC) m_previous = ::SelectObject(m_hDC, m_bitmap);
  if (windowDC) ::ReleaseDC(hwnd, windowDC);
}

CMemoryDC::~CMemoryDC() {
  // GDI does not delete a bitmap properly while it is selected into a context, so this must come
  // first.
  if (m_hDC && m_previous) ::SelectObject(m_hDC, m_previous);
  if (m_bitmap) ::DeleteObject(m_bitmap);
  DeleteDC();
}
