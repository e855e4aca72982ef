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
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;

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
  LONG GetLutHandle();
  LONG Create(LONG a1);
  BOOL BxlIsModified(LONG a1);
  void Setup();
  BOOL Save(LPCSTR a1);
  void SetLutHandle(LONG a1, BOOL a2);
  BOOL Open(LPCSTR a1);
  BOOL DoSelect(LONG a1, LONG a2, LONG a3);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  void DoProtect(LONG a1, LONG a2, LONG a3);
  BOOL BxlIsValid(LONG a1);
  BOOL IsSelected(LONG a1, LONG a2, LONG a3);
  BOOL IsProtected(LONG a1, LONG a2, LONG a3);
  void SetRgbSpace();
  void SetHsvSpace();
  BOOL BxlIsLoaded(LONG a1);
  BOOL BxlIsNew(LONG a1);
  BOOL Close();
  void AboutBox();
};

}  // namespace qiv
