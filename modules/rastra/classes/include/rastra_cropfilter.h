// A filter that passes a rectangle of the image through the core's crop
// module: the lines from a first line on (a count of them, or to the end),
// each cut from pixel x. A line passed on is described with the width the
// module delivered, which may differ from the width asked for by the form
// of the line.
//
// The module's state is process-wide: one crop filter at a time; the
// constructor resets it and the destructor releases it.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CICropFilter : public CIFilter {
 public:
  CICropFilter(int x, int firstLine, int width, int count, CIPalette* palette = nullptr);
  ~CICropFilter() override;

  // 1 for a line outside the rectangle; the next filter's result for one
  // inside; 0 with error CI_ERR_WRITE (7) or CI_ERR_LIBC (3) when the module refused the line.
  int Put(CIImageData* line) override;
  // Ends the crop: 0.
  int Process() override;
  // Ends the crop: 1.
  int Abort() override;

 private:
  int m_x, m_firstLine, m_width, m_count;
  bool m_done = false;
};
