#pragma once

// CFImagePropertyDetector: the exported handle of an image-property
// detector; deletes the detector with itself.

#include "rastra_export.h"

class CIImagePropertyDetector;

class RASTRA_API CFImagePropertyDetector {
 public:
  // `detector` is a CIImagePropertyDetector.
  explicit CFImagePropertyDetector(void* detector);
  CFImagePropertyDetector(const CFImagePropertyDetector&) = delete;
  CFImagePropertyDetector& operator=(const CFImagePropertyDetector&) = delete;
  virtual ~CFImagePropertyDetector();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int GetSize(int* size);
  int GetResolution(int* resolution);
  int GetWidth(int* width);
  int GetHeight(int* height);
  int GetFormat(int* format);
  // The texts are written into a buffer of the library's text size; the
  // sized forms bound the copy by `size`.
  int GetFormat(char* name);
  int GetFormat(char* name, unsigned size);
  int GetColorType(int* type);
  int GetColorType(char* text);
  int GetColorType(char* text, unsigned size);
  int GetColorDepth(int* depth);
  int GetRastraDataType(int* type);

 private:
  CIImagePropertyDetector* m_detector;
};
