// The wrapper of the colour-histogram LUT view (LUTED.HistogramCtrl): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in histogram_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CHistogram : public CControlWrapper {
  DECLARE_DYNCREATE(CHistogram)

 public:
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;

  void PickColor(BOOL a1);
  void ProtectColor(BOOL a1);
  BOOL MergeColor(BOOL a1);
  BOOL MergeSimilarColors(BOOL a1);
  BOOL RemoveSimilarColors(BOOL a1);
  void RemoveMinorColors(BOOL a1);
  BOOL ExplodeColor(BOOL a1);
  void InsertColor(BOOL a1);
  void Undo(short a1);
  void ColorToInsert(LONG a1, LONG a2, LONG a3);
  void RemoveColor(BOOL a1);
  void ApplyFunction(BOOL a1);
  LONG BxlCreate(LONG a1);
  LONG BxlActivate(LONG a1);
  LONG BxlDeActivate(LONG a1);
  LONG BxlFree(LONG a1);
  BOOL BxlSetLanguageFilename(LPCSTR a1);
  BOOL BxlSetMainRegKey(LPCSTR a1);
  LONG TranslateMethod(LPCSTR a1);
  LONG IsMethodAvailable(LONG a1);
  LONG IsMethodActivated(LONG a1);
  CString GetFilename();
  BOOL IsFilenameValid();
  BOOL SetAppShortname(LPCSTR a1);
  BOOL SetAppLongname(LPCSTR a1);
  void SortByCounts();
  void SortByIndex();
  void SortByHSV();
  void SortByRGB();
  void SetPickColor(LONG a1, LONG a2, LONG a3);
  void ImportColor();
  LONG GetLutHandle();
  LONG Create(LONG a1);
  BOOL BxlIsModified(LONG a1);
  BOOL Save(LPCSTR a1);
  void SetLutHandle(LONG a1, BOOL a2);
  BOOL Open(LPCSTR a1);
  BOOL DoSelect(LONG a1, LONG a2, LONG a3);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  void DoProtect(LONG a1, LONG a2, LONG a3);
  BOOL BxlIsValid(LONG a1);
  void SetRgbSpace();
  void SetHsvSpace();
  BOOL BxlIsNew(LONG a1);
  BOOL Close();
};

}  // namespace qiv
