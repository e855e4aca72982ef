// The colour-calibration object (ocCCSystemClass): one per running
// calibration. It holds the chart reference object of the opened chart file
// (its only child), takes the scanned chart image (the sheet) of one camera at
// a time, keeps the measurements per camera in measurement objects below the
// chart reference object and fits and verifies the colour matrix. Reached by
// method name; the signatures below are the methods' own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "it8_chart.h"
#include "mat.h"
#include "oc_core.h"

// Type id of the class's objects.
constexpr std::uint32_t PX_TYPE_CC_SYSTEM = 0x32195ff1u;
// The ID of the measurement objects below the chart reference object (whose
// own ID is PX_ID_IT8_CHART).
constexpr std::uint32_t PX_ID_CAMERA_MEASUREMENTS = 0x32366c1eu;
// Patch records of a camera's measurement object.
constexpr std::int32_t PX_CC_PATCH_COUNT = 108;
// Cameras are numbered 1 to this; camera c owns bit c - 1 of the camera flags.
constexpr std::int32_t PX_CC_MOST_CAMERAS = 32;

// Measurement modes chosen with "SetState".
enum PxCcState : std::int32_t {
  PX_CC_STATE_NONE = 0,
  PX_CC_STATE_GREY_TONE = 1,  // white and black point only
  PX_CC_STATE_COLOUR = 2,     // every colour patch, white and black point and the camera flag
};

// Codes of the last error the sheet analysis leaves ("GetLastError").
enum PxCcError : std::int32_t {
  CCO_ERR_NONE = 0,
  CCO_ERR_FINDMARKS = 1000,
  CCO_ERR_VERIFY_12M = 1001,
  CCO_ERR_VERIFY_34M = 1002,
  CCO_ERR_VERIFY_14M = 1003,
  CCO_ERR_VERIFY_23M = 1004,
  CCO_ERR_SEEK_CORNER_A = 1005,  // held while a corner is sought
  CCO_ERR_SEEK_CORNER_B = 1006,
  CCO_ERR_SEEK_CORNER_D = 1007,
  CCO_ERR_SEEK_CORNER_C = 1008,
  CCO_ERR_GET_GS_VALUE = 1100,
  CCO_ERR_NO_IMAGE = 1101,
};

// Ids of the class's property table.
enum PxCcPropertyId : std::int32_t {
  PX_CC_PROP_PRESCAN_X = 20,
  PX_CC_PROP_PRESCAN_Y = 24,
  PX_CC_PROP_SCANNER_HANDLE = 56,
};

// The sheet image: one heap block (std::malloc/std::calloc, freed with
// std::free) of this header followed by height rows of width pixels, top row
// first, without padding; each pixel red, green, blue and an unused byte.
struct PxSheetImage {
  std::int32_t width;
  std::int32_t height;
};
constexpr std::size_t PX_SHEET_PIXEL_BYTES = 4;

// A zero-filled sheet image of that size; null for a negative size or when memory runs out.
PxSheetImage* pxCreateSheetImage(std::int32_t width, std::int32_t height);
// The first byte of the pixels.
inline std::uint8_t* pxSheetPixels(PxSheetImage* image) { return reinterpret_cast<std::uint8_t*>(image + 1); }

struct PxCcPoint {
  std::int32_t x;
  std::int32_t y;
};

// The data block, in this order.
struct PxCCSystemData {
  std::int32_t state;
  std::int32_t lastError;
  std::uint32_t cameraFlags;    // bit (camera - 1): that camera's colour patches were measured
  std::int32_t resolution;      // dpi of the current sheet image
  std::int32_t prescan[2];      // x, y; only stored
  std::int32_t currentCamera;   // 1-based; 0 is none
  std::uint32_t scannerHandle;  // only stored
  PxSheetImage* sheet;          // owned
  PXHANDLE chart;               // the chart reference object, also the first child with its ID
  double referenceWhite[3];     // X, Y, Z; set when a chart file is opened
  PxCcPoint marks[4];           // top-left, bottom-left, bottom-right, top-right
};

// The reference white a chart file brings (CIE D50, Y = 100).
inline constexpr double kCcReferenceWhite[3] = {96.42, 100.0, 82.49};

// "mVerify", "GetCurrentCamera", "Clear", "GetLastError".
using PxCcIntFn = std::int32_t(PXHANDLE object);
using PxCcOpenFn = std::int32_t(PXHANDLE object, const char* fileName);
using PxCcGetHandleFn = std::uint32_t(PXHANDLE object);
using PxCcSetHandleFn = std::int32_t(PXHANDLE object, std::uint32_t handle);
using PxCcGetPairFn = std::int32_t(PXHANDLE object, std::int32_t* x, std::int32_t* y);
// "SetIT8PrescanPos".
using PxCcSetPairFn = std::int32_t(PXHANDLE object, std::int32_t x, std::int32_t y);
// "GetIt8Points": eight integers, the marks as x, y pairs.
using PxCcGetPointsFn = std::int32_t(PXHANDLE object, std::int32_t* points);
using PxCcGetPosFn = std::int32_t(PXHANDLE object, std::int32_t column, std::int32_t row, std::int32_t* x,
                                  std::int32_t* y);
// "SetCurrentCamera", "SetState".
using PxCcSetIntFn = std::int32_t(PXHANDLE object, std::int32_t value);
using PxCcGetImageFn = PxSheetImage*(PXHANDLE object);
using PxCcSetImageFn = std::int32_t(PXHANDLE object, PxSheetImage* image, std::int32_t resolution);
// "GetWhitePoint", "GetBlackPoint", "GetBackground", "GetNormRgb".
using PxCcGetRgbFn = std::int32_t(PXHANDLE object, std::int32_t* red, std::int32_t* green, std::int32_t* blue);
// "SetBackground".
using PxCcSetRgbFn = std::int32_t(PXHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue);
// "Flags": (object, bit, operation: < 0 reads, > 0 sets, 0 clears) -> the bit afterwards.
using PxCcFlagsFn = std::int32_t(PXHANDLE object, std::int32_t bit, std::int32_t operation);
using PxCcGetFlagsFn = std::uint32_t(PXHANDLE object);
// Progress callback of the fit: (callback value, running total); its result is ignored.
using PxCcProgressProc = std::int32_t (*)(PxParam value, std::int32_t total);
// "GenerateColorMatrix": (object, out sum error, callback, callback value, white level) -> the matrix or null.
using PxCcGenerateFn = Mat*(PXHANDLE object, double* sumError, PxCcProgressProc callback, PxParam value,
                            double whiteLevel);
// "VerifyColorMatrix": (object, out mean error, log data object, white level).
using PxCcVerifyFn = std::int32_t(PXHANDLE object, double* meanError, PXHANDLE log, double whiteLevel);

// Registers the class on the first call; the class object on every call.
PXHANDLE pxInitializeCCSystemClass();

// The data block of a colour-calibration object; null for a handle that is
// no live object of the class.
PxCCSystemData* pxCcDataOf(PXHANDLE object);

// Value index of the colour patch in that grid cell (columns 1-3, 5-7 and
// 9-11, rows 1 to 12; column bases 0, 12, ..., 96); -1 for a cell without one.
std::int32_t pxCcPatchIndex(std::int32_t column, std::int32_t row);
// Sheet pixel of the centre of a grid cell between the marks (top-left,
// bottom-left, bottom-right, top-right): 1, or 0 when the marks span no
// width or height.
std::int32_t pxCcCellCentre(const PxCcPoint marks[4], std::int32_t column, std::int32_t row, PxCcPoint* centre);
// The measurement object of a camera below the chart reference object of the
// colour-calibration object; created (108 patch records, tagged with the
// camera, linked as first child) when missing and `create` is set; null
// without a chart reference object.
PXHANDLE pxCcCameraMeasurements(PXHANDLE object, std::int32_t camera, bool create);
