// The scanner settings object (ocScannerSettingsClass): resolution, scan
// window and image format that the calibration object applies to the scanner
// before each calibration scan, with a stack of saved copies ("Push" links a
// copy of the data block as the object's first child, "Pop" takes it back).
// Reached only by method name; the signatures below are the methods' own.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Type id of the class's objects.
constexpr std::uint32_t PX_TYPE_SCANNER_SETTINGS = 0x321d721fu;
// The ID the calibration object gives its settings child.
constexpr std::uint32_t PX_ID_SCANNER_SETTINGS = 0x322d6e25u;

// Image formats and the format type handed to the scanner's image-format setting.
enum PxScanFormat : std::int32_t {
  PX_SCAN_FORMAT_COLOR = 1,       // the only format "SetFormat" accepts
  PX_SCAN_FORMAT_TYPE_COLOR = 2,  // the format type that goes with it
};

// The data block, in this order.
struct PxScannerSettings {
  std::int32_t format;      // image format
  std::int32_t formatType;  // handed to the scanner's image-format setting
  std::int32_t stored[2];   // only copied
  std::int32_t resolution;  // dpi
  std::int32_t x, y, w, l;  // window, in units of the resolution
};

// "mCreate" takes the class; "mVerify", "Push", "Pop", "GetResolution" and
// "FormatT" the object alone (PxVerifyFn signature).
using PxSettingsIntFn = std::int32_t(PXHANDLE object);
using PxSettingsGetWindowFn = std::int32_t(PXHANDLE object, std::int32_t* x, std::int32_t* y, std::int32_t* w,
                                           std::int32_t* l);
using PxSettingsSetWindowFn = std::int32_t(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t l);
// "SetRes" and "SetFormat".
using PxSettingsSetIntFn = std::int32_t(PXHANDLE object, std::int32_t value);
// "SetResolution": (object, resolution, rescale).
using PxSettingsSetResolutionFn = std::int32_t(PXHANDLE object, std::int32_t resolution, std::int32_t rescale);

extern "C" {
// Registers the class on the first call; the class object on every call.
PIXTOOL_API PXHANDLE InitializeScannerSetting();
}
