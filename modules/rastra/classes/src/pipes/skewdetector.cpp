// The skew detector over the core's process-wide skew module.
#include "rastra_skewdetector.h"

#include <atomic>

#include "pipes/detector_module.h"
#include "rastra_skewdtct.h"

namespace {

// The detector whose image the module holds.
std::atomic<CISkewDetector*> g_holder{nullptr};

}  // namespace

CISkewDetector::CISkewDetector(int lineLimit, CIPalette* palette) : CIImageLineDetector(lineLimit, palette) {
  TakeModule();
}

// Release gets g_holder and this detector together with skewdtct_free, since the module is
// process-wide and another detector may hold it by now.
CISkewDetector::~CISkewDetector() { detector_module::Release(g_holder, this, skewdtct_free); }

bool CISkewDetector::HoldsModule() const { return g_holder.load() == this; }

// Makes this detector the holder of the one module. The callback handed to Take has a former
// holder read its results into its own members if they are not valid yet; from then on its
// Results() succeeds without the module.
void CISkewDetector::TakeModule() {
  const auto keepResults = [](CISkewDetector* former) {
    if (!former->IsCurrentDetectionValid()) former->ComputeResults();
  };
  detector_module::Take(g_holder, this, keepResults, skewdtct_free, skewdtct_clear);
  SetCurrentDetectionInvalid();
}

void CISkewDetector::Clear() {
  TakeModule();
  CIImageLineDetector::Clear();
}

// A stopped detection accepts the line with 1 and neither counts nor reads it. A detector that is
// no longer the holder fails with CI_ERR_PIPE, so its lines cannot mix into another detector's
// image.
int CISkewDetector::Put(CIImageData* line) {
  if (IsDetectionStopped()) return 1;
  if (!HoldsModule()) {
    SetLastError(CI_ERR_PIPE);
    return 0;
  }
  ci_pixdesc desc;
  if (!DescribeLine(line, &desc)) return 0;
  IncrementLineCount();
  // Results read from the module before this line no longer cover the whole image, so the next
  // getter has to compute them again.
  SetCurrentDetectionInvalid();
  const int result = skewdtct_put(line->GetBuffer(), &desc, line->GetBufferLength());
  if (result > 0) return 1;
  SetLastError(CI_ERR_LIBC);
  return 0;
}

// The results are marked valid even if skewdtct_skew returns 0; the getters then hand out that
// stored code without asking the module again.
void CISkewDetector::ComputeResults() {
  m_result = skewdtct_skew(&m_skew, &m_x1, &m_y1, &m_x2, &m_y2);
  SetCurrentDetectionValid();
}

// False only when nothing is cached and another detector holds the module, whose answer would
// belong to a different image.
bool CISkewDetector::Results() {
  if (!IsCurrentDetectionValid()) {
    if (!HoldsModule()) return false;
    ComputeResults();
  }
  return true;
}

int CISkewDetector::GetSkew(int* skew) {
  if (!Results()) return 0;
  if (skew) *skew = m_skew;
  return m_result;
}

int CISkewDetector::GetSkewLine(int* x1, int* y1, int* x2, int* y2) {
  if (!Results()) return 0;
  if (x1) *x1 = m_x1;
  if (y1) *y1 = m_y1;
  if (x2) *x2 = m_x2;
  if (y2) *y2 = m_y2;
  return m_result;
}
