// The wrapper of the image viewer control (VIEWPANE.BxlViewerCtrl.1): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in viewer_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CBxlViewer : public CControlWrapper {
  DECLARE_DYNCREATE(CBxlViewer)

 public:
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;

  LONG GetUiMode();
  void SetUiMode(LONG value);
  CString GetFileName();
  BOOL FlipImage(BOOL a1, BOOL a2);
  BOOL ScaleExtents();
  BOOL ScaleClear();
  BOOL ScalePlus();
  BOOL ScaleMinus();
  BOOL Close();
  LONG BxlCreate(LONG a1);
  LONG BxlActivate(LONG a1);
  LONG BxlDeActivate(LONG a1);
  LONG BxlFree(LONG a1);
  BOOL IsMethodAvailable(LONG a1);
  BOOL IsMethodActivated(LONG a1);
  LONG TranslateMethod(LPCSTR a1);
  BOOL OpenFile(LPCSTR a1);
  BOOL SetFlag(LONG a1, BOOL a2);
  LONG BxlSetMainRegKey(LPCSTR a1);
  LONG BxlSetLanguageFilename(LPCSTR a1);
  BOOL SaveFile(LPCSTR a1);
  BOOL RotateLeft();
  BOOL RotateRight();
  BOOL Rotate180();
  BOOL BxlDlgCountColor();
  BOOL BxlDlgBrightnessContrast();
  BOOL BxlDlgHueSaturationValue();
  BOOL BxlDlgRedGreenBlue();
  BOOL SaveAs();
  BOOL BxlPrint();
  BOOL GetFlag(LONG a1);
  BOOL BxlCrop();
  BOOL EnableGraytone(BOOL a1);
  BOOL BxlDlgThreshold();
  BOOL SetLutHandle(LONG a1, BOOL a2);
  LONG GetLutHandle();
  BOOL EnableInvertColor(BOOL a1);
  BOOL GetNamedView(LPCSTR a1);
  BOOL CreateNamedView(LPCSTR a1);
  BOOL SetNamedView(LPCSTR a1);
  BOOL IsNamedView(LPCSTR a1);
  BOOL Scale(double a1, BOOL a2);
  BOOL Outlook();
  BOOL IsModified();
  BOOL Align();
  BOOL AddSpot();
  BOOL ApplySpots(BOOL a1);
  BOOL EnableLutEx(BOOL a1, BOOL a2);
};

}  // namespace qiv
