/*
 * Hosts the scanner control in a view and turns its events into changes of the title, the status
 * bar and the tabs. OnCreate makes the control's window, hands over the host settings, then
 * initialises and activates it; m_bCreated and m_bActive record how far that got and guard later
 * calls. States and queries are named by text, which MethodId turns into the control's ids, with 0
 * for no control or an unknown name. A starting scan disables the View and Feature tabs, a stop or
 * completion enables the View tab again, and the view file event opens the scan in the image view.
 */
#include "views/ocx_scan.h"

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "pf/utf8.h"
#include "qiv_ids.h"
#include "scan_ctrl_ids.h"
#include "views/ocx_calib.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"
#include "views/scan_command_ids.h"
#include "views/view_notice.h"

IMPLEMENT_DYNCREATE(COcxScan, CView)

BEGIN_EVENTSINK_MAP(COcxScan, CView)
ON_EVENT(COcxScan, 130, scan_dispid::kStateChanged, OnStateChanged, VTS_I4)
ON_EVENT(COcxScan, 130, scan_dispid::kFilenameChanged, OnFilenameChanged, "")
ON_EVENT(COcxScan, 130, scan_dispid::kScannerChanged, OnScannerChanged, "")
ON_EVENT(COcxScan, 130, scan_dispid::kUpdateStatusBar, OnUpdateStatusBar, VTS_I2)
ON_EVENT(COcxScan, 130, scan_dispid::kViewFile, OnViewFile, "")
END_EVENTSINK_MAP()

namespace {

constexpr UINT kScanDisabledText = 12020;
// Names both a cursor and an icon; these are separate resource types, so one number can serve for
// both.
constexpr UINT kScanResource = 130;
// WM_SETICON's wParam for the small icon.
constexpr WPARAM kSmallIcon = 0;
constexpr const char* kFallbackAppName = "TARNscope";

}  // namespace

COcxScan::COcxScan() {
  EnterCommands();
  if (CMainFrame* frame = QivMainFrame()) frame->EnterView(this);
}

// After OnDestroy both flags are false, so the control is not deactivated or freed a second time
// here. LeaveView, however, is called in both places.
COcxScan::~COcxScan() {
  if (m_bActive) m_wndScan.BxlDeActivate(qiv::kHostCallPlain);
  CMainFrame* frame = QivMainFrame();
  if (frame) frame->LeaveView(this);
  if (m_bCreated) m_wndScan.BxlFree(qiv::kHostCallPlain);
  delete m_pCalibHolder;
  m_pCalibHolder = nullptr;
  // Balances the AfxOleLockApp in OnCreate. The flag is needed because a creation that failed
  // earlier never took the lock.
  if (m_oleLocked) AfxOleUnlockApp();
}

BOOL COcxScan::PreCreateWindow(CREATESTRUCTA& cs) {
  // WS_CLIPCHILDREN keeps this view's painting out of the area of the control.
  cs.style |= WS_CLIPCHILDREN | WS_MAXIMIZE;
  return CView::PreCreateWindow(cs);
}

// TRUE ends the handling, because IsDialogMessage has then already processed the key. Only
// messages from WM_KEYFIRST to WM_KEYLAST are offered, so mouse and paint messages take the normal
// way.
BOOL COcxScan::PreTranslateMessage(MSG* msg) {
  // Keys go to the control first, as in a dialog.
  if (m_bDialogKeys && msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_wndScan.GetSafeHwnd() &&
      m_wndScan.IsDialogMessage(msg))
    return TRUE;
  return CView::PreTranslateMessage(msg);
}

void COcxScan::OnInitialUpdate() {
  CView::OnInitialUpdate();
  m_bCalibAllowed = IsColorScanner();
}

int COcxScan::OnCreate(LPCREATESTRUCTA cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // Windows accepts a cursor handle where an icon is expected. The icon loaded at the end replaces
  // it if that resource is found.
  if (HCURSOR cursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kScanResource)))
    SendMessage(WM_SETICON, kSmallIcon, reinterpret_cast<LPARAM>(cursor));
  // MarkCreated can have set the flag already; no second control is then made.
  if (m_bCreated) return 0;

  if (!m_wndScan.Create(nullptr, WS_VISIBLE, CRect(0, 0, 400, 400), this, qiv::kScanControl)) {
    AfxMessageBox("Could not load Scan Control", MB_OK);
    m_bCreated = false;
    return -1;
  }
  m_bCreated = true;
  CQivApp* app = QivApp();
  // These settings go in before BxlCreate so that they are in place when the control initialises.
  m_wndScan.BxlSetMainRegKey("\\Software\\Bxl\\Qiv");
  m_wndScan.BxlSetLanguageFilename("QIV.LNG");
  m_wndScan.BxlSetAppShortname("QIV");
  CString name;
  if (!app || !app->BuildTitle(qiv::kScanControl, &name)) name = kFallbackAppName;
  m_wndScan.BxlSetAppLongname(name);

  if (!m_wndScan.BxlCreate(qiv::kHostCallPlain)) {
    AfxMessageBox("Could not Initialize Scanner Control", MB_OK);
    m_bActive = false;
    m_bCreated = false;
    // The window exists although its initialisation failed, so it is removed here. The flags are
    // cleared before that, and the destructor then leaves the control alone.
    m_wndScan.DestroyWindow();
    return -1;
  }

  // Activation goes through the application object when there is one. The fallback, Activate,
  // needs m_bCreated, which was set above. A failure is reported but does not fail the creation:
  // the view stays, with m_bActive false.
  const BOOL activated = app ? app->ActivateControl(qiv::kScanControl) : Activate(qiv::kHostCallPlain);
  if (activated) {
    m_bActive = true;
    if (app) app->SetActiveControlId(qiv::kScanControl);
    // Without an application object the unit falls back to inches.
    const bool metric = app && app->LocaleUnits() == qiv::kUnitMillimetre;
    const LONG unit = MethodId(metric ? "Unit mm" : "Unit inch");
    if (unit) m_wndScan.SetUnit(unit);
  } else {
    AfxMessageBox("Could not Activate SCAN Control", MB_OK);
    m_bActive = false;
  }
  AfxOleLockApp();
  m_oleLocked = TRUE;
  if (HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kScanResource)))
    SendMessage(WM_SETICON, kSmallIcon, reinterpret_cast<LPARAM>(icon));
  return 0;
}

void COcxScan::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_wndScan.GetSafeHwnd()) m_wndScan.MoveWindow(CRect(0, 0, cx, cy), TRUE);
}

// Claims the background as erased, since the control is sized over the whole client area; erasing
// would only add flicker.
BOOL COcxScan::OnEraseBkgnd(CDC*) { return TRUE; }

void COcxScan::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  if (!m_bCreated || !m_wndScan.GetSafeHwnd()) return;
  m_wndScan.BxlActivate(qiv::kHostCallShownView);
  m_wndScan.SetFocus();
}

// CView requires this override, but the control paints itself.
void COcxScan::OnDraw(CDC*) {}

void COcxScan::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  if (!activate) {
    // The file check queries the control, so it runs before the deactivation below.
    if (m_bCreated && m_bFileKnown) CheckScanFileOnLeave();
    m_wndScan.BxlDeActivate(qiv::kHostCallShownView);
  } else {
    UpdateTitle();
    m_wndScan.BxlActivate(qiv::kHostCallShownView);
  }
  CView::OnActivateView(activate, activated, deactivated);
}

// Only m_bShowPending carries the outcome: true if the control still has a valid, non-empty file
// name, false otherwise. Clearing m_bFileKnown makes this run once for a completed scan, not on
// every later leaving of the view.
void COcxScan::CheckScanFileOnLeave() {
  bool forget = !m_wndScan.IsFilenameValid();
  if (!forget) {
    m_strFilename = m_wndScan.GetFilename();
    forget = m_strFilename.IsEmpty();
  }
  m_bFileKnown = false;
  m_bShowPending = !forget;
  m_strFilename.Empty();
}

// The control is released while its window still exists, before the base class handler. Clearing
// the flags keeps the destructor from repeating it.
void COcxScan::OnDestroy() {
  m_wndScan.BxlDeActivate(qiv::kHostCallPlain);
  m_wndScan.BxlFree(qiv::kHostCallPlain);
  m_bActive = false;
  m_bCreated = false;
  CMainFrame* frame = QivMainFrame();
  if (frame) frame->LeaveView(this);
  CView::OnDestroy();
}

// The flag changes only after the control has agreed, so a refused call leaves the recorded state
// as it was. Deactivate follows the same rule.
BOOL COcxScan::Activate(qiv::HostCallOption option) {
  if (!m_bCreated) return FALSE;
  if (!m_wndScan.BxlActivate(option)) return FALSE;
  m_bActive = true;
  return TRUE;
}

BOOL COcxScan::Deactivate(qiv::HostCallOption option) {
  if (!m_bCreated) return FALSE;
  if (!m_wndScan.BxlDeActivate(option)) return FALSE;
  m_bActive = false;
  return TRUE;
}

// Without a control the answer is 1, so a view whose control was never made does not hold up
// closing.
int COcxScan::QueryClose() { return m_bCreated ? m_wndScan.CanClose() : 1; }

LONG COcxScan::MethodId(LPCSTR name) { return m_bCreated ? m_wndScan.TranslateMethod(name) : 0; }

CString COcxScan::GetScannerInfoText(LPCSTR name) {
  const LONG id = MethodId(name);
  return id ? m_wndScan.GetScannerInfo(id) : CString();
}

int COcxScan::GetScannerNumber(LPCSTR name) {
  const LONG id = MethodId(name);
  return id ? m_wndScan.GetScannerType(id) : 0;
}

CString COcxScan::GetScannerName() { return GetScannerInfoText("Info Scanner Name"); }

int COcxScan::GetScannerGeneration() { return GetScannerNumber("Info Scanner Generation"); }

BOOL COcxScan::IsApertureCardScanner() {
  const int type = GetScannerNumber("Info Scanner Type");
  // The test for 0 is needed because a missing control gives 0 for both the type and the id, and
  // the two would compare equal.
  return type != 0 && type == MethodId("Info Scanner Type ACS");
}

// More than a query: it also stores the answer in m_bCalibAllowed, which OnStateChanged writes
// too.
BOOL COcxScan::IsColorScanner() {
  m_bCalibAllowed = GetScannerNumber("Info Scanner Is Color") != 0 ? 1 : 0;
  return m_bCalibAllowed;
}

CString COcxScan::GetFilename() { return m_bCreated ? m_wndScan.GetFilename() : CString(); }

// The id may be null if only the yes or no matters; otherwise it is written even on failure, as 0.
BOOL COcxScan::TranslateScanMethod(LPCSTR name, int* id) {
  const LONG method = MethodId(name);
  if (id) *id = method;
  return method != 0;
}

int COcxScan::SetScanUnit(int id) { return m_bCreated ? m_wndScan.SetUnit(id) : 0; }

void COcxScan::MarkCreated(int tabIndex, qiv::ControlId controlId) {
  m_nTabIndex = tabIndex;
  m_nControlId = controlId;
  m_bCreated = true;
}

int COcxScan::ShowDisabledNotice(qiv::TabRefusal reason) {
  if (reason != qiv::kRefusedScanTab) return 0;
  return qiv::ShowViewNotice(kScanDisabledText, "Disabled");
}

// Also refreshes m_strFilename from the control, whichever tab is shown. A scanner "S" with the
// file "a.tif" gives "S - a.tif", and without a file just "S". The result is 1 even when the title
// was left alone.
int COcxScan::UpdateTitle() {
  CQivApp* app = QivApp();
  if (!app) return 0;
  CString text = GetScannerName();
  m_strFilename = GetFilename();
  if (!m_strFilename.IsEmpty()) text = text + " - " + m_strFilename;
  // The title names what the shown tab shows: while another tab's toolbars
  // are up (an image on the View tab), the scanner's periodic status events
  // leave its file name in the title.
  if (app->ActiveControlId() == qiv::kScanControl) app->SetFrameTitle(qiv::kScanControl, text);
  return 1;
}

void COcxScan::EnableViewTab(BOOL enable) {
  CMainFrame* frame = QivMainFrame();
  if (!frame || !m_bCreated) return;
  if (COcxView* image = frame->ImageView(); image && image->IsCreated()) image->EnableOwnTab(enable);
}

void COcxScan::DisableFeatureTab() {
  CMainFrame* frame = QivMainFrame();
  if (!frame || !m_bCreated) return;
  // A negative index means that the feature view has no tab to disable.
  if (COcxHistogram* feature = frame->FeatureView(); feature && feature->TabIndex() >= 0) {
    frame->EnableTab(feature->TabIndex(), FALSE);
    frame->RedrawTabs();
  }
}

void COcxScan::RestoreFeatureTab() {
  CMainFrame* frame = QivMainFrame();
  if (!frame || !m_bCreated) return;
  if (COcxView* image = frame->ImageView(); image && image->IsCreated())
    image->UpdateFeatureTab(kFeatureTabEnableAndRedraw);
}

// The group is compared with ids looked up by name at each event, so no id numbers are fixed here.
BOOL COcxScan::OnStateChanged(LONG group) {
  // An unknown name translates to 0 and never matches.
  auto is = [this, group](LPCSTR name) {
    const LONG id = MethodId(name);
    return id != 0 && id == group;
  };
  if (is("Scan Group")) UpdateTitle();
  if (is("Scanning started")) {
    m_bCalibAllowed = false;
    EnableViewTab(FALSE);
    DisableFeatureTab();
    UpdateTitle();
  }
  if (is("Scanning stopped")) {
    m_bCalibAllowed = true;
    EnableViewTab(TRUE);
    // A scan that stops without completing (it got no image) hands nothing
    // to the image view, which keeps its image: the Feature tab is its.
    RestoreFeatureTab();
    UpdateTitle();
  }
  if (is("Scan Completed")) {
    m_bShowPending = true;
    if (m_wndScan.IsFilenameValid()) {
      m_strFilename = m_wndScan.GetFilename();
      m_strFileToShow = m_strFilename;
      // Makes OnActivateView run CheckScanFileOnLeave the next time this view is left.
      m_bFileKnown = true;
    }
    m_bCalibAllowed = true;
    EnableViewTab(TRUE);
    UpdateTitle();
  }
  return TRUE;
}

BOOL COcxScan::OnFilenameChanged() { return UpdateTitle(); }

BOOL COcxScan::OnScannerChanged() { return UpdateTitle(); }

// The title is refreshed on each of these events, but the pane text is written only while the scan
// control is the active one and the status bar has a window.
BOOL COcxScan::OnUpdateStatusBar(short pane) {
  UpdateTitle();
  const CString text = m_wndScan.GetStatusBarText(pane);
  CQivApp* app = QivApp();
  CMainFrame* frame = QivMainFrame();
  if (!app || !frame || app->ActiveControlId() != qiv::kScanControl || !frame->ScanStatusBar().GetSafeHwnd())
    return TRUE;
  // Cut at a character boundary, never inside a UTF-8 sequence.
  const std::string shown(PfUtf8Prefix(static_cast<const char*>(text), qiv::kScanStatusTextLimit));
  frame->ScanStatusBar().SetPaneText(pane, shown.c_str(), TRUE);
  frame->ScanStatusBar().UpdateWindow();
  return TRUE;
}

BOOL COcxScan::OnViewFile() {
  CMainFrame* frame = QivMainFrame();
  COcxView* image = frame ? frame->ImageView() : nullptr;
  if (!image || !image->IsCreated()) return TRUE;
  // The tab changes only if the image view opened the scan; after a failure the user stays on the
  // current tab.
  if (image->OpenImage(kOpenScan)) frame->SwitchToTab(image->TabIndex());
  return TRUE;
}
