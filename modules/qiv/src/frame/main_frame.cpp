/*
 * Routes menu commands, tab changes and closing between the hosted views, the toolbars and the two
 * status bars. The constructor binds command ids to handlers and OnCreate builds and docks the
 * bars; views are entered and left separately, so handlers test a view pointer before using it.
 * Viewer and LUT commands look a method up by name, where id 0 means that it is not offered, and
 * the update handlers use the same lookup to grey menu items. Tab changes go through the tab
 * window, while ShowToolbarsFor fits the bars and the active control id to a tab.
 */
#include "frame/main_frame.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/qiv_app.h"
#include "batch/batch_commands.h"
#include "dialogs/color_space_dialog.h"
#include "dialogs/units_dialog.h"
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
  HandleCommand(qiv::kViewUnits, &CMainFrame::OnUnits);
  HandleUpdateCommandUI(qiv::kViewUnits, &CMainFrame::OnUpdateAlwaysEnabled);
  HandleCommand(qiv::kViewColorInfo, &CMainFrame::OnColorInfo);
  HandleCommand(qiv::kFileOpen, &CMainFrame::OnFileOpen);
  HandleUpdateCommandUI(qiv::kFileOpen, &CMainFrame::OnUpdateFileOpen);
  HandleCommand(qiv::kLutCreate, &CMainFrame::OnLutCreate);
  HandleUpdateCommandUI(qiv::kLutCreate, &CMainFrame::OnUpdateLutCreate);
  HandleCommand(qiv::kLutOpen, &CMainFrame::OnLutOpen);
  HandleUpdateCommandUI(qiv::kLutOpen, &CMainFrame::OnUpdateLutOpen);
  HandleCommand(qiv::kLutClose, &CMainFrame::OnLutClose);
  HandleUpdateCommandUI(qiv::kLutClose, &CMainFrame::OnUpdateLutClose);
  HandleCommand(qiv::kLutSave, &CMainFrame::OnLutSave);
  HandleUpdateCommandUI(qiv::kLutSave, &CMainFrame::OnUpdateLutSave);
  HandleCommand(qiv::kLutImportColor, &CMainFrame::OnLutImportColor);
  HandleUpdateCommandUI(qiv::kLutImportColor, &CMainFrame::OnUpdateLutImportColor);
  HandleUpdateCommandUI(qiv::kViewColorInfo, &CMainFrame::OnUpdateAlwaysEnabled);
  // File close and the three scan targets below stay greyed: their update handler disables them,
  // and the empty command handler does nothing if the command arrives by another way.
  HandleCommand(qiv::kFileClose, &CMainFrame::OnNothing);
  HandleUpdateCommandUI(qiv::kFileClose, &CMainFrame::OnUpdateDisabled);
  HandleCommand(qiv::kBatchPrint, &CMainFrame::OnBatchPrint);
  HandleUpdateCommandUI(qiv::kBatchPrint, &CMainFrame::OnUpdateAlwaysEnabled);
  HandleCommand(qiv::kBatchConvert, &CMainFrame::OnBatchConvert);
  HandleUpdateCommandUI(qiv::kBatchConvert, &CMainFrame::OnUpdateAlwaysEnabled);
  // One range serves the Window commands, so the Scan id has to lie between the LUT and View ids
  // to reach OnShowTab. TabOfWindowCommand answers -1 for an id it does not list, which then has
  // no effect.
  HandleCommandRange(qiv::kShowLut, qiv::kShowView, &CMainFrame::OnShowTab);
  HandleUpdateCommandUIRange(qiv::kShowLut, qiv::kShowView, &CMainFrame::OnUpdateShowTab);
  for (UINT id : {qiv::kScanToFile, qiv::kScanToPrinter, qiv::kScanToViewer}) {
    HandleCommand(id, &CMainFrame::OnNothing);
    HandleUpdateCommandUI(id, &CMainFrame::OnUpdateDisabled);
  }
}

CMainFrame::~CMainFrame() {
  // A view whose window outlives the frame's is closed before the bars and
  // the tab window go; each clears its own entry as it goes, so every entry
  // is read again just before it is used.
  auto closeIfAlive = [](CWnd* view) {
    // Sent rather than posted, so that the view has dealt with the close before the next entry is
    // read.
    if (view && ::IsWindow(view->GetSafeHwnd())) view->SendMessage(WM_CLOSE);
  };
  closeIfAlive(m_pCubeView);
  closeIfAlive(m_pFeatureView);
  closeIfAlive(m_pPyramidView);
  closeIfAlive(m_pScanView);
  closeIfAlive(m_pImageView);
}

// The comparison matters when a new view has already entered itself: the old one, leaving late,
// must not wipe out its successor's entry. The two overloads below keep the same rule.
void CMainFrame::LeaveView(COcxHistogram* view) {
  if (m_pFeatureView == view) m_pFeatureView = nullptr;
}

void CMainFrame::LeaveView(COcxScan* view) {
  if (m_pScanView == view) m_pScanView = nullptr;
}

void CMainFrame::LeaveView(COcxView* view) {
  if (m_pImageView == view) m_pImageView = nullptr;
}

namespace {

// Widths of the scan status bar's panes 1 to 4; pane 0 stretches.
constexpr int kScanPaneWidths[] = {20, 100, 200, 200};
// The count includes the stretching pane 0, so 5 panes go with the 4 widths above. A new pane
// needs a new width too, because OnCreate reads kScanPaneWidths[pane - 1] for every pane from 1
// up.
constexpr int kScanStatusPanes = 5;
constexpr int kViewStatusPanes = 3;
// OnCreate loads and OnClose saves the layout under this one name; if the two differed, a stored
// layout would not be found again.
constexpr char kBarStateSection[] = "BarState";

}  // namespace

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_MAXIMIZE;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

// Builds the bars in a fixed order: windows first, then docking, then the stored layout, and last
// the visibility, which overrides what was stored. Returning -1 makes the creation of the frame
// window fail, so a bar that cannot be made stops the main window as well.
int CMainFrame::OnCreate(LPCREATESTRUCTA cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  // The toolbars in the order of creation; the Standard and Feature bars
  // load their own buttons.
  const struct {
    CTbEx* bar;
    UINT id;
    UINT buttons;
    const char* title;
    // False leaves out the tooltip and dynamic size styles and allows no docking side for later
    // moves; DockControlBar below still places the bar at the top.
    bool docks;
  } toolbars[] = {
      {&m_wndStandardBar, qiv::kStandardToolBar, 0, "Standard", true},
      {&m_wndScanBar, qiv::kScanToolBar, qiv::kScanButtons, "Scan", true},
      {&m_wndViewBar, qiv::kViewToolBar, qiv::kViewButtons, "View", true},
      {&m_wndFeatureBar, qiv::kFeatureToolBar, 0, "Feature", true},
      {&m_wndCalibBar, qiv::kCalibrationToolBar, qiv::kCalibrationButtons, "Calibration", true},
      {&m_wndSqBar, qiv::kSqToolBar, qiv::kSqButtons, "SQ", false},
  };
  for (const auto& row : toolbars) {
    if (!row.bar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, row.id)) return -1;
    if (row.buttons && !row.bar->LoadToolBar(row.buttons)) return -1;
  }
  // A choice in the zoom box scales the image view's viewer; nothing
  // happens while there is no image view.
  m_wndStandardBar.GetZoomCombo().SetViewerSource(
      [this]() -> IZoomViewer* { return m_pImageView ? m_pImageView->ZoomTarget() : nullptr; });
  // With a null id array the panes are made from the count alone, without string resources for
  // their texts.
  if (!m_wndScanStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, qiv::kScanStatusBar) ||
      !m_wndScanStatusBar.SetIndicators(nullptr, kScanStatusPanes)) {
    return -1;
  }
  if (!m_wndViewStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, qiv::kViewStatusBar) ||
      !m_wndViewStatusBar.SetIndicators(nullptr, kViewStatusPanes)) {
    return -1;
  }
  // The start state fits the Scan tab: the scan status bar stays visible here, and the last loop
  // below shows the Standard and Scan toolbars.
  m_wndViewStatusBar.ShowWindow(SW_HIDE);
  for (int pane = 1; pane < kScanStatusPanes; ++pane) {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    // Reads the pane's id first so that SetPaneInfo can write it back unchanged while style and
    // width are replaced. Pane 1 gets width 20 and pane 4 gets 200.
    m_wndScanStatusBar.GetPaneInfo(pane, id, style, width);
    m_wndScanStatusBar.SetPaneInfo(pane, id, SBPS_NORMAL, kScanPaneWidths[pane - 1]);
  }
  m_wndViewStatusBar.SetPaneWidths();

  // The frame needs its dock bars before DockControlBar can put a toolbar into one.
  EnableDocking(CBRS_ALIGN_ANY);
  for (const auto& row : toolbars) {
    if (row.docks) row.bar->SetBarStyle(row.bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    row.bar->EnableDocking(row.docks ? CBRS_ALIGN_ANY : 0);
    DockControlBar(row.bar, AFX_IDW_DOCKBAR_TOP);
    row.bar->SetWindowText(row.title);
    row.bar->SetFlat(TRUE);
  }
  // Stored layouts are matched to bars by control id, so this has to follow the creation and
  // docking of all the toolbars.
  LoadBarState(kBarStateSection);
  // Sets the visibility anew after the load, since the stored layout may come from a session that
  // ended on another tab.
  for (const auto& row : toolbars) {
    const bool shown = row.bar == &m_wndStandardBar || row.bar == &m_wndScanBar;
    ShowControlBar(row.bar, shown, FALSE);
  }
  RecalcLayout();
  return 0;
}

// The application's setting is changed first and holds even without a scan view; a cancelled
// dialog changes nothing.
void CMainFrame::OnUnits() {
  CQivApp* app = QivApp();
  if (!app) return;
  qiv::CUnitsDlg dialog(this);
  dialog.SetUnit(app->DisplayUnits());
  if (dialog.DoModal() != IDOK) return;
  app->SetDisplayUnits(dialog.Unit());
  if (!m_pScanView || !m_pScanView->IsCreated()) return;
  // The scan control measures in the same units, known to it by name.
  const char* name = nullptr;
  switch (app->DisplayUnits()) {
    // No unit shares the inch name, so the scan control is set to inches while the application
    // itself keeps kUnitNone.
    case qiv::kUnitNone:
    case qiv::kUnitInch:
      name = "Unit inch";
      break;
    case qiv::kUnitMillimetre:
      name = "Unit mm";
      break;
    case qiv::kUnitScanner:
      name = "Unit su";
      break;
    default:
      break;
  }
  int unit = 0;
  // For a display unit without a name the lookup is skipped, and SetScanUnit receives 0.
  if (name) m_pScanView->TranslateScanMethod(name, &unit);
  m_pScanView->SetScanUnit(unit);
}

// Clears the check mark too, so that an item greyed while it was checked does not keep its mark.
void CMainFrame::Disable(CCmdUI* ui) {
  ui->Enable(FALSE);
  ui->SetCheck(0);
}

// The tests run from left to right, so the control is asked for the method only once the view and
// its control exist. A missing view, an unknown name and an id of 0 all end in the same greyed
// item.
void CMainFrame::UpdateByViewerMethod(CCmdUI* ui, LPCSTR name) {
  int id = 0;
  if (!m_pImageView || !m_pImageView->IsCreated() || !m_pImageView->TranslateViewerMethod(name, &id) || id == 0) {
    Disable(ui);
    return;
  }
  ui->Enable(m_pImageView->IsViewerMethodAvailable(id));
  ui->SetCheck(m_pImageView->IsViewerMethodActivated(id) ? 1 : 0);
}

// The result 0 covers a missing feature view as well as an unknown name. A non-zero id therefore
// also proves that m_pFeatureView is set, and UpdateByLutMethod relies on this when it uses the
// pointer without a test of its own.
int CMainFrame::LutMethod(LPCSTR name) {
  int id = 0;
  if (!m_pFeatureView || !m_pFeatureView->TranslateLutMethod(name, &id)) return 0;
  return id;
}

void CMainFrame::UpdateByLutMethod(CCmdUI* ui, LPCSTR name) {
  const int id = LutMethod(name);
  if (id == 0) {
    Disable(ui);
    return;
  }
  ui->Enable(m_pFeatureView->IsLutMethodAvailable(id));
  ui->SetCheck(m_pFeatureView->IsLutMethodActivated(id) ? 1 : 0);
}

void CMainFrame::OnFileOpen() {
  if (!m_pImageView || !m_pImageView->IsCreated()) return;
  m_pImageView->OpenImage(kOpenAsk);
  // The View tab comes forward whether or not a file was opened.
  SwitchToTab(m_pImageView->TabIndex());
}

void CMainFrame::OnUpdateFileOpen(CCmdUI* ui) { UpdateByViewerMethod(ui, "File open"); }

// The LUT handle links the two views: it is read from the image view, given to the feature view,
// and then the LUT is created. A handle of 0 ends the command before the feature view or the tabs
// are touched.
void CMainFrame::OnLutCreate() {
  if (!m_pImageView || !m_pFeatureView) return;
  const int handle = m_pImageView->GetLutHandle();
  if (handle == 0) return;
  m_pFeatureView->TakeLutHandle(handle, TRUE);
  m_pFeatureView->CreateLut(kLutFromCommand);
  SwitchToTab(m_pFeatureView->TabIndex());
  RedrawTabs();
  // Comes last because the tab change before it can move the focus.
  m_pImageView->SetFocus();
}

// Asks the viewer's method rather than one of the LUT controls, because creation starts from the
// viewer's handle; the feature view is needed to take that handle over.
void CMainFrame::OnUpdateLutCreate(CCmdUI* ui) {
  if (!m_pFeatureView) {
    Disable(ui);
    return;
  }
  UpdateByViewerMethod(ui, "Lut create");
}

// Guards both the Open LUT command and its menu item, so that the two agree. When it is true, both
// view pointers are set and callers may use them directly.
bool CMainFrame::ViewerCanCreateLut() {
  int create = 0;
  return m_pFeatureView && m_pImageView && m_pImageView->TranslateViewerMethod("Lut create", &create) &&
         create != 0 && m_pImageView->IsViewerMethodAvailable(create);
}

void CMainFrame::OnLutOpen() {
  if (!ViewerCanCreateLut()) {
    return;
  }
  // The id serves here as a yes or no answer; OpenLut does not need it. The tabs are redrawn below
  // even when the method is not offered.
  if (LutMethod("Open LUT") != 0) m_pFeatureView->OpenLut(kLutFromCommand);
  RedrawTabs();
}

void CMainFrame::OnUpdateLutOpen(CCmdUI* ui) {
  if (!ViewerCanCreateLut()) {
    Disable(ui);
    return;
  }
  UpdateByLutMethod(ui, "Open LUT");
}

void CMainFrame::OnLutClose() {
  if (!m_pFeatureView || !m_pFeatureView->HoldsLut()) return;
  if (LutMethod("Close LUT") != 0) m_pFeatureView->CloseLut(kLutFromCommand);
  RedrawTabs();
}

void CMainFrame::OnUpdateLutClose(CCmdUI* ui) {
  if (!m_pFeatureView || !m_pFeatureView->HoldsLut()) {
    Disable(ui);
    return;
  }
  UpdateByLutMethod(ui, "Close LUT");
}

void CMainFrame::OnLutSave() {
  if (!m_pFeatureView || !m_pFeatureView->HoldsLut()) return;
  // The test for changes matches the one in OnUpdateLutSave, so an unmodified LUT is neither
  // offered for saving nor saved when the command arrives by another way.
  if (LutMethod("Save LUT") != 0 && m_pFeatureView->IsAnyLutModified()) m_pFeatureView->SaveLut(kLutFromCommand);
  RedrawTabs();
}

void CMainFrame::OnUpdateLutSave(CCmdUI* ui) {
  if (!m_pFeatureView || !m_pFeatureView->HoldsLut() || !m_pFeatureView->IsAnyLutModified()) {
    Disable(ui);
    return;
  }
  UpdateByLutMethod(ui, "Save LUT");
}

void CMainFrame::OnLutImportColor() {
  if (!m_pFeatureView || !m_pFeatureView->HoldsLut()) return;
  if (LutMethod("Import Color") != 0) m_pFeatureView->ImportLutColor();
}

void CMainFrame::OnUpdateLutImportColor(CCmdUI* ui) {
  if (!m_pFeatureView) {
    Disable(ui);
    return;
  }
  UpdateByLutMethod(ui, "Import Color");
}

void CMainFrame::OnColorInfo() {
  CQivApp* app = QivApp();
  if (!app) return;
  qiv::CColorSpaceDlg dialog;
  dialog.SetColorSpace(app->GetColorSpace());
  if (dialog.DoModal() != IDOK) return;
  // Starts from the current value, so that the setting survives if the dialog writes nothing into
  // it.
  int space = app->GetColorSpace();
  dialog.GetColorSpace(&space);
  const auto chosen = static_cast<qiv::ColorSpace>(space);
  app->SetColorSpace(chosen);
  if (m_pImageView) m_pImageView->SetColorSpace(chosen);
  if (m_pFeatureView) m_pFeatureView->SetColorSpace(chosen);
}

// Derives from the control id the toolbar to show, the id to record and whether the zoom box
// works. The cube, histogram and pyramid ids all count as the feature tab: kPyramidControl shows
// the Feature bar, keeps zoom on and records kFeatureTab. An unlisted id leaves the recorded id
// and the other toolbars alone, but the Standard bar is still shown and the status bar still
// chosen.
BOOL CMainFrame::ShowToolbarsFor(qiv::ControlId controlId) {
  CQivApp* app = QivApp();
  // Without a Standard bar window the toolbar steps are skipped, while the active id is still
  // recorded.
  const bool bars = m_wndStandardBar.GetSafeHwnd() != nullptr;
  if (bars) {
    ShowControlBar(&m_wndStandardBar, TRUE, FALSE);
    m_wndStandardBar.GetZoomCombo().EnableWindow(TRUE);
  }
  // The toolbar each tab shows; the others are hidden, floating ones with
  // their frames.
  CTbEx* own = nullptr;
  qiv::ControlId active = qiv::kNoControl;
  bool zoom = true;
  switch (controlId) {
    case qiv::kCalibrationControl:
      active = qiv::kCalibrationControl, own = &m_wndCalibBar, zoom = false;
      break;
    case qiv::kCubeControl:
    case qiv::kHistogramControl:
    case qiv::kFeatureTab:
    case qiv::kPyramidControl:
      active = qiv::kFeatureTab, own = &m_wndFeatureBar;
      break;
    case qiv::kScanControl:
      active = qiv::kScanControl, own = &m_wndScanBar, zoom = false;
      break;
    case qiv::kViewerControl:
      active = qiv::kViewerControl, own = &m_wndViewBar;
      break;
    default:
      break;
  }
  if (app && active != qiv::kNoControl) app->SetActiveControlId(active);
  if (bars && active != qiv::kNoControl) {
    // The SQ bar is not the own bar of any case above, so choosing a listed tab hides it.
    for (CTbEx* bar : {static_cast<CTbEx*>(&m_wndCalibBar), static_cast<CTbEx*>(&m_wndFeatureBar), &m_wndScanBar,
                       &m_wndViewBar, &m_wndSqBar}) {
      if (bar != own) ShowControlBar(bar, FALSE, FALSE);
    }
    if (!zoom) m_wndStandardBar.GetZoomCombo().EnableWindow(FALSE);
    // Each case that sets the active id also sets the bar, so the pointer is not null here. A new
    // case has to set both.
    ShowControlBar(own, TRUE, FALSE);
  }
  ShowStatusBarFor(controlId);
  return TRUE;
}

BOOL CMainFrame::ShowTab(int index) {
  const BOOL result = m_wndTabs.SelectTab(index);
  m_wndTabs.Redraw();
  return result;
}

// The strip is redrawn even if the change did not succeed, and the result is that of the change,
// not of the redraw.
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

void CMainFrame::ShowStatusBarFor(qiv::ControlId controlId) {
  if (!m_wndScanStatusBar.GetSafeHwnd() || !m_wndViewStatusBar.GetSafeHwnd()) return;
  // The shown bar takes the framework's status-bar id, the hidden one its
  // own, so that the layout finds the one on show.
  const bool scan = controlId == qiv::kScanControl;
  CControlBar& shown = scan ? static_cast<CControlBar&>(m_wndScanStatusBar) : m_wndViewStatusBar;
  CControlBar& hidden = scan ? static_cast<CControlBar&>(m_wndViewStatusBar) : m_wndScanStatusBar;
  hidden.ShowWindow(SW_HIDE);
  // The hidden bar gives up the shared id before the other takes it, so the two never hold it
  // together. For the Scan tab the view bar returns to kViewStatusBar, then the scan bar becomes
  // kShownStatusBar.
  hidden.SetDlgCtrlID(scan ? qiv::kViewStatusBar : qiv::kScanStatusBar);
  shown.SetDlgCtrlID(qiv::kShownStatusBar);
  shown.ShowWindow(SW_SHOW);
  // Blanks the colour information line, so that a reading from the tab before does not stay on
  // show.
  m_wndViewStatusBar.SetPane2Text("  ");
  RecalcLayout();
}

// A pane number other than 1 or 2 is ignored, as is a call made before the bar has a window.
void CMainFrame::SetViewStatusText(int pane, LPCSTR text) {
  if (!m_wndViewStatusBar.GetSafeHwnd()) return;
  if (pane == 1) m_wndViewStatusBar.SetPane1Text(text);
  if (pane == 2) m_wndViewStatusBar.SetPane2Text(text);
}

int CMainFrame::TabOfWindowCommand(UINT id) const {
  switch (id) {
    case qiv::kShowScan: return m_pScanView ? m_pScanView->TabIndex() : -1;
    case qiv::kShowView: return m_pImageView ? m_pImageView->TabIndex() : -1;
    case qiv::kShowLut: return m_pFeatureView ? m_pFeatureView->TabIndex() : -1;
    default: return -1;
  }
}

void CMainFrame::OnShowTab(UINT id) {
  // The tab window's own change, as a click on the tab makes it: the save
  // questions of the view that is left, and a disabled tab's notice.
  const int index = TabOfWindowCommand(id);
  if (index >= 0) SwitchToTab(index);
}

void CMainFrame::OnUpdateShowTab(CCmdUI* ui) {
  const int index = TabOfWindowCommand(ui->m_nID);
  ui->Enable(index >= 0 && m_wndTabs.IsTabEnabled(index));
  // The test for a negative index keeps a missing view unchecked even if the selected index were
  // negative as well.
  ui->SetCheck(index >= 0 && index == m_wndTabs.GetSelectedIndex() ? 1 : 0);
}

void CMainFrame::OnNothing() {}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(0);
}

void CMainFrame::OnUpdateDisabled(CCmdUI* ui) {
  ui->Enable(FALSE);
  ui->SetCheck(0);
}

// Removing the window list is repeated each time a menu opens, since the frame can append it
// again; the Help menu is built while the application reports it as pending.
void CMainFrame::OnInitMenu(HMENU menu) {
  CMDIFrameWnd::OnInitMenu(menu);
  PfFrameMenuAccess* access = PfGetFrameMenuAccess();
  if (!access || !menu) return;
  const int popups = access->ItemCount(menu);
  // The window list that the MDI frame appends to the second-to-last popup.
  if (popups >= 2) {
    HMENU window = access->SubMenu(menu, popups - 2);
    // Runs from the end, so that a removal does not shift the items still to be visited. Without a
    // popup it starts at -1 and does nothing.
    for (int i = window ? access->ItemCount(window) - 1 : -1; i >= 0; --i) {
      const UINT id = access->ItemId(window, i);
      // As an unsigned value -1 is the largest id and would pass for a child window entry, so it
      // needs its own test.
      if (id == static_cast<UINT>(-1) || id < AFX_IDM_FIRST_MDICHILD) continue;
      access->RemoveItem(window, i);
      // Also takes off a separator, whose id is 0, directly above the removed entry. With the
      // entry at 4 and the separator at 3, both go and the loop continues at 2.
      if (i > 0 && access->ItemId(window, i - 1) == 0) access->RemoveItem(window, --i);
    }
  }
  CQivApp* app = QivApp();
  if (app && app->IsHelpMenuPending() && popups >= 1) {
    BuildHelpMenu(access->SubMenu(menu, popups - 1));
    app->MarkHelpMenuBuilt();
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
  // Items are taken from the end but inserted at the front, so the kept list has the original
  // order.
  for (int i = access->ItemCount(help) - 1; i >= 0; --i) {
    kept.insert(kept.begin(), Kept{access->ItemId(help, i)});
    access->RemoveItem(help, i);
  }
  const std::vector<qiv::HelpEntry>& table = app->HelpTable();
  // The cap limits the command ids as well as the rows, since each row's id is derived from its
  // index.
  const std::size_t rows = std::min(table.size(), qiv::kMaxHelpEntries);
  for (std::size_t i = 0; i < rows; ++i) {
    // Row 2 gets kHelpEntryFirst + 2, and OnHelpEntry subtracts the same base to find the row
    // again, so the table's order must not change after the menu is built.
    access->AppendItem(help, qiv::kHelpEntryFirst + static_cast<UINT>(i), table[i].menuText.c_str());
  }
  for (const Kept& item : kept) {
    CString text;
    // Only ids were kept, so the About text is supplied again here; any other item, such as a
    // separator with id 0, goes back with an empty text.
    if (item.id == qiv::kAppAbout) text = "&About...";
    access->AppendItem(help, item.id, text);
  }
}

void CMainFrame::OnHelpEntry(UINT id) {
  CQivApp* app = QivApp();
  // Both sides are made signed before the subtraction, so that an id below the first gives a
  // negative index, which the next test rejects, and not a huge positive one.
  const int index = static_cast<int>(id) - static_cast<int>(qiv::kHelpEntryFirst);
  if (!app || index < 0 || static_cast<std::size_t>(index) >= app->HelpTable().size()) return;
  // A looked-up entry names its file; a standard one its stored path.
  const qiv::HelpEntry& entry = app->HelpTable()[static_cast<std::size_t>(index)];
  qiv::OpenHelpFile(m_hWnd, entry.file.empty() ? entry.path.c_str() : entry.file.c_str());
}

void CMainFrame::OnHelp() {
  CQivApp* app = QivApp();
  if (!app) return;
  // No separator is inserted, so AppDirectory has to end with one.
  const std::string path = app->AppDirectory() + "qiv_help.chm";
  qiv::OpenHelpFile(m_hWnd, path.c_str());
}

void CMainFrame::OnClose() {
  if (m_pScanView && m_pScanView->IsCreated() && !m_pScanView->QueryClose()) return;
  // The image is asked about only while its control is active, and the LUT below only while its
  // save prompt is armed; otherwise the view does not hold up the close.
  if (m_pImageView && m_pImageView->IsCreated() && m_pImageView->IsControlActive() &&
      !m_pImageView->CanCloseImage(kImageCloseAsk)) {
    return;
  }
  if (m_pFeatureView && m_pFeatureView->IsCreated() && m_pFeatureView->IsSavePromptArmed() &&
      !m_pFeatureView->CanCloseLut()) {
    return;
  }
  // The application is asked before anything is taken apart, so that its
  // refusal leaves the program, the views and the document as they were.
  CQivApp* app = QivApp();
  if (app && !app->SaveAllModified()) return;

  if (CDocument* document = GetActiveDocument()) {
    // The views are collected before any is removed, because RemoveView changes the list that the
    // position walks through.
    std::vector<CView*> views;
    for (POSITION position = document->GetFirstViewPosition(); position;) views.push_back(document->GetNextView(position));
    for (CView* view : views) document->RemoveView(view);
    document->DeleteContents();
    document->OnCloseDocument();
  }
  // Keeps the operator from changing tabs while the program is being taken apart.
  if (m_wndTabs.GetSafeHwnd()) m_wndTabs.EnableWindow(FALSE);
  // The layout is stored under the bars' own ids, whichever is shown.
  if (m_wndViewStatusBar.GetSafeHwnd()) m_wndViewStatusBar.SetDlgCtrlID(qiv::kViewStatusBar);
  if (m_wndScanStatusBar.GetSafeHwnd()) m_wndScanStatusBar.SetDlgCtrlID(qiv::kScanStatusBar);
  // Has to run while the bars still have their windows, so before DestroyWindow. OnCreate loads
  // the layout when both status bars carry their own ids, which is why these are restored first.
  SaveBarState(kBarStateSection);
  // The end of the main window ends the message loop.
  DestroyWindow();
}

void CMainFrame::OnBatchPrint() { qiv::RunBatchPrint(); }

void CMainFrame::OnBatchConvert() { qiv::RunBatchConvert(); }
