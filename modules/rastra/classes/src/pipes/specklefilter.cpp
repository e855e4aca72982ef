// The speckle filter over the core's speckle removal module.
#include "rastra_specklefilter.h"

#include "pipes/filterline.h"
#include "rastra_im.h"
#include "rastra_speckle_1pass.h"

namespace {
constexpr int kSpeckleMask = 0x01;
}

CISpeckleFilter::CISpeckleFilter() : CIFilter(nullptr) {}

CISpeckleFilter::~CISpeckleFilter() { im_filters_close(kSpeckleMask); }

void CISpeckleFilter::EnableDespeckling(int on) {
  m_flags = on ? (m_flags | SPECKLE_REMOVE) : (m_flags & ~SPECKLE_REMOVE);
}

void CISpeckleFilter::EnableHoleFilling(int on) { m_flags = on ? (m_flags | SPECKLE_FILL) : (m_flags & ~SPECKLE_FILL); }

// With m_haveLine cleared, Process reports the end of data until Put has taken a line of the new
// image.
int CISpeckleFilter::Open() {
  im_filters_reset(kSpeckleMask);
  m_haveLine = false;
  return 1;
}

int CISpeckleFilter::Put(CIImageData* line) {
  const int type = line->GetDataType();
  // Only run-length and packed lines go through the speckle module. Others pass unchanged and do
  // not set m_haveLine, so an image made up of them leaves nothing to flush.
  if (type != CI_DT_RUNLENGTH && type != CI_DT_PACKED) return PutNext(line);

  // The size is fixed here so that Process flushes with the one used for the last line, even if
  // m_size has changed since.
  m_sizeInForce = m_size;
  filterline::Describe(*line, GetPalette(), &m_desc);
  // The description of the lines handed out: the incoming line's, on the
  // line buffer (the delay line keeps the width of the image).
  m_out = *line;
  m_out.SetBuffer(GetLineBuffer(), 0);
  m_haveLine = true;
  const int result = speckle_line(GetLineBuffer(), GetLineBufferSize(), line->GetBuffer(), &m_desc,
                                  filterline::CoreLength(*line), m_sizeInForce, FlagsInForce(m_sizeInForce));
  if (result < 0) return FailFromCore(result, "CISpeckleFilter");
  if (result == 0) return HoldBack();
  return PutNext(&m_out);
}

int CISpeckleFilter::Process() {
  if (!m_haveLine) return Fail(CI_ERR_END_OF_DATA);
  // A null source of length 0 asks for the lines still delayed; m_desc and m_out from the last Put
  // describe them.
  const int result = speckle_line(GetLineBuffer(), GetLineBufferSize(), nullptr, &m_desc, 0, m_sizeInForce,
                                  FlagsInForce(m_sizeInForce));
  // Both -1 and 0 end the flush as end of data. Any other negative result is an error of the core;
  // it also clears m_haveLine, so a further call stops before reaching the module.
  if (result == -1 || result == 0) return Fail(CI_ERR_END_OF_DATA);
  if (result < 0) {
    m_haveLine = false;
    return FailFromCore(result, "CISpeckleFilter");
  }
  // PutNext returning 0 without an error means a later filter kept the line, which counts as
  // success here.
  return PutNext(&m_out) != 0 || GetLastError() == CI_ERR_NONE ? 1 : 0;
}
