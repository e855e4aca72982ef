// The signatures under which the view engine calls its children: the
// viewport, the converter manager and the filter manager.
#pragma once

#include <cstdint>

#include "vengine_convert.h"
#include "vengine_core.h"
#include "vengine_filters.h"
#include "vengine_viewport.h"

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

using FmCreateFn = OcFilterManagerCreateFn;
using FmCreateStockFn = OcFilterCreateStockFn;
using FmActionFn = OcFilterUpdateFn;  // "mUpdate"
using FmAddFn = OcFilterAddFn;
using FmSetFn = OcFilterSetFn;
using FmGetFn = OcFilterGetFn;

// Calls the init function each time and keeps no handle of its own, so a caller gets exactly what
// that function returns, a null included. Being inline, it can be defined in this header and
// included by several sources without clashing at link time.
inline OCHANDLE FilterManagerClass() { return ocInitFilterManagerClass(); }

}  // namespace vengine_view
