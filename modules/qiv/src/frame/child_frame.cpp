/*
 * Builds the tabbed client area of the child window. OnCreateClient goes through kTabRows, asks
 * ChooseTabs which tabs are wanted, adds each with its view class and document template, then
 * looks the new view up in the main frame to set it up. The tab window belongs to the main frame
 * and is only borrowed here. After the loop the first tab is activated and the program's arguments
 * are replayed.
 */
#include "frame/child_frame.h"

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_calib.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/ocx_view.h"
#include "views/view_notice.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {

enum class TabKind { Scan, View, Feature, Calibration };

// The tabs in the order they are made.
struct TabRow {
  TabKind kind;
  UINT labelId;
  const char* fallback;
  // Serves three uses: it finds the document template, is handed to the view in MarkCreated and is
  // the id of the tab's icon.
  qiv::ControlId tabId;
  UINT disabledIcon;
  BOOL enabled;
};
// Scan has to stay first, since the choice of the later tabs can depend on what its view answers.
constexpr TabRow kTabRows[] = {
    {TabKind::Scan, 31000, "Scan", qiv::kScanControl, 143, TRUE},
    {TabKind::View, 31001, "View", qiv::kViewerControl, 142, TRUE},
    {TabKind::Feature, 31002, "Feature", qiv::kFeatureTab, 141, FALSE},
    {TabKind::Calibration, 31003, "Calibration", qiv::kCalibrationControl, 144, FALSE},
};

// The frame's creation context with the document template of one tab.
struct TabCreateContext : CCreateContext {
  // Copies the frame's context, so that each tab can have its own template while the original
  // stays unchanged.
  TabCreateContext(const CCreateContext& frameContext, CDocTemplate* tabTemplate) : CCreateContext(frameContext) {
    m_pNewDocTemplate = tabTemplate;
  }
};

}  // namespace

CChildFrame::CChildFrame() {
  // OnCreateClient tests this pointer and refuses to build the window without it.
  if (CMainFrame* frame = QivMainFrame()) m_pTabs = &frame->Tabs();
}

CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  // Assigned after the base call, so it replaces whatever style was there.
  cs.style = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_MAXIMIZEBOX;
  return TRUE;
}

// TRUE tells Windows that the background is dealt with, though nothing is painted.
BOOL CChildFrame::OnEraseBkgnd(CDC*) { return TRUE; }

qiv::TabChoice CChildFrame::ChooseTabs(qiv::CDeveloperOptions& options, COcxScan* scanView) {
  // The scanner's colour ability overrides the feature switch just when the options file is in use
  // and the scan view exists; otherwise the switch keeps its value.
  if (options.IsFileUsed() && scanView && scanView->IsCreated()) {
    options.SetFeatureSwitch(scanView->IsColorScanner() != FALSE);
  }
  return options.RequestedTabs();
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context) {
  CMainFrame* frame = QivMainFrame();
  CQivApp* app = QivApp();
  if (!m_pTabs || !frame || !app || !context) return FALSE;
  if (!m_pTabs->Create(WS_CHILD | WS_VISIBLE, this, qiv::kTabWindow)) return FALSE;

  // Index of the next tab, raised for finished tabs alone: when Scan is not wanted, View gets 0
  // and Feature 1.
  int count = 0;
  for (const TabRow& row : kTabRows) {
    // Asked again before each tab: the colour answer of the scan control
    // exists only once the Scan tab was made.
    const qiv::TabChoice choice = ChooseTabs(app->DeveloperOptions(), frame->ScanView());
    CRuntimeClass* viewClass = nullptr;
    BOOL wanted = FALSE;
    switch (row.kind) {
      case TabKind::Scan: viewClass = RUNTIME_CLASS(COcxScan), wanted = choice.scan; break;
      case TabKind::View: viewClass = RUNTIME_CLASS(COcxView), wanted = choice.view; break;
      case TabKind::Feature: viewClass = RUNTIME_CLASS(COcxHistogram), wanted = choice.feature; break;
      case TabKind::Calibration: viewClass = RUNTIME_CLASS(COcxCalib), wanted = choice.calibration; break;
    }
    if (!wanted) continue;
    TabCreateContext tabContext(*context, app->TabTemplate(row.tabId));
    const CString label = qiv::LoadQivString(row.labelId, row.fallback);
    if (!m_pTabs->AddTab(label, this, &tabContext, viewClass)) continue;
    bool made = false;
    switch (row.kind) {
      case TabKind::Scan:
        if (COcxScan* scan = frame->ScanView()) {
          scan->MarkCreated(count, row.tabId);
          scan->SetWindowsNT(app->IsWindowsNT());
          made = true;
        }
        break;
      case TabKind::View:
        if (COcxView* image = frame->ImageView()) {
          image->MarkCreated(count, row.tabId);
          image->SetColorSpace(app->GetColorSpace());
          made = true;
        }
        break;
      case TabKind::Feature:
        if (COcxHistogram* feature = frame->FeatureView()) {
          feature->MarkCreated(count, row.tabId);
          feature->SetColorSpace(app->GetColorSpace());
          made = true;
        }
        break;
      case TabKind::Calibration:
        if (COcxCalib* calib = frame->CalibView()) {
          calib->MarkCreated(count, row.tabId);
          made = true;
        }
        break;
    }
    if (!made) continue;
    m_pTabs->SetTabIcon(count, static_cast<UINT>(row.tabId));
    m_pTabs->SetTabDisabledIcon(count, row.disabledIcon);
    m_pTabs->SetTabEnabled(count, row.enabled);
    ++count;
  }
  // FALSE makes the creation of the frame fail, as a window without tabs has nothing to show.
  if (count == 0) return FALSE;

  CWnd* first = nullptr;
  if (m_pTabs->GetTabView(0, &first)) {
    // The tab hands out a CWnd, while SetActiveView takes a CView.
    if (auto* view = dynamic_cast<CView*>(first)) SetActiveView(view);
  }
  frame->ShowToolbarsFor(qiv::kScanControl);
  m_pTabs->SelectTab(0);
  // Comes last, when the views exist and the first tab is selected.
  app->ReplayArguments();
  return TRUE;
}
