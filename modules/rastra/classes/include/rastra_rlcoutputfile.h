// Run-length overlay raster files (".rlc") through the core's run-length
// writer (core type 4). No options.
#pragma once

#include "rastra_export.h"
#include "rastra_stdoutputdevice.h"

class RASTRA_API CIRLCOutputFile : public CIStdOutputDevice {
 public:
  // A run-length overlay file at `path` for bilevel lines of `dataType`.
  CIRLCOutputFile(int dataType, const CString& path);
  ~CIRLCOutputFile() override;
};
