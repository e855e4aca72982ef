#pragma once

// CFHistogramDetector: the exported handle of a histogram detector; deletes
// the detector with itself. The counts are 64-bit as the detector keeps
// them (a large scan overflows 32 bits).

#include <cstdint>

#include "rastra_export.h"
#include "rastra_imagedata.h"

class CIHistogramDetector;

class RASTRA_API CFHistogramDetector {
 public:
  // `detector` is a CIHistogramDetector.
  explicit CFHistogramDetector(void* detector);
  CFHistogramDetector(const CFHistogramDetector&) = delete;
  CFHistogramDetector& operator=(const CFHistogramDetector&) = delete;
  virtual ~CFHistogramDetector();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Put(CIImageData* line);
  int GetGray(int64_t* gray);
  int GetRGB(int64_t* red, int64_t* green, int64_t* blue);
  void Clear();
  void StopDetection(int stop);
  int GetGrayThreshold(int* threshold);

 private:
  CIHistogramDetector* m_detector;
};
