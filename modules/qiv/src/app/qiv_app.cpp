#include "app/qiv_app.h"

#include "frame/main_frame.h"
#include "qiv_ids.h"

CQivApp* QivApp() { return dynamic_cast<CQivApp*>(AfxGetApp()); }

CQivApp::CQivApp() : CWinApp("qiv") {}

CQivApp::~CQivApp() = default;

BOOL CQivApp::InitInstance() { return FALSE; }

BOOL CQivApp::OnIdle(LONG count) { return CWinApp::OnIdle(count); }

int CQivApp::ExitInstance() { return 0; }

BOOL CQivApp::SaveAllModified() { return CWinApp::SaveAllModified(); }

BOOL CQivApp::ActivateControl(int) { return FALSE; }

BOOL CQivApp::SaveSettings() { return TRUE; }

BOOL CQivApp::IsScanCompleted(int) { return FALSE; }
BOOL CQivApp::SetScanCompleted(int, BOOL) { return FALSE; }
BOOL CQivApp::SetScanState(int, int) { return FALSE; }
BOOL CQivApp::SetScanFileKept(int, BOOL) { return FALSE; }

void CQivApp::OnAppAbout() {}
