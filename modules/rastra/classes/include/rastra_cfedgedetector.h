#pragma once

// CFEdgeDetector: the exported handle of an edge detector; deletes the
// detector with itself.

#include "rastra_export.h"
#include "rastra_imagedata.h"

class CIEdgeDetector;

class RASTRA_API CFEdgeDetector {
 public:
  // `detector` is a CIEdgeDetector.
  explicit CFEdgeDetector(void* detector);
  CFEdgeDetector(const CFEdgeDetector&) = delete;
  CFEdgeDetector& operator=(const CFEdgeDetector&) = delete;
  virtual ~CFEdgeDetector();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Put(CIImageData* line);
  int GetLeftEdge(int* left);
  int GetRightEdge(int* right);
  int GetLeftmostDetection(int* leftmost);
  int GetRightmostDetection(int* rightmost);
  void Clear();
  void StopDetection(int stop);

 private:
  CIEdgeDetector* m_detector;
};
