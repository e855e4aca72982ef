// A filter that smooths an image along its lines and down its columns with
// running values: strength s from 0 (lines pass unchanged) to 16 (the first
// line is kept for ever). Each pixel x of a line moves a running value v
// along the line, v = ((16 - s) x + s v) / 16 (v starting at the line's
// first pixel), and the blur line follows it down the image,
// blur = (s blur + (16 - s) v) / 16. Colour lines run the three bytes of a
// pixel each with a running value of its own.
#pragma once

#include <vector>

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIBlurFilter : public CIFilter {
 public:
  // The strength is kept to 0..16.
  explicit CIBlurFilter(int strength, CIPalette* palette = nullptr);

  // Strength 0: passes the line on. Otherwise grey (256) and colour (16,
  // 32) lines: the first line after Open fixes the width and kind and
  // starts the blur line; each line updates it and the blur line is passed
  // on. Returns the next filter's result (its code on failure). Other data
  // types, and a line whose width or data type differs from the first, fail with
  // error CI_ERR_DATA_TYPE (12).
  int Put(CIImageData* line) override;
  // Starts a new image: the next line is a first line.
  int Open() override;

 private:
  int m_strength;
  bool m_first = true;
  int m_dataType = 0;
  int m_width = 0;
  std::vector<unsigned char> m_blur;  // (3 or 1) x width bytes
};
