// Windows bitmaps through the core's bitmap writer (core type 33): the
// stored row order of section "BmpOptions" and the output file that hands
// it to the writer.
#pragma once

#include "rastra_export.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"

// 0 rows from the bottom up (positive height), anything else from the top
// down (negative height).
struct CIBmpDirectionKey {
  static constexpr const char* kSection = "BmpOptions";
  static constexpr const char* kKey = "Direction";
  static constexpr int kDefault = 0;
};
using CIBmpDirection = CIStoredValue<CIBmpDirectionKey>;

class RASTRA_API CIBmpOutputFile : public CIStdOutputDevice {
 public:
  // A bitmap file at `path` for lines of `dataType`; the direction is read
  // (and written back) at once. No cancel window of its own.
  CIBmpOutputFile(int dataType, const CString& path);
  ~CIBmpOutputFile() override;

  // Puts the direction into the third word of the writer's block as the
  // core holds it, the other words unchanged. 1.
  int SetOptions(int channel) override;

 protected:
  void InitializeOptions();

 private:
  int m_direction = 0;
};
