/*
 * Supplies the cube control's class id and DISPID set to the shared LUT view wrapper, and adds
 * SetLevel as a direct call.
 */
#include "wrappers/cube_wrapper.h"

#include "luted_ids.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CCube, CLutViewWrapper)

const CLSID& CCube::GetClsid() const { return CLSID_CubeCtrl; }

const LutViewDispids& CCube::Dispids() const { return kCubeDispids; }

void CCube::SetLevel(LONG nTop, LONG nBottom) {
  InvokeHelper(cube_dispid::kSetLevel, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nTop, nBottom);
}

}  // namespace qiv
