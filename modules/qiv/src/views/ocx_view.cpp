/*
 * Hosts the viewer control in the image view and connects it to the File commands, the tabs and
 * the main window's title. Images come from the open dialog, a dropped file or a completed scan
 * through OpenImage, which first settles unsaved changes in QuerySave and then loads through
 * OpenAndShow; a command line file takes its own path. m_bCreated guards much of the use of the
 * control, while m_bImageOpen and m_strImagePath describe the loaded image. The control must be
 * created and initialized before it is activated, and OnDestroy and the destructor share the
 * teardown through the same flags. The Feature tab is usable only while the image is unmodified
 * and the viewer can create a LUT.
 */
#include "views/ocx_view.h"

#include <string>

#include "app/qiv_app.h"
#include "dialogs/image_info_dialog.h"
#include "frame/main_frame.h"
#include "pf/shellapi.h"
#include "qiv_ids.h"
#include "views/image_file_choice.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/view_notice.h"

IMPLEMENT_DYNCREATE(COcxView, CView)

namespace {

constexpr UINT kScanPendingText = 12023;
constexpr UINT kSaveQuestionText = 11000;
constexpr char kSaveQuestion[] = " View: Save changes ?";
constexpr char kSaveFailed[] = "The image could not be saved; it stays open unchanged.";
constexpr char kMainRegKey[] = "\\Software\\Bxl";
constexpr char kLanguageFile[] = "QIV.LNG";
// The shortest file names taken from a drop and from the scan view.
constexpr int kShortestDroppedName = 6;
// Also turns away the empty path left once a scan's file has been taken.
constexpr int kShortestScanPath = 3;
constexpr UINT kLongestDroppedName = 260;

CQivApp* App() { return QivApp(); }

}  // namespace

// Registers with the main frame, if there is one, so that other views can reach this one through
// it. Close, Save As and Image Info share one update handler because they need nothing more than
// an open image.
COcxView::COcxView() {
  if (CMainFrame* frame = QivMainFrame()) frame->EnterView(this);
  HandleCommand(qiv::kFileOpen, &COcxView::OnFileOpen);
  HandleUpdateCommandUI(qiv::kFileOpen, &COcxView::OnUpdateFileOpen);
  HandleCommand(qiv::kFileClose, &COcxView::OnFileClose);
  HandleUpdateCommandUI(qiv::kFileClose, &COcxView::OnUpdateImageOpen);
  HandleCommand(qiv::kFileSave, &COcxView::OnFileSave);
  HandleUpdateCommandUI(qiv::kFileSave, &COcxView::OnUpdateFileSave);
  HandleCommand(qiv::kFileSaveAs, &COcxView::OnFileSaveAs);
  HandleUpdateCommandUI(qiv::kFileSaveAs, &COcxView::OnUpdateImageOpen);
  HandleCommand(qiv::kFilePrint, &COcxView::OnFilePrint);
  HandleUpdateCommandUI(qiv::kFilePrint, &COcxView::OnUpdateFilePrint);
  HandleCommand(qiv::kImageInfo, &COcxView::OnImageInfo);
  HandleUpdateCommandUI(qiv::kImageInfo, &COcxView::OnUpdateImageOpen);
  EnterImageCommands();
}

// Does what is left when OnDestroy has not run. After OnDestroy the three flags are false, so the
// control is not closed or freed a second time and the OLE lock is not released twice.
COcxView::~COcxView() {
  if (m_bImageOpen) m_wndViewer.Close();
  if (m_bActive) Deactivate(qiv::kHostCallPlain);
  CMainFrame* frame = QivMainFrame();
  if (frame) frame->LeaveView(this);
  if (m_bCreated) {
    m_wndViewer.BxlFree(qiv::kHostCallPlain);
    AfxOleUnlockApp();
  }
  if (m_wndViewer.GetSafeHwnd()) m_wndViewer.DestroyWindow();
}

void COcxView::OnDraw(CDC*) {}

BOOL COcxView::PreCreateWindow(CREATESTRUCTA& cs) {
  // WS_CLIPCHILDREN keeps the view from drawing over the viewer's window, which covers its client
  // area.
  cs.style |= WS_CLIPCHILDREN | WS_MAXIMIZE | WS_GROUP | WS_TABSTOP;
  return CView::PreCreateWindow(cs);
}

// Brings the control up in order: window, registry key and language file, BxlCreate, activation. A
// failure of the first or of BxlCreate returns -1 and so fails the view; a failed activation is
// only reported, and the view stays.
int COcxView::OnCreate(LPCREATESTRUCTA cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  if (!m_bCreated) {
    if (!m_wndViewer.Create(nullptr, WS_VISIBLE, CRect(0, 0, cs->cx, cs->cy), this, qiv::kViewerControl)) {
      AfxMessageBox("Could not load View Control", MB_OK);
      m_bImageOpen = false;
      m_bCreated = false;
      return -1;
    }
    m_bCreated = true;
    m_wndViewer.BxlSetMainRegKey(kMainRegKey);
    m_wndViewer.BxlSetLanguageFilename(kLanguageFile);
    if (!m_wndViewer.BxlCreate(qiv::kHostCallPlain)) {
      AfxMessageBox("Could not Initialize View Control", MB_OK);
      m_bActive = false;
      m_bImageOpen = false;
      // Cleared because the OLE lock is not yet taken here; a flag left true would make the
      // teardown release a lock that was never acquired.
      m_bCreated = false;
      m_wndViewer.DestroyWindow();
      return -1;
    }
    if (Activate(qiv::kHostCallPlain)) {
      if (CQivApp* app = App()) app->SetActiveControlId(qiv::kViewerControl);
    } else {
      AfxMessageBox("Could not Activate View Control", MB_OK);
      m_bActive = false;
    }
    // The lock is released when the view goes (destructor).
    AfxOleLockApp();
  } else if (!m_bActive && !Activate(qiv::kHostCallPlain)) {
    AfxMessageBox("Could not Activate View Control", MB_OK);
    m_bActive = false;
  }
  DragAcceptFiles(TRUE);
  return 0;
}

void COcxView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // With repaint: the viewer draws what its window gains, which the tab
  // window's layout gives it after an image may already be open.
  if (m_wndViewer.GetSafeHwnd()) m_wndViewer.MoveWindow(CRect(0, 0, cx, cy), TRUE);
}

// The viewer's child window does the drawing. Validating the whole client area is still needed,
// because Windows keeps sending WM_PAINT while a part of it is invalid.
void COcxView::OnPaint() { ::ValidateRect(m_hWnd, nullptr); }

// Passes the keyboard on to the viewer, which is activated first.
void COcxView::OnSetFocus(CWnd* oldWnd) {
  CView::OnSetFocus(oldWnd);
  if (m_bCreated && m_wndViewer.GetSafeHwnd()) {
    Activate(qiv::kHostCallPlain);
    m_wndViewer.SetFocus();
  }
}

void COcxView::OnDropFiles(HDROP drop) {
  // One character more than the longest name, for the closing null. Only the first file of a drop
  // is read, and a longer path is cut to 260 characters.
  char name[kLongestDroppedName + 1] = {};
  ::DragQueryFileA(drop, 0, name, sizeof name);
  // A path such as "/a.tif", with six characters, is taken; one with five is ignored without a
  // message.
  if (static_cast<int>(std::strlen(name)) >= kShortestDroppedName) {
    m_strDroppedPath = name;
    OpenImage(kOpenDropped);
  }
  CView::OnDropFiles(drop);
}

// Clears each flag after its step so that the destructor finds nothing to repeat. The control is
// closed and freed before the base class handles the destruction of the window.
void COcxView::OnDestroy() {
  Deactivate(qiv::kHostCallPlain);
  m_wndViewer.Close();
  m_wndViewer.BxlFree(qiv::kHostCallPlain);
  m_bActive = false;
  m_bImageOpen = false;
  if (m_bCreated) AfxOleUnlockApp();
  m_bCreated = false;
  CMainFrame* frame = QivMainFrame();
  if (frame) frame->LeaveView(this);
  CView::OnDestroy();
}

void COcxView::OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) {
  if (!activate) {
    Deactivate(qiv::kHostCallPlain);
  } else if (CQivApp* app = App()) {
    // The image stays as it was when the scan's file does not open.
    if (app->IsScanCompleted(qiv::kScanControl)) OpenImage(kOpenScan);
    UpdateTitle();
    Activate(qiv::kHostCallPlain);
  }
  // The base class is called only when both views are given.
  if (activateView && deactivateView) CView::OnActivateView(activate, activateView, deactivateView);
}

// m_bActive is set before the control answers, so a caller that must not count a failed activation
// clears it itself, as OnCreate does.
BOOL COcxView::Activate(qiv::HostCallOption option) {
  m_bActive = true;
  return m_wndViewer.BxlActivate(option) != 0;
}

BOOL COcxView::Deactivate(qiv::HostCallOption option) {
  m_bActive = false;
  return m_wndViewer.BxlDeActivate(option) != 0;
}

int COcxView::IsModified() { return m_bCreated ? m_wndViewer.IsModified() : 0; }

// Returns 1 when closing may go on and 0 when the operator cancels or the save fails.
int COcxView::QueryClose() {
  if (!IsModified()) return 1;
  return QuerySave(kSaveAsk) == kSaveCancel ? 0 : 1;
}

void COcxView::ReportFailedSave() { AfxMessageBox(kSaveFailed, MB_OK | MB_ICONEXCLAMATION); }

void COcxView::ReportFailedOpen(LPCSTR path) {
  const std::string file = path ? path : "";
  AfxMessageBox((file + "\n" + qiv::OpenFailureText(file)).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Lets the caller go on without a question when nothing could be lost: no control, no open image
// or no changes. kSaveCancel tells the caller to stop, and OpenImage and QueryClose both do so.
SaveQuestionAnswer COcxView::QuerySave(SaveQuestionMode) {
  if (!m_bAskSave || !m_bCreated || !m_bImageOpen || !IsModified()) return kSaveGoOn;
  const int answer = AfxMessageBox(qiv::LoadQivString(kSaveQuestionText, kSaveQuestion), MB_YESNOCANCEL);
  if (answer == IDCANCEL) return kSaveCancel;
  if (answer == IDNO) {
    // After No the same image is not asked about again through this method; the next successful
    // OpenAndShow turns the question back on.
    m_bAskSave = false;
    return kSaveGoOn;
  }
  // A save that fails keeps the image and its changes: it stops like Cancel.
  if (!m_wndViewer.SaveFile("")) {
    ReportFailedSave();
    return kSaveCancel;
  }
  return kSaveGoOn;
}

// Changes the view's state only after the viewer has opened the file, so a failure leaves the path
// and flags of the image before it.
BOOL COcxView::OpenAndShow(LPCSTR path) {
  if (!m_wndViewer.OpenFile(path)) {
    ReportFailedOpen(path);
    return FALSE;
  }
  // Keeps the name the viewer reports rather than the one passed in; saving and the image
  // information use it later.
  m_strImagePath = m_wndViewer.GetFileName();
  m_bImageOpen = true;
  SelectNamedView(kDisplayMainView);
  UpdateTitle();
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->FeatureView()) UpdateFeatureTab(kFeatureTabEnable);
  if (frame) frame->RedrawTabs();
  m_bAskSave = true;
  return TRUE;
}

// Returns 0 when the view is not ready, the operator cancels, the dialog brings no opened image or
// no scan file waits. For a dropped file or a scan file, 1 means only that opening was tried.
int COcxView::OpenImage(OpenImageMode mode) {
  CMainFrame* frame = QivMainFrame();
  if (!App() || !frame || !m_bCreated) return 0;
  // Asked before the scan's path is taken, so after Cancel that path is still there for the next
  // activation.
  if (QuerySave(mode == kOpenScan ? kSaveAskForScan : kSaveAsk) == kSaveCancel) return 0;
  int result = 1;
  if (mode == kOpenAsk) {
    // The operator chooses in the image library's open dialog, as the viewer
    // would let them: a file that then does not open is named with the
    // library's reason, where the viewer would say nothing.
    std::string chosen;
    if (!qiv::ChooseImageFile(&chosen) || !OpenAndShow(chosen.c_str())) result = 0;
  } else if (mode == kOpenDropped) {
    OpenAndShow(m_strDroppedPath);
  } else if (mode == kOpenScan) {
    COcxScan* scan = frame->ScanView();
    if (!scan || scan->FileToShow().GetLength() < kShortestScanPath) return 0;
    // The scan's path becomes the image's only once it has opened: a file
    // that does not open leaves the shown image under its own name.
    const CString path = scan->FileToShow();
    // Forgotten before the attempt, so a file that does not open is tried once. The completed mark
    // then stays set, but the next call finds a length of 0, below 3, and returns.
    scan->ForgetFileToShow();
    if (OpenAndShow(path)) {
      App()->SetScanCompleted(qiv::kScanControl, FALSE);
      App()->SetScanFileKept(qiv::kScanControl, FALSE);
    }
  }
  return result;
}

// Handles only the view command and brings the tab forward before loading. It asks no save
// question and shows no message; the result tells whether the file opened, and the title is
// updated either way.
int COcxView::OpenArgumentFile(qiv::CommandLineCommand command, LPCSTR path) {
  if (command != qiv::kCommandLineView) return 0;
  ShowOwnTab(kOwnTabSwitch);
  BOOL opened = FALSE;
  if (m_bCreated && m_wndViewer.OpenFile(path ? path : "")) {
    opened = TRUE;
    m_strImagePath = m_wndViewer.GetFileName();
    m_bImageOpen = true;
    m_bTabsDirty = true;
    SelectNamedView(kDisplayMainView);
  }
  UpdateTitle();
  return opened;
}

void COcxView::UpdateTitle() {
  if (CQivApp* app = App()) app->SetFrameTitle(qiv::kViewerControl, m_wndViewer.GetFileName());
}

// The toolbars are switched even when the tab could not be shown. kOwnTabToolbarsOnly leaves both
// the tab and the title alone and returns TRUE.
BOOL COcxView::ShowOwnTab(OwnTabMode mode) {
  CMainFrame* frame = QivMainFrame();
  if (!frame || mode < kOwnTabShow || mode > kOwnTabToolbarsOnly) return FALSE;
  BOOL shown = TRUE;
  if (mode == kOwnTabShow)
    shown = frame->ShowTab(m_nTabIndex);
  else if (mode == kOwnTabSwitch)
    shown = frame->SwitchToTab(m_nTabIndex);
  frame->ShowToolbarsFor(qiv::kViewerControl);
  if (mode != kOwnTabToolbarsOnly) UpdateTitle();
  return shown;
}

void COcxView::MarkCreated(int tabIndex, qiv::ControlId controlId) {
  m_nTabIndex = tabIndex;
  m_nControlId = controlId;
  m_bCreated = true;
}

// Keeps the state in m_bTabEnabled as well, since ShowDisabledNotice needs it to decide whether to
// explain a refused tab.
BOOL COcxView::EnableOwnTab(BOOL enable) {
  CMainFrame* frame = QivMainFrame();
  if (!App() || !frame || !m_bCreated) return FALSE;
  m_bTabEnabled = enable;
  frame->EnableTab(m_nTabIndex, enable);
  frame->RedrawTabs();
  return TRUE;
}

COcxHistogram* COcxView::FeatureView() const {
  CMainFrame* frame = QivMainFrame();
  return frame ? frame->FeatureView() : nullptr;
}

// Gives null until the feature view has its controls, where FeatureView gives the view as soon as
// the frame has it.
COcxHistogram* COcxView::FeatureWithControls() const {
  COcxHistogram* feature = FeatureView();
  return feature && feature->IsCreated() ? feature : nullptr;
}

int COcxView::UpdateFeatureTab(FeatureTabUpdate mode) {
  CMainFrame* frame = QivMainFrame();
  COcxHistogram* feature = FeatureView();
  if (!App() || !frame || !feature || !m_bCreated) return 0;
  if (feature->IsCreated()) {
    const bool usable = !IsModified() && CanCreateLut();
    frame->EnableTab(feature->TabIndex(), usable);
    // m_bLutReady remembers the last state, so the tabs are redrawn only on a change. If it is 1
    // and the image has been modified, usable is false, the flag becomes 0 and one redraw follows;
    // the next call with the same state causes none.
    if (m_bLutReady != (usable ? 1 : 0)) {
      m_bLutReady = usable ? 1 : 0;
      frame->RedrawTabs();
    }
  }
  if (mode == kFeatureTabEnableAndRedraw) frame->RedrawTabs();
  return 1;
}

int COcxView::ShowDisabledNotice(qiv::TabRefusal reason) {
  if (reason != qiv::kRefusedViewTab || m_bTabEnabled) return 0;
  return qiv::ShowViewNotice(kScanPendingText, "Disabled, while a Scan operation pending");
}

BOOL COcxView::CanCreateLut() {
  const int id = Method("Lut create");
  return id != 0 && m_wndViewer.IsMethodAvailable(id);
}

int COcxView::GetLutHandle() { return m_bCreated ? m_wndViewer.GetLutHandle() : 0; }

BOOL COcxView::SetColorSpace(qiv::ColorSpace colorSpace) {
  m_nColorSpace = colorSpace;
  return TRUE;
}

// Gives 0 both without a control and for a name the viewer does not know, so callers test the id
// before using it.
int COcxView::Method(LPCSTR name) { return m_bCreated ? m_wndViewer.TranslateMethod(name) : 0; }

// Returns TRUE in either case; an id of 0 tells that the name has no method.
BOOL COcxView::TranslateViewerMethod(LPCSTR name, int* id) {
  if (id) *id = Method(name);
  return TRUE;
}

BOOL COcxView::IsViewerMethodAvailable(int id) { return m_bCreated && m_wndViewer.IsMethodAvailable(id); }

BOOL COcxView::IsViewerMethodActivated(int id) { return m_bCreated && m_wndViewer.IsMethodActivated(id); }

// ---- file commands -----------------------------------------------------

void COcxView::OnFileOpen() {
  OpenImage(kOpenAsk);
  // Tests for an open image, not for the result, so after a cancelled dialog the image already
  // open is shown in its main view.
  if (m_bImageOpen) {
    m_bTabsDirty = true;
    SelectNamedView(kDisplayMainView);
  }
}

void COcxView::OnUpdateFileOpen(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(0);
}

// Asks its own question instead of calling QuerySave, so an earlier No there does not silence it.
// Cancel or a failed save leaves the image open.
void COcxView::OnFileClose() {
  if (m_bImageOpen && IsModified()) {
    const int answer = AfxMessageBox(kSaveQuestion, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !m_wndViewer.SaveFile(m_strImagePath)) {
      ReportFailedSave();
      return;
    }
  }
  m_bImageOpen = false;
  m_wndViewer.Close();
  // Comes after Close, so that the Feature tab is judged without the image.
  UpdateFeatureTab(kFeatureTabEnable);
}

void COcxView::OnFileSave() {
  if (!m_bImageOpen) return;
  if (m_wndViewer.SaveFile(m_strImagePath)) {
    // Setting the flag first can hide a change from UpdateFeatureTab, which then would not redraw;
    // the mode passed next forces the redraw.
    m_bLutReady = true;
    UpdateFeatureTab(kFeatureTabEnableAndRedraw);
  }
}

void COcxView::OnFileSaveAs() {
  if (m_wndViewer.SaveAs()) m_bLutReady = true;
}

void COcxView::OnFilePrint() {
  m_wndViewer.BxlPrint();
  ShowOwnTab(kOwnTabShow);
}

void COcxView::OnImageInfo() {
  qiv::CImageInfoDlg dialog(m_strImagePath, this);
  dialog.DoModal();
  ShowOwnTab(kOwnTabShow);
}

void COcxView::OnUpdateImageOpen(CCmdUI* ui) {
  ui->Enable(m_bImageOpen != 0);
  ui->SetCheck(0);
}

void COcxView::OnUpdateFileSave(CCmdUI* ui) {
  ui->Enable(IsModified() != 0);
  ui->SetCheck(0);
}

// Printing is offered only with an open image, the View tab in front and a print method that the
// viewer knows and has available; otherwise the item is disabled and unmarked.
void COcxView::OnUpdateFilePrint(CCmdUI* ui) {
  CMainFrame* frame = QivMainFrame();
  int selected = 0;
  const int id = Method("File print");
  if (m_bImageOpen && frame && frame->GetActiveTabId(&selected) && selected == qiv::kViewerControl && id != 0 &&
      m_wndViewer.IsMethodAvailable(id)) {
    ui->Enable(TRUE);
    ui->SetCheck(m_wndViewer.IsMethodActivated(id) ? 1 : 0);
    return;
  }
  ui->Enable(FALSE);
  ui->SetCheck(0);
}
