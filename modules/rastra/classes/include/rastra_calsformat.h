// Public format 2: CALS raster files. The library holds it twice, once for
// each of the core's CALS readers (type 1, core type 11; type 2, core type
// 34), so that opening a file finds the one whose type the core recognises
// in it. Writing follows the stored "SubFormat" of "CALSOptions" whichever
// of the two writes.
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"

class RASTRA_API CICalsImageFormat : public CIStdImageFormat {
 public:
  // Core type 11.
  CICalsImageFormat();
  // The given core type (11 or 34), which only matters for reading.
  explicit CICalsImageFormat(int coreType);
  ~CICalsImageFormat() override;

  // A new CICalsOutputFile for lines of `dataType` at `path`.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Runs the setup dialog; 1 whatever the user pressed.
  int InvokeOptionsDialog(int dataType) override;
  // 2.
  int GetFormat() override;
};
