// The scan control: the component the host creates by class id and drives
// through its dispatch methods, hearing it through five events. It is the
// scan machine (whose hooks it answers), keeps the scan panel, the preview
// windows of the view set and two label statics as its children, the
// preferences and the settings of the current scan, and the five status
// pane texts the host shows.
//
// Everything runs on the control's window thread; the scanner library's
// thread and the read thread reach it only by posting messages.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "basekit_common.h"
#include "basekit_ini.h"
#include "face_static.h"
#include "pf/afxctl.h"
#include "preferences.h"
#include "scan_callback.h"
#include "scan_machine.h"
#include "scan_method_table.h"
#include "scan_settings.h"
#include "so_scan_panel_owner.h"

class CFSkewDetector;
class CSOPageBasic;
class CSOScanPanel;
class CScanViewSet;
class CScanViewGlue;
class CScanOptionPageGlue;
class CScanCtrlRoad;
class CScanCtrlSteps;
class CScanCtrlBatch;
class CSelectionWnd;

// Messages the control's window receives from its threads and children.
// (WM_USER + 1, the scanner notification, is scan_callback.h's.)
enum ScanCtrlMessage : UINT {
  kPanelSettingsChanged = WM_USER + 2,
  kPreviewClick = WM_USER + 3,         // wParam mouse flags, lParam the point
  kScrollWindowMoved = WM_USER + 4,
  kSpeckleSize = WM_USER + 5,          // wParam the size
  kSpeckleMode = WM_USER + 6,          // wParam hole filling, lParam despeckling
  kPreviewPosition = WM_USER + 7,      // wParam the paper line (bit 32: all views)
  kRoadAbort = WM_USER + 8,
  kAlignmentAngle = WM_USER + 9,       // lParam thousandths of a degree
  kSelectionMade = WM_USER + 10,
  kSelectionRemoved = WM_USER + 11,
  // The black-and-white point dialog ended; the control closes it once its
  // own handler has returned.
  kBlackWhitePointDone = WM_USER + 21,
  // A scan ended without an image: the operator is told once the machine
  // has left the scan.
  kScanGotNoImage = WM_USER + 22,
};

// The five panes of GetStatusBarText.
enum ScanStatusPane : int {
  kPaneBatch = 0,
  kPanePaperGuide = 1,
  kPaneDestination = 2,
  kPanePaper = 3,
  kPaneFileSize = 4,
  kPaneCount = 5,
};

// The preview windows, by their role.
enum ScanPreviewRole : int { kFirstSide = 0, kSecondSide = 1, kScrollWindow = 2, kPreviewCount = 3 };

// The window timer that reports a finished resize to the machine.
inline constexpr UINT_PTR kResizeTimer = 696;
inline constexpr UINT kResizeTimerMs = 500;

class CScanCtrl : public COleControl,
                  public CScanMachine,
                  public CXCommon,
                  private CSOScanPanelOwner {
 public:
  static CCmdTarget* PfCreateObject() { return new CScanCtrl; }
  CScanCtrl();
  ~CScanCtrl() override;

  // ---- The host's methods (dispatch table order).
  int DoScan(int scanMethod);
  int BxlCreate(int opt);
  int BxlActivate(int opt);
  int BxlDeActivate(int opt);
  int BxlSetMainRegKey(const char* key);
  int BxlSetAppLongname(const char* name);
  int BxlSetAppShortname(const char* name);
  int BxlShowTooltips(int show);
  int SetUnit(int unit);
  int SetFilterMirror(int on);
  int SetFilterInvert(int on);
  int SetFilterAlign(int on);
  int SetScanWindowFlag(int on);
  int SetBatchScanFlag(int on);
  int SetScanDestination(int destination);
  int RescanScsiBus(int opt);
  void InvokeScannerSetup();
  void InvokeBlackAndWhitePointSetup();
  void InvokePreferences();
  void InvokeApertureCardSetup();
  int CanClose();
  std::string GetStatusBarText(int pane) const;
  int IsFilenameValid() const { return m_filenameValid; }
  const std::string& GetFilename() const { return m_outputFileName; }

  // ---- Window (child windows and layout).
  int CreateChildWindows();
  void LayoutWindows(int width, int height);
  void UpdatePaperText();
  void ApplyPanelSettings(const CSOScanSettings& settings);
  void SetValueLabel(const char* text);
  int IsActivated() const { return m_activated; }
  int IsLengthUnknownFlag() const { return m_lengthUnknown; }
  const CSOScanSettings& GetSettingsRecord() const { return m_record; }
  CSOScanPanel* GetScanPanel() const { return m_pPanel.get(); }
  CScanViewSet* GetViews() const { return m_pViews.get(); }
  int GetPreviewId(ScanPreviewRole role) const { return m_previewIds[role]; }
  CWnd* GetLabel() { return &m_label; }
  CWnd* GetValueLabel() { return &m_value; }
  CSOPreferences& Preferences() { return m_preferences; }

  // ---- The scanning road.
  int IsApertureCardScanner() const { return m_apertureCard; }
  int GetPrescanResolution() const { return m_prescanDpi; }
  // A new output: its name, not yet written (the file-name-valid flag off).
  void SetOutputFile(const std::string& name);
  // The output device finished and was released.
  void MarkFilenameValid() { m_filenameValid = 1; }
  void FireFilenameChanged();
  CScanCtrlRoad* GetRoad() const { return m_pRoad.get(); }

  // ---- Pre-steps of an automatic scan, aperture cards and batches.
  int CheckScanConditions(int prescan) override;
  int NextAutoScanPass(int prescan) override;
  int IsPaperSizeFromCard() override;
  void StartAutoScanPass() override;
  void OnAutoScanStarting() override;
  void OnAutoScanEnded(int aborted) override;
  int SelectCardPaperSize() override;
  void ApplyScanWindow() override;
  int ConfirmBatchSettings() override;
  int PrepareBatchFile() override;
  void OnBatchScanStarting() override;
  void OnBatchScanEnded() override;
  void OnWaitingForNextMedia() override;
  // The black-and-white point dialog is done: the scan stops.
  void FinishBlackWhitePoint();
  void CloseBlackWhitePointDialog();
  // The card's Hollerith text read now; false (and empty) when unread.
  bool ReadHollerith(std::string& text);
  // A prescan or scan starts on an aperture card: its code in the value
  // label (and, in a logged batch, the log).
  void ShowCardCode();
  // The batch log's columns at the start and the end of a sheet; the end
  // also counts the sheet and ends an aborted batch. `noImage`: the
  // scanner's data ended before a line came.
  void LogSheetStart();
  void LogSheetEnd(int aborted, bool noImage = false);
  // On the read thread: one more line of the running pre-step.
  void CountPreStepLine();
  CScanCtrlSteps* GetSteps() const { return m_pSteps.get(); }
  CScanCtrlBatch* GetBatch() const { return m_pBatch.get(); }

  // ---- Machine hooks the control answers.
  void ResumeReadThread() override;
  int SelectDestination() override;
  void OnPrescanStarting() override;
  void OnPrescanEnded() override;
  void OnHaltScanStarting() override;
  void OnScanStarting() override;
  void OnScanEnded(int aborted) override;
  int IsLengthUnknown() override { return m_lengthUnknown; }
  int GetPanelScanMode() override;
  int GetUnit() override;
  CSOPreferences* GetPreferences() override { return &m_preferences; }
  void UpdatePaperGuideStatus() override;
  void ViewScannedFile() override;
  void EnableSettings(int settingsPage, int optionPage) override;
  void NotifyStateGroupChanged() override;
  int IsContinuousPrescan() override;

  // ---- Framework.
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  void DoPropExchange(CPropExchange* px) override;
  void AboutBox() override;
  void GetPropPageIDs(std::vector<CLSID>& pages) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void TooltipsEnabledNotifier(int enabled) override;
  void DoSpecifyIniValues(int writing) override;

  // The events.
  void FireStateChanged(int value);
  void FireUpdateStatusBar(int pane);
  void SetPane(int pane, const std::string& text, bool fire = true);

 protected:
  LPCSTR ControlWindowClass() override;
  void OnActivated() override;

 private:
  // The dispatch table (scan_ctrl_dispatch.cpp) and its members. The
  // members get the control at the address of its COleControl part, which
  // stays the first base.
  void BuildDispatchTable();
  HRESULT AnswerZeroMember(PfDispCall& call);
  HRESULT AnswerOneMember(PfDispCall& call);
  HRESULT DoScanMember(PfDispCall& call);
  HRESULT BxlCreateMember(PfDispCall& call);
  HRESULT BxlActivateMember(PfDispCall& call);
  HRESULT BxlDeActivateMember(PfDispCall& call);
  HRESULT IsMethodAvailableMember(PfDispCall& call);
  HRESULT IsMethodActivatedMember(PfDispCall& call);
  HRESULT TranslateMethodMember(PfDispCall& call);
  HRESULT BxlSetMainRegKeyMember(PfDispCall& call);
  HRESULT BxlShowTooltipsMember(PfDispCall& call);
  HRESULT BxlSetAppShortnameMember(PfDispCall& call);
  HRESULT BxlSetAppLongnameMember(PfDispCall& call);
  HRESULT CanCloseMember(PfDispCall& call);
  HRESULT GetStatusBarTextMember(PfDispCall& call);
  HRESULT IsFilenameValidMember(PfDispCall& call);
  HRESULT GetFilenameMember(PfDispCall& call);
  HRESULT SetUnitMember(PfDispCall& call);
  HRESULT SetScanDestinationMember(PfDispCall& call);
  HRESULT IsPhysicalScannerPresentMember(PfDispCall& call);
  HRESULT RescanScsiBusMember(PfDispCall& call);
  HRESULT GetScannerInfoMember(PfDispCall& call);
  HRESULT GetScannerTypeMember(PfDispCall& call);
  HRESULT GetScannerHandleMember(PfDispCall& call);
  HRESULT SetFilterMirrorMember(PfDispCall& call);
  HRESULT SetFilterInvertMember(PfDispCall& call);
  HRESULT SetFilterAlignMember(PfDispCall& call);
  HRESULT SetScanWindowMember(PfDispCall& call);
  HRESULT SetBatchScanMember(PfDispCall& call);
  HRESULT GetRotationMember(PfDispCall& call);
  HRESULT SetRotationMember(PfDispCall& call);
  HRESULT InvokeScannerSetupMember(PfDispCall& call);
  HRESULT InvokeBlackAndWhitePointSetupMember(PfDispCall& call);
  HRESULT InvokePreferencesMember(PfDispCall& call);
  HRESULT InvokeApertureCardSetupMember(PfDispCall& call);

  int FindScanners(int rescan);
  void OnScannerChanged();
  // The paper's place (scan_ctrl_paper_position.cpp). 1 when the current
  // scanner takes its paper centred: where it fixes the place, there (an
  // aperture-card scanner centres every card), else where the operator
  // chose.
  int PaperCentring() const;
  // The scanner centres its paper by `centred`, and the Paper menu's check
  // mark shows it.
  void GivePaperCentring(int centred);
  // Automatic paper size: no centring, except on an aperture-card scanner.
  void GiveAutomaticPaperCentring();
  // After a confirmed preferences sheet the operator's choice is the
  // preference's paper position.
  void TakePreferredPaperPosition();
  std::string DestinationPaneText() const;
  bool LabelsShouldShow() const;
  void ShowLabels(bool show);
  // Tells the previews whether the lines of `scanMode` are bilevel.
  void TellPreviewLineKind(int scanMode);
  // Makes the side window of `role` the shown, current one of the two.
  void UseSideWindow(ScanPreviewRole role);
  // Whether the side window in use (`overview`) and the detail view
  // (`detail`) take the lines of a scan; the view set's current view stays.
  void SetPreviewDisplayFlags(int overview, int detail);
  CSScannerInterface* CurrentScannerInterface() const;
  int IsApertureCard() const { return m_apertureCard; }
  // The end of an automatic scan's pass, by its pre-step (OnAutoScanEnded);
  // `aborted` when the pass was stopped. The prescans of indexed colour and
  // histogram: the panel evaluates what they read.
  void EndPrescanPass(int aborted);
  // The black-and-white point pass: opens the dialog with the histograms
  // and lets the read thread run on with the preview (true), or, stopped or
  // without a histogram, puts the panel's settings back (false).
  bool EndBlackWhitePointPass(int aborted, CSOPageBasic* page, int turbo);
  // The alignment pass: the kept scan window and resolution back, and the
  // skew found shown as the alignment line.
  void EndAlignmentPass(int aborted, CSOPageBasic* page, int turbo);
  void ShowMeasuredSkew(CFSkewDetector& skew, int resolution);
  // The paper size passes: the paper's edges, or the outermost edges
  // detected, become the panel's paper size.
  enum PaperEdgesMeasure { kPaperEdgesMeasured, kPaperOutermostMeasured };
  void EndPaperSizePass(int aborted, PaperEdgesMeasure measure);

  // Messages.
  LRESULT OnScannerNotification(WPARAM id);
  LRESULT OnPreviewClick(WPARAM flags, LPARAM point);
  LRESULT OnPreviewPosition(WPARAM position);
  LRESULT OnAlignmentAngle(LPARAM angle);
  LRESULT OnSelectionMade();
  LRESULT OnSelectionRemoved();
  LRESULT OnScrollWindowMoved();
  // The selection tracker of the scan window function: made over the three
  // previews and started, or destroyed.
  void StartSelectionTracker();
  void DestroySelectionTracker();
  LRESULT OnReadThreadEvent(WPARAM param, LPARAM event);
  LRESULT OnWriteFailed();
  LRESULT OnScanGotNoImage();
  // A scan that got no line leaves nothing behind: the viewer's empty file
  // goes, and a file's or the viewer's output name is the last image's
  // again.
  void ForgetScanWithoutImage(int destination);
  LRESULT OnSpeckleSize(WPARAM size);
  LRESULT OnSpeckleMode(WPARAM holeFilling, LPARAM despeckling);
  void OnSize(int width, int height);
  void OnTimer(UINT_PTR id) override;
  void OnDestroyWindow();

  // CSOScanPanelOwner.
  int OnSettingsChanged(CSOScanSettings* settings) override;
  int OnScannerUnitsChanged(int scannerUnits) override;
  int SetPaperLoadCentered(int centered) override;
  int ShowInfoText(const CString& text) override;

  // What the method table's rules read of the control.
  class Conditions : public IScanMethodConditions {
   public:
    explicit Conditions(CScanCtrl& c) : m_c(c) {}
    CXStateWord CurrentStateWord() override { return m_c.GetCurrentStateWord(); }
    bool IsBatchScanOn() override { return m_c.GetBatchScan() != 0; }
    int GetScanDestination() override { return m_c.GetDestination(); }
    int GetRotation() override { return m_c.CScanMachine::GetRotation(); }
    bool IsFilterAlignOn() override { return m_c.IsAlignmentOn() != 0; }
    bool IsScanWindowOn() override { return m_c.GetScanWindow() != 0; }
    bool IsFilterMirrorOn() override { return m_c.GetMirror() != 0; }
    bool IsFilterInvertOn() override { return m_c.GetInvert() != 0; }
    bool IsRollScanning() override { return m_c.m_lengthUnknown != 0; }
    int GetPanelScanMode() override { return m_c.GetPanelScanMode(); }
    bool HasCurrentScanner() override { return m_c.GetCurrentScanner() != nullptr; }
    eScanMode GetCurrentScannerScanMode() override { return m_c.GetCurrentScannerScanMode(); }
    int GetCurrentScannerType() override { return m_c.GetCurrentScannerType(); }

   private:
    CScanCtrl& m_c;
  };
  eScanMode GetCurrentScannerScanMode();
  int GetCurrentScannerType();

  // Settings and panel (created first, deleted last of the window's parts).
  std::unique_ptr<CXIni> m_pStore;
  CSOPreferences m_preferences;
  CSOScanSettings m_record;
  std::unique_ptr<CSOScanPanel> m_pPanel;
  std::unique_ptr<CScanViewSet> m_pViews;
  std::unique_ptr<CScanViewGlue> m_pGlue;
  std::unique_ptr<CScanOptionPageGlue> m_pOptionGlue;
  CScanMethodTable m_methods;
  Conditions m_conditions{*this};
  std::array<int, kPreviewCount> m_previewIds{-1, -1, -1};
  int m_lengthUnknown = 0;
  CFaceStatic m_label;
  CFaceStatic m_value;
  std::unique_ptr<CFont> m_pLabelFont;
  std::unique_ptr<CSelectionWnd> m_pTracker;
  int m_panelWidth = 0;
  int m_panelHeight = 0;
  std::string m_outputFileName;
  int m_filenameValid = 0;
  // The output file name of the last scan to a file or the viewer that got
  // lines.
  std::string m_lastImageFileName;
  // The running scan's data ended before its first line.
  bool m_dataEndedBeforeLine = false;
  int m_viewPending = 0;
  int m_apertureCard = 0;
  // The operator's choice of the paper's place; the scanner's own place
  // may override it (PaperCentring).
  int m_paperCentred = 1;
  int m_prescanDpi = 200;
  int m_searchPending = 1;
  int m_created = 0;
  int m_activated = 0;
  int m_childrenCreated = 0;
  std::array<std::string, kPaneCount> m_panes;
  std::string m_appShortname;
  std::string m_appLongname;
  // Pre-steps (progress and black-and-white point windows) and batches.
  std::unique_ptr<CScanCtrlSteps> m_pSteps;
  std::unique_ptr<CScanCtrlBatch> m_pBatch;
  // The read thread and the output; made last and stopped first.
  std::unique_ptr<CScanCtrlRoad> m_pRoad;
};
