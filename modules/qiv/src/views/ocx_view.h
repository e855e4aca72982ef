// The view of the View tab: hosts the image viewer control (id 140) and is
// the one place where qiv opens, saves, closes and prints images. It takes
// over a finished scan from the scan view, asks before a changed image is
// replaced, keeps the title and the view status bar current from the
// viewer's events, hands the viewer's LUT to the feature view and decides
// whether the Feature tab may be used. Its commands on the image (tools,
// zoom, named views, filters, LUT editing) live in ocx_view_commands.cpp,
// its LUT tool modes and colour picking in ocx_view_lut.cpp.
#pragma once

#include "askbox_viewer.h"
#include "pf/afxdisp.h"
#include "pf/afxframe.h"
#include "qiv_ids.h"
#include "startup/command_line.h"
#include "views/feature_display_kind.h"
#include "views/lut_tool_mode.h"
#include "views/viewer_zoom.h"

class COcxHistogram;
struct ImageCommand;

// How OpenImage finds its file.
enum OpenImageMode : int { kOpenAsk = 1, kOpenDropped = 4, kOpenScan = 5 };

// How ShowOwnTab brings the View tab forward.
enum OwnTabMode : int {
  kOwnTabShow = 0,          // the tab shown without the leave checks, its toolbars and the title
  kOwnTabSwitch = 1,        // the same through the tab switch with its leave checks
  kOwnTabToolbarsOnly = 2,  // only the tab's toolbars
};

// The save question's modes: before a scan replaces the image, and at any
// other time; both ask alike.
enum SaveQuestionMode : int { kSaveAskForScan = 1, kSaveAsk = 2 };

// The save question's answers: the image may go, or it stays.
enum SaveQuestionAnswer : int { kSaveGoOn = 1, kSaveCancel = 2 };

// The option of CanCloseImage, which makes no difference.
enum ImageCloseOption : int { kImageCloseAsk = 0 };

// ResetTools: the tool mode's change is handed on to the feature view,
// or kept to the viewer.
enum ToolResetMode : int { kResetToolsAndFollow = 0, kResetToolsQuietly = 1 };

// What UpdateFeatureTab does besides enabling the Feature tab by the image.
enum FeatureTabUpdate : int {
  kFeatureTabEnable = 0,           // the tab strip redrawn when the tab's state changed
  kFeatureTabEnableAndRedraw = 2,  // the tab strip redrawn in any case
};

class COcxView : public CView {
 public:
  COcxView();
  ~COcxView() override;
  DECLARE_DYNCREATE(COcxView)

  void OnDraw(CDC* dc) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnDropFiles(HDROP drop) override;
  void OnDestroy() override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) override;

  BOOL Activate(qiv::HostCallOption option);
  BOOL Deactivate(qiv::HostCallOption option);
  BOOL IsControlActive() const { return m_bActive; }

  // Save questions: 1 when the image may go (unchanged, or the operator
  // agreed and a chosen save worked); QuerySave answers 2 for Cancel.
  int QueryClose();
  int CanCloseImage(ImageCloseOption) { return QueryClose(); }
  SaveQuestionAnswer QuerySave(SaveQuestionMode mode);
  int IsModified();
  BOOL WantsSavePrompt() const { return m_bAskSave; }

  BOOL CanCreateLut();
  int GetLutHandle();
  // What the zoom box scales: this view's viewer.
  IZoomViewer* ZoomTarget() { return &m_zoomTarget; }
  BOOL SetColorSpace(qiv::ColorSpace colorSpace);
  BOOL TranslateViewerMethod(LPCSTR name, int* id);
  BOOL IsViewerMethodAvailable(int id);
  BOOL IsViewerMethodActivated(int id);

  // Opens an image (OpenImageMode); nonzero when the question was not
  // cancelled (modes 4 and 5) or the open worked (mode 1).
  int OpenImage(OpenImageMode mode);
  // A command-line file: shows the View tab and opens it for 57601.
  int OpenArgumentFile(qiv::CommandLineCommand command, LPCSTR path);

  // Brings the View tab forward as `mode` says; FALSE for an unknown mode.
  BOOL ShowOwnTab(OwnTabMode mode);
  BOOL EnableOwnTab(BOOL enable);
  // Enables the Feature tab when the image can give a LUT.
  int UpdateFeatureTab(FeatureTabUpdate mode);
  int ShowDisabledNotice(qiv::TabRefusal reason);
  void UpdateTitle();
  // The idle pass: the Feature tab re-evaluated while the viewer knows
  // "Lut create", and the tab strip repainted once when asked for. The
  // application runs it at idle; the update of 3122 runs it too.
  void RunIdleFeatureTab();

  // LUT tool modes, display and spots (ocx_view_lut.cpp).
  BOOL SetToolMode(LutToolMode mode, BOOL sync);
  BOOL SetLutBlinking(BOOL on);
  BOOL SetLutEnable(BOOL on);
  BOOL ResetTools(ToolResetMode mode);
  BOOL IsSpotAvailable();
  BOOL ApplyLutSpots(BOOL on);
  BOOL GetViewerFlag(int id, BOOL* on);
  BOOL SetViewerFlag(int id, BOOL on);
  BOOL GetUiMode(int* mode);
  void OnColorPicked(double red, double green, double blue);
  // The named view "Main", "View1" to "View3" for k = 1 to 4.
  void SelectNamedView(FeatureDisplayKind view);
  // The Feature tab's main-screen command.
  void OnLutMainView();

  // Viewer events.
  void OnLoadInProgress(LONG current, LONG end, BOOL* stop);
  void OnSaveInProgress(LONG current, LONG end, BOOL* stop);
  void OnMeasure(double x, double y, double length, double angle, double pixelSize);
  void OnColorHit(double red, double green, double blue, double grey, BOOL average);
  void OnScaleChange(double factor);
  void OnLutChanged(LONG handle, BOOL quantised);

  // The tab window made this view's tab `tabIndex` for control `controlId`.
  void MarkCreated(int tabIndex, qiv::ControlId controlId);
  bool IsCreated() const { return m_bCreated; }
  int TabIndex() const { return m_nTabIndex; }
  bool IsImageOpen() const { return m_bImageOpen; }
  // The Feature tab was last found usable for the shown image.
  bool IsLutReady() const { return m_bLutReady; }
  bool IsTabEnabled() const { return m_bTabEnabled; }
  // The hosted viewer control, and whether its window exists.
  CBxlViewer& Viewer() { return m_wndViewer; }
  bool HasViewer() const { return m_wndViewer.GetSafeHwnd() != nullptr; }

  // The tests' view of the state below; defined by the tests alone.
  struct TestAccess;

  DECLARE_EVENTSINK_MAP()

 private:
  CBxlViewer m_wndViewer;
  qiv::CViewerZoom m_zoomTarget{m_wndViewer};
  bool m_bCreated = false;
  bool m_bActive = false;
  bool m_bAskSave = true;
  bool m_bImageOpen = false;
  bool m_bTabEnabled = true;
  int m_nTabIndex = -1;
  qiv::ControlId m_nControlId = qiv::kViewerControl;
  int m_nNamedView = 0;
  bool m_bTabsDirty = false;
  bool m_bLutReady = false;
  int m_nToolMode = 0;
  DWORD m_hLastLut = 0;
  int m_nColorSpace = 1;
  int m_nPickRed = 0;
  int m_nPickGreen = 0;
  int m_nPickBlue = 0;
  bool m_bClearOnPick = true;
  CString m_strImagePath;
  CString m_strDroppedPath;

  // File commands.
  void OnFileOpen();
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();
  void OnFilePrint();
  void OnImageInfo();
  void OnUpdateFileOpen(CCmdUI* ui);
  void OnUpdateImageOpen(CCmdUI* ui);
  void OnUpdateFileSave(CCmdUI* ui);
  void OnUpdateFilePrint(CCmdUI* ui);
  // The commands on the image, one handler for every row of their table.
  void EnterImageCommands();
  void OnImageCommand(UINT id);
  // The parts of OnImageCommand, each for one kind of command; false for a
  // command of another kind.
  bool RunToolCommand(const ImageCommand& command);
  bool RunImageEditCommand(const ImageCommand& command);
  bool RunDisplayCommand(const ImageCommand& command);
  bool RunLutEditCommand(const ImageCommand& command);
  // The edit the LUT tool mode holds, applied; then the tool is left.
  void ApplyPendingLutEdit(COcxHistogram& feature);
  void OnUpdateImageCommand(CCmdUI* ui);
  void OnLutDisplay();

  // Opens the image file `path`; on success the view takes the image as the
  // shown one, otherwise the operator is told why it does not open (the
  // shown image stays).
  BOOL OpenAndShow(LPCSTR path);
  // A failed save: the operator is told; the caller goes on as for Cancel.
  static void ReportFailedSave();
  static void ReportFailedOpen(LPCSTR path);
  COcxHistogram* FeatureView() const;
  // The feature view when its LUT controls are created.
  COcxHistogram* FeatureWithControls() const;
  // The viewer's id of `name`; 0 when not created or unknown.
  int Method(LPCSTR name);
  void StandardUpdate(CCmdUI* ui, LPCSTR name);
  void NamedViewUpdate(CCmdUI* ui, LPCSTR name, int number);
  void ShowNamedView(LPCSTR name);
  void ToggleFlag(LPCSTR name);
  void RelayLut(DWORD handle, BOOL quantised);
};
