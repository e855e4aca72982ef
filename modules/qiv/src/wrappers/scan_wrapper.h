// The wrapper of the scan control (SCAN.ScanCtrl.2): creates the control in
// place as a child window and turns each member into one dispatch call by
// the DISPID of scan_ctrl_ids.h. Without its control every member answers 0,
// FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CScan : public CControlWrapper {
  DECLARE_DYNCREATE(CScan)

 public:
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;

  LONG DoScan(LONG nScanMethod);
  LONG BxlCreate(LONG nOption);
  LONG BxlActivate(LONG nOption);
  LONG BxlDeActivate(LONG nOption);
  LONG BxlFree(LONG nOption);
  void InvokeScannerSetup();
  BOOL IsMethodAvailable(LONG nMethodId);
  BOOL IsMethodActivated(LONG nMethodId);
  LONG TranslateMethod(LPCSTR lpszMethodName);
  LONG BxlSetMainRegKey(LPCSTR lpszRegKey);
  LONG BxlSetLanguageFilename(LPCSTR lpszFilename);
  LONG BxlDumpLanguage(LONG nOption);
  BOOL IsFilenameValid();
  LONG BxlShowTooltips(BOOL bShow);
  CString GetFilename();
  LONG SetUnit(LONG nUnit);
  BOOL IsPhysicalScannerPresent();
  BOOL SetFilterMirror(BOOL bOn);
  BOOL SetFilterInvert(BOOL bOn);
  LONG RescanScsiBus(LONG nOption);
  void InvokeBlackAndWhitePointSetup();
  CString GetScannerInfo(LONG nInfoId);
  LONG GetScannerType(LONG nInfoId);
  LONG SetScanDestination(LONG nDestination);
  LONG BxlSetAppShortname(LPCSTR lpszName);
  LONG BxlSetAppLongname(LPCSTR lpszName);
  LONG GetRotation();
  LONG SetRotation(LONG nRotation);
  BOOL SetFilterAlign(BOOL bOn);
  void InvokePreferences();
  BOOL SetScanWindow(BOOL bOn);
  BOOL SetBatchScan(BOOL bOn);
  LONG GetScannerHandle();
  BOOL CanClose();
  CString GetStatusBarText(short nPane);
  void InvokeApertureCardSetup();
  void AboutBox();
};

}  // namespace qiv
