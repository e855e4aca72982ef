// Methods of the calibration object not yet carried out: each answers 0.
#include "scanner/scanner_system_methods.h"

// The empty braces value-initialise the return type, here a null handle. The void casts only mark
// the parameters as used, to keep the compiler quiet.
PXHANDLE ScannerCreate(PXHANDLE cls, std::int32_t scanner, PxMonitorProc monitor, PxParam user) {
  (void)cls;
  (void)scanner;
  (void)monitor;
  (void)user;
  return {};
}
// Like the other functions here it doesn't touch the error word, so ocGetError after the 0 still
// gives whatever was set before.
std::int32_t ScannerVerify(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerNotify(PXHANDLE object, std::uint32_t code, PxParam param) {
  (void)object;
  (void)code;
  (void)param;
  return {};
}
std::int32_t ScannerMonitorMethod(PXHANDLE object, std::int32_t code, PxParam parameter, PxParam user) {
  (void)object;
  (void)code;
  (void)parameter;
  (void)user;
  return {};
}
std::int32_t ScannerSetDebug(PXHANDLE object, PxMessageProc message, PxParam user) {
  (void)object;
  (void)message;
  (void)user;
  return {};
}
std::int32_t ScannerIsActive(PXHANDLE object) {
  (void)object;
  return {};
}
// A 0 from the push makes ScannerLightProfile and ScannerLookForIt8 return at once, before they
// change a setting or reach the scanner.
std::int32_t ScannerPushSetting(PXHANDLE object) {
  (void)object;
  return {};
}
// ScannerLightProfile takes a 0 here as failure and doesn't start its scan.
std::int32_t ScannerPopSetting(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerGetResolution(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerSetResolution(PXHANDLE object, std::int32_t resolution, std::int32_t rescale) {
  (void)object;
  (void)resolution;
  (void)rescale;
  return {};
}
// Writes nothing through the four pointers, so a caller that ignores the 0 reads its own starting
// values.
std::int32_t ScannerGetWindow(PXHANDLE object, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* l) {
  (void)object;
  (void)x;
  (void)y;
  (void)w;
  (void)l;
  return {};
}
std::int32_t ScannerSetWindow(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  (void)object;
  (void)x;
  (void)y;
  (void)w;
  (void)l;
  return {};
}
// Reads as "not ready" for all four table rows that point to this name.
std::int32_t ScannerReady(PXHANDLE object) {
  (void)object;
  return {};
}
// ScannerLookForIt8 treats the 0 as a failed scan: it pops the settings and returns without
// searching.
std::int32_t ScannerStartScan(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerStop(PXHANDLE object) {
  (void)object;
  return {};
}
// With 0 both basic steps of the calibration fail before their pause and re-initialisation, and
// the calibration state stays where it was.
std::int32_t ScannerBasicCalibration(PXHANDLE object) {
  (void)object;
  return {};
}
// The three colour outputs are left unwritten.
std::int32_t ScannerGetBackground(PXHANDLE object, std::int32_t x, std::int32_t width, std::int32_t* red, std::int32_t* green, std::int32_t* blue) {
  (void)object;
  (void)x;
  (void)width;
  (void)red;
  (void)green;
  (void)blue;
  return {};
}
std::int32_t ScannerEject(PXHANDLE object) {
  (void)object;
  return {};
}
// Value-initialisation gives a null pointer, the same answer a caller gets when no view can be
// made.
PxSheetImage* ScannerCreateView(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  (void)object;
  (void)x;
  (void)y;
  (void)w;
  (void)l;
  return {};
}
std::int32_t ScannerDestroyView(PXHANDLE object, PxSheetImage* view) {
  (void)object;
  (void)view;
  return {};
}
// The 0 reads as "no mark found"; x and line keep the caller's values.
std::int32_t ScannerFindIt8Sheet(PXHANDLE object, std::int32_t* x, std::int32_t* line) {
  (void)object;
  (void)x;
  (void)line;
  return {};
}
std::int32_t ScannerLookForIt8(PXHANDLE object, std::int32_t* x, std::int32_t* line) {
  (void)object;
  (void)x;
  (void)line;
  return {};
}
std::int32_t ScannerStartCalibration(PXHANDLE object, const char* chartFile) {
  (void)object;
  (void)chartFile;
  return {};
}
// No step is run and the calibration state doesn't move, so a caller that loops must stop on 0.
std::int32_t ScannerRunCalibration(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerStopCalibration(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerCancelCalibration(PXHANDLE object) {
  (void)object;
  return {};
}
// The 0 is a plain number here, not a state read from the object.
std::int32_t ScannerGetCalibrationState(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerSetCalibrationState(PXHANDLE object, std::int32_t state) {
  (void)object;
  (void)state;
  return {};
}
std::int32_t ScannerSkipBasic(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerSkipGraytone(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerSkipColor(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerSkipVerify(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerGetCalibrationFlags(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerClearLog(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerCloseLog(PXHANDLE object) {
  (void)object;
  return {};
}
std::int32_t ScannerCreateLogFile(PXHANDLE object, const char* fileName) {
  (void)object;
  (void)fileName;
  return {};
}
std::int32_t ScannerCalibrateTestImageMethod(PXHANDLE object, const char* bitmapFile) {
  (void)object;
  (void)bitmapFile;
  return {};
}
// The one function here that returns PxParam; the empty braces give that type's zero value.
PxParam ScannerInformation(PXHANDLE object, std::int32_t code) {
  (void)object;
  (void)code;
  return {};
}
