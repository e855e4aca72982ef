// The wrapper of the HSV-pyramid LUT view (LUTED.PyramidCtrl): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in pyramid_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/lut_view_wrapper.h"

namespace qiv {

class CPyramid : public CLutViewWrapper {
  DECLARE_DYNCREATE(CPyramid)

 public:
  using CLutViewWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;
  const DispMember* FindNamedMember(const char* name) const override;

  BOOL BxlDumpLanguage();
  BOOL BxlShowToolTips(BOOL a1);
  BOOL BxlSetUnit(LONG a1);
  BOOL BxlPrint(LONG a1);
  BOOL SetFilename(LPCSTR a1);
  void Setup();
  BOOL IsSelected(LONG a1, LONG a2, LONG a3);
  BOOL IsProtected(LONG a1, LONG a2, LONG a3);
  BOOL BxlIsLoaded(LONG a1);
  void AboutBox();
};

}  // namespace qiv
