// A filter that inverts every line it passes on: bilevel and grey pixels and
// colour components are complemented; for the palette types the conversion
// core inverts the palette of the line's descriptor and leaves the pixel
// indexes as they are, so such a line passes on unchanged.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIInvertFilter : public CIFilter {
 public:
  explicit CIInvertFilter(CIPalette* palette = nullptr);

  // Copies the line into the line buffer, inverts the copy and passes it
  // on; returns the next filter's result (its code on failure). A line
  // longer than the line buffer fails with error CI_ERR_LIBC (3), a line of no known
  // data type with error CI_ERR_DATA_TYPE (12).
  int Put(CIImageData* line) override;
};
