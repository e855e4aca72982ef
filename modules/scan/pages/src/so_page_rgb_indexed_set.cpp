/*
 * Connects an options page to the RGB indexed option set of its scanner entry. Attaching hands
 * that set to the base page, and the gamma and saturation calls then reach it through a checked
 * cast; they do nothing when the page holds no set of that type. The information text is kept here
 * and passed on whenever a listener is present.
 */
#include "so_page_rgb_indexed_set.h"

#include "plexor_optionsets.h"
#include "scan_error_dlg.h"
#include "scan_panel_services.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_rgb_indexed_resource.h"

CSOPageRGBIndexedSet::CSOPageRGBIndexedSet(UINT templateId, ScanModeId mode)
    : CSOPageRGBBasic(templateId), m_nMode(mode) {
  m_strInfoText.LoadString(IDS_PAGE_NO_INFO);
}

CSOPageRGBIndexedSet::~CSOPageRGBIndexedSet() = default;

CSRGBIndexedOptionSet* CSOPageRGBIndexedSet::GetIndexedSet() const {
  // The cast gives null both for a missing set and for a set of another type, so callers must test
  // the result.
  return dynamic_cast<CSRGBIndexedOptionSet*>(GetOptionSet());
}

void CSOPageRGBIndexedSet::OnAttach() {
  if (m_pScannerEntry) SetOptionSet(m_pScannerEntry->GetRGBIndexedOptionSet());
  RecheckEdits();
}

void CSOPageRGBIndexedSet::ApplyGammaTables(const BYTE* red, const BYTE* green, const BYTE* blue, int length) {
  CSRGBIndexedOptionSet* set = GetIndexedSet();
  if (!set) return;
  set->SetRedGammaTable(red, length);
  set->SetGreenGammaTable(green, length);
  set->SetBlueGammaTable(blue, length);
}

void CSOPageRGBIndexedSet::ApplySaturation(double factor) {
  if (CSRGBIndexedOptionSet* set = GetIndexedSet()) set->SetSaturation(factor);
}

int CSOPageRGBIndexedSet::ShowModeDetails() {
  if (m_pListener) m_pListener->ShowInfoText(m_strInfoText);
  return 1;
}

void CSOPageRGBIndexedSet::ShowFileWarning(UINT stringId) {
  CScanErrorDlg box;
  box.SetErrorKind(kScanWarningFile);
  box.SetMessageId(static_cast<int>(stringId));
  box.DoModal();
}

void CSOPageRGBIndexedSet::SetInfoText(const CString& text) {
  // Kept even without a listener, so that a later ShowModeDetails can still show it.
  m_strInfoText = text;
  if (m_pListener) m_pListener->ShowInfoText(m_strInfoText);
}
