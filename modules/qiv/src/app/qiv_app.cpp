#include "app/qiv_app.h"

#include <cstdlib>
#include <string>

#include "app/about_box.h"
#include "app/qiv_doc.h"
#include "frame/main_frame.h"
#include "pf/com.h"
#include "pf/module.h"
#include "pf/path.h"
#include "pf/system_info.h"
#include "qiv_ids.h"
#include "startup/titles.h"
#include "views/ocx_calib.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/ocx_view.h"
#include "views/view_notice.h"

CQivApp* QivApp() { return dynamic_cast<CQivApp*>(AfxGetApp()); }

namespace {

// The class of the automation server "QIVW.Document".
constexpr CLSID kDocumentClassId = {0xbd0e224b, 0x4ed7, 0x49e5, {0x8d, 0xf2, 0xf2, 0xcf, 0x64, 0x08, 0x50, 0x60}};

// The message of an OLE start-up failure.
constexpr UINT kOleInitFailedText = 61501;
// The main frame's menu, accelerators and icon, and the templates' container
// resource.
constexpr UINT kMainResource = 30;
constexpr UINT kRecentFiles = 8;

// The environment variable of the close hook: the main window is closed that
// many milliseconds after the program's first idle moment, when its window
// has been painted (tests that run the program as a process; a slow start
// under load does not close the window before it was ever seen).
constexpr char kCloseAfterVariable[] = "QIV_CLOSE_AFTER_MS";
constexpr UINT_PTR kCloseHookTimer = 0x51C1;

void CALLBACK CloseMainWindow(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace

CQivApp::CQivApp() : CWinApp("qiv") { HandleCommand(qiv::kAppAbout, &CQivApp::OnAppAbout); }

CQivApp::~CQivApp() = default;

BOOL CQivApp::InitInstance() {
  // The program's resources (menu, accelerators, strings) lie in this
  // library, not in the program file.
  AfxSetResourceHandle(PfThisModule());
  InitDefaults();
  if (!AfxOleInit()) {
    AfxMessageBox(qiv::LoadQivString(kOleInitFailedText, "OLE initialization failed."), MB_OK);
    return FALSE;
  }
  AfxEnableControlContainer();

  struct TemplateRow {
    UINT id;
    CRuntimeClass* view;
    CMultiDocTemplate** slot;
  };
  const TemplateRow rows[] = {
      {qiv::kCalibrationControl, RUNTIME_CLASS(COcxCalib), &m_pCalibTemplate},
      {qiv::kHistogramControl, RUNTIME_CLASS(COcxHistogram), &m_pFeatureTemplate},
      {qiv::kScanControl, RUNTIME_CLASS(COcxScan), &m_pScanTemplate},
      {qiv::kViewerControl, RUNTIME_CLASS(COcxView), &m_pViewTemplate},
  };
  for (const TemplateRow& row : rows) {
    auto* docTemplate = new CQivDocTemplate(row.id, row.view);
    docTemplate->SetContainerInfo(kMainResource);
    AddDocTemplate(docTemplate);
    *row.slot = docTemplate;
  }
  // Every template is connected to the one server class in turn; a server
  // keeps one template, so the last (the image view's, 140) is the one that
  // serves, and the document that start-up opens from the scan template has
  // no automation object of its own.
  for (const TemplateRow& row : rows) {
    m_server.ConnectTemplate(kDocumentClassId, static_cast<CQivDocTemplate*>(*row.slot), FALSE);
  }

  m_pMainFrame = new CMainFrame;
  if (!m_pMainFrame->LoadFrame(kMainResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete m_pMainFrame;
    m_pMainFrame = nullptr;
    return FALSE;
  }
  m_pMainWnd = m_pMainFrame;
  // The caption begins with the product name, also when the framework
  // composes it with the document's title.
  m_pMainFrame->SetProductTitle(qiv::TitleProductName(m_productName).c_str());
  m_pMainFrame->DragAcceptFiles(FALSE);

  // The command line was walked when the program handed over its argument
  // vector (ParseArguments); the framework's own parse ignores every word.
  m_server.UpdateRegistry();
  m_commandLineInfo.SetNothingToDo();
  ProcessShellCommand(m_commandLineInfo);

  if (const auto placement = qiv::ReadMainWindowPlacement()) {
    m_pMainFrame->SetWindowPlacement(&*placement);
    m_pMainFrame->ShowWindow(static_cast<int>(placement->showCmd));
  } else {
    m_pMainFrame->ShowWindow(SW_SHOWNORMAL);
  }
  m_colorSpace = qiv::ReadColorSpace();

  m_helpTable = qiv::LoadHelpEntries(m_appDirectory);
  if (m_helpTable.empty()) {
    UseDefaultHelpEntries();
  } else {
    m_helpTableLoaded = true;
  }

  m_pMainFrame->UpdateWindow();
  SetFrameTitle(qiv::kNoControl, "");
  CDocument* document = m_pScanTemplate->OpenDocumentFile(nullptr, TRUE);
  m_pScanDocument = dynamic_cast<CQivDoc*>(document);
  // The document lives until the program closes it, also after its last
  // view goes. Without a tab it is not opened and the window stays empty.
  if (m_pScanDocument) m_pScanDocument->KeepWithoutViews();
  // Opening the document names the frame after it; the title is the shown
  // tab's again (a "view" file's name).
  if (m_activeControlId == qiv::kViewerControl && m_pMainFrame->ImageView()) {
    m_pMainFrame->ImageView()->UpdateTitle();
  } else if (m_activeControlId == qiv::kScanControl && m_pMainFrame->ScanView()) {
    m_pMainFrame->ScanView()->UpdateTitle();
  }
  m_closeHookPending = true;
  return TRUE;
}

void CQivApp::InitDefaults() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  m_isWindowsNT = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;

  m_pMainFrame = nullptr;
  m_localeUnits = qiv::kUnitNone;
  m_displayUnits = qiv::kUnitMillimetre;
  m_productName = qiv::kDefaultProductName;
  m_activeControlId = qiv::kNoControl;

  m_localeInfo.SetNoUserOverride(false);
  m_localeUnits = qiv::LocaleUnits(m_localeInfo);

  char path[MAX_PATH] = {};
  if (GetModuleFileNameA(nullptr, path, sizeof path) > 0) m_modulePath = path;
  // The version resource lives with the program's code and resources.
  char resources[MAX_PATH] = {};
  if (GetModuleFileNameA(PfThisModule(), resources, sizeof resources) > 0) {
    m_versionInfo.Load(resources, 1033, 1252);
  }
  GetAppDirectory();

  // The program's resources (its title among them, which names the
  // framework's profile key) are compiled into this library.
  m_hInstance = PfThisModule();
  SetRegistryKey("Bxl\\Qiv");
  LoadStdProfileSettings(kRecentFiles);

  m_developerOptions.ReadSwitches();

  m_productName = qiv::ReadProductName();
  // Message boxes carry the product name as their title.
  m_appName = m_productName;
  m_pszAppName = m_appName.c_str();
  m_versionText = qiv::ReadProductVersion();

  m_developerOptions.ReadScanSection();
}

void CQivApp::ParseArguments(int argc, const char* const* argv) {
  qiv::ParseCommandLine(argc, argv, &m_arguments);
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    const bool flag = argv[i][0] == '-' || argv[i][0] == '/';
    m_commandLineInfo.ParseParam(flag ? argv[i] + 1 : argv[i], flag, i + 1 == argc);
  }
}

void CQivApp::ReplayArguments() {
  m_arguments.Reset();
  while (const qiv::ArgumentEntry* entry = m_arguments.Next()) {
    if (entry->command != qiv::kCommandLineView) continue;
    CMainFrame* frame = QivMainFrame();
    if (!frame || !frame->ImageView()) continue;
    frame->ImageView()->OpenArgumentFile(entry->command, entry->fileName.c_str());
  }
}

BOOL CQivApp::GetAppDirectory() {
  m_appDirectory.clear();
  if (m_modulePath.empty()) return FALSE;
  const std::string folder = PfPathFolder(m_modulePath.c_str());
  if (folder.empty()) return FALSE;
  m_appDirectory = folder.back() == '/' ? folder : folder + '/';
  return TRUE;
}

BOOL CQivApp::BuildTitle(qiv::ControlId controlId, CString* text) const {
  if (!text) return FALSE;
  *text = qiv::BuildTitle(m_productName, controlId, static_cast<const char*>(*text)).c_str();
  return TRUE;
}

BOOL CQivApp::SetFrameTitle(qiv::ControlId controlId, LPCSTR text) {
  CWnd* main = m_pMainWnd;
  if (!main || !main->GetSafeHwnd()) return TRUE;
  const std::string caption = qiv::FrameTitle(m_productName, controlId, text ? text : "");
  main->SetWindowText(caption.c_str());
  main->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
  return TRUE;
}

bool CQivApp::NamesView(qiv::ControlId controlId) {
  switch (controlId) {
    case qiv::kCubeControl:
    case qiv::kHistogramControl:
    case qiv::kPyramidControl:
    case qiv::kScanControl:
    case qiv::kViewerControl:
      return true;
    default:
      return false;
  }
}

BOOL CQivApp::ActivateView(qiv::ControlId controlId, BOOL activate, qiv::HostCallOption option) {
  CMainFrame* frame = QivMainFrame();
  if (!frame) return FALSE;
  switch (controlId) {
    case qiv::kHistogramControl:
      if (COcxHistogram* feature = frame->FeatureView()) {
        return activate ? feature->Activate(option) : feature->Deactivate(option);
      }
      return FALSE;
    case qiv::kScanControl:
      if (COcxScan* scan = frame->ScanView()) return activate ? scan->Activate(option) : scan->Deactivate(option);
      return FALSE;
    case qiv::kViewerControl:
      if (COcxView* image = frame->ImageView()) {
        return activate ? image->Activate(option) : image->Deactivate(option);
      }
      return FALSE;
    default:
      // The cube and pyramid views are hosted by the feature view itself;
      // their own entries stay empty.
      return FALSE;
  }
}

BOOL CQivApp::ActivateControl(qiv::ControlId controlId) {
  const qiv::HostCallOption option = controlId == qiv::kViewerControl ? qiv::kHostCallShownView : qiv::kHostCallPlain;
  if (!NamesView(controlId) || !ActivateView(controlId, TRUE, option)) return FALSE;
  if (!NamesView(m_activeControlId)) return TRUE;
  // The views keep their own active flags: each sets it on a good
  // activation and clears it on a good deactivation.
  return ActivateView(m_activeControlId, FALSE, m_activeControlId == qiv::kScanControl ? qiv::kHostCallShownView : qiv::kHostCallPlain);
}

BOOL CQivApp::OnIdle(LONG count) {
  const BOOL more = CWinApp::OnIdle(count);
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->GetSafeHwnd() && count > 0 && m_activeControlId == qiv::kViewerControl) {
    frame->SetViewStatusText(1, "  ");
  }
  // Whether the image allows a LUT is asked at every idle time, whatever
  // menu or button shows the command whose update asks it too.
  if (frame && frame->GetSafeHwnd() && count == 0 && frame->ImageView()) frame->ImageView()->RunIdleFeatureTab();
  if (count == 0 && m_closeHookPending) ArmCloseHook();
  return more;
}

int CQivApp::ExitInstance() {
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->DestroyWindow();
  return 0;
}

BOOL CQivApp::SaveAllModified() {
  CMainFrame* frame = QivMainFrame();
  COcxScan* scan = frame ? frame->ScanView() : nullptr;
  if (scan && scan->IsCreated() && !scan->QueryClose()) {
    AfxMessageBox("Pending Scan operation", MB_OK);
    return FALSE;
  }
  SaveSettings();
  return CWinApp::SaveAllModified();
}

BOOL CQivApp::SaveSettings() {
  // Write failures are ignored: the next exit writes again.
  qiv::WriteBuild(m_versionInfo);
  qiv::WriteColorSpace(m_colorSpace);
  if (CWnd* main = m_pMainWnd; main && main->GetSafeHwnd()) {
    CRect rect;
    main->GetWindowRect(&rect);
    qiv::WriteMainWindowRect(rect);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(main->GetSafeHwnd(), &placement)) qiv::WriteMainWindowPlacement(placement);
  }
  m_developerOptions.WriteScanSection();
  return TRUE;
}

void CQivApp::UseDefaultHelpEntries() {
  m_helpTable = qiv::DefaultHelpEntries();
  m_helpTableLoaded = true;
}

namespace {

// The scan view, while control id `controlId` names its created control.
COcxScan* CreatedScanView(qiv::ControlId controlId) {
  CMainFrame* frame = QivMainFrame();
  COcxScan* scan = frame ? frame->ScanView() : nullptr;
  return controlId == qiv::kScanControl && scan && scan->IsCreated() ? scan : nullptr;
}

}  // namespace

BOOL CQivApp::IsScanCompleted(qiv::ControlId controlId) {
  COcxScan* scan = CreatedScanView(controlId);
  return scan && scan->IsScanCompleted();
}

BOOL CQivApp::SetScanCompleted(qiv::ControlId controlId, BOOL value) {
  COcxScan* scan = CreatedScanView(controlId);
  if (!scan) return FALSE;
  scan->SetScanCompleted(value != FALSE);
  return TRUE;
}

BOOL CQivApp::SetScanState(qiv::ControlId controlId, int value) {
  COcxScan* scan = CreatedScanView(controlId);
  if (!scan) return FALSE;
  scan->SetScanState(value);
  return TRUE;
}

BOOL CQivApp::SetScanFileKept(qiv::ControlId controlId, BOOL value) {
  COcxScan* scan = CreatedScanView(controlId);
  if (!scan) return FALSE;
  scan->SetScanFileKept(value != FALSE);
  return TRUE;
}

CMultiDocTemplate* CQivApp::TabTemplate(qiv::ControlId tabId) const {
  switch (tabId) {
    case qiv::kScanControl: return m_pScanTemplate;
    case qiv::kViewerControl: return m_pViewTemplate;
    case qiv::kFeatureTab: return m_pFeatureTemplate;
    case qiv::kCalibrationControl: return m_pCalibTemplate;
    default: return nullptr;
  }
}

void CQivApp::OnAppAbout() { qiv::ShowAboutBox(); }

void CQivApp::ArmCloseHook() {
  m_closeHookPending = false;
  const char* value = std::getenv(kCloseAfterVariable);
  if (!value || !*value || !m_pMainWnd || !m_pMainWnd->GetSafeHwnd()) return;
  const long milliseconds = std::strtol(value, nullptr, 10);
  if (milliseconds <= 0) return;
  SetTimer(m_pMainWnd->GetSafeHwnd(), kCloseHookTimer, static_cast<UINT>(milliseconds), CloseMainWindow);
}
