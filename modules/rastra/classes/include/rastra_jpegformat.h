// Public format 20: JPEG files of RGB, palette and grey lines, written
// with the stored quality and smoothing of "JPEGOptions".
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"

class RASTRA_API CIJPEGImageFormat : public CIStdImageFormat {
 public:
  CIJPEGImageFormat();
  ~CIJPEGImageFormat() override;

  // A new CIJPEGOutputFile for lines of `dataType` at `path`.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Runs the setup dialog; 1 whatever the user pressed.
  int InvokeOptionsDialog(int dataType) override;
  // 20.
  int GetFormat() override;
};
