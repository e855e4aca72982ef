// Coordinates of vengine: ocVPointClass, one point in three dimensions, and
// ocVPolyPointClass, a fixed-length list of points with the plane geometry
// the engine's views, spots, shapes and tools use. Coordinates are doubles;
// angles are radians unless a method says degrees. Both classes share the
// type id OC_TYPE_VPOINT (with the view engine) and are told apart by name.
//
// Methods that take point indexes answer 0 and leave their outputs and
// points untouched when an index is outside 0 ... count - 1 or an object
// given as a polyline is not one.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "vengine_core.h"

constexpr std::uint32_t OC_TYPE_VPOINT = 0x32a52b7cu;

// One point as the polyline stores and exchanges it (24 bytes).
struct OcVPoint {
  double x;
  double y;
  double z;
};
static_assert(sizeof(OcVPoint) == 24, "points are exchanged as three packed doubles");

// ocVPointClass methods.
using OcVPointCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id, double x, double y, double z);
using OcVPointCopyFn = OCHANDLE(OCHANDLE point);
// "mOffset", "mSetValue", "mScale", "mRotate", "mRotateDeg"
using OcVPointTripleFn = std::int32_t(OCHANDLE point, double a, double b, double c);
using OcVPointGetValueFn = std::int32_t(OCHANDLE point, double* x, double* y, double* z);
// "mLength", "mLengthXY", "mLengthYZ", "mLengthZX", "mAngleXY", "mAngleYZ", "mAngleZX"
using OcVPointMeasureFn = std::int32_t(OCHANDLE point, double* result);

// ocVPolyPointClass methods.
using OcVPolyCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id, std::int32_t count);
using OcVPolyCopyFn = OCHANDLE(OCHANDLE poly);
using OcVPolyCountFn = std::int32_t(OCHANDLE poly);
using OcVPolyCenterFn = std::int32_t(OCHANDLE poly, double* x, double* y, double* z);
using OcVPolyGetValueFn = std::int32_t(OCHANDLE poly, std::int32_t i, double* x, double* y, double* z);
// "mSetValue", "mMovePoint"
using OcVPolySetValueFn = std::int32_t(OCHANDLE poly, std::int32_t i, double x, double y, double z);
using OcVPolyGetPointsFn = std::int32_t(OCHANDLE poly, OcVPoint* buffer);        // "mGetPoints", "mCopyPoints"
using OcVPolySetPointsFn = std::int32_t(OCHANDLE poly, const OcVPoint* buffer);  // "mSetPoints", "mFillPoints"
using OcVPolyPointDataFn = OcVPoint*(OCHANDLE poly, std::int32_t* count);
using OcVPolyTripleFn = std::int32_t(OCHANDLE poly, double a, double b, double c);  // "mScale", "mOffset", "mRotate"
using OcVPolyAngleFn = std::int32_t(OCHANDLE poly, double* angle, std::int32_t i, std::int32_t j);
using OcVPolyIntersectFn = std::int32_t(OCHANDLE poly, std::int32_t i, std::int32_t j, std::int32_t k,
                                        std::int32_t l, double* x, double* y);
using OcVPolyConvertFn = std::int32_t(OCHANDLE poly, double* value);  // "mDegreesToRadians", "mRadiansToDegrees"
using OcVPolyLineRectFn = std::int32_t(OCHANDLE poly, std::int32_t i, std::int32_t j, OCHANDLE rect,
                                       std::int32_t k, std::int32_t l);
using OcVPolyPointInRectFn = std::int32_t(OCHANDLE poly, std::int32_t i, OCHANDLE rect, std::int32_t k,
                                          std::int32_t l);
using OcVPolyPointOnLineFn = std::int32_t(OCHANDLE poly, std::int32_t i, OCHANDLE line, std::int32_t k,
                                          std::int32_t l, std::int32_t tolerance);
using OcVPolyDistanceFn = std::int32_t(OCHANDLE poly, std::int32_t i, OCHANDLE other, std::int32_t k,
                                       double* distance);
using OcVPolyExactFn = std::int32_t(OCHANDLE poly, double* value, double factor);
// "mStretchRect", "mStretchRectSide": corners a, b, c, d, the handle polyline and its point e.
using OcVPolyStretchRectFn = std::int32_t(OCHANDLE poly, std::int32_t a, std::int32_t b, std::int32_t c,
                                          std::int32_t d, OCHANDLE handle, std::int32_t e);
using OcVPolyStretchVectorFn = std::int32_t(OCHANDLE poly, std::int32_t i, std::int32_t j, double factor);
using OcVPolyCopyPointFn = std::int32_t(OCHANDLE poly, std::int32_t i, OCHANDLE source, std::int32_t k);

extern "C" {
VENGINE_API OCHANDLE ocInitVPointClass();
VENGINE_API OCHANDLE ocInitVPolyPointClass();
}
