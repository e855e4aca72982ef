// An off-screen drawing surface of a window's size: a memory DC compatible
// with the window's DC holding a 32-bit bottom-up DIB section. A view paints
// into it and copies it to the screen in one block transfer. The surface
// owns its bitmap and deletes it with itself; every call of the DC, text and
// visibility included, acts on the memory DC.
#pragma once

#include "pf/afxwin.h"

class CMemoryDC : public CDC {
 public:
  CMemoryDC(CWnd* window, int width, int height);
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  HBITMAP Bitmap() const { return m_bitmap; }
  // The first byte of the bottom row (rows run bottom-up); null when the
  // bitmap could not be made.
  const void* Bits() const { return m_bits; }

 private:
  int m_width = 0;
  int m_height = 0;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  void* m_bits = nullptr;
};
