// Public format 25: run-length overlay files (".rlc", core type 4), bilevel
// only. The core tells them from the other ".rlc" format by looking into
// the file. No options.
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"

class RASTRA_API CIRLCImageFormat : public CIStdImageFormat {
 public:
  CIRLCImageFormat();
  ~CIRLCImageFormat() override;

  // A new CIRLCOutputFile for lines of `dataType` at `path`.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Shows nothing; 1.
  int InvokeOptionsDialog(int dataType) override;
  // 25.
  int GetFormat() override;
};
