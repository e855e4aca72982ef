// Helpers of the GDI tests: memory DCs and pixel grids.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pf/gdi.h"

// A memory DC with a colour bitmap of the given size, filled with `fill`.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // One character per pixel, rows top-down; colours not in the legend are '?'.
  std::vector<std::string> Grid(const std::map<COLORREF, char>& legend) const;
  std::vector<COLORREF> Pixels() const;

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Rectangles compared field by field (RECT has no ==).
inline bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Legend for the usual test colours.
const std::map<COLORREF, char>& Legend();
