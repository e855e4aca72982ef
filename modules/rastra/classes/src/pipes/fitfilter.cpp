// The fit filter over the core's fit module.
#include "rastra_fitfilter.h"

#include <cstring>

#include "pipes/filterline.h"
#include "rastra_fitfil.h"
#include "rastra_im.h"

namespace {
constexpr int kFitMask = 0x10;
}

CIFitFilter::CIFitFilter(int width, int height, CIPalette* palette)
    : CIFilter(palette), m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height) {
  im_filters_reset(kFitMask);
}

CIFitFilter::CIFitFilter(int width, int height, unsigned char grey, CIPalette* palette)
    : CIFitFilter(width, height, grey, grey, grey, palette) {}

CIFitFilter::CIFitFilter(int width, int height, unsigned char r, unsigned char g, unsigned char b, CIPalette* palette)
    : CIFitFilter(width, height, palette) {
  m_colour = {r, g, b};
  m_hasColour = true;
}

CIFitFilter::~CIFitFilter() { im_filters_close(kFitMask); }

// The ratio of target to source width: a target of 300 for 1200 pixels gives 0.25. Without a
// positive target or source width the scale stays 1.0.
double CIFitFilter::GetHorizScalingFactor(int width) {
  if (m_width <= 0 || width <= 0) return 1.0;
  return static_cast<double>(m_width) / width;
}

int CIFitFilter::Put(CIImageData* line) {
  if (!filterline::Describe(*line, GetPalette(), &m_desc)) return Fail(CI_ERR_DATA_TYPE);
  const int bytes = filterline::CopyLength(*line);
  // The core works in place on the line buffer, so the whole line, with any run-length terminator,
  // is copied in first; this check keeps that copy within the buffer.
  if (bytes > GetLineBufferSize() || !GetLineBuffer())
    return FailFromCore(ci_err(CI_E_COMPLEX), "CIFitFilter: the line does not fit the line buffer");
  if (bytes > 0) std::memcpy(GetLineBuffer(), line->GetBuffer(), static_cast<std::size_t>(bytes));
  // Process has no line of its own and takes the attributes of its output from this copy. Each new
  // line also reopens the flush.
  m_line = *line;
  m_haveLine = true;
  m_done = false;
  const int result = fitfil_line(GetLineBuffer(), GetLineBufferSize(), &m_desc, filterline::CoreLength(*line),
                                 line->GetWidth(), m_width, m_height, Colour());
  if (result == -1) return HoldBack();  // past the height
  if (result < 0) return FailFromCore(result, "CIFitFilter");
  if (result == 0) return 1;
  CIImageData out(*line);
  out.SetBuffer(GetLineBuffer(), 0);
  out.SetWidth(OutWidth(*line));
  return PutNext(&out);
}

int CIFitFilter::Process() {
  if (m_done || !m_haveLine) return 0;
  const int result = fitfil_line(GetLineBuffer(), GetLineBufferSize(), &m_desc, 0, 0, m_width, m_height, Colour());
  // 0 and -1 end the flush normally, lower codes are errors; either way m_done makes further calls
  // return 0 at once.
  if (result <= 0) {
    m_done = true;
    if (result < -1) return FailFromCore(result, "CIFitFilter");
    return 0;
  }
  CIImageData out(m_line);
  out.SetBuffer(GetLineBuffer(), 0);
  out.SetWidth(OutWidth(m_line));
  // Each call flushes one line, and 1 asks for another call. A next filter that holds the line
  // back returns 0 with CI_ERR_NONE, which must not end the flush as a real error does.
  return PutNext(&out) != 0 || GetLastError() == CI_ERR_NONE ? 1 : 0;
}

int CIFitFilter::Abort() {
  m_done = true;
  return 1;
}
