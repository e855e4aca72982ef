// The program's main window: an MDI frame that owns the tab window of its
// one child frame, the toolbars and the two status bars, and keeps a
// pointer to each view so that commands can reach the hosted controls.
#pragma once

#include "frame/main_status_bar.h"
#include "frame/tab_wnd.h"
#include "pf/afxbars.h"
#include "pf/afxframe.h"
#include "qiv_ids.h"
#include "toolbars/color_toolbar.h"
#include "toolbars/tb_ex.h"
#include "toolbars/zoom_toolbar.h"

class COcxCalib;
class COcxHistogram;
class COcxScan;
class COcxView;

class CMainFrame : public CMDIFrameWnd {
 public:
  CMainFrame();
  // Sends WM_CLOSE to the cube, feature, pyramid, scan and image views
  // whose windows still exist.
  ~CMainFrame() override;
  DECLARE_DYNCREATE(CMainFrame)

  // Shows the toolbars and the status bar of the tab with control `id` and
  // records it as the application's active control id.
  BOOL ShowToolbarsFor(qiv::ControlId controlId);
  // Selects a tab without the leave checks, and redraws the strip.
  BOOL ShowTab(int index);
  // The operator's tab change with its save questions, and a redraw.
  BOOL SwitchToTab(int index);
  BOOL EnableTab(int index, BOOL state);
  BOOL RedrawTabs();
  // The id (130, 140, 112 or 100) of the selected tab.
  BOOL GetActiveTabId(int* id);
  // Shows the scan status bar for 130 and the view status bar otherwise.
  void ShowStatusBarFor(qiv::ControlId controlId);
  // Writes `text` into pane 1 or 2 of the view status bar.
  void SetViewStatusText(int pane, LPCSTR text);

  // Closing: the scan control, the image and the LUT are asked, then the
  // application's settings are saved; only when all agree are the views
  // detached, the document closed and the window destroyed. A refusal
  // leaves everything as it was.
  void OnClose() override;
  // The frame is made maximised.
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  // Creates the bars: the six toolbars at the top, the scan status bar (119, five panes) and the view
  // status bar (118, three panes, hidden); the toolbar layout of
  // "BarState".
  int OnCreate(LPCREATESTRUCTA cs) override;
  // The units dialog: the application's display units.
  void OnUnits();
  // The colour space dialog: the colour read-out of the image and feature
  // views.
  void OnColorInfo();
  // Opens an image in the viewer (the viewer chooses the file) and shows
  // the View tab.
  void OnFileOpen();
  void OnUpdateFileOpen(CCmdUI* ui);
  // The LUT menu: create from the viewer's image, open, close, save and
  // import a colour, each through the feature view.
  void OnLutCreate();
  void OnLutOpen();
  void OnLutClose();
  void OnLutSave();
  void OnLutImportColor();
  void OnUpdateLutCreate(CCmdUI* ui);
  void OnUpdateLutOpen(CCmdUI* ui);
  void OnUpdateLutClose(CCmdUI* ui);
  void OnUpdateLutSave(CCmdUI* ui);
  void OnUpdateLutImportColor(CCmdUI* ui);
  void OnInitMenu(HMENU menu) override;
  // Puts the help table's rows above the Help menu's separator.
  void BuildHelpMenu(HMENU menu);
  void OnHelpEntry(UINT id);
  void OnHelp();
  // Window > Scan, View and LUT choose their tab as a click on it does.
  // Each is enabled while its tab exists and may be chosen, and checked
  // while its tab is the selected one.
  void OnShowTab(UINT id);
  void OnUpdateShowTab(CCmdUI* ui);
  // Enabled and never checked.
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  // Batch print and batch convert of chosen image files, with their log.
  void OnBatchPrint();
  void OnBatchConvert();
  void OnUpdateDisabled(CCmdUI* ui);
  void OnNothing();

  // The tab window, the bars that others write into.
  CTabWnd& Tabs() { return m_wndTabs; }
  CZoomToolBar& StandardBar() { return m_wndStandardBar; }
  CColorToolBar& FeatureBar() { return m_wndFeatureBar; }
  CStatusBar& ScanStatusBar() { return m_wndScanStatusBar; }
  qiv::CMainStatusBar& ViewStatusBar() { return m_wndViewStatusBar; }
  // The frame's title: the product's name.
  void SetProductTitle(LPCSTR title) { m_strTitle = title; }

  // The views; each enters itself when it is made and leaves when it goes
  // (an entry naming another view stays). The calibration entry goes
  // whichever view it names.
  COcxCalib* CalibView() const { return m_pCalibView; }
  COcxHistogram* FeatureView() const { return m_pFeatureView; }
  COcxScan* ScanView() const { return m_pScanView; }
  COcxView* ImageView() const { return m_pImageView; }
  void EnterView(COcxCalib* view) { m_pCalibView = view; }
  void EnterView(COcxHistogram* view) { m_pFeatureView = view; }
  void EnterView(COcxScan* view) { m_pScanView = view; }
  void EnterView(COcxView* view) { m_pImageView = view; }
  void LeaveView(COcxHistogram* view);
  void LeaveView(COcxScan* view);
  void LeaveView(COcxView* view);
  void ForgetCalibView() { m_pCalibView = nullptr; }

  // The tests' view of the state below; defined by the tests alone.
  struct TestAccess;

 private:
  CTabWnd m_wndTabs;
  CZoomToolBar m_wndStandardBar;
  CTbEx m_wndCalibBar;
  CColorToolBar m_wndFeatureBar;
  CTbEx m_wndScanBar;
  CTbEx m_wndViewBar;
  CTbEx m_wndSqBar;
  CStatusBar m_wndScanStatusBar;
  qiv::CMainStatusBar m_wndViewStatusBar;

  // The cube and pyramid entries stay empty while the feature view hosts
  // those controls itself.
  COcxCalib* m_pCalibView = nullptr;
  CView* m_pCubeView = nullptr;
  COcxHistogram* m_pFeatureView = nullptr;
  CView* m_pPyramidView = nullptr;
  COcxScan* m_pScanView = nullptr;
  COcxView* m_pImageView = nullptr;

  // The file of the last completed scan, kept by the scan view.
  CString m_strLastScanFile;

  // Enables and checks `ui` as the viewer answers for its method `name`;
  // disabled and unchecked when the name is unknown.
  void UpdateByViewerMethod(CCmdUI* ui, LPCSTR name);
  // The same for a method of the feature view's LUT controls.
  void UpdateByLutMethod(CCmdUI* ui, LPCSTR name);
  // The id of the feature view's method `name`; 0 when there is none.
  int LutMethod(LPCSTR name);
  static void Disable(CCmdUI* ui);
  // Both views exist and the viewer offers "Lut create".
  bool ViewerCanCreateLut();
  // The index of the tab that Window command `id` chooses; -1 when that
  // tab's view does not exist.
  int TabOfWindowCommand(UINT id) const;
};

// The program's main frame; null when the main window is not one.
CMainFrame* QivMainFrame();
