// The registration of ocScannerSystemClass with its method table.
#include "oc_scanner_system.h"
#include "scanner/scanner_calibration_data.h"
#include "scanner/scanner_system_methods.h"

namespace {

// The row with the null name ends the list; new properties go above it.
const PxPropertyDef kScannerSystemProperties[] = {
    {"pObject", PX_SCANNER_PROP_OBJECT},
    {nullptr, 0},
};

// Rows in the order of the interface; every method code is 0.
const PxMethodDef* ScannerSystemMethodTable() {
  // Built once, on the first call, and kept for the life of the program, so the descriptor can
  // hold a plain pointer to it. Each row ties a method name to a function, and the name is what
  // callers pass to ocMethodAs, so a changed spelling breaks the lookup without a compile error.
  // The four rows StartBasic, StartGraytone, StartColor and StartVerify share ScannerReady: they
  // report readiness and start no step.
  static const PxMethodDef table[] = {
      pxMethodRow("mCreate", 0, &ScannerCreate),
      pxMethodRow("mVerify", 0, &ScannerVerify),
      pxMethodRow("mNotify", 0, &ScannerNotify),
      pxMethodRow("Monitor", 0, &ScannerMonitorMethod),
      pxMethodRow("SetDebug", 0, &ScannerSetDebug),
      pxMethodRow("IsActive", 0, &ScannerIsActive),
      pxMethodRow("PushSetting", 0, &ScannerPushSetting),
      pxMethodRow("PopSetting", 0, &ScannerPopSetting),
      pxMethodRow("GetResolution", 0, &ScannerGetResolution),
      pxMethodRow("SetResolution", 0, &ScannerSetResolution),
      pxMethodRow("GetWindow", 0, &ScannerGetWindow),
      pxMethodRow("SetWindow", 0, &ScannerSetWindow),
      pxMethodRow("StartBasic", 0, &ScannerReady),
      pxMethodRow("StartGraytone", 0, &ScannerReady),
      pxMethodRow("StartColor", 0, &ScannerReady),
      pxMethodRow("StartVerify", 0, &ScannerReady),
      pxMethodRow("StartScan", 0, &ScannerStartScan),
      pxMethodRow("Stop", 0, &ScannerStop),
      pxMethodRow("BasicCalibration", 0, &ScannerBasicCalibration),
      pxMethodRow("GetBackground", 0, &ScannerGetBackground),
      pxMethodRow("Unadjust", 0, &ScannerUnadjust),
      pxMethodRow("StoreGraytoneCalibration", 0, &ScannerStoreGraytoneCalibration),
      pxMethodRow("Eject", 0, &ScannerEject),
      pxMethodRow("CreateView", 0, &ScannerCreateView),
      pxMethodRow("DestroyView", 0, &ScannerDestroyView),
      pxMethodRow("FindIt8Sheet", 0, &ScannerFindIt8Sheet),
      pxMethodRow("LookForIt8", 0, &ScannerLookForIt8),
      pxMethodRow("StartCalibration", 0, &ScannerStartCalibration),
      pxMethodRow("RunCalibration", 0, &ScannerRunCalibration),
      pxMethodRow("StopCalibration", 0, &ScannerStopCalibration),
      pxMethodRow("CancelCalibration", 0, &ScannerCancelCalibration),
      pxMethodRow("GetCalibrationState", 0, &ScannerGetCalibrationState),
      pxMethodRow("SetCalibrationState", 0, &ScannerSetCalibrationState),
      pxMethodRow("SkipBasic", 0, &ScannerSkipBasic),
      pxMethodRow("SkipGraytone", 0, &ScannerSkipGraytone),
      pxMethodRow("SkipColor", 0, &ScannerSkipColor),
      pxMethodRow("SkipVerify", 0, &ScannerSkipVerify),
      pxMethodRow("GetCalibrationFlags", 0, &ScannerGetCalibrationFlags),
      pxMethodRow("ClearLog", 0, &ScannerClearLog),
      pxMethodRow("CloseLog", 0, &ScannerCloseLog),
      pxMethodRow("CreateLogFile", 0, &ScannerCreateLogFile),
      pxMethodRow("mCalibrateTestImage", 0, &ScannerCalibrateTestImageMethod),
      pxMethodRow("Information", 0, &ScannerInformation),
      pxMethodEnd(),
  };
  // The extra 1 is the closing pxMethodEnd row. Adding or dropping a method without changing
  // PX_SCANNER_METHOD_COUNT stops the build here, which keeps the table and the public count in
  // step.
  static_assert(sizeof table / sizeof table[0] == PX_SCANNER_METHOD_COUNT + 1);
  return table;
}

}  // namespace

// Has C linkage, so it is exported under its plain name. It may be called repeatedly: once the
// class is registered, later calls get the handle found by name and don't register again.
extern "C" PXHANDLE InitializeScannerSystem() {
  if (PXHANDLE cls = ocGetClassHandle(PX_SCANNER_SYSTEM_CLASS)) return cls;
  // Static because its address is handed to ocRegisterClass; it stays valid after this function
  // returns, whether or not the registration keeps the pointer.
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_SCANNER_SYSTEM,   {0, 0},
                                            nullptr, kScannerSystemProperties, ScannerSystemMethodTable()};
  return ocRegisterClass(PX_SCANNER_SYSTEM_CLASS, &descriptor);
}
