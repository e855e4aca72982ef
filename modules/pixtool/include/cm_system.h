// The colour measurement object (ocCmSystemClass): one camera's white point,
// black point and background and a fixed number of patch records, each with
// the patch's grid position, the colour the camera measured and the chart's
// reference XYZ. Reached by method name; the signatures below are the
// methods' own.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Type id of the class's objects.
constexpr std::uint32_t PX_TYPE_CM_SYSTEM = 0x3219bb23u;

// One record: a patch, or the white point, black point or background.
struct PxCmRecord {
  std::int32_t column;  // grid column of a patch
  std::int32_t row;     // grid row of a patch
  std::uint32_t set;    // 1 once a white point, black point or background was stored
  double value[3];      // red, green, blue as measured (0 to 255)
  double reference[3];  // the chart's X, Y, Z
};

// The data block: this header, then `count` patch records.
struct PxCmSystemData {
  std::uint32_t cameraId;
  std::int32_t count;
  PxCmRecord whitePoint;
  PxCmRecord blackPoint;
  PxCmRecord background;
};

// "mCreate": (class, count of patch records).
using PxCmCreateFn = PXHANDLE(PXHANDLE cls, std::int32_t count);
// "GetCameraID".
using PxCmGetCameraIdFn = std::uint32_t(PXHANDLE object);
// "SetCameraID".
using PxCmSetCameraIdFn = std::int32_t(PXHANDLE object, std::uint32_t id);
// "SetValue", "SetXyzValue": (object, index, three doubles).
using PxCmSetIndexedFn = std::int32_t(PXHANDLE object, std::int32_t index, double a, double b, double c);
// "GetValue": (object, index, three outs).
using PxCmGetIndexedFn = std::int32_t(PXHANDLE object, std::int32_t index, double* a, double* b, double* c);
// "GetPos": (object, index, out column, out row).
using PxCmGetPosFn = std::int32_t(PXHANDLE object, std::int32_t index, std::int32_t* column, std::int32_t* row);
// "SetPos": (object, index, column, row).
using PxCmSetPosFn = std::int32_t(PXHANDLE object, std::int32_t index, std::int32_t column, std::int32_t row);
// "GetWhitePoint", "GetBlackPoint", "GetBackground": (object, outs) -> the record's set field.
using PxCmGetPointFn = std::int32_t(PXHANDLE object, double* red, double* green, double* blue);
// "SetWhitePoint", "SetBlackPoint", "SetBackground".
using PxCmSetPointFn = std::int32_t(PXHANDLE object, double red, double green, double blue);
// "CopyValues", "AddValues": (object, other).
using PxCmCombineFn = std::int32_t(PXHANDLE object, PXHANDLE other);
// "DivValues": (object, divisor).
using PxCmDivFn = std::int32_t(PXHANDLE object, double divisor);
// "CreateColorList", "CreateRefList": (object, out count) -> count triples of doubles, or null.
using PxCmCreateListFn = double*(PXHANDLE object, std::int32_t* count);
// "ReleaseList": (object, list).
using PxCmReleaseListFn = std::int32_t(PXHANDLE object, double* list);

// Registers the class on the first call; the class object on every call.
PXHANDLE pxInitializeCmSystemClass();
