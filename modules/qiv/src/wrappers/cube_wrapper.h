// The wrapper of the colour-cube LUT view (LUTED.CubeCtrl): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in cube_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/lut_view_wrapper.h"

namespace qiv {

class CCube : public CLutViewWrapper {
  DECLARE_DYNCREATE(CCube)

 public:
  using CLutViewWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;
  const DispMember* FindNamedMember(const char* name) const override;

  void SetLevel(LONG a1, LONG a2);
};

}  // namespace qiv
