#include "frame/main_frame.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/qiv_app.h"
#include "frame/help_opener.h"
#include "qiv_ids.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/ocx_view.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

CMainFrame* QivMainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

CMainFrame::CMainFrame() {
  HandleCommandRange(qiv::kHelpEntryFirst, qiv::kHelpEntryLast, &CMainFrame::OnHelpEntry);
  HandleUpdateCommandUIRange(qiv::kHelpEntryFirst, qiv::kHelpEntryLast, &CMainFrame::OnUpdateAlwaysEnabled);
  HandleCommand(qiv::kHelp, &CMainFrame::OnHelp);
  HandleCommand(qiv::kFileClose, &CMainFrame::OnNothing);
  HandleUpdateCommandUI(qiv::kFileClose, &CMainFrame::OnUpdateDisabled);
  for (UINT id : {qiv::kShowLut, qiv::kShowScan, qiv::kShowView}) HandleCommand(id, &CMainFrame::OnNothing);
  for (UINT id : {qiv::kScanToFile, qiv::kScanToPrinter, qiv::kScanToViewer}) {
    HandleCommand(id, &CMainFrame::OnNothing);
    HandleUpdateCommandUI(id, &CMainFrame::OnUpdateDisabled);
  }
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::ShowToolbarsFor(int controlId) {
  CQivApp* app = QivApp();
  int active = controlId;
  switch (controlId) {
    case qiv::kCubeControl:
    case qiv::kHistogramControl:
    case qiv::kFeatureTab:
    case qiv::kPyramidControl:
      active = qiv::kFeatureTab;
      break;
    case qiv::kCalibrationControl:
    case qiv::kScanControl:
    case qiv::kViewerControl:
      break;
    default:
      active = 0;
      break;
  }
  if (app && active != 0) app->m_activeControlId = active;
  return TRUE;
}

BOOL CMainFrame::ShowTab(int index) {
  const BOOL result = m_wndTabs.SelectTab(index);
  m_wndTabs.Redraw();
  return result;
}

BOOL CMainFrame::SwitchToTab(int index) {
  const BOOL result = m_wndTabs.SwitchTab(index);
  m_wndTabs.Redraw();
  return result;
}

BOOL CMainFrame::EnableTab(int index, BOOL state) { return m_wndTabs.SetTabEnabled(index, state); }

BOOL CMainFrame::RedrawTabs() { return m_wndTabs.Redraw(); }

BOOL CMainFrame::GetActiveTabId(int* id) {
  if (!id) return FALSE;
  return m_wndTabs.GetSelectedTabId(id);
}

void CMainFrame::SetViewStatusText(int, LPCSTR) {}

void CMainFrame::OnNothing() {}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }

void CMainFrame::OnUpdateDisabled(CCmdUI* ui) {
  ui->Enable(FALSE);
  ui->SetCheck(0);
}

void CMainFrame::OnInitMenu(HMENU menu) {
  CMDIFrameWnd::OnInitMenu(menu);
  PfFrameMenuAccess* access = PfGetFrameMenuAccess();
  if (!access || !menu) return;
  const int popups = access->ItemCount(menu);
  // The window list that the MDI frame appends to the second-to-last popup.
  if (popups >= 2) {
    HMENU window = access->SubMenu(menu, popups - 2);
    for (int i = window ? access->ItemCount(window) - 1 : -1; i >= 0; --i) {
      const UINT id = access->ItemId(window, i);
      if (id == static_cast<UINT>(-1) || id < AFX_IDM_FIRST_MDICHILD) continue;
      access->RemoveItem(window, i);
      if (i > 0 && access->ItemId(window, i - 1) == 0) access->RemoveItem(window, --i);
    }
  }
  CQivApp* app = QivApp();
  if (app && app->m_helpTableLoaded && popups >= 1) {
    BuildHelpMenu(access->SubMenu(menu, popups - 1));
    app->m_helpTableLoaded = FALSE;
  }
}

void CMainFrame::BuildHelpMenu(HMENU help) {
  PfFrameMenuAccess* access = PfGetFrameMenuAccess();
  CQivApp* app = QivApp();
  if (!access || !help || !app) return;
  // The menu model only appends: take the resource's items off, put the
  // help rows first and the items back after them.
  struct Kept {
    UINT id;
  };
  std::vector<Kept> kept;
  for (int i = access->ItemCount(help) - 1; i >= 0; --i) {
    kept.insert(kept.begin(), Kept{access->ItemId(help, i)});
    access->RemoveItem(help, i);
  }
  const std::size_t rows = std::min(app->m_helpTable.size(), qiv::kMaxHelpEntries);
  for (std::size_t i = 0; i < rows; ++i) {
    access->AppendItem(help, qiv::kHelpEntryFirst + static_cast<UINT>(i), app->m_helpTable[i].menuText.c_str());
  }
  for (const Kept& item : kept) {
    CString text;
    if (item.id == qiv::kAppAbout) text = "&About...";
    access->AppendItem(help, item.id, text);
  }
}

void CMainFrame::OnHelpEntry(UINT id) {
  CQivApp* app = QivApp();
  const int index = static_cast<int>(id) - static_cast<int>(qiv::kHelpEntryFirst);
  if (!app || index < 0 || static_cast<std::size_t>(index) >= app->m_helpTable.size()) return;
  // A looked-up entry names its file; a standard one its stored path.
  const qiv::HelpEntry& entry = app->m_helpTable[static_cast<std::size_t>(index)];
  qiv::OpenHelpFile(m_hWnd, entry.file.empty() ? entry.path.c_str() : entry.file.c_str());
}

void CMainFrame::OnHelp() {
  CQivApp* app = QivApp();
  if (!app) return;
  const std::string path = app->m_appDirectory + "qiv_help.chm";
  qiv::OpenHelpFile(m_hWnd, path.c_str());
}

void CMainFrame::OnClose() {
  if (m_pScanView && m_pScanView->m_bCreated && !m_pScanView->QueryClose()) return;
  if (m_pImageView && m_pImageView->m_bCreated && m_pImageView->IsControlActive() &&
      !m_pImageView->CanCloseImage(0)) {
    return;
  }
  if (m_pFeatureView && m_pFeatureView->m_histogramCreated && m_pFeatureView->IsSavePromptArmed() &&
      !m_pFeatureView->CanCloseLut()) {
    return;
  }
  // The application is asked before anything is taken apart, so that its
  // refusal leaves the program, the views and the document as they were.
  CQivApp* app = QivApp();
  if (app && !app->SaveAllModified()) return;

  if (CDocument* document = GetActiveDocument()) {
    std::vector<CView*> views;
    for (POSITION position = document->GetFirstViewPosition(); position;) views.push_back(document->GetNextView(position));
    for (CView* view : views) document->RemoveView(view);
    document->DeleteContents();
    document->OnCloseDocument();
  }
  if (m_wndTabs.m_hWnd) m_wndTabs.EnableWindow(FALSE);
  SaveBarState("BarState");
  // The end of the main window ends the message loop.
  DestroyWindow();
}
