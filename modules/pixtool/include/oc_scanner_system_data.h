// The data block of the calibration object (ocScannerSystemClass): one
// object per opened scanner. The class itself, its methods and its steps
// are built on this block; the camera geometry exports read and write some
// of its fields directly.
#pragma once

#include <cstdint>

#include "dynamic_data.h"
#include "oc_core.h"

// Type id of the calibration objects.
constexpr std::uint32_t PX_TYPE_SCANNER_SYSTEM = 0x321d721eu;
// IDs the calibration object gives its children.
constexpr std::uint32_t PX_ID_COLOR_CALIBRATION = 0x322d6e24u;

// Values of a calibration object's error word: where a failed call stopped.
enum PxScannerError : std::uint32_t {
  PX_SCANNER_ERR_NONE = 0,
  PX_SCANNER_ERR_UNADJUST = 1,                // on entry to "Unadjust"
  PX_SCANNER_ERR_PUSH_SETTING = 3,            // on entry to "PushSetting"
  PX_SCANNER_ERR_POP_SETTING = 4,             // on entry to "PopSetting"
  PX_SCANNER_ERR_SETTINGS = 5,                // on entry to the resolution and window methods
  PX_SCANNER_ERR_OPERATION = 6,               // on entry to the scans and scanner operations
  PX_SCANNER_ERR_CHART_IMAGE = 7,             // after a chart scan, while its image is analysed
  PX_SCANNER_ERR_COMMAND = 0x10000000u,       // before a scanner command; a failing command leaves it
  PX_SCANNER_ERR_STORE_LINE = 0x20000001u,    // while a scanned line is stored
  PX_SCANNER_ERR_APPEND_LINE = 0x20000002u,   // while a scanned line is appended to the scan data
  PX_SCANNER_ERR_ALREADY_OPEN = 0x80000001u,  // "StartCalibration" while a calibration is open
  PX_SCANNER_ERR_CHILD = 0x80000002u,         // the colour-calibration child cannot be made
  PX_SCANNER_ERR_CHART_FILE = 0x80000003u,    // the chart file cannot be read
  PX_SCANNER_ERR_RUN = 0x80000004u,           // on entry to "RunCalibration"
  PX_SCANNER_ERR_NO_CHART = 0x80000005u,      // the chart was not found in an image
};

// Longest chart file name, without its NUL.
constexpr std::size_t PX_CHART_FILE_MAX = 256;

// The monitor callback: (object, code, parameter, user value) -> answer.
using PxMonitorProc = std::int32_t (*)(PXHANDLE object, std::int32_t code, PxParam parameter, PxParam user);
// The message callback: (user value, text) -> answer.
using PxMessageProc = std::int32_t (*)(PxParam user, const char* text);

// Which steps of a calibration were skipped.
struct PxSkipMarks {
  std::int32_t basic;
  std::int32_t graytone;
  std::int32_t color;
  std::int32_t verification;
};

struct PxScannerSystemData {
  PXHANDLE colorCalibration;  // ocCCSystemClass child; null outside an open calibration
  PXHANDLE scanData;          // record file over "Scan.Data"
  PXHANDLE calibrationLog;    // record file over "Calibrate.Log.Data"
  PxMonitorProc monitor;      // may be null
  void* savedColorMatrix;     // the scanner's first colour-space matrix while the identity is in use; null otherwise
  std::int32_t waiting;       // 1 while polling the scanner library for the end of an operation
  PxParam monitorUser;        // fourth argument of every monitor call
  PxAddDataFn* lineAppender;  // the scan data file's "AddData", looked up when a scan starts
  PxMessageProc message;      // null until "SetDebug"
  PxParam messageUser;
  char chartFile[PX_CHART_FILE_MAX + 1];  // the colour test's chart file; empty otherwise
  double sumError;                        // of the last colour matrix fit; 0 until a fit succeeded
  double whiteScale;                      // 210.0
  std::int32_t calibrationResolution;     // dpi of every chart scan
  std::int32_t backgroundResolution;      // scanner attribute 49
  std::int32_t cameraCount;               // scanner attribute 37
  std::int32_t currentCamera;             // from 1; selects the camera geometry row
  std::int32_t cameraLog;                 // stored, read by nothing
  std::int32_t attribute136;              // scanner attribute 136
  std::int32_t referenceCapable;          // 1 when the basic calibration takes the reference steps
  std::int32_t generation;                // scanner attribute 32
  std::int32_t level;                     // scanner attribute 131 as an integer
  std::int32_t scanWidth;                 // pixels per line of the current scan window
  std::int32_t scanLength;                // lines of the current scan window
  std::int32_t scannerHandle;             // the scanner library's handle
  std::int32_t calibrationState;          // 0, 5, 10, 15, 20, 30 or 100
  std::int32_t readBufferSize;            // scanner attribute 46, then SetOPTIXScannerBufferSize
  std::int32_t busy;                      // 1 from the start of a scanner operation to its end
  std::int32_t unadjusted;                // 1 after "Unadjust" undid the camera adjustment
  std::int32_t colorTest;                 // 1 in an object made by the colour test
  std::int32_t calibrationOpened;         // 1 after a successful "StartCalibration", never cleared
  PxSkipMarks skipped;
  std::int32_t colorStartPending;  // 1 until the first colour step of a generation-5 scanner started
  std::int32_t lastEnd;            // kind of the last end event (2 or 8); -1 while none came
  std::int32_t appendFailed;       // 1 when a line of the running scan could not be stored
};

// The data block of a calibration object; null for any other handle.
inline PxScannerSystemData* pxScannerDataOf(PXHANDLE object) {
  return ocVerifyType(object, PX_TYPE_SCANNER_SYSTEM) ? static_cast<PxScannerSystemData*>(ocGetData(object)) : nullptr;
}
