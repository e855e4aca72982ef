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

  void Undo(short a1);
  void ApplyFunction(BOOL a1);
  LONG BxlFree(LONG a1);
  BOOL BxlSetLanguageFilename(LPCSTR a1);
  BOOL BxlDumpLanguage();
  BOOL BxlSetMainRegKey(LPCSTR a1);
  LONG IsMethodAvailable(LONG a1);
  BOOL BxlShowToolTips(BOOL a1);
  BOOL BxlSetUnit(LONG a1);
  BOOL BxlPrint(LONG a1);
  CString GetFilename();
  BOOL SetFilename(LPCSTR a1);
  BOOL IsFilenameValid();
  BOOL SetAppShortname(LPCSTR a1);
  BOOL SetAppLongname(LPCSTR a1);
  void SetPickColor(LONG a1, LONG a2, LONG a3);
  void ImportColor();
  void Setup();
  BOOL Save(LPCSTR a1);
  BOOL Open(LPCSTR a1);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  BOOL BxlIsValid(LONG a1);
  BOOL IsSelected(LONG a1, LONG a2, LONG a3);
  BOOL IsProtected(LONG a1, LONG a2, LONG a3);
  BOOL BxlIsLoaded(LONG a1);
  BOOL BxlIsNew(LONG a1);
  void AboutBox();
};

}  // namespace qiv
