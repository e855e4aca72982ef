// The application's document parts: its templates, the command line, the
// profile store.
#include "pf/afxframe.h"

CDocument* CWinApp::OpenDocumentFile(LPCSTR) { return nullptr; }
BOOL CWinApp::SaveAllModified() { return TRUE; }
