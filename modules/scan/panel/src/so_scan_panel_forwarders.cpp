// The control's calls of the pages, each passed on unchanged to the current
// option page or the settings page.
#include "so_page_basic.h"
#include "so_scan_panel.h"
#include "so_scan_panel_settings_page.h"

void CSOScanPanel::RunOptionPageDialog() {
  if (m_pCurrentOptionPage) m_pCurrentOptionPage->EditModeDetails();
}

int CSOScanPanel::HasOptionPageDialog() { return m_pCurrentOptionPage ? m_pCurrentOptionPage->ShowModeDetails() : 0; }

// Both pages must agree before a scan starts, and a page that does not exist never blocks it, so
// with neither page the answer is 1. The option page is asked first; when it refuses, the settings
// page is not asked at all.
int CSOScanPanel::CanStartScan(int starting) {
  if (m_pCurrentOptionPage && !m_pCurrentOptionPage->IsReadyToScan(starting)) return 0;
  if (m_pSettingsPage && !m_pSettingsPage->IsReadyToScan(starting)) return 0;
  return 1;
}

// Without an option page kind is still written, as kPrescanNone, so a caller that looks at kind
// after a 0 does not read an old value.
int CSOScanPanel::GetPrescanRequest(int& kind) {
  if (!m_pCurrentOptionPage) {
    kind = kPrescanNone;
    return 0;
  }
  return m_pCurrentOptionPage->NeedsPrescan(kind);
}

void CSOScanPanel::CreatePrescanAnalyser() {
  if (m_pCurrentOptionPage) m_pCurrentOptionPage->BeginPrescan();
}

// Without an option page the result is 0, whatever aborted says.
int CSOScanPanel::EvaluatePrescan(int aborted) {
  return m_pCurrentOptionPage ? m_pCurrentOptionPage->EndPrescan(aborted) : 0;
}

void CSOScanPanel::FeedPrescanLine(CIImageData* line) {
  if (m_pCurrentOptionPage) m_pCurrentOptionPage->PrescanLine(line);
}

// The despeckle size still in its edit reaches the control's speckle filter.
void CSOScanPanel::TakeEdits() {
  if (m_pCurrentOptionPage) m_pCurrentOptionPage->SendDespeckleSettings();
}

int CSOScanPanel::NeedsSpeckleFilter() {
  return m_pCurrentOptionPage ? m_pCurrentOptionPage->UsesDespeckleFilter() : 0;
}

void CSOScanPanel::ApplyResolution(int dpi) {
  if (m_pCurrentOptionPage) m_pCurrentOptionPage->ApplyPrescanOptions(dpi);
}

void CSOScanPanel::SetOptionInverse(int inverse) {
  if (m_pCurrentOptionPage) m_pCurrentOptionPage->SetInverse(inverse);
}

// The page's SetWindow takes a fifth argument, which callers of the control cannot choose: it is 0
// for each call made here.
int CSOScanPanel::SetOptionWindow(const CXValue& x, const CXValue& y, const CXValue& width, const CXValue& length) {
  return m_pCurrentOptionPage ? m_pCurrentOptionPage->SetWindow(x, y, width, length, 0) : 0;
}

int CSOScanPanel::IsTurboDpiMode() { return m_pSettingsPage ? m_pSettingsPage->IsTurboDpiMode() : 0; }

int CSOScanPanel::SetDetectedPaperSize(const CXValue& xOffset, const CXValue& width) {
  return m_pSettingsPage ? m_pSettingsPage->SetDetectedPaperSize(xOffset, width) : 0;
}

// Without a settings page handling keeps the value the caller passed in, unlike kind in
// GetPrescanRequest. A caller that reads it after a 0 has to initialise it first.
int CSOScanPanel::SetHollerithPaper(const CString& code, int& handling) {
  return m_pSettingsPage ? m_pSettingsPage->SetHollerithPaper(code, handling) : 0;
}

void CSOScanPanel::CheckPaperCentreLoad(int check) {
  if (m_pSettingsPage) m_pSettingsPage->CheckPaperCentreLoad(check);
}
