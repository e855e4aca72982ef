// Printer device contexts: documents and pages on Qt's printer surfaces.
#include "pf/gdiprint.h"

int StartDocA(HDC, const DOCINFOA*) { return SP_ERROR; }
int EndDoc(HDC) { return SP_ERROR; }
int AbortDoc(HDC) { return SP_ERROR; }
int StartPage(HDC) { return SP_ERROR; }
int EndPage(HDC) { return SP_ERROR; }
int SetAbortProc(HDC, ABORTPROC) { return SP_ERROR; }
std::vector<std::string> PfPrintListRecordedPdfs(const std::string&) { return {}; }
std::string PfPrintLastFileOutput() { return {}; }
int PfPrintOpenDCs() { return 0; }
