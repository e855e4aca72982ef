// What the wrappers of the three LUT views (histogram, cube, pyramid) share:
// the members at the same DISPID in all three controls (lut_view_dispid of
// luted_ids.h), and the members that each control has at a DISPID of its
// own, which the derived wrapper names in its LutViewDispids
// (lut_view_dispids.h).
#pragma once

#include "wrappers/control_wrapper.h"
#include "wrappers/lut_view_dispids.h"

namespace qiv {

class CLutViewWrapper : public CControlWrapper {
  DECLARE_DYNAMIC(CLutViewWrapper)

 public:
  using CControlWrapper::Create;
  // The DISPIDs of the control's own members.
  virtual const LutViewDispids& Dispids() const = 0;

  void PickColor(BOOL bOn);
  void ProtectColor(BOOL bOn);
  BOOL MergeColor(BOOL bOn);
  BOOL MergeSimilarColors(BOOL bOn);
  BOOL RemoveSimilarColors(BOOL bOn);
  void RemoveMinorColors(BOOL bOn);
  BOOL ExplodeColor(BOOL bOn);
  void InsertColor(BOOL bOn);
  void ColorToInsert(LONG nRed, LONG nGreen, LONG nBlue);
  void RemoveColor(BOOL bOn);
  LONG BxlCreate(LONG nOption);
  LONG BxlActivate(LONG nOption);
  LONG BxlDeActivate(LONG nOption);
  LONG TranslateMethod(LPCSTR lpszMethodName);
  LONG IsMethodActivated(LONG nMethodId);
  void Undo(short nTimes);
  void ApplyFunction(BOOL bApply);
  LONG BxlFree(LONG nOption);
  BOOL BxlSetLanguageFilename(LPCSTR lpszFilename);
  BOOL BxlSetMainRegKey(LPCSTR lpszRegKey);
  LONG IsMethodAvailable(LONG nMethodId);
  CString GetFilename();
  BOOL IsFilenameValid();
  BOOL SetAppShortname(LPCSTR lpszName);
  BOOL SetAppLongname(LPCSTR lpszName);

  // Members at each control's own DISPID.
  LONG GetLutHandle();
  LONG Create(LONG nOption);
  BOOL BxlIsModified(LONG nOption);
  void SetLutHandle(LONG nLutId, BOOL bQuantisize);
  BOOL DoSelect(LONG nRed, LONG nGreen, LONG nBlue);
  void DoProtect(LONG nRed, LONG nGreen, LONG nBlue);
  void SetRgbSpace();
  void SetHsvSpace();
  BOOL Close();
  void SetPickColor(LONG nRed, LONG nGreen, LONG nBlue);
  void ImportColor();
  BOOL Save(LPCSTR lpszFilename);
  BOOL Open(LPCSTR lpszFilename);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  BOOL BxlIsValid(LONG nOption);
  BOOL BxlIsNew(LONG nOption);
};

}  // namespace qiv
