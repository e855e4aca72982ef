// The scaling filter over the core's scaling module.
#include "rastra_scalefilter.h"

#include <cmath>

#include "pipes/filterline.h"
#include "rastra_im.h"
#include "rastra_scalefil.h"

namespace {

int Hundredths(double percent) { return static_cast<int>(std::floor(percent * 100.0 + 0.5)); }

}  // namespace

CIScaleFilter::CIScaleFilter(double horizontal, double vertical, CIPalette* palette)
    : CIFilter(palette), m_slot(scalefil_open()) {
  SetScale(horizontal, vertical);
}

CIScaleFilter::~CIScaleFilter() {
  if (m_slot >= 0) scalefil_close(m_slot);
}

void CIScaleFilter::SetScale(double horizontal, double vertical) {
  m_horizontal = Hundredths(horizontal);
  m_vertical = Hundredths(vertical);
}

double CIScaleFilter::GetHorizScalingFactor(int) { return m_horizontal / 10000.0; }

int CIScaleFilter::Put(CIImageData* line) {
  ci_pixdesc desc;
  if (!filterline::Describe(*line, GetPalette(), &desc)) return Fail(CI_ERR_DATA_TYPE);
  if (m_slot < 0) return FailFromCore(ci_err(CI_E_JOB_ID), "CIScaleFilter: no free scaling slot");
  const int length = filterline::CoreLength(*line);
  if (length <= 0) return 1;  // a line without bytes: nothing to scale or pass
  int repeat = 0;
  const int result = scalefil_line(GetLineBuffer(), GetLineBufferSize(), line->GetBuffer(), &desc, length,
                                   m_horizontal, m_vertical, &repeat, m_slot);
  if (result < 0) return FailFromCore(result, "CIScaleFilter");
  if (repeat == 0) return 1;  // dropped by the vertical reduction

  CIImageData out(*line);
  int width = GetPixelWidth(result, line->GetDataType(), line->GetDistance());
  if (line->GetDataType() == CI_DT_PACKED) {
    // A packed line's bytes hold up to 7 padding bits: the scaled pixel
    // count, when the bytes agree with it, keeps them out of the width.
    const int64_t scaled = rlc_round(m_horizontal, line->GetWidth());
    if (scaled > 0 && (scaled + 7) / 8 == result) width = static_cast<int>(scaled);
  }
  out.SetBuffer(GetLineBuffer(), 0);
  out.SetWidth(width);
  // A line held back further down (0 with error 0) is no failure: the
  // repeats still go on, and the last one's result is the answer.
  int passed = 1;
  for (int i = 0; i < repeat; ++i) {
    passed = PutNext(&out);
    if (passed == 0 && GetLastError() != CI_ERR_NONE) return 0;
  }
  return passed;
}
