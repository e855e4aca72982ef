// The signatures under which the view engine calls its children: the
// viewport and converter manager (vengine_viewport.h, vengine_convert.h) and
// the filter manager, whose calls are repeated here so that this file does
// not need the filter classes' header.
#pragma once

#include <cstdint>

#include "vengine_convert.h"
#include "vengine_core.h"
#include "vengine_viewport.h"

extern "C" VENGINE_API OCHANDLE ocInitFilterManagerClass();

namespace vengine_view {

using VpCreateFn = OcVPortCreateFn;
using VpCopyHandleFn = OcVPortCopyHandleFn;
using VpPairFn = OcVPortPairFn;
using VpGetPairFn = OcVPortGetPairFn;
using VpGetExtentFn = OcVPortGetExtentFn;
using VpGetFlipFn = OcVPortGetFlipFn;
using VpGetRotateFn = OcVPortGetRotateFn;
using VpActionFn = OcVPortActionFn;
using VpAngleFn = OcVPortAngleFn;
using VpFlipFn = OcVPortFlipFn;
using VpMapPointsFn = OcVPortMapFn;
using VpMapPolyFn = OcVPortMapPolyFn;

using CmCreateFn = OcConverterManagerCreateFn;
using CmStartFn = OcConverterStartFn;
using CmActionFn = OcConverterValueFn;  // "mStop", "mGetOutputType"
using CmPaletteFn = OcConverterPaletteFn;
using CmConvertFn = OcConverterConvertFn;
using CmCreateBitmapFn = OcConverterCreateBitmapFn;
using CmInsertFn = OcStoreInsertFn;
using CmResizeFn = OcConverterResizeFn;
using CmSetDataManagerFn = OcConverterSetDataManagerFn;

using FmCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t format);
using FmCreateStockFn = OCHANDLE(OCHANDLE manager, const char* stockName);
using FmActionFn = std::int32_t(OCHANDLE manager);  // "mUpdate"
using FmAddFn = std::int32_t(OCHANDLE manager, OCHANDLE filter);
using FmSetFn = std::int32_t(OCHANDLE manager, OCHANDLE filter, std::int32_t position);
using FmGetFn = OCHANDLE(OCHANDLE manager, std::int32_t index);

inline OCHANDLE FilterManagerClass() { return ocInitFilterManagerClass(); }

}  // namespace vengine_view
