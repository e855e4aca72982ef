// A filter that doubles the vertical resolution: bilevel and palette lines
// are passed on twice, grey and RGB lines get an interpolated line between
// each pair. N grey lines leave it as L1, (L1+L2)/2, L2, ..., LN: 2N - 1
// lines, the last at the flush; N bilevel lines leave it as 2N lines.
#pragma once

#include <memory>

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CITurboResolutionFilter : public CIFilter {
 public:
  explicit CITurboResolutionFilter(CIPalette* palette = nullptr);
  ~CITurboResolutionFilter() override;

  // 1 when taken; 0 with the next filter's code when it failed (or held a
  // line back, error CI_ERR_NONE (0)); 0 with error CI_ERR_LIBC (3) for a grey or RGB line longer than
  // the line buffer.
  int Put(CIImageData* line) override;
  // Passes the last grey or RGB line on once: 1, else 0.
  int Process() override;

 private:
  std::unique_ptr<unsigned char[]> m_saved;  // the previous grey or RGB line
  int m_savedSize = 0;
  CIImageData m_savedLine;
  bool m_first = true;
  bool m_pending = false;
};
