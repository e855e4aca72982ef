// The view of the Scan tab. It hosts the scan control (control id 130)
// through its wrapper, runs the control's start sequence, routes the Scan
// menu and toolbar to the control by method name (translated on every
// call), hears the control's five events, keeps the main window's title and
// the scan status bar current, hands a completed scan over to the image view
// and owns the scanner calibration command. It enters itself as the main
// frame's scan view while it exists.
#pragma once

#include <string>

#include "pf/afxdisp.h"
#include "pf/afxframe.h"
#include "qiv_ids.h"
#include "wrappers/scan_wrapper.h"

class COcxCalib;

class COcxScan : public CView {
 public:
  COcxScan();
  ~COcxScan() override;
  DECLARE_DYNCREATE(COcxScan)

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSetFocus(CWnd* old) override;
  void OnDestroy() override;

  // Activation of the scan control through the application (option 0 at
  // start, 1 on tab changes); FALSE when there is no control.
  BOOL Activate(qiv::HostCallOption option);
  BOOL Deactivate(qiv::HostCallOption option);

  // 1 when the control was not created, else the control's CanClose.
  virtual int QueryClose();
  BOOL IsColorScanner();
  BOOL IsApertureCardScanner();
  CString GetScannerName();
  int GetScannerGeneration();
  CString GetScannerInfoText(LPCSTR name);
  int GetScannerNumber(LPCSTR name);
  CString GetFilename();
  BOOL TranslateScanMethod(LPCSTR name, int* id);
  int SetScanUnit(int id);
  // The tab window's refusal of the disabled Scan tab (reason 6).
  int ShowDisabledNotice(qiv::TabRefusal reason);
  // The main window's title: the scanner's name and the scan file.
  int UpdateTitle();

  // Events of the scan control.
  BOOL OnStateChanged(LONG group);
  BOOL OnFilenameChanged();
  BOOL OnScannerChanged();
  BOOL OnUpdateStatusBar(short pane);
  BOOL OnViewFile();

  // The scanner calibration command (3095).
  void OnScannerCalibration();
  void OnUpdateScannerCalibration(CCmdUI* ui);

  // The tab window made this view's tab `tabIndex` for control `controlId`.
  void MarkCreated(int tabIndex, qiv::ControlId controlId);
  void SetWindowsNT(bool isWindowsNT) { m_isWindowsNT = isWindowsNT; }
  bool IsCreated() const { return m_bCreated; }
  int TabIndex() const { return m_nTabIndex; }
  // The state words the application reads and writes for control id 130:
  // a completed scan waits to be shown, the scan's state, its file is known.
  bool IsScanCompleted() const { return m_bShowPending; }
  void SetScanCompleted(bool completed) { m_bShowPending = completed; }
  void SetScanState(int state) { m_nScanState = state; }
  void SetScanFileKept(bool kept) { m_bFileKnown = kept; }
  // The file of the completed scan that the image view is to show; empty
  // once taken.
  const CString& FileToShow() const { return m_strFileToShow; }
  void ForgetFileToShow() { m_strFileToShow.Empty(); }

  // The tests' view of the state below; defined by the tests alone.
  struct TestAccess;

 protected:
  // The folder the calibration works in (the calibration data folder,
  // ending in '/'); empty when it cannot be had.
  virtual std::string CalibrationFolder();

 private:
  qiv::CScan m_wndScan;
  bool m_bCreated = false;
  bool m_bActive = false;
  bool m_bCalibAllowed = false;
  bool m_bDialogKeys = true;
  int m_nRotation = 0;
  int m_nTabIndex = -1;
  qiv::ControlId m_nControlId = qiv::kScanControl;
  bool m_isWindowsNT = true;
  // The state words of control id 130.
  bool m_bShowPending = false;
  int m_nScanState = 0;
  bool m_bFileKnown = false;
  CString m_strFilename;
  CString m_strFileToShow;
  COcxCalib* m_pCalibHolder = nullptr;

  // Enters the command and update handlers below.
  void EnterCommands();
  // The control's id of a method name; 0 when it does not know the name.
  LONG MethodId(LPCSTR name);
  void RunScan(LPCSTR name);
  void OnScanScan();
  void OnScanScanShow();
  void OnScanBackward();
  void OnScanForward();
  void OnScanHalt();
  void OnScanStop();
  void OnScanEject();
  void OnScannerSetup();
  void OnBwPointSetup();
  void OnApertureSetup();
  void OnPreferences();
  void OnFilterInvert();
  void OnFilterMirror();
  void OnFilterAlign();
  void OnScanWindow();
  void OnBatchScan();
  void OnScanToFile();
  void OnScanToPrinter();
  void OnScanToViewer();
  void OnRotateLeft();
  void OnRotateRight();
  void OnRotate180();
  void OnFileOpen();
  void OnNothing();
  // Rotation toggle with angle `angle` (1/1000 degree).
  LONG ToggleRotation(LONG angle);

  void UpdateStandard(CCmdUI* ui, LPCSTR name);
  void OnUpdateScanScan(CCmdUI* ui);
  void OnUpdateScanBackward(CCmdUI* ui);
  void OnUpdateScanForward(CCmdUI* ui);
  void OnUpdateScanHalt(CCmdUI* ui);
  void OnUpdateScanStop(CCmdUI* ui);
  void OnUpdateScanEject(CCmdUI* ui);
  void OnUpdateScannerSetup(CCmdUI* ui);
  void OnUpdateBwPointSetup(CCmdUI* ui);
  void OnUpdateApertureSetup(CCmdUI* ui);
  void OnUpdatePreferences(CCmdUI* ui);
  void OnUpdateFilterInvert(CCmdUI* ui);
  void OnUpdateFilterMirror(CCmdUI* ui);
  void OnUpdateFilterAlign(CCmdUI* ui);
  void OnUpdateScanWindow(CCmdUI* ui);
  void OnUpdateBatchScan(CCmdUI* ui);
  void OnUpdateScanToFile(CCmdUI* ui);
  void OnUpdateScanToPrinter(CCmdUI* ui);
  void OnUpdateScanToViewer(CCmdUI* ui);
  void OnUpdateRotateLeft(CCmdUI* ui);
  void OnUpdateRotateRight(CCmdUI* ui);
  void OnUpdateRotate180(CCmdUI* ui);
  void OnUpdateFileOpen(CCmdUI* ui);
  void OnUpdateDisabled(CCmdUI* ui);
  // Update of a command offered only on the Scan tab and when the control
  // knows `name`, by that name; `check` and `radio` say how its mark is set
  // (with neither it is never marked).
  void UpdateOnScanTab(CCmdUI* ui, LPCSTR name, bool check, bool radio);
  void UpdateRotation(CCmdUI* ui, LONG angle);
  void UpdateAlways(CCmdUI* ui, LPCSTR name);
  bool ScanTabSelected();
  // Enables or disables the image view's and the feature view's tabs.
  void EnableViewTab(BOOL enable);
  void DisableFeatureTab();
  // The Feature tab as the image view's image allows it (after a scan
  // that hands no image over, the image shown before stays).
  void RestoreFeatureTab();
  // The completed-scan check made when the Scan tab is left.
  void CheckScanFileOnLeave();

  BOOL m_oleLocked = FALSE;

  DECLARE_EVENTSINK_MAP()
};
