// The wrapper of the scan control (SCAN.ScanCtrl.2): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in scan_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CScan : public CControlWrapper {
  DECLARE_DYNCREATE(CScan)

 public:
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;

  LONG DoScan(LONG a1);
  LONG BxlCreate(LONG a1);
  LONG BxlActivate(LONG a1);
  LONG BxlDeActivate(LONG a1);
  LONG BxlFree(LONG a1);
  void InvokeScannerSetup();
  BOOL IsMethodAvailable(LONG a1);
  BOOL IsMethodActivated(LONG a1);
  LONG TranslateMethod(LPCSTR a1);
  LONG BxlSetMainRegKey(LPCSTR a1);
  LONG BxlSetLanguageFilename(LPCSTR a1);
  LONG BxlDumpLanguage(LONG a1);
  BOOL IsFilenameValid();
  LONG BxlShowTooltips(BOOL a1);
  CString GetFilename();
  LONG SetUnit(LONG a1);
  BOOL IsPhysicalScannerPresent();
  BOOL SetFilterMirror(BOOL a1);
  BOOL SetFilterInvert(BOOL a1);
  LONG RescanScsiBus(LONG a1);
  void InvokeBlackAndWhitePointSetup();
  CString GetScannerInfo(LONG a1);
  LONG GetScannerType(LONG a1);
  LONG SetScanDestination(LONG a1);
  LONG BxlSetAppShortname(LPCSTR a1);
  LONG BxlSetAppLongname(LPCSTR a1);
  LONG GetRotation();
  LONG SetRotation(LONG a1);
  BOOL SetFilterAlign(BOOL a1);
  void InvokePreferences();
  BOOL SetScanWindow(BOOL a1);
  BOOL SetBatchScan(BOOL a1);
  LONG GetScannerHandle();
  BOOL CanClose();
  CString GetStatusBarText(short a1);
  void InvokeApertureCardSetup();
  void AboutBox();
};

}  // namespace qiv
