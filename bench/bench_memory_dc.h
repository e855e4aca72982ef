// An off-screen surface a view's OnDraw paints into in the drawing
// benchmarks: a memory DC with a compatible bitmap selected, given as a
// framework CDC that does not own the DC.
#pragma once

#include "pf/afxwin.h"

class BenchMemoryDc {
 public:
  BenchMemoryDc(int width, int height)
      : memory_(::CreateCompatibleDC(nullptr)),
        bitmap_(::CreateCompatibleBitmap(memory_, width, height)),
        old_(::SelectObject(memory_, bitmap_)) {
    dc_.m_hDC = memory_;
  }
  ~BenchMemoryDc() {
    dc_.m_hDC = nullptr;
    ::SelectObject(memory_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(memory_);
  }
  BenchMemoryDc(const BenchMemoryDc&) = delete;
  BenchMemoryDc& operator=(const BenchMemoryDc&) = delete;

  CDC* dc() { return &dc_; }

 private:
  HDC memory_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  CDC dc_;
};
