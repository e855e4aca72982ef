// The viewport (ocVPortClass): relates the port (a window, in pixels, origin
// top left, y downwards), the world (the image, in pixels) and the view, a
// quadrilateral V0..V3 in world coordinates whose corners are what the port's
// corners (0, 0), (0, h), (w, h), (w, 0) show. Zooming, rotating, moving and
// flipping change only the view; mapping a point between port and world
// carries its coordinates along the two edge directions of one quadrilateral
// over to the other.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name). Methods that have no
// other answer return 1 on a viewport and 0 on anything else.
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_export.h"
#include "vengine_geometry.h"

constexpr std::uint32_t OC_TYPE_VPORT = 0x3258a623u;

// The data block of a viewport (points are x, y, z with z 0 throughout).
struct OcVPortRecord {
  OcVPoint port;     // width, height
  OcVPoint world;    // width, height
  OcVPoint view[4];  // V0 at port (0, 0), V1 at (0, h), V2 at (w, h), V3 at (w, 0)
  std::int32_t flipX;
  std::int32_t flipY;
  double scaleX;  // product of every scale factor applied
  double scaleY;
  double rotation;  // sum of every rotation applied, radians
};

using OcVPortCreateFn = OCHANDLE(OCHANDLE cls, std::uint32_t id);
using OcVPortCopyHandleFn = OCHANDLE(OCHANDLE viewport);
using OcVPortFillHandleFn = std::int32_t(OCHANDLE viewport, OCHANDLE other);
// "mDefPort", "mDefWorld", "mDefView", "mSetPort", "mScale", "mOffset", "mMove"
using OcVPortPairFn = std::int32_t(OCHANDLE viewport, double a, double b);
// "mGetPort", "mGetWorld", "mGetVPortSize", "mGetScale"
using OcVPortGetPairFn = std::int32_t(OCHANDLE viewport, double* a, double* b);
using OcVPortGetExtentFn = std::int32_t(OCHANDLE viewport, double* left, double* top, double* right, double* bottom);
using OcVPortGetFlipFn = std::int32_t(OCHANDLE viewport, std::int32_t* flipX, std::int32_t* flipY);
using OcVPortGetViewFn = std::int32_t(OCHANDLE viewport, OcVPoint* view);  // four points
using OcVPortSetViewFn = std::int32_t(OCHANDLE viewport, const OcVPoint* view);
using OcVPortGetRotateFn = std::int32_t(OCHANDLE viewport, double* radians);
// "mScaleExtent", "mScaleClear", "mRotateClear", "mMoveCenter", "mPush", "mPop"
using OcVPortActionFn = std::int32_t(OCHANDLE viewport);
using OcVPortAngleFn = std::int32_t(OCHANDLE viewport, double angle);  // "mRotate", "mRotateDeg"
using OcVPortFlipFn = std::int32_t(OCHANDLE viewport, std::int32_t horizontal, std::int32_t vertical);
using OcVPortMapFn = std::int32_t(OCHANDLE viewport, OcVPoint* points, std::int32_t count);
using OcVPortMapPolyFn = std::int32_t(OCHANDLE viewport, OCHANDLE polyline);

extern "C" {
VENGINE_API OCHANDLE InitViewPortClass();
}
