// Public format 0: Windows bitmaps, written in the stored row order of
// "BmpOptions".
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"

class RASTRA_API CIBmpImageFormat : public CIStdImageFormat {
 public:
  CIBmpImageFormat();
  ~CIBmpImageFormat() override;

  // A new CIBmpOutputFile for lines of `dataType` at `path`.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Runs the setup dialog; 1 whatever the user pressed.
  int InvokeOptionsDialog(int dataType) override;
  // 0.
  int GetFormat() override;
};
