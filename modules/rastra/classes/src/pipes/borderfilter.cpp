// The border filter over the core's border module.
#include "rastra_borderfilter.h"

#include <algorithm>

#include "pipes/filterline.h"
#include "rastra_fitfil.h"
#include "rastra_im.h"

// Negative borders count as 0. The module slot is taken here, and a negative one, meaning none was
// free, is reported by Put and not by the constructor.
CIBorderFilter::CIBorderFilter(int top, int left, int bottom, int right, CIPalette* palette)
    : CIFilter(palette),
      m_top(std::max(top, 0)),
      m_left(std::max(left, 0)),
      m_bottom(std::max(bottom, 0)),
      m_right(std::max(right, 0)),
      m_slot(fitfil_border_open()) {}

CIBorderFilter::CIBorderFilter(int top, int left, int bottom, int right, unsigned char r, unsigned char g,
                               unsigned char b, CIPalette* palette)
    : CIBorderFilter(top, left, bottom, right, palette) {
  m_colour = {r, g, b};
  m_hasColour = true;
}

CIBorderFilter::~CIBorderFilter() {
  if (m_slot >= 0) fitfil_border_close(m_slot);
}

double CIBorderFilter::GetHorizScalingFactor(int width) {
  if (width <= 0) return 1.0;
  // A width of 100 with borders of 10 and 15 gives 1.25.
  return (static_cast<double>(width) + m_left + m_right) / width;
}

// Sends one finished line several times, as for border lines that are all alike. A 0 from the next
// stage ends the loop only if an error is set.
int CIBorderFilter::PassRepeated(int repeat) {
  CIImageData out(m_line);
  out.SetBuffer(GetLineBuffer(), 0);
  out.SetWidth(m_imageWidth + m_left + m_right);
  int result = 1;
  for (int i = 0; i < repeat; ++i) {
    result = PutNext(&out);
    if (result == 0 && GetLastError() != CI_ERR_NONE) return 0;
  }
  return result;
}

int CIBorderFilter::Put(CIImageData* line) {
  if (m_slot < 0) return FailFromCore(ci_err(CI_E_JOB_ID), "CIBorderFilter: no free border slot");
  if (!filterline::Describe(*line, GetPalette(), &m_desc)) return Fail(CI_ERR_DATA_TYPE);
  int repeat = 0;
  const int result = fitfil_border_line(GetLineBuffer(), GetLineBufferSize(), line->GetBuffer(), &m_desc,
                                        filterline::CoreLength(*line), line->GetWidth(), &repeat, m_top, m_left,
                                        m_bottom, m_right, Colour(), m_slot);
  if (result < 0) return FailFromCore(result, "CIBorderFilter");
  // The module has no output for this line yet. m_first stays set, so the image width is taken
  // from a later line.
  if (result == 0) return 1;
  if (m_first) {
    m_first = false;
    m_imageWidth = line->GetWidth();
  }
  m_line = *line;
  m_done = false;
  if (repeat == 0) return HoldBack();  // a top border of no lines: nothing yet
  return PassRepeated(repeat);
}

int CIBorderFilter::Process() {
  if (m_done || m_slot < 0) return 0;
  int repeat = 0;
  const int result = fitfil_border_line(GetLineBuffer(), GetLineBufferSize(), nullptr, &m_desc, 0, 0, &repeat, m_top,
                                        m_left, m_bottom, m_right, Colour(), m_slot);
  if (result <= 0) {
    m_done = true;
    // The next image must record its own width, so the flag is set again once the module has
    // nothing more to give.
    m_first = true;
    if (result < -1) return FailFromCore(result, "CIBorderFilter");
    return 0;
  }
  if (m_first) {
    m_first = false;
    // When Put has recorded no width, it is worked back from the bordered line: 125 pixels with
    // borders of 10 and 15 give 100, to which PassRepeated adds the borders again.
    m_imageWidth = std::max(im_width(GetLineBuffer(), result, &m_desc) - m_left - m_right, 0);
  }
  // 1 tells the caller to ask again, even if the next stage returned 0 without an error.
  return PassRepeated(repeat) != 0 || GetLastError() == CI_ERR_NONE ? 1 : 0;
}

int CIBorderFilter::Abort() {
  // Process returns 0 from here on, until a later Put clears the flag.
  m_done = true;
  return 1;
}
