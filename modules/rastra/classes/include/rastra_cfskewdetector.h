#pragma once

// CFSkewDetector: the exported handle of a skew detector; deletes the
// detector with itself.

#include "rastra_export.h"
#include "rastra_imagedata.h"

class CISkewDetector;

class RASTRA_API CFSkewDetector {
 public:
  // `detector` is a CISkewDetector.
  explicit CFSkewDetector(void* detector);
  CFSkewDetector(const CFSkewDetector&) = delete;
  CFSkewDetector& operator=(const CFSkewDetector&) = delete;
  virtual ~CFSkewDetector();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Put(CIImageData* line);
  int GetSkew(int* skew);
  int GetSkewLine(int* x1, int* y1, int* x2, int* y2);
  void Clear();
  void StopDetection(int stop);

 private:
  CISkewDetector* m_detector;
};
