/*
 * Runs the brightness and contrast edits of an options page. Typing only starts a timer; when it
 * fires, the edits are read into the members, held to their ranges, applied and announced. Values
 * set from code go the other way, from the members to the edits, with m_nSuspended raised so that
 * this is not taken for typing. A page whose template lacks the edits still keeps the two values,
 * stores them in presets and applies them.
 */
#include "so_page_uibc.h"

#include <algorithm>

#include "pf/controls.h"
#include "plexor_interface.h"
#include "scan_preset.h"
#include "so_page_uibc_resource.h"

CSOPageUIBC::CSOPageUIBC(UINT templateId) : CSOPageBasic(templateId) {}

CSOPageUIBC::~CSOPageUIBC() = default;

void CSOPageUIBC::SetBrightnessContrast(int brightness, int contrast) {
  m_nBrightness = brightness;
  m_nContrast = contrast;
  ShowBrightnessContrast();
}

// Takes the first attribute that reports at least kShortestTable entries, the gamma table size
// before the feature RAM size. Without a scanner or a usable answer it falls back to the default
// length.
int CSOPageUIBC::GetTableLength() const {
  if (CSScannerInterface* scanner = GetScanner()) {
    for (const CSNumericAttribute* source : {&naSizeOfGammaTable, &naSizeOfFeatureRAM}) {
      const int length = scanner->GetAttribute(*source);
      if (length >= kShortestTable) return length;
    }
  }
  return kDefaultTableLength;
}

// ---- Controls -------------------------------------------------------------------

void CSOPageUIBC::ShowBrightnessContrast() {
  if (!HasControl(IDC_PAGE_BRIGHTNESS_EDIT)) return;
  // The earlier value is put back rather than 0, so a call made while the page is already
  // suspended does not end that suspension.
  const int wasSuspended = m_nSuspended;
  // Setting the text makes the edits send EN_CHANGE, which OnCommand passes to
  // OnBrightnessContrastEdited; the flag makes that method return at once.
  m_nSuspended = 1;
  SetDlgItemInt(IDC_PAGE_BRIGHTNESS_EDIT, m_nBrightness, TRUE);
  SetDlgItemInt(IDC_PAGE_CONTRAST_EDIT, m_nContrast, TRUE);
  m_nSuspended = wasSuspended;
}

void CSOPageUIBC::EnableBrightnessContrast(BOOL enable) {
  if (!GetSafeHwnd()) return;
  for (int id : {IDC_PAGE_BRIGHTNESS_EDIT, IDC_PAGE_BRIGHTNESS_SPIN, IDC_PAGE_CONTRAST_EDIT, IDC_PAGE_CONTRAST_SPIN})
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, enable);
}

// Leaves *value untouched when it returns false, which OnTimer relies on. Text that atoi cannot
// read counts as 0 before the clamp, and with a range of -100 to 100 the text "150" would give
// 100. The upper limit is raised to the lower one if they are reversed, because std::clamp
// requires ordered limits.
bool CSOPageUIBC::ReadToneEdit(int id, int lower, int upper, int* value) const {
  if (!HasControl(id)) return false;
  CString text;
  GetDlgItemText(id, text);
  if (text.IsEmpty()) return false;
  *value = std::clamp(atoi(text), lower, std::max(lower, upper));
  return true;
}

int CSOPageUIBC::InitFilterControls() {
  if (HasControl(IDC_PAGE_BRIGHTNESS_EDIT)) {
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PAGE_BRIGHTNESS_SPIN), UDM_SETRANGE32, m_nBrightnessLower,
                   m_nBrightnessUpper);
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PAGE_CONTRAST_SPIN), UDM_SETRANGE32, m_nContrastLower, m_nContrastUpper);
    // Each edit is attached only once; a repeated call just brings new limits and text.
    if (!m_BrightnessEdit.GetSafeHwnd()) m_BrightnessEdit.SubclassDlgItem(IDC_PAGE_BRIGHTNESS_EDIT, this);
    if (!m_ContrastEdit.GetSafeHwnd()) m_ContrastEdit.SubclassDlgItem(IDC_PAGE_CONTRAST_EDIT, this);
    m_BrightnessEdit.SetMinMax(m_nBrightnessLower, m_nBrightnessUpper);
    m_ContrastEdit.SetMinMax(m_nContrastLower, m_nContrastUpper);
    m_BrightnessEdit.SetMaxChars(kToneEditDigits);
    m_ContrastEdit.SetMaxChars(kToneEditDigits);
    ShowBrightnessContrast();
  }
  // Stands outside the block above because the values take effect even on a page that has no edits
  // for them.
  ApplyBrightnessContrast(m_nBrightness, m_nContrast);
  return CSOPageBasic::InitFilterControls();
}

void CSOPageUIBC::ValidateInput() {
  // An edit has a window here only after InitFilterControls has subclassed it, so an earlier call
  // skips it.
  if (m_BrightnessEdit.GetSafeHwnd()) m_BrightnessEdit.GetAndSetValidInt();
  if (m_ContrastEdit.GetSafeHwnd()) m_ContrastEdit.GetAndSetValidInt();
  CSOPageBasic::ValidateInput();
}

void CSOPageUIBC::RecheckEdits() {
  OnBrightnessContrastEdited();
  CSOPageBasic::RecheckEdits();
}

void CSOPageUIBC::OnBrightnessContrastEdited() {
  if (m_nSuspended) return;
  int brightness = 0;
  int contrast = 0;
  // Both edits must hold text before anything happens, so clearing one in order to type a new
  // number does not start the timer.
  if (!ReadToneEdit(IDC_PAGE_BRIGHTNESS_EDIT, m_nBrightnessLower, m_nBrightnessUpper, &brightness)) return;
  if (!ReadToneEdit(IDC_PAGE_CONTRAST_EDIT, m_nContrastLower, m_nContrastUpper, &contrast)) return;
  // The values read here serve only for the comparison; OnTimer reads the edits again, and by then
  // they may hold further typing.
  if (brightness != m_nBrightness || contrast != m_nContrast) RestartTimer(kTimerBrightnessContrast);
}

// ---- Presets -----------------------------------------------------------------------

int CSOPageUIBC::StorePreset(CScanPreset* preset) {
  if (!CSOPageBasic::StorePreset(preset)) return 0;
  preset->SetBrightness(m_nBrightness);
  preset->SetContrast(m_nContrast);
  return 1;
}

int CSOPageUIBC::LoadPreset(CScanPreset* preset) {
  // The base page decides first; if it refuses the preset, brightness and contrast stay as they
  // are.
  if (!CSOPageBasic::LoadPreset(preset)) return 0;
  SetBrightnessContrast(preset->GetBrightness(), preset->GetContrast());
  return 1;
}

int CSOPageUIBC::MatchesPreset(CScanPreset* preset) {
  if (!CSOPageBasic::MatchesPreset(preset)) return 0;
  return m_nBrightness == preset->GetBrightness() && m_nContrast == preset->GetContrast() ? 1 : 0;
}

// ---- Settings, tooltips, messages -------------------------------------------------------

void CSOPageUIBC::DoSpecifyIniValues(int writing) {
  IniValue("Brightness", m_nBrightnessDefault, &m_nBrightness);
  IniValue("Contrast", m_nContrastDefault, &m_nContrast);
  CSOPageBasic::DoSpecifyIniValues(writing);
}

void CSOPageUIBC::DoSpecifyTooltips() {
  SetTooltip(IDC_PAGE_BRIGHTNESS_EDIT, IDS_TIP_BRIGHTNESS);
  SetTooltip(IDC_PAGE_CONTRAST_EDIT, IDS_TIP_CONTRAST);
  CSOPageBasic::DoSpecifyTooltips();
}

BOOL CSOPageUIBC::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_PAGE_BRIGHTNESS_EDIT || id == IDC_PAGE_CONTRAST_EDIT) {
    if (code == EN_CHANGE) {
      OnBrightnessContrastEdited();
      return TRUE;
    }
    if (code == EN_KILLFOCUS) {
      ValidateInput();
      return TRUE;
    }
  }
  return CSOPageBasic::OnCommand(wParam, lParam);
}

void CSOPageUIBC::OnTimer(UINT_PTR id) {
  if (id != kTimerBrightnessContrast) {
    CSOPageBasic::OnTimer(id);
    return;
  }
  // Windows timers repeat until they are killed, so without this the settings would be applied
  // again at every interval.
  KillTimer(id);
  // The results can be ignored: an edit that is empty or missing leaves its member as it was, and
  // the other one is still taken.
  ReadToneEdit(IDC_PAGE_BRIGHTNESS_EDIT, m_nBrightnessLower, m_nBrightnessUpper, &m_nBrightness);
  ReadToneEdit(IDC_PAGE_CONTRAST_EDIT, m_nContrastLower, m_nContrastUpper, &m_nContrast);
  ApplyBrightnessContrast(m_nBrightness, m_nContrast);
  NotifyChanged();
}

int CSOPageUIBC::ValidToneValue(int value) { return std::clamp(value, kBrightnessLower, kBrightnessUpper); }

INT_PTR CSOPageUIBC::RunToneDialog(CDialog& dialog) { return dialog.DoModal(); }

// Records the dialog for as long as it runs, so that IsOpenToneDialog can recognise messages that
// carry its address. The previous pointer is restored afterwards, which keeps the record right
// when one tone dialog is opened from within another.
INT_PTR CSOPageUIBC::OpenToneDialog(CDialog& dialog) {
  CDialog* const outer = m_pOpenToneDialog;
  m_pOpenToneDialog = &dialog;
  const INT_PTR result = RunToneDialog(dialog);
  m_pOpenToneDialog = outer;
  return result;
}

// Compares addresses only and does not follow lParam, so any message value can be passed in. With
// no dialog open the answer is false even for an lParam of 0.
bool CSOPageUIBC::IsOpenToneDialog(LPARAM lParam) const {
  return m_pOpenToneDialog && lParam == reinterpret_cast<LPARAM>(m_pOpenToneDialog);
}

void CSOPageUIBC::ReapplyAdjustmentMethod(int& method) {
  if (!HasControl(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) return;
  ShowAdjustmentMethod();
  // The method counts as changed, so that its tables are applied again.
  method = -1;
  OnAdjustmentMethod();
}
