// The wrapper of the colour-cube LUT view (LUTED.CubeCtrl): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in cube_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CCube : public CControlWrapper {
  DECLARE_DYNCREATE(CCube)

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
  void ColorToInsert(LONG a1, LONG a2, LONG a3);
  void RemoveColor(BOOL a1);
  LONG BxlCreate(LONG a1);
  LONG BxlActivate(LONG a1);
  LONG BxlDeActivate(LONG a1);
  LONG TranslateMethod(LPCSTR a1);
  LONG IsMethodActivated(LONG a1);
  LONG GetLutHandle();
  LONG Create(LONG a1);
  BOOL BxlIsModified(LONG a1);
  void SetLutHandle(LONG a1, BOOL a2);
  void SetLevel(LONG a1, LONG a2);
  BOOL DoSelect(LONG a1, LONG a2, LONG a3);
  void DoProtect(LONG a1, LONG a2, LONG a3);
  void SetRgbSpace();
  void SetHsvSpace();
  BOOL Close();
};

}  // namespace qiv
