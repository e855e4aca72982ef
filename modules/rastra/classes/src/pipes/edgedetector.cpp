// The edge detector over the core's process-wide edge module.
#include "rastra_edgedetector.h"

#include <atomic>

#include "pipes/detector_module.h"
#include "rastra_edgedtct.h"

namespace {

// Ignored at the end of each line: pixels of a grey or colour line, bytes
// of a bilevel one (the scanner's margin).
constexpr int kIgnoredAtEnd = 10;

// The detector whose image the module holds.
std::atomic<CIEdgeDetector*> g_holder{nullptr};

}  // namespace

CIEdgeDetector::CIEdgeDetector(int lineLimit, CIPalette* palette) : CIImageLineDetector(lineLimit, palette) {
  TakeModule();
}

CIEdgeDetector::~CIEdgeDetector() { detector_module::Release(g_holder, this, edgedtct_free); }

bool CIEdgeDetector::HoldsModule() const { return g_holder.load() == this; }

void CIEdgeDetector::TakeModule() {
  const auto keepResults = [](CIEdgeDetector* former) {
    if (!former->IsCurrentDetectionValid()) former->ComputeResults();
  };
  detector_module::Take(g_holder, this, keepResults, edgedtct_free, edgedtct_clear);
  SetCurrentDetectionInvalid();
}

void CIEdgeDetector::Clear() {
  TakeModule();
  CIImageLineDetector::Clear();
}

int CIEdgeDetector::Put(CIImageData* line) {
  if (IsDetectionStopped()) return 1;
  if (!HoldsModule()) {
    SetLastError(CI_ERR_PIPE);
    return 0;
  }
  ci_pixdesc desc;
  if (!DescribeLine(line, &desc)) return 0;
  IncrementLineCount();
  SetCurrentDetectionInvalid();
  const long long cut = static_cast<long long>(kIgnoredAtEnd) * line->GetDistance();
  const long long length = line->GetBufferLength() - cut;
  const int result = edgedtct_put(line->GetBuffer(), &desc, length > 0 ? static_cast<int>(length) : 0);
  if (result > 0) return 1;
  SetLastError(CI_ERR_LIBC);
  return 0;
}

void CIEdgeDetector::ComputeResults() {
  m_result = edgedtct_edges(&m_left, &m_right, &m_leftmost, &m_rightmost);
  SetCurrentDetectionValid();
}

int CIEdgeDetector::Results() {
  if (!IsCurrentDetectionValid()) {
    if (!HoldsModule()) return 0;
    ComputeResults();
  }
  return m_result;
}

// Each getter brings the cache up to date before it reads its value.
int CIEdgeDetector::GetLeftEdge(int* left) {
  const int result = Results();
  if (result && left) *left = m_left;
  return result;
}

int CIEdgeDetector::GetRightEdge(int* right) {
  const int result = Results();
  if (result && right) *right = m_right;
  return result;
}

int CIEdgeDetector::GetLeftmostDetection(int* leftmost) {
  const int result = Results();
  if (result && leftmost) *leftmost = m_leftmost;
  return result;
}

int CIEdgeDetector::GetRightmostDetection(int* rightmost) {
  const int result = Results();
  if (result && rightmost) *rightmost = m_rightmost;
  return result;
}
