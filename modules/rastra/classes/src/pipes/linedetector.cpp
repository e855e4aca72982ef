// The base of the detectors fed line by line.
#include "rastra_linedetector.h"

// Keeps the stop rule of a detector: detection is over on request or once the line count reaches a
// positive limit; a limit of 0 or less sets no bound.
CIImageLineDetector::CIImageLineDetector(int lineLimit, CIPalette* palette)
    : CIDetector(palette), m_lineLimit(lineLimit) {}

CIImageLineDetector::~CIImageLineDetector() = default;

void CIImageLineDetector::Clear() {
  CIDetector::Clear();
  m_lineCount = 0;
}

void CIImageLineDetector::StopDetection(int stop) { m_stopped = stop != 0; }

bool CIImageLineDetector::IsDetectionStopped() const {
  return m_stopped || (m_lineLimit > 0 && m_lineCount >= m_lineLimit);
}
