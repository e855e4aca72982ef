#include "app/qiv_app.h"

#include <cstring>

#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_scan.h"

CQivApp* QivApp() { return dynamic_cast<CQivApp*>(AfxGetApp()); }

CQivApp::CQivApp() : CWinApp("qiv") {}

CQivApp::~CQivApp() = default;

BOOL CQivApp::InitInstance() { return FALSE; }

BOOL CQivApp::OnIdle(LONG count) { return CWinApp::OnIdle(count); }

int CQivApp::ExitInstance() { return 0; }

BOOL CQivApp::SaveAllModified() {
  CMainFrame* frame = QivMainFrame();
  COcxScan* scan = frame ? frame->m_pScanView : nullptr;
  if (scan && scan->m_bCreated && !scan->QueryClose()) {
    AfxMessageBox("Pending Scan operation", MB_OK);
    return FALSE;
  }
  SaveSettings();
  return CWinApp::SaveAllModified();
}

void CQivApp::UseDefaultHelpEntries() {
  const struct {
    const char* text;
    const char* path;
  } defaults[] = {{"&Contents", ".\\QIV_HELP.CHM"}, {"&Scanning Tasks", ".\\QIV_TASK.CHM"}};
  int index = 0;
  for (const auto& row : defaults) {
    HelpEntry& entry = m_helpTable[index];
    entry = HelpEntry{};
    entry.index = index;
    entry.valid = 1;
    std::strncpy(entry.menuText, row.text, sizeof(entry.menuText) - 1);
    std::strncpy(entry.path, row.path, sizeof(entry.path) - 1);
    ++index;
  }
  m_helpEntryCount = index;
  m_helpTableLoaded = TRUE;
}

BOOL CQivApp::ActivateControl(int) { return FALSE; }

BOOL CQivApp::SaveSettings() { return TRUE; }

BOOL CQivApp::IsScanCompleted(int) { return FALSE; }
BOOL CQivApp::SetScanCompleted(int, BOOL) { return FALSE; }
BOOL CQivApp::SetScanState(int, int) { return FALSE; }
BOOL CQivApp::SetScanFileKept(int, BOOL) { return FALSE; }

void CQivApp::OnAppAbout() {}
