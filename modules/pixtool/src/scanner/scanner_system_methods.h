// The method functions of the calibration object, in the order of its
// method table; each file of the object defines its own group.
#pragma once

#include <cstdint>

#include "oc_scanner_system.h"

// The object and its callbacks.
PXHANDLE ScannerCreate(PXHANDLE cls, std::int32_t scanner, PxMonitorProc monitor, PxParam user);
std::int32_t ScannerVerify(PXHANDLE object);
std::int32_t ScannerNotify(PXHANDLE object, std::uint32_t code, PxParam param);
std::int32_t ScannerMonitorMethod(PXHANDLE object, std::int32_t code, PxParam parameter, PxParam user);
std::int32_t ScannerSetDebug(PXHANDLE object, PxMessageProc message, PxParam user);
std::int32_t ScannerIsActive(PXHANDLE object);

// The settings child.
std::int32_t ScannerPushSetting(PXHANDLE object);
// Counterpart of ScannerPushSetting: ScannerLightProfile and ScannerLookForIt8 pop once for each
// push that succeeded. It overwrites the error word, so save an earlier error first.
std::int32_t ScannerPopSetting(PXHANDLE object);
std::int32_t ScannerGetResolution(PXHANDLE object);
std::int32_t ScannerSetResolution(PXHANDLE object, std::int32_t resolution, std::int32_t rescale);
// The four pointers go to the settings child as they are, without a null check on the way.
std::int32_t ScannerGetWindow(PXHANDLE object, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* l);
std::int32_t ScannerSetWindow(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l);
// Serves four rows of the method table, so a change here alters all the "Start..." queries except
// StartScan and StartCalibration.
std::int32_t ScannerReady(PXHANDLE object);

// Scans and scanner operations.
std::int32_t ScannerStartScan(PXHANDLE object);
// Answers 0 when nothing is running. During a colour test it answers 1 without sending the scanner
// a command.
std::int32_t ScannerStop(PXHANDLE object);
// Returns after the wait for the calibration's end, not right after the start command.
std::int32_t ScannerBasicCalibration(PXHANDLE object);
std::int32_t ScannerGetBackground(PXHANDLE object, std::int32_t x, std::int32_t width, std::int32_t* red,
                                  std::int32_t* green, std::int32_t* blue);
// Answers 1 even when the scanner refuses the unload; 0 means only that the object has no data or
// is busy.
std::int32_t ScannerEject(PXHANDLE object);
// The caller owns the returned image and gives it back through ScannerDestroyView. Null means
// there is no scan data, the fitted window is empty or the image couldn't be created.
PxSheetImage* ScannerCreateView(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l);
std::int32_t ScannerDestroyView(PXHANDLE object, PxSheetImage* view);
// Searches the scan data already held. Either pointer may be null when that value isn't wanted,
// and both stay unwritten when no mark is found.
std::int32_t ScannerFindIt8Sheet(PXHANDLE object, std::int32_t* x, std::int32_t* line);
// Makes a fresh overview scan first, which replaces the held scan data, then searches it like
// ScannerFindIt8Sheet.
std::int32_t ScannerLookForIt8(PXHANDLE object, std::int32_t* x, std::int32_t* line);

// The calibration.
std::int32_t ScannerStartCalibration(PXHANDLE object, const char* chartFile);
// Does one step per call, so the caller repeats it; a step that fails returns 0.
std::int32_t ScannerRunCalibration(PXHANDLE object);
std::int32_t ScannerStopCalibration(PXHANDLE object);
std::int32_t ScannerCancelCalibration(PXHANDLE object);
std::int32_t ScannerGetCalibrationState(PXHANDLE object);
std::int32_t ScannerSetCalibrationState(PXHANDLE object, std::int32_t state);
std::int32_t ScannerSkipBasic(PXHANDLE object);
std::int32_t ScannerSkipGraytone(PXHANDLE object);
std::int32_t ScannerSkipColor(PXHANDLE object);
std::int32_t ScannerSkipVerify(PXHANDLE object);
std::int32_t ScannerGetCalibrationFlags(PXHANDLE object);

// The calibration log and the rest.
std::int32_t ScannerClearLog(PXHANDLE object);
std::int32_t ScannerCloseLog(PXHANDLE object);
std::int32_t ScannerCreateLogFile(PXHANDLE object, const char* fileName);
std::int32_t ScannerCalibrateTestImageMethod(PXHANDLE object, const char* bitmapFile);
PxParam ScannerInformation(PXHANDLE object, std::int32_t code);
