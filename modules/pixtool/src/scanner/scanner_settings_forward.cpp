// The calibration object's forwarding of scan settings to its settings child.
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"

namespace {

// The settings child, after the error word of the method was set.
PXHANDLE SettingsFor(PXHANDLE object, PxScannerError entry) {
  // An object without data leaves here before ocSetError, so its error word is untouched.
  if (pxScannerDataOf(object) == nullptr) return nullptr;
  ocSetError(object, entry);
  return ScannerSettingsChild(object);
}

}  // namespace

// Walks the child list from the first child and takes the first one with the settings ID. Null
// stands both for an object without data and for one with no such child, so callers can't tell the
// two apart.
PXHANDLE ScannerSettingsChild(PXHANDLE object) {
  if (pxScannerDataOf(object) == nullptr) return nullptr;
  for (PXHANDLE child = ocFindChild(object); child != nullptr; child = ocFindNext(child))
    if (ocGetID(child) == PX_ID_SCANNER_SETTINGS) return child;
  return nullptr;
}

// The answer is the child's own, or 0 without a child. The error word set on the way in isn't
// reset here, so it reads PX_SCANNER_ERR_PUSH_SETTING even after a push that worked; a caller that
// wants a clean word clears it itself, as ScannerLookForIt8 does.
std::int32_t ScannerPushSetting(PXHANDLE object) {
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_PUSH_SETTING);
  return settings == nullptr ? 0 : ocMethodAs<PxSettingsIntFn>(settings, "Push")(settings);
}

std::int32_t ScannerPopSetting(PXHANDLE object) {
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_POP_SETTING);
  return settings == nullptr ? 0 : ocMethodAs<PxSettingsIntFn>(settings, "Pop")(settings);
}

std::int32_t ScannerGetResolution(PXHANDLE object) {
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_SETTINGS);
  return settings == nullptr ? 0 : ocMethodAs<PxSettingsIntFn>(settings, "GetResolution")(settings);
}

std::int32_t ScannerSetResolution(PXHANDLE object, std::int32_t resolution, std::int32_t rescale) {
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_SETTINGS);
  if (settings == nullptr) return 0;
  // rescale goes to the child unchanged; ScannerLookForIt8 passes 0, while ScannerStartScan calls
  // the child directly with 1.
  return ocMethodAs<PxSettingsSetResolutionFn>(settings, "SetResolution")(settings, resolution, rescale);
}

std::int32_t ScannerGetWindow(PXHANDLE object, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* l) {
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_SETTINGS);
  return settings == nullptr ? 0 : ocMethodAs<PxSettingsGetWindowFn>(settings, "GetWindow")(settings, x, y, w, l);
}

std::int32_t ScannerSetWindow(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_SETTINGS);
  return settings == nullptr ? 0 : ocMethodAs<PxSettingsSetWindowFn>(settings, "SetWindow")(settings, x, y, w, l);
}

// Starts nothing: it only tells whether an operation could start now, which takes object data, an
// idle scanner and a settings child. The error word becomes PX_SCANNER_ERR_OPERATION even when the
// answer is 1.
std::int32_t ScannerReady(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  PXHANDLE settings = SettingsFor(object, PX_SCANNER_ERR_OPERATION);
  // The null test has to stay in front of data->busy, since SettingsFor doesn't stop this function
  // for an object without data.
  return data != nullptr && data->busy == 0 && settings != nullptr ? 1 : 0;
}
