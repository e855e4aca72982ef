// The program's main window: an MDI frame that owns the tab window of its
// one child frame, the toolbars and the two status bars, and keeps a
// pointer to each view so that commands can reach the hosted controls.
#pragma once

#include "frame/tab_wnd.h"
#include "pf/afxframe.h"

class COcxCalib;
class COcxHistogram;
class COcxScan;
class COcxView;

class CMainFrame : public CMDIFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;
  DECLARE_DYNCREATE(CMainFrame)

  // Shows the toolbars and the status bar of the tab with control `id` and
  // records it as the application's active control id.
  BOOL ShowToolbarsFor(int controlId);
  // Selects a tab without the leave checks, and redraws the strip.
  BOOL ShowTab(int index);
  // The operator's tab change with its save questions, and a redraw.
  BOOL SwitchToTab(int index);
  BOOL EnableTab(int index, BOOL state);
  BOOL RedrawTabs();
  // The id (130, 140, 112 or 100) of the selected tab.
  BOOL GetActiveTabId(int* id);
  // Writes `text` into pane 1 or 2 of the view status bar.
  void SetViewStatusText(int pane, LPCSTR text);

  // Closing: the scan control, the image and the LUT are asked, then the
  // application's settings are saved; only when all agree are the views
  // detached, the document closed and the window destroyed. A refusal
  // leaves everything as it was.
  void OnClose() override;
  void OnInitMenu(HMENU menu) override;
  // Puts the help table's rows above the Help menu's separator.
  void BuildHelpMenu(HMENU menu);
  void OnHelpEntry(UINT id);
  void OnHelp();
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  void OnUpdateDisabled(CCmdUI* ui);
  void OnNothing();

  CTabWnd m_wndTabs;

  // The views; each enters itself when it is made and clears its entry
  // when it goes. The cube and pyramid entries stay empty while the feature
  // view hosts those controls itself.
  COcxCalib* m_pCalibView = nullptr;
  CView* m_pCubeView = nullptr;
  COcxHistogram* m_pFeatureView = nullptr;
  CView* m_pPyramidView = nullptr;
  COcxScan* m_pScanView = nullptr;
  COcxView* m_pImageView = nullptr;

  // The file of the last completed scan, kept by the scan view.
  CString m_strLastScanFile;
};

// The program's main frame; null when the main window is not one.
CMainFrame* QivMainFrame();
