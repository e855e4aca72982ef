// A filter that picks pixel values out of lines of a byte a pixel (grey and
// 8-bit palette indexes) as a black-and-white mask: a pixel whose byte is
// one of the listed values becomes black, every other pixel white. Lines
// are passed on packed, 8 pixels a byte (data type 2).
#pragma once

#include <vector>

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CILayerFilter : public CIFilter {
 public:
  // Copies `count` values (none when the list is null or the count is not
  // positive).
  CILayerFilter(unsigned char* values, int count, CIPalette* palette = nullptr);

  // Data types 128, 256 and 1024: builds the mask line in the line buffer,
  // the pad bits of its last byte white, and passes it on; returns the next
  // filter's result (its code on failure). Any other data type fails with
  // error CI_ERR_DATA_TYPE (12); a mask line longer than the line buffer with error CI_ERR_LIBC (3).
  int Put(CIImageData* line) override;
  int GetOutputDataType(int dataType) override;

 private:
  std::vector<unsigned char> m_values;
  bool m_selected[256] = {};  // m_selected[v]: v is one of the values
};
