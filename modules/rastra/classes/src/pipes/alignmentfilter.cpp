// The alignment filter over the core's alignment module.
#include "rastra_alignmentfilter.h"

#include <cmath>

#include "pipes/filterline.h"
#include "rastra_im.h"
#include "filters/rotmfil.h"

namespace {

constexpr int kAlignMask = 0x02;

// Angles are in thousandths of a degree: 90000 is a quarter turn.
double Radians(int angle) { return angle / 1000.0 * M_PI / 180.0; }

}  // namespace

CIAlignmentFilter::CIAlignmentFilter(int angle, int width, int height, CIPalette* palette)
    : CIFilter(palette), m_angle(angle), m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height) {
  // Raised by whole turns until it is not negative (at once, so that a
  // large negative angle needs no loop).
  if (m_angle < 0) {
    // The remainder keeps the sign: -450000 becomes -90000, and one more turn gives 270000.
    m_angle %= 360000;
    if (m_angle < 0) m_angle += 360000;
  }
}

CIAlignmentFilter::~CIAlignmentFilter() { im_filters_close(kAlignMask); }

int CIAlignmentFilter::Open() {
  im_filters_reset(kAlignMask);
  m_done = false;
  return 1;
}

double CIAlignmentFilter::GetHorizScalingFactor(int width) {
  // This query also fixes the width when the constructor was given none, so Put then leaves it
  // alone.
  if (m_width == 0) m_width = width;
  if (width <= 0) return 1.0;
  // An angle of 30000, a height of 1000 and a width of 500 give 0.5 * 1000 / 500 + 1 = 2.
  return std::fabs(std::sin(Radians(m_angle))) * m_height / width + 1.0;
}

int CIAlignmentFilter::GetAlignedWidth() const {
  if (m_height == 0) return m_width;
  const double a = Radians(m_angle);
  // The width of the rotated bounding box, rounded down: 200 by 100 at 30000 gives 173.2 + 50, so
  // 223.
  return static_cast<int>(std::floor(std::fabs(std::cos(a)) * m_width + std::fabs(std::sin(a)) * m_height));
}

int CIAlignmentFilter::GetAlignedHeight() const {
  if (m_height == 0) return 0;
  const double a = Radians(m_angle);
  return static_cast<int>(std::floor(std::fabs(std::sin(a)) * m_width + std::fabs(std::cos(a)) * m_height));
}

int CIAlignmentFilter::Put(CIImageData* line) {
  if (!filterline::Describe(*line, GetPalette(), &m_desc)) return Fail(CI_ERR_DATA_TYPE);
  if (m_width == 0) m_width = line->GetWidth();
  // Kept as the template from which PassOn builds its output, because Process has no input line to
  // copy.
  m_line = *line;
  m_done = false;
  const int result = rotmfil_line(GetLineBuffer(), GetLineBufferSize(), line->GetBuffer(), &m_desc,
                                  filterline::CoreLength(*line), m_angle, m_height);
  // The module has taken the line but has no output line ready, which is no failure.
  if (result == 0) return 1;
  if (result < 0) return FailFromCore(result, "CIAlignmentFilter");
  return PassOn(result);
}

int CIAlignmentFilter::Process() {
  if (m_done) return 0;
  // A null source asks the module for the lines it still holds, one for each call.
  const int result = rotmfil_line(GetLineBuffer(), GetLineBufferSize(), nullptr, &m_desc, 0, m_angle, m_height);
  if (result <= 0) {
    m_done = true;
    // -1 ends the output like 0; only lower values are reported as errors.
    if (result < -1) return FailFromCore(result, "CIAlignmentFilter");
    return 0;
  }
  // A 0 from the next stage stops the draining only if an error is set.
  return PassOn(result) != 0 || GetLastError() == CI_ERR_NONE ? 1 : 0;
}

int CIAlignmentFilter::PassOn(int length) {
  // The module's output width (its lines are all that wide); a packed
  // line's padding bits are no pixels of it.
  rotmfil_info info{};
  rotmfil_status(&info);
  int width = im_width(GetLineBuffer(), length, &m_desc);
  if (info.out_width > 0 && info.out_width < width) width = static_cast<int>(info.out_width);
  CIImageData out(m_line);
  out.SetBuffer(GetLineBuffer(), 0);
  out.SetWidth(width);
  return PutNext(&out);
}
