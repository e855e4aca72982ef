// The base of the detectors that are fed a whole image line by line (edge,
// skew, histogram): they can be stopped and resumed, and can be told to look
// at only the first lines of an image.
#pragma once

#include "rastra_detector.h"
#include "rastra_export.h"

class RASTRA_API CIImageLineDetector : public CIDetector {
 public:
  // A limit of 0 or less looks at every line.
  CIImageLineDetector(int lineLimit, CIPalette* palette);
  ~CIImageLineDetector() override;

  // Clears the warnings and the line count; a stopped detector stays
  // stopped.
  void Clear() override;
  // Nonzero stops the detection (lines are ignored and the results kept),
  // 0 resumes it.
  void StopDetection(int stop);

 protected:
  void IncrementLineCount() { ++m_lineCount; }
  // True when stopped, or when the limit is above 0 and that many lines have
  // been counted.
  bool IsDetectionStopped() const;
  long long GetLineCount() const { return m_lineCount; }

 private:
  bool m_stopped = false;
  long long m_lineCount = 0;
  int m_lineLimit;
};
