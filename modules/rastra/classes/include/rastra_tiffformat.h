// Public format 31: TIFF files, written with the stored options of
// "TiffOptions" and read through the core's TIFF reader.
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"

class RASTRA_API CITiffImageFormat : public CIStdImageFormat {
 public:
  CITiffImageFormat();
  ~CITiffImageFormat() override;

  // A new CITiffOutputFile for lines of `dataType` at `path`.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Runs the setup dialog; 1 whatever the user pressed.
  int InvokeOptionsDialog(int dataType) override;
  // 31.
  int GetFormat() override;
};
