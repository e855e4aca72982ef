// The commands of the Scan menu and the scan toolbar that qiv_ids.h does not
// name (File Save and Save As are the image view's, there), and the scan
// control's method names the scan view uses.
#pragma once

#include "pf/ui.h"
#include "qiv_ids.h"

namespace qiv {

enum ScanCommandId : UINT {
  kScanScanShow = 3010,  // the scan command's second id (no menu issues it)
  kScanBackward = 3085,
  kScanForward = 3086,
  kScanHalt = 3087,
  kScanScan = 3088,
  kScanStop = 3089,
  kScanWindow = 3096,
  kRotateLeft = 3099,
  kRotateRight = 3100,
  kRotate180 = 3101,
  kFilterAlign = 3207,
  kScanPreferences = 3212,
  kScanEject = 3224,
};

// Rotation angles in 1/1000 degree.
enum ScanRotation : LONG { kRotationNone = 0, kRotationLeft = 90000, kRotation180 = 180000, kRotationRight = 270000 };

// The characters of a status text that reach a pane of the scan status bar.
inline constexpr int kScanStatusTextLimit = 128;

}  // namespace qiv
