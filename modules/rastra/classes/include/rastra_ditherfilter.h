// A filter that turns lines into packed bilevel lines (data type 2) by the
// conversion core's error-diffusion dither; colour and palette lines are
// taken as their grey.
//
// The dither module keeps one image in process-wide state: one dither
// filter (plain or adaptive) may work at a time. The filter claims the
// module when it is made and again in Open (a new image), and releases it
// in its destructor. A filter whose module was claimed by a later one fails
// its lines with error CI_ERR_PIPE (10) until it opens again.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIDitherFilter : public CIFilter {
 public:
  explicit CIDitherFilter(CIPalette* palette = nullptr);
  ~CIDitherFilter() override;

  // Dithers the line into the line buffer and passes it on with the
  // image's width (fixed by the first line after Open) and the line's
  // direction; returns the next filter's result (its code on failure).
  // Bilevel lines, separate planes and palette lines without a palette
  // fail with error CI_ERR_DATA_TYPE (12); a failure of the module with error CI_ERR_WRITE (7) when it
  // reports a full disk, else CI_ERR_LIBC (3) (a line whose packed form does not fit the
  // line buffer among them).
  int Put(CIImageData* line) override;
  int Open() override;
  int GetOutputDataType(int dataType) override;

 private:
  int m_width = 0;  // of the image, 0 before its first line
};
