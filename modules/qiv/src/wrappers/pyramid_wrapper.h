// The wrapper of the HSV-pyramid LUT view (LUTED.PyramidCtrl): creates the
// control in place as a child window and turns each member into one dispatch
// call by the DISPID of luted_ids.h. Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/lut_view_wrapper.h"

namespace qiv {

class CPyramid : public CLutViewWrapper {
  DECLARE_DYNCREATE(CPyramid)

 public:
  using CLutViewWrapper::Create;
  const CLSID& GetClsid() const override;
  const LutViewDispids& Dispids() const override;

  BOOL BxlDumpLanguage();
  BOOL BxlShowToolTips(BOOL bShow);
  BOOL BxlSetUnit(LONG nUnit);
  BOOL BxlPrint(LONG nOption);
  BOOL SetFilename(LPCSTR lpszFilename);
  void Setup();
  BOOL IsSelected(LONG nRed, LONG nGreen, LONG nBlue);
  BOOL IsProtected(LONG nRed, LONG nGreen, LONG nBlue);
  BOOL BxlIsLoaded(LONG nOption);
  void AboutBox();
};

}  // namespace qiv
