// The crop filter over the core's crop module.
#include "rastra_cropfilter.h"

#include <algorithm>

#include "pipes/filterline.h"
#include "rastra_cropfil.h"
#include "rastra_im.h"

namespace {
constexpr int kCropMask = 0x80;
}

CICropFilter::CICropFilter(int x, int firstLine, int width, int count, CIPalette* palette)
    : CIFilter(palette),
      m_x(std::max(x, 0)),
      m_firstLine(std::max(firstLine, 0)),
      m_width(std::max(width, 0)),
      m_count(std::max(count, 0)) {
  im_filters_reset(kCropMask);
}

CICropFilter::~CICropFilter() { im_filters_close(kCropMask); }

// A line that the crop drops still counts as success: when the core answers 0 or -1, or leaves
// pass at 0, this returns 1 and hands nothing on. Codes below -1 are failures.
int CICropFilter::Put(CIImageData* line) {
  ci_pixdesc desc;
  if (!filterline::Describe(*line, GetPalette(), &desc)) return Fail(CI_ERR_DATA_TYPE);
  int pass = 0;
  const int result = cropfil_line(GetLineBuffer(), GetLineBufferSize(), line->GetBuffer(), &desc,
                                  filterline::CoreLength(*line), &pass, m_x, m_firstLine, m_width, m_count);
  if (result < 0 && result != -1) return FailFromCore(result, "CICropFilter");
  if (!pass || result <= 0) return 1;
  CIImageData out(*line);
  out.SetBuffer(GetLineBuffer(), 0);
  // The copied line still carries the input width, so the cropped width is worked out from the
  // result's bytes and the pixel descriptor.
  out.SetWidth(im_width(GetLineBuffer(), result, &desc));
  return PutNext(&out);
}

// Sends the core one call without a line, at most once, and none after Abort. The 0 means no line
// comes out of the flush.
int CICropFilter::Process() {
  if (!m_done) {
    m_done = true;
    cropfil_line(GetLineBuffer(), GetLineBufferSize(), nullptr, nullptr, 0, nullptr, m_x, m_firstLine, m_width,
                 m_count);
  }
  return 0;
}

int CICropFilter::Abort() {
  m_done = true;
  return 1;
}
