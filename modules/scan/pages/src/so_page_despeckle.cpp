/*
 * Carries two on/off switches and the one size they share between a page's controls, a scan preset
 * and the batch log. Controls are optional: each is looked up before use, so a dialog template
 * without them leaves the matching field as it is. InitControls has to run before the size edit
 * can be read or validated, because it attaches sizeEdit to the dialog item.
 */
#include "so_page_despeckle.h"

#include <algorithm>

#include "batch_scan_log.h"
#include "pf/controls.h"
#include "scan_preset.h"
#include "so_page_basic.h"
#include "so_page_basic_resource.h"

void CSODespeckleSettings::InitControls(CSOPageBasic& page) {
  if (!page.GetSafeHwnd()) return;
  if (HWND spin = ::GetDlgItem(page.m_hWnd, IDC_PAGE_DESPECKLE_SPIN))
    ::SendMessageA(spin, UDM_SETRANGE32, kMinSize, kMaxSize);
  // An MFC control object may be attached only once, so a repeated call skips the subclassing and
  // just sets the limits again.
  if (!sizeEdit.GetSafeHwnd() && ::GetDlgItem(page.m_hWnd, IDC_PAGE_DESPECKLE_SIZE))
    sizeEdit.SubclassDlgItem(IDC_PAGE_DESPECKLE_SIZE, &page);
  sizeEdit.SetMinMax(kMinSize, kMaxSize);
}

void CSODespeckleSettings::LoadControls(CSOPageBasic& page) {
  if (!page.GetSafeHwnd()) return;
  // The earlier state is restored at the end rather than cleared, so a caller that has already
  // suspended the page stays suspended.
  const int wasSuspended = page.IsSuspended();
  page.SetSuspended(1);
  if (::GetDlgItem(page.m_hWnd, IDC_PAGE_DESPECKLE_SIZE)) page.SetDlgItemInt(IDC_PAGE_DESPECKLE_SIZE, filterSize);
  if (::GetDlgItem(page.m_hWnd, IDC_PAGE_DESPECKLE_ON))
    page.CheckDlgButton(IDC_PAGE_DESPECKLE_ON, despeckle ? BST_CHECKED : BST_UNCHECKED);
  if (::GetDlgItem(page.m_hWnd, IDC_PAGE_HOLE_FILLING_ON))
    page.CheckDlgButton(IDC_PAGE_HOLE_FILLING_ON, holeFilling ? BST_CHECKED : BST_UNCHECKED);
  page.SetSuspended(wasSuspended);
}

void CSODespeckleSettings::ReadSwitches(CSOPageBasic& page) {
  if (!page.GetSafeHwnd()) return;
  if (::GetDlgItem(page.m_hWnd, IDC_PAGE_DESPECKLE_ON))
    despeckle = ::IsDlgButtonChecked(page.m_hWnd, IDC_PAGE_DESPECKLE_ON) == BST_CHECKED ? 1 : 0;
  if (::GetDlgItem(page.m_hWnd, IDC_PAGE_HOLE_FILLING_ON))
    holeFilling = ::IsDlgButtonChecked(page.m_hWnd, IDC_PAGE_HOLE_FILLING_ON) == BST_CHECKED ? 1 : 0;
}

int CSODespeckleSettings::ClampedSize() const {
  if (!sizeEdit.GetSafeHwnd()) return filterSize;
  return std::clamp(sizeEdit.GetInt(), kMinSize, kMaxSize);
}

BOOL CSODespeckleSettings::IsSizeEmpty() const { return !sizeEdit.GetSafeHwnd() || sizeEdit.IsTextFieldEmpty(); }

void CSODespeckleSettings::ValidateSize() {
  if (sizeEdit.GetSafeHwnd()) sizeEdit.GetAndSetValidInt();
}

void CSODespeckleSettings::Store(CScanPreset& preset) const {
  preset.SetFilterSize(filterSize);
  preset.SetHoleFillingEnabled(holeFilling);
  preset.SetDespeckleEnabled(despeckle);
}

void CSODespeckleSettings::Load(const CScanPreset& preset) {
  holeFilling = preset.GetHoleFillingEnabled();
  despeckle = preset.GetDespeckleEnabled();
  // With both switches off the preset's size is ignored and the current one kept. Matches follows
  // the same rule, so such a preset matches whatever size is held.
  if (AnyOn()) filterSize = preset.GetFilterSize();
}

bool CSODespeckleSettings::Matches(const CScanPreset& preset) const {
  if (holeFilling != preset.GetHoleFillingEnabled() || despeckle != preset.GetDespeckleEnabled()) return false;
  return !AnyOn() || filterSize == preset.GetFilterSize();
}

// A filter that is off is logged as 0: with size 3, despeckle on and hole filling off, the entries
// are 3 and 0.
void CSODespeckleSettings::AddLogItems(CBatchScanLog& log) const {
  log.SetEntryNumber(kLogDespeckleFilter, despeckle ? filterSize : 0);
  log.SetEntryNumber(kLogHoleFillingFilter, holeFilling ? filterSize : 0);
}
