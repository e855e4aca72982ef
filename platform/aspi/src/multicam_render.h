// How the emulated multi-camera scanner renders what lies on its glass: the
// laid sheet or the background, at a resolution, through a colour matrix.
#pragma once

#include <array>
#include <cstdint>

#include "netpbm.h"
#include "pf/aspi_multicam.h"

namespace pf::aspi {

struct MulticamSheet {
  PageImage image;
  int dpi = 0;
  LONG x = 0, y = 0;  // top-left corner, 1/1200 inch
};

struct MulticamRender {
  const MulticamSheet* sheet = nullptr;  // null: none lies
  MulticamRgb background;
  std::array<int, 9> matrix{256, 0, 0, 0, 256, 0, 0, 0, 256};  // row by row, 1.0 = 256
  bool bypassMatrix = false;
  int dpi = 100;

  // Renders `width` pixels from column x0 of line `line` (pixels at dpi),
  // 3 bytes a pixel, into out.
  void Line(int x0, int line, int width, BYTE* out) const;
  // One line of background, `width` pixels.
  void BackgroundLine(int width, BYTE* out) const;
  // The line below the sheet's bottom edge (0 without a sheet).
  int SheetEndLine() const;

 private:
  void Colour(long sum0, long sum1, long sum2, long count, BYTE* out) const;
};

// The first 3x3 matrix of a 54-byte block.
std::array<int, 9> FirstMatrix(const std::array<BYTE, 54>& block);

}  // namespace pf::aspi
