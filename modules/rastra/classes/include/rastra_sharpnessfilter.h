// A filter that sharpens an image by unsharp masking: each line is compared
// with a blurred image built from a small one-sided kernel and running
// smoothing, and the difference, looked up in a boost table for the level,
// is added to the pixel. The blurred image runs `size` pixels and lines
// ahead of the pixel, so the filter holds size - 1 lines back until the
// flush.
//
// Kernels by size: 1 two taps (divisors 2, 2), smoothing weights 2 along
// and 2 down; 2 three taps (2, 4, 4), weights 3 and 4; 3 the same taps,
// weights 5 and 5; 4 the same taps, weights 6 and 6.
#pragma once

#include <vector>

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CISharpnessFilter : public CIFilter {
 public:
  // The size is kept to 0..4; size 0 or level 0 passes lines unchanged.
  CISharpnessFilter(int size, int level, CIPalette* palette = nullptr);

  // Grey (256) and colour (16, 32) lines; colour lines are judged by the
  // middle byte of each pixel and all three bytes get its boost. Returns 1
  // while the line is held back, else the next filter's result for the
  // oldest held line, sharpened (its code on failure). Other data types,
  // and a line whose width or data type differs from the first after Open,
  // fail with error CI_ERR_DATA_TYPE (12); a line longer than the line buffer with error CI_ERR_LIBC (3).
  int Put(CIImageData* line) override;
  // Passes on the oldest held line, sharpened: the next filter's result;
  // 0 when none is left.
  int Process() override;
  // Starts a new image, dropping lines still held.
  int Open() override;

  // The boost for a difference d (-127..128) between a pixel and the
  // blurred image at `level`.
  static int Boost(int level, int d);

 private:
  int PassOldest();
  void Blur(const unsigned char* grey);

  int m_size;
  int m_level;
  int m_taps = 0;
  const int* m_divisors = nullptr;
  int m_horizWeight = 0;
  int m_vertWeight = 0;

  bool m_first = true;
  int m_dataType = 0;
  int m_width = 0;
  int m_bytes = 1;                                // bytes a pixel, 3 or 1
  std::vector<std::vector<unsigned char>> m_raw;  // ring of size raw lines
  std::vector<CIDirection> m_rawDirection;
  int m_oldest = 0;
  int m_held = 0;
  std::vector<std::vector<unsigned char>> m_tapLines;  // horizontal sums, newest first
  std::vector<int> m_blurred;
  std::vector<unsigned char> m_grey;  // the judged byte of each pixel
  int m_boost[256] = {};              // index d + 127
};
