// The calibration object (ocScannerSystemClass): one object per opened
// multi-camera scanner. Its host creates it with "mCreate" on the class that
// InitializeScannerSystem registers, opens a calibration with
// "StartCalibration", runs one step per "RunCalibration" and reads the
// state, the progress flags and "Information" between the steps. Every
// method is reached by name through the object core (ocMethodAs with the
// signatures below, object first); a failed call answers 0 and leaves the
// object's error word (ocGetError, PxScannerError) where it stopped.
//
// Methods, in the order of the class's method table:
//
//   mCreate(class, scanner, monitor, user)  PxScannerCreateFn
//   mVerify, mNotify                         PxVerifyFn, PxNotifyFn
//   Monitor(code, parameter, user)           PxScannerMonitorFn
//   SetDebug(message, user)                  PxScannerSetDebugFn
//   IsActive, PushSetting, PopSetting, GetResolution          PxScannerCallFn
//   SetResolution(resolution, rescale)       PxScannerSetPairFn
//   GetWindow(&x, &y, &w, &l)                PxScannerGetWindowFn
//   SetWindow(x, y, w, l)                    PxScannerSetWindowFn
//   StartBasic, StartGraytone, StartColor, StartVerify, StartScan, Stop,
//   BasicCalibration                         PxScannerCallFn
//   GetBackground(x, width, &r, &g, &b)      PxScannerGetBackgroundFn
//   Unadjust(mode, keep)                     PxScannerSetPairFn
//   StoreGraytoneCalibration, Eject          PxScannerCallFn
//   CreateView(x, y, w, l)                   PxScannerCreateViewFn
//   DestroyView(view)                        PxScannerDestroyViewFn
//   FindIt8Sheet(&x, &line), LookForIt8(&x, &line)           PxScannerFindChartFn
//   StartCalibration(chart file)             PxScannerFileFn
//   RunCalibration, StopCalibration, CancelCalibration, GetCalibrationState
//                                            PxScannerCallFn
//   SetCalibrationState(state)               PxScannerSetIntFn
//   SkipBasic, SkipGraytone, SkipColor, SkipVerify, GetCalibrationFlags,
//   ClearLog, CloseLog                       PxScannerCallFn
//   CreateLogFile(file), mCalibrateTestImage(bitmap file)    PxScannerFileFn
//   Information(code)                        PxScannerInformationFn
#pragma once

#include <cstdint>

#include "cc_system.h"
#include "oc_core.h"
#include "oc_scanner_system_data.h"
#include "pixtool_export.h"
#include "scanner_settings.h"

// Name of the class.
inline constexpr char PX_SCANNER_SYSTEM_CLASS[] = "ocScannerSystemClass";
// The class's one property (it has no property methods, so it reads as 0).
inline constexpr std::int32_t PX_SCANNER_PROP_OBJECT = 44;
// Number of rows of the method table.
inline constexpr std::int32_t PX_SCANNER_METHOD_COUNT = 43;

// Calibration states: where the step machine stands.
enum PxCalibrationState : std::int32_t {
  PX_CAL_STATE_BASIC = 0,            // start: the basic calibration comes next
  PX_CAL_STATE_BASIC_REFERENCE = 5,  // basic calibration with the reference on
  PX_CAL_STATE_GRAYTONE_START = 10,  // basic calibration without reference, then grey tone
  PX_CAL_STATE_LIGHT_PROFILE = 15,   // reference off: light profile of a reference-capable scanner
  PX_CAL_STATE_GRAYTONE = 20,        // grey-tone chart scans, one camera a step
  PX_CAL_STATE_COLOR = 30,           // colour chart scans, one camera a step
  PX_CAL_STATE_DONE = 100,           // verified and saved
};

// Codes of "Information".
enum PxScannerInformation : std::int32_t {
  PX_INFO_CAMERA_COUNT = 101,
  PX_INFO_CALIBRATION_LOG = 102,  // the calibration log's handle, pointer-sized
  PX_INFO_READ_BUFFER_SIZE = 103,
  PX_INFO_GENERATION = 104,
};

// Codes of the monitor callback (second argument).
enum PxScannerMonitorCode : std::int32_t {
  PX_MONITOR_IDLE = 0,             // idle pass of a wait or pause; unhandled event kinds
  PX_MONITOR_EVENT = 1,            // every scanner event; parameter: the OxEvent record
  PX_MONITOR_MESSAGE = 100,        // a text when no message callback is set; parameter: the text
  PX_MONITOR_CHART_POINT = 101,    // a chart point; parameter: two 32-bit integers x, y
  PX_MONITOR_FIT_ITERATION = 200,  // an iteration of the colour matrix fit; parameter: its number
};

// Scan resolutions of chart scans.
inline constexpr std::int32_t PX_CHART_DPI_TWO_CAMERAS = 144;
inline constexpr std::int32_t PX_CHART_DPI = 100;

// Signatures of the methods (object first; "mCreate" takes the class).
using PxScannerCreateFn = PXHANDLE(PXHANDLE cls, std::int32_t scanner, PxMonitorProc monitor, PxParam user);
using PxScannerCallFn = std::int32_t(PXHANDLE object);
using PxScannerSetIntFn = std::int32_t(PXHANDLE object, std::int32_t value);
using PxScannerSetPairFn = std::int32_t(PXHANDLE object, std::int32_t a, std::int32_t b);
using PxScannerMonitorFn = std::int32_t(PXHANDLE object, std::int32_t code, PxParam parameter, PxParam user);
using PxScannerSetDebugFn = std::int32_t(PXHANDLE object, PxMessageProc message, PxParam user);
using PxScannerGetWindowFn = std::int32_t(PXHANDLE object, std::int32_t* x, std::int32_t* y, std::int32_t* w,
                                          std::int32_t* l);
using PxScannerSetWindowFn = std::int32_t(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w,
                                          std::int32_t l);
using PxScannerGetBackgroundFn = std::int32_t(PXHANDLE object, std::int32_t x, std::int32_t width, std::int32_t* red,
                                              std::int32_t* green, std::int32_t* blue);
// "CreateView": the view in the sheet image layout, or null; free it with
// "DestroyView" unless it was handed to the colour-calibration child.
using PxScannerCreateViewFn = PxSheetImage*(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t l);
using PxScannerDestroyViewFn = std::int32_t(PXHANDLE object, PxSheetImage* view);
using PxScannerFindChartFn = std::int32_t(PXHANDLE object, std::int32_t* x, std::int32_t* line);
using PxScannerFileFn = std::int32_t(PXHANDLE object, const char* fileName);
using PxScannerInformationFn = PxParam(PXHANDLE object, std::int32_t code);

extern "C" {

// Registers ocScannerSystemClass on the first call; the class on every call.
PIXTOOL_API PXHANDLE InitializeScannerSystem();

}  // extern "C"
