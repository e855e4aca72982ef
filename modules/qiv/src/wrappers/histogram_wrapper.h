// The wrapper of the colour-histogram LUT view (LUTED.HistogramCtrl): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in histogram_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/lut_view_wrapper.h"

namespace qiv {

class CHistogram : public CLutViewWrapper {
  DECLARE_DYNCREATE(CHistogram)

 public:
  using CLutViewWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;
  const DispMember* FindNamedMember(const char* name) const override;

  void Undo(short a1);
  void ApplyFunction(BOOL a1);
  LONG BxlFree(LONG a1);
  BOOL BxlSetLanguageFilename(LPCSTR a1);
  BOOL BxlSetMainRegKey(LPCSTR a1);
  LONG IsMethodAvailable(LONG a1);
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
  BOOL Save(LPCSTR a1);
  BOOL Open(LPCSTR a1);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  BOOL BxlIsValid(LONG a1);
  BOOL BxlIsNew(LONG a1);
};

}  // namespace qiv
