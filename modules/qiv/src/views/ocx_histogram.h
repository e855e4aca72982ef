// The view of the Feature tab: hosts the three LUT controls (Histogram
// 111, Cube 110, Pyramid 113) that show one LUT, keeps them and the image
// view's viewer in step, and carries the LUT commands and edit modes.
//   ocx_histogram.cpp           start, activation, focus, teardown
//   ocx_histogram_display.cpp   the display kinds and the Feature tab
//   ocx_histogram_commands.cpp  the command table and its update rules
//   ocx_histogram_modes.cpp     edit modes, colour spaces, forwarders
//   ocx_histogram_lut.cpp       events, LUT handles, LUT files, prompts
// A control that is not created, or that failed to start, counts as absent
// everywhere: every call on the Cube or Pyramid tests its created flag, and
// every call on the Histogram tests m_histogramCreated.
#pragma once

#include "pf/afxdisp.h"
#include "pf/afxframe.h"
#include "qiv_ids.h"
#include "views/feature_display_kind.h"
#include "views/lut_tool_mode.h"
#include "wrappers/cube_wrapper.h"
#include "wrappers/histogram_wrapper.h"
#include "wrappers/pyramid_wrapper.h"

class COcxView;

// The notices of the disabled Feature tab.
enum FeatureMessage : int {
  kFeatureNoRgbImage = 3,
  kFeatureImageModified = 4,
  kFeatureScanPending = 6,
};

// The answers of the LUT save prompt.
enum LutPromptAnswer : int { kLutPromptGoOn = 1, kLutPromptCancel = 2 };

// Where ShowFeatureTab leaves the operator: on the Feature tab, or on the
// View tab (the main and sub views show the image there), in both cases
// with the Feature toolbar.
enum FeatureTabMode : int { kBringFeatureTab = 0, kBringViewTab = 1 };

// SaveLutAs writes the named file for kLutSaveAsFile; for any other mode it
// does nothing.
enum LutSaveAsMode : int { kLutSaveAsNothing = 0, kLutSaveAsFile = 1 };

// The modes of the LUT save prompt: 4 saves without asking.
enum LutPromptMode : int { kLutPromptAsk = 2, kLutPromptSaveAtOnce = 4 };

// Who calls a LUT operation (CreateLut, OpenLut, CloseLut, SaveLut). For an
// operator's command, CloseLut first asks about unsaved changes and SaveLut
// saves them without a question; from the tab strip, CloseLut asks nothing
// and SaveLut asks. CreateLut and OpenLut act alike for both.
enum LutRequest : int { kLutFromCommand = 1, kLutFromTabStrip = 2 };

// The option a LUT query hands on to the LUT controls, which take none.
enum LutQueryOption : int { kLutControlOption = 0 };

class COcxHistogram : public CView {
 public:
  COcxHistogram();
  ~COcxHistogram() override;
  DECLARE_DYNCREATE(COcxHistogram)

  // Framework overrides.
  void OnDraw(CDC* dc) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Activation of the Histogram; Activate and Deactivate are the
  // application's, which keep m_histogramActive.
  BOOL ActivateHistogram();
  BOOL DeactivateHistogram();
  BOOL Activate(qiv::HostCallOption option);
  BOOL Deactivate(qiv::HostCallOption option);

  // Displays (ocx_histogram_display.cpp).
  void ShowHistogram();
  void ShowColorWheel();
  void ShowMainView();
  // Sub view 1 to 3; any other number is the main view.
  void ShowSubView(int number);
  BOOL ApplyDisplay(FeatureDisplayKind kind);
  BOOL ShowFeatureTab(FeatureTabMode mode);
  // The two halves of the colour-wheel display in `client`; the separator
  // line stands at pyramid.right.
  static void ColorWheelRects(const CRect& client, CRect* pyramid, CRect* cube);

  // Method table of the Histogram (the named-method rule).
  BOOL TranslateLutMethod(LPCSTR name, int* id);
  BOOL IsLutMethodAvailable(int id);
  BOOL IsLutMethodActivated(int id);

  // Edit modes and switches (ocx_histogram_modes.cpp).
  BOOL SetEditMode(LutToolMode mode, BOOL propagate);
  BOOL SelectRange();
  BOOL SetLutBlinking(BOOL on);
  BOOL SetLutEnable(BOOL on);
  void SetColorSpaceRgb();
  void SetColorSpaceHsv();
  BOOL ColorToInsert(int red, int green, int blue);
  BOOL ApplyFunction(BOOL apply);
  BOOL DoSelect(int red, int green, int blue);
  BOOL DoProtect(int red, int green, int blue);
  BOOL DoMerge();
  BOOL DoRemove();
  BOOL DoExplode();
  // The notice of the disabled Feature tab; FALSE for an unknown notice.
  BOOL ShowFeatureMessage(FeatureMessage code);

  // Events, LUT handles and LUT files (ocx_histogram_lut.cpp).
  void OnColorSelected(LONG index, LONG red, LONG green, LONG blue);
  void OnColorInfo(LONG x, LONG y, LONG z, LONG intensity, LONG count, LONG status);
  void OnLutChangedHistogram(LONG lutHandle, BOOL quantised);
  void OnLutChangedCube(LONG lutHandle, BOOL quantised);
  void OnLutChangedPyramid(LONG lutHandle, BOOL quantised);
  void OnNeedLutHandle(LONG option);
  void OnLevelChanged(LONG top, LONG bottom);
  BOOL TakeLutHandle(int lutHandle, BOOL quantised);
  BOOL CreateLut(LutRequest request);
  BOOL OpenLut(LutRequest request);
  BOOL CloseLut(LutRequest request);
  BOOL SaveLut(LutRequest request);
  BOOL ImportLutColor();
  // Cancel when the operator cancels or a chosen save did not happen.
  LutPromptAnswer PromptSaveLut(LutPromptMode mode);
  // FALSE when the LUT must stay (cancelled, or a chosen save failed).
  BOOL CanCloseLut(LutQueryOption option = kLutControlOption);
  BOOL IsSavePromptArmed() const { return m_savePromptArmed; }
  BOOL IsLutModified(LutQueryOption option);
  BOOL IsAnyLutModified(LutQueryOption option = kLutControlOption);
  BOOL IsLutValid(LutQueryOption option);
  BOOL SaveLutToFile(LPCSTR name);
  BOOL SaveLutAs(LPCSTR name, LutSaveAsMode mode);
  BOOL SaveLutWithDialog();
  BOOL EnableFeatureTab(BOOL on);
  BOOL SetColorSpace(qiv::ColorSpace value);

  // The tab window made this view's tab `tabIndex` for control `controlId`.
  void MarkCreated(int tabIndex, qiv::ControlId controlId);
  // The Histogram control exists and started.
  bool IsCreated() const { return m_histogramCreated; }
  int TabIndex() const { return m_tabIndex; }
  // The Histogram holds a LUT; the Cube holds one.
  bool HoldsLut() const { return m_histogramHasLut; }
  bool CubeHoldsLut() const { return m_cubeHasLut; }
  // The histogram display is shown; the colour wheel (Cube or Pyramid) is.
  bool IsHistogramShown() const { return m_histogramShown; }
  bool IsColorWheelShown() const { return m_cubeShown || m_pyramidShown; }
  FeatureDisplayKind DisplayKind() const { return m_displayKind; }
  bool IsLutBlinking() const { return m_lutBlinking; }
  // The hosted Histogram control.
  qiv::CHistogram& Histogram() { return m_histogram; }
  // Hands a LUT on to the Cube and the Pyramid that exist.
  void PassLutToColorWheel(LONG lutHandle, BOOL quantised);

  // The tests' view of the state below; defined by the tests alone.
  struct TestAccess;

  DECLARE_EVENTSINK_MAP()

 private:
  qiv::CHistogram m_histogram;
  bool m_histogramHasLut = false;
  bool m_histogramShown = false;
  qiv::CCube m_cube;
  bool m_cubeCreated = false;
  bool m_cubeHasLut = false;
  bool m_cubeShown = false;
  qiv::CPyramid m_pyramid;
  bool m_pyramidCreated = false;
  bool m_pyramidHasLut = false;
  bool m_pyramidShown = false;
  bool m_histogramActive = false;
  bool m_savePromptArmed = true;
  bool m_lutValid = false;
  bool m_histogramCreated = false;
  int m_lutColorSpace = 0;
  // Red, green, blue and palette index of the last selected colour.
  int m_selectedColor[4] = {0, 0, 0, 0};
  int m_tabIndex = -1;
  FeatureDisplayKind m_displayKind = kDisplayNone;
  bool m_lutBlinking = false;
  LutToolMode m_editMode = kToolNone;
  bool m_lutEnabled = false;
  qiv::ControlId m_nControlId = qiv::kFeatureTab;

  // The OLE lock that a started Histogram takes until the view goes.
  bool m_holdsOleLock = false;
  // Starts a Cube or Pyramid at `id`; FALSE when it is absent afterwards.
  BOOL StartSideControl(qiv::CLutViewWrapper& control, UINT id, LPCSTR failure);
  void ShowNamedDisplay(FeatureDisplayKind kind);
  // The image view, and the image view whose viewer control exists.
  static COcxView* ImageView();
  static COcxView* ImageViewWithViewer();
  // The LUT controls that exist, Histogram first, then Cube, then Pyramid.
  template <class F>
  void ForEachControl(F&& f) {
    if (m_histogramCreated) f(static_cast<qiv::CLutViewWrapper&>(m_histogram));
    if (m_cubeCreated) f(static_cast<qiv::CLutViewWrapper&>(m_cube));
    if (m_pyramidCreated) f(static_cast<qiv::CLutViewWrapper&>(m_pyramid));
  }
  void SwitchEditMethods(LutToolMode mode, BOOL on);
  void FanOutLut(qiv::ControlId sender, LONG lutHandle, BOOL quantised);
  // The save question before a LUT is opened or closed: false when the
  // operator cancels or a chosen save did not happen; No disarms the save
  // prompts when `noDisarms`.
  bool SaveChangesFirst(bool noDisarms);
  // The has-LUT flags of the three controls.
  void SetHasLut(bool on);

  // Commands (ocx_histogram_commands.cpp).
  void EnterCommands();
  void OnFeatureCommand(UINT id);
  void OnUpdateFeatureCommand(CCmdUI* ui);
  // The Histogram's id of `name`: 0 when absent or unknown.
  int LutMethod(LPCSTR name);
  // The viewer's id of `name`: 0 without the image view's viewer.
  int ViewerMethod(LPCSTR name);
  void UpdateByLutMethod(CCmdUI* ui, LPCSTR name);
  void UpdateByViewerMethod(CCmdUI* ui, LPCSTR name);
  void UpdateNamedView(CCmdUI* ui, LPCSTR name, bool main);
};
