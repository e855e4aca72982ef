// A filter that mirrors every line left to right. A packed line whose width
// is not a multiple of 8 keeps its padding bits at the end, so that its
// pixels stay where the width says they are.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIMirrorFilter : public CIFilter {
 public:
  explicit CIMirrorFilter(CIPalette* palette = nullptr);

  // The next filter's result (its code copied on failure); 0 with error CI_ERR_LIBC (3)
  // for a line longer than the line buffer, CI_ERR_DATA_TYPE (12) for separate colour planes.
  int Put(CIImageData* line) override;
};
