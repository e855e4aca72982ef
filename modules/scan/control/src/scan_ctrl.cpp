// The scan control's construction and destruction, its events, the status
// panes and its fixed answers to the framework.
#include "scan_ctrl.h"

#include "pf/debug_output.h"
#include "scan_ctrl_ids.h"
#include "scan_ctrl_resource.h"
#include "scan_ctrl_batch.h"
#include "scan_ctrl_road.h"
#include "scan_ctrl_steps.h"
#include "scan_option_page_glue.h"
#include "scan_text.h"
#include "scan_view_glue.h"
#include "scan_view_set.h"
#include "selection_wnd.h"
#include "so_scan_panel.h"

CScanCtrl::CScanCtrl() : CXCommon(nullptr) {
  m_panes[kPaneDestination] = LoadScanText(IDS_PANE_SCAN_TO_FILE);
  // The settings store of all scan settings, in the registry under the
  // host's key once the host names it.
  m_pStore = std::make_unique<CXIni>("qiv.ini");
  SetInitialization(m_pStore.get());
  m_pPanel = std::make_unique<CSOScanPanel>();
  m_pPanel->SetInitialization(m_pStore.get());
  m_pPanel->SetControlWindow(this);
  m_pPanel->SetOwner(this);
  m_pViews = std::make_unique<CScanViewSet>();
  m_pGlue = std::make_unique<CScanViewGlue>(*m_pViews);
  GetHolder().SetPreviewGlue(m_pGlue.get());
  m_pOptionGlue = std::make_unique<CScanOptionPageGlue>(*m_pPanel);
  GetHolder().SetOptionSetHolder(m_pOptionGlue.get());
  SetDispatchIID(DIID__DScan);
  SetEventIID(DIID__DScanEvents);
  BuildDispatchTable();
  m_pSteps = std::make_unique<CScanCtrlSteps>(*this);
  m_pBatch = std::make_unique<CScanCtrlBatch>(*this);
  m_pRoad = std::make_unique<CScanCtrlRoad>(*this);
}

CScanCtrl::~CScanCtrl() {
  // The read thread is told to exit and joined before anything it reads
  // (views, panel, output device) goes.
  m_pRoad.reset();
  m_pSteps.reset();
  DestroySelectionTracker();
  GetHolder().SetPreviewGlue(nullptr);
  GetHolder().SetOptionSetHolder(nullptr);
  GetHolder().SetControl(nullptr);
  // The panel and the views are windows of this control: they go before the
  // store they read their settings from.
  m_pOptionGlue.reset();
  m_pPanel.reset();
  m_pGlue.reset();
  m_pViews.reset();
  m_pLabelFont.reset();
}

// ---------------------------------------------------------------------------
// Events and panes

void CScanCtrl::FireStateChanged(int value) { FireEvent(scan_dispid::kStateChanged, EVENT_PARAM(VTS_I4), value); }

void CScanCtrl::FireUpdateStatusBar(int pane) {
  FireEvent(scan_dispid::kUpdateStatusBar, EVENT_PARAM(VTS_I2), pane);
}

void CScanCtrl::SetPane(int pane, const std::string& text, bool fire) {
  if (pane < 0 || pane >= kPaneCount) return;
  m_panes[static_cast<size_t>(pane)] = text;
  if (fire) FireUpdateStatusBar(pane);
}

std::string CScanCtrl::GetStatusBarText(SHORT pane) const {
  // A 16-bit pane number with its top bit set is negative; both it and a
  // number past the last pane read as empty.
  if (pane < 0 || (pane & 0x8000) != 0 || pane >= kPaneCount) return {};
  return m_panes[static_cast<size_t>(pane)];
}

std::string CScanCtrl::DestinationPaneText() const {
  switch (GetDestination()) {
    case kScanDestinationFile:
      return LoadScanText(IDS_PANE_SCAN_TO_FILE);
    case kScanDestinationViewer:
      return LoadScanText(IDS_PANE_VIEW_AFTER_SCAN);
    case kScanDestinationPrinter:
      return LoadScanText(IDS_PANE_SCAN_TO_PRINT);
    default:
      return {};
  }
}

void CScanCtrl::NotifyStateGroupChanged() { FireStateChanged(kScanStateGroupChanged); }

void CScanCtrl::FireFilenameChanged() { FireEvent(scan_dispid::kFilenameChanged, VTS_NONE); }

void CScanCtrl::SetOutputFile(const std::string& name) {
  m_outputFileName = name;
  m_filenameValid = 0;
}

void CScanCtrl::ViewScannedFile() {
  if (!m_viewPending || GetDestination() != kScanDestinationViewer) return;
  m_viewPending = 0;
  FireEvent(scan_dispid::kViewFile, VTS_NONE);
}

// ---------------------------------------------------------------------------
// Framework answers

void CScanCtrl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(kScanLibMinor, kScanLibMajor)); }

void CScanCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_SCAN, this);
  about.DoModal();
}

void CScanCtrl::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_ScanPropPage}; }

void CScanCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
  ::FillRect(dc->GetSafeHdc(), &bounds, ::GetSysColorBrush(COLOR_BTNFACE));
}

void CScanCtrl::TooltipsEnabledNotifier(int enabled) {
  if (m_pPanel) m_pPanel->TooltipsEnabled(enabled);
}

void CScanCtrl::DoSpecifyIniValues(int writing) {
  int destination = GetDestination();
  IniValue("Scan destination", kScanDestinationFile, &destination);
  if (!writing) SetScanDestination(destination);
}
