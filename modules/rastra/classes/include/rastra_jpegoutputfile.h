// JPEG files through the core's JPEG writer (core type 36): quality and
// smoothing of section "JPEGOptions" and the output file that hands them to
// the writer.
#pragma once

#include "rastra_export.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"

struct CIJPEGQualityFactorKey {
  static constexpr const char* kSection = "JPEGOptions";
  static constexpr const char* kKey = "QualityFactor";
  static constexpr int kDefault = 75;
};
using CIJPEGQualityFactor = CIStoredValue<CIJPEGQualityFactorKey>;

struct CIJPEGSmoothingFactorKey {
  static constexpr const char* kSection = "JPEGOptions";
  static constexpr const char* kKey = "SmoothingFactor";
  static constexpr int kDefault = 0;
};
using CIJPEGSmoothingFactor = CIStoredValue<CIJPEGSmoothingFactorKey>;

class RASTRA_API CIJPEGOutputFile : public CIStdOutputDevice {
 public:
  // A JPEG file at `path` for lines of `dataType`; both options are read
  // (and written back) at once.
  CIJPEGOutputFile(int dataType, const CString& path);
  ~CIJPEGOutputFile() override;

  // Sets the writer's block {quality, smoothing}. 1.
  int SetOptions(int channel) override;

 protected:
  void InitializeOptions();

 private:
  int m_smoothing = 0;
  int m_quality = 0;
};
