// CALS raster files through the core's CALS writers: type 1 (core type 11)
// or type 2 (core type 34, "rtype: 2"), chosen by the stored "SubFormat" of
// section "CALSOptions", with the stored header orientation.
#pragma once

#include "rastra_export.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"

// 0 to 3: the header's orientations 0, 90, 180 and 270 degrees, each with
// 270.
struct CICALSOrientationKey {
  static constexpr const char* kSection = "CALSOptions";
  static constexpr const char* kKey = "Orientation";
  static constexpr int kDefault = 0;
};
using CICALSOrientation = CIStoredValue<CICALSOrientationKey>;

// 11 type 1, 34 type 2.
struct CICALSTypeKey {
  static constexpr const char* kSection = "CALSOptions";
  static constexpr const char* kKey = "SubFormat";
  static constexpr int kDefault = CI_TYPE_CAL;
};
using CICALSType = CIStoredValue<CICALSTypeKey>;

// The core type a stored sub-format writes with: 34 for 34, else 11. Any
// other stored value would pick an unrelated writer (a printer driver, the
// multi-file fax), so it writes CALS type 1.
RASTRA_API int CICalsWriterType(int subFormat);

class RASTRA_API CICalsOutputFile : public CIStdOutputDevice {
 public:
  // A CALS file at `path` for lines of `dataType`, written by the writer of
  // the stored sub-format; both options are read (and written back).
  CICalsOutputFile(int dataType, const CString& path);
  ~CICalsOutputFile() override;

  // Type 1: the type-11 block {orientation}; type 2: the type-34 block
  // {orientation, 2}. 1.
  int SetOptions(int channel) override;

 protected:
  void InitializeOptions();

 private:
  int m_orientation = 0;
  int m_subFormat = CI_TYPE_CAL;
};
