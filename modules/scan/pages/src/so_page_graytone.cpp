/*
 * Turns one of three grey adjustment methods into a byte table and passes it to ApplyGammaTable,
 * which the mode page stores in its option set for ApplyToScanner to send later. User input
 * updates the members first and then rebuilds the table from them. The page is suspended while
 * code writes to the lightness edit, so that the resulting change message is not taken for typing.
 * OnAttach has to supply the option set; while it is null, tables are dropped.
 */
#include "so_page_graytone.h"

#include <algorithm>
#include <vector>

#include "batch_scan_log.h"
#include "gamma_curve_dlg.h"
#include "gamma_curve_tables.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_uibc_resource.h"
#include "tone_tables.h"

namespace {

// Values outside the range fall back to brightness/contrast. The result selects a radio button by
// offset, so an unchecked number would address some other control.
int ValidGreyMethod(int method) {
  return method >= kGreyBrightnessContrast && method <= kGreyGammaCurve ? method : kGreyBrightnessContrast;
}

}  // namespace

CSOPageBasicGraytone::CSOPageBasicGraytone(UINT templateId) : CSOPageUIBC(templateId) {}

CSOPageBasicGraytone::~CSOPageBasicGraytone() = default;

// Lightness 0 gives the exponent 1, and each unit moves it by kLightnessStep up or down.
double CSOPageBasicGraytone::LightnessExponent(int lightness) { return 1 + kLightnessStep * lightness; }

void CSOPageBasicGraytone::ApplyBrightnessContrast(int brightness, int contrast) {
  const int length = GetTableLength();
  std::vector<BYTE> table(static_cast<std::size_t>(length));
  BuildBrightnessContrastTable(brightness, contrast, table.data(), length);
  ApplyGammaTable(table.data(), length);
}

void CSOPageBasicGraytone::ApplyLightness() {
  const int length = GetTableLength();
  std::vector<BYTE> table(static_cast<std::size_t>(length));
  BuildGammaTable(LightnessExponent(m_nLightness), table.data(), length);
  ApplyGammaTable(table.data(), length);
}

// Builds exactly one table, for the current method. An out-of-range method is treated as
// brightness/contrast here, but the member itself is not corrected.
void CSOPageBasicGraytone::ApplyValues() {
  CSOPageUIBC::ApplyValues();
  switch (ValidGreyMethod(m_nAdjustmentMethod)) {
    case kGreyLightness: ApplyLightness(); break;
    case kGreyGammaCurve: {
      CurveTable table{};
      ComputeRedTable(m_strGammaCurve, &table);
      // The curve table brings its own length, which is passed on instead of GetTableLength().
      ApplyGammaTable(table.data(), static_cast<int>(table.size()));
      break;
    }
    default: ApplyBrightnessContrast(m_nBrightness, m_nContrast); break;
  }
}

// ---- Controls -------------------------------------------------------------------

int CSOPageBasicGraytone::InitFilterControls() {
  const int result = CSOPageUIBC::InitFilterControls();
  if (HasControl(IDC_PAGE_LIGHTNESS_EDIT)) {
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PAGE_LIGHTNESS_SPIN), UDM_SETRANGE32, kLightnessLower, kLightnessUpper);
    // The edit is attached on the first call only, while the limits and the text below are set on
    // each call.
    if (!m_LightnessEdit.GetSafeHwnd()) m_LightnessEdit.SubclassDlgItem(IDC_PAGE_LIGHTNESS_EDIT, this);
    m_LightnessEdit.SetMinMax(kLightnessLower, kLightnessUpper);
    m_LightnessEdit.SetMaxChars(kToneEditDigits);
    // SetDlgItemInt makes the edit send EN_CHANGE at once. With the flag set, OnLightnessEdited
    // returns early and no timer starts.
    const int wasSuspended = m_nSuspended;
    m_nSuspended = 1;
    SetDlgItemInt(IDC_PAGE_LIGHTNESS_EDIT, m_nLightness, TRUE);
    m_nSuspended = wasSuspended;
  }
  // The radio buttons have to be set first, because OnAdjustmentMethod reads the method back from
  // them. With none checked it would conclude that the gamma curve is chosen and open its dialog.
  ShowAdjustmentMethod();
  OnAdjustmentMethod();
  return result;
}

void CSOPageBasicGraytone::ShowAdjustmentMethod() {
  if (!HasControl(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) return;
  // The method number is added to the first button's id, so the three ids must be consecutive and
  // follow the order of the method constants, starting from 0.
  CheckRadioButton(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST, IDC_PAGE_METHOD_GAMMA_CURVE,
                   IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST + ValidGreyMethod(m_nAdjustmentMethod));
}

// Derives the method from the checked radio button and enables only the controls that belong to
// it. Tables, dialog and notification follow only when the method differs from the stored one.
void CSOPageBasicGraytone::OnAdjustmentMethod() {
  if (!HasControl(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) return;
  const int method = IsChecked(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST) ? kGreyBrightnessContrast
                     : IsChecked(IDC_PAGE_METHOD_LIGHTNESS)         ? kGreyLightness
                                                                    : kGreyGammaCurve;
  EnableBrightnessContrast(method == kGreyBrightnessContrast);
  for (int id : {IDC_PAGE_LIGHTNESS_EDIT, IDC_PAGE_LIGHTNESS_SPIN})
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, method == kGreyLightness);
  if (HWND button = ::GetDlgItem(m_hWnd, IDC_PAGE_GAMMA_CURVE_DIALOG))
    ::EnableWindow(button, method == kGreyGammaCurve);
  // This return lets InitFilterControls call the handler without opening a dialog. A stored method
  // outside the valid range shows as brightness/contrast, so it differs here and is replaced by
  // the valid number.
  if (method == m_nAdjustmentMethod) return;
  m_nAdjustmentMethod = method;
  ApplyValues();
  // A confirmed curve dialog notifies through TakeGammaCurve, so only the other methods notify
  // here.
  if (method == kGreyGammaCurve) {
    OnGammaCurveDialog();
  } else {
    NotifyChanged();
  }
}

// Does not store the new value. A readable number that differs from the current one restarts the
// timer, and OnTimer then takes it over, so a run of keystrokes does not rebuild the table each
// time.
void CSOPageBasicGraytone::OnLightnessEdited() {
  if (m_nSuspended) return;
  int lightness = 0;
  if (!ReadToneEdit(IDC_PAGE_LIGHTNESS_EDIT, kLightnessLower, kLightnessUpper, &lightness)) return;
  if (lightness != m_nLightness) RestartTimer(kTimerLightness);
}

void CSOPageBasicGraytone::OnGammaCurveDialog() {
  CGammaCurveDlg dialog(this, TRUE, m_strGammaCurve);
  if (OpenToneDialog(dialog) == IDOK) TakeGammaCurve(dialog);
}

// Serves both ways a curve arrives: the dialog closed with OK, and the kGammaCurveApplied message
// sent while it is still open. The table comes from the dialog directly instead of being computed
// again from the string.
void CSOPageBasicGraytone::TakeGammaCurve(const CGammaCurveDlg& dialog) {
  m_strGammaCurve = dialog.GetCurveString().c_str();
  CurveTable table{};
  dialog.GetTable(&table);
  ApplyGammaTable(table.data(), static_cast<int>(table.size()));
  NotifyChanged();
}

// ---- Presets and log ---------------------------------------------------------------

int CSOPageBasicGraytone::StorePreset(CScanPreset* preset) {
  // When the base class fails, the method, lightness and curve are not written to the preset.
  if (!CSOPageUIBC::StorePreset(preset)) return 0;
  preset->SetAdjustmentMethod(m_nAdjustmentMethod);
  preset->SetLightness(m_nLightness);
  preset->SetGammaCurve(m_strGammaCurve);
  return 1;
}

int CSOPageBasicGraytone::LoadPreset(CScanPreset* preset) {
  if (!CSOPageUIBC::LoadPreset(preset)) return 0;
  // The method is checked before it is kept, because AddLogItems and StorePreset use the member as
  // it stands.
  m_nAdjustmentMethod = ValidGreyMethod(preset->GetAdjustmentMethod());
  m_nLightness = ValidToneValue(preset->GetLightness());
  m_strGammaCurve = preset->GetGammaCurve();
  if (HasControl(IDC_PAGE_LIGHTNESS_EDIT)) {
    const int wasSuspended = m_nSuspended;
    m_nSuspended = 1;
    SetDlgItemInt(IDC_PAGE_LIGHTNESS_EDIT, m_nLightness, TRUE);
    m_nSuspended = wasSuspended;
  }
  // Comes last, when the method, lightness and curve members already hold the preset's values.
  ReapplyAdjustmentMethod(m_nAdjustmentMethod);
  return 1;
}

int CSOPageBasicGraytone::MatchesPreset(CScanPreset* preset) {
  if (!CSOPageUIBC::MatchesPreset(preset)) return 0;
  // Values of inactive methods count too: under brightness/contrast, a preset that differs only in
  // lightness still does not match.
  return m_nAdjustmentMethod == preset->GetAdjustmentMethod() && m_nLightness == preset->GetLightness() &&
                 m_strGammaCurve == preset->GetGammaCurve()
             ? 1
             : 0;
}

void CSOPageBasicGraytone::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  // Only the active method's values are logged, so the log does not list settings without
  // influence on the image. A curve has no single number and is recorded as a yes text from the
  // resources.
  switch (m_nAdjustmentMethod) {
    case kGreyBrightnessContrast:
      log->SetEntryNumber(kLogBrightness, m_nBrightness);
      log->SetEntryNumber(kLogContrast, m_nContrast);
      break;
    case kGreyLightness: log->SetEntryNumber(kLogLightness, m_nLightness); break;
    case kGreyGammaCurve: {
      CString yes;
      yes.LoadString(IDS_LOG_YES);
      log->SetEntry(kLogGammaCurve, yes);
      break;
    }
    default: break;
  }
  CSOPageUIBC::AddLogItems(log);
}

// ---- Settings, tooltips, messages -------------------------------------------------------

void CSOPageBasicGraytone::DoSpecifyIniValues(int writing) {
  CSOPageUIBC::DoSpecifyIniValues(writing);
  IniValue("Graytone method", kGreyBrightnessContrast, &m_nAdjustmentMethod);
  IniValue("Lightness", 0, &m_nLightness);
  IniValue("Gamma curve init string", CString(), &m_strGammaCurve);
  // The limit is applied only after reading; on writing, the member is saved as it is.
  if (!writing) m_nLightness = ValidToneValue(m_nLightness);
}

void CSOPageBasicGraytone::DoSpecifyTooltips() {
  CSOPageUIBC::DoSpecifyTooltips();
  SetTooltip(IDC_PAGE_LIGHTNESS_EDIT, IDS_TIP_LIGHTNESS);
}

BOOL CSOPageBasicGraytone::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST || id == IDC_PAGE_METHOD_LIGHTNESS ||
                             id == IDC_PAGE_METHOD_GAMMA_CURVE)) {
    OnAdjustmentMethod();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_PAGE_GAMMA_CURVE_DIALOG) {
    OnGammaCurveDialog();
    return TRUE;
  }
  if (id == IDC_PAGE_LIGHTNESS_EDIT && code == EN_CHANGE) {
    OnLightnessEdited();
    return TRUE;
  }
  if (id == IDC_PAGE_LIGHTNESS_EDIT && code == EN_KILLFOCUS) {
    if (m_LightnessEdit.GetSafeHwnd()) m_LightnessEdit.GetAndSetValidInt();
    return TRUE;
  }
  return CSOPageUIBC::OnCommand(wParam, lParam);
}

void CSOPageBasicGraytone::OnTimer(UINT_PTR id) {
  if (id != kTimerLightness) {
    CSOPageUIBC::OnTimer(id);
    return;
  }
  // A Windows timer keeps firing until it is killed, so stopping it first makes this a single
  // delayed update.
  KillTimer(id);
  ReadToneEdit(IDC_PAGE_LIGHTNESS_EDIT, kLightnessLower, kLightnessUpper, &m_nLightness);
  ApplyLightness();
  NotifyChanged();
}

// Takes over a curve while its dialog is still open. The message carries a raw pointer, so it is
// used only after IsOpenToneDialog has recognised it; the dynamic_cast then ignores a dialog of
// another kind.
LRESULT CSOPageBasicGraytone::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kGammaCurveApplied) {
    if (!IsOpenToneDialog(lParam)) return 0;
    if (const auto* curve = dynamic_cast<const CGammaCurveDlg*>(reinterpret_cast<CDialog*>(lParam)))
      TakeGammaCurve(*curve);
    return 0;
  }
  return CSOPageUIBC::WindowProc(message, wParam, lParam);
}

// ---- The two grey-tone pages ------------------------------------------------------------

CSOPageGraytoneMode::CSOPageGraytoneMode(ScanModeId mode, const char* section, UINT templateId, UINT captionId)
    : CSOPageBasicGraytone(templateId), m_mode(mode), m_section(section), m_captionId(captionId) {}

CSGraytoneOptionSet* CSOPageGraytoneMode::GraytoneSet() const {
  // OnAttach is the only place that sets this page's option set.
  return static_cast<CSGraytoneOptionSet*>(GetOptionSet());
}

// Without a scanner entry the option set becomes null, and ApplyGammaTable and ApplyToScanner then
// do nothing.
void CSOPageGraytoneMode::OnAttach() {
  SetOptionSet(m_pScannerEntry ? m_pScannerEntry->GetGraytoneOptionSet() : nullptr);
  RecheckEdits();
}

void CSOPageGraytoneMode::ApplyToScanner() {
  CSScannerInterface* scanner = GetScanner();
  if (scanner && GraytoneSet()) scanner->ApplyOptionSet(GraytoneSet());
}

// Only records the table in the option set. The scanner receives it when ApplyToScanner applies
// the whole set.
void CSOPageGraytoneMode::ApplyGammaTable(const BYTE* table, int length) {
  if (GraytoneSet()) GraytoneSet()->SetGammaTable(table, length);
}

void CSOPageGraytoneMode::DoSpecifyIniValues(int writing) {
  // Each mode has a section of its own, so the two pages built on this class do not overwrite each
  // other's values. The step back up is taken only if the section was entered.
  const BOOL entered = IniFileSectionCD(m_section);
  CSOPageBasicGraytone::DoSpecifyIniValues(writing);
  if (entered) IniFileSectionCD("..");
}

BOOL CSOPageGraytoneMode::OnInitDialog() {
  CSOPageBasicGraytone::OnInitDialog();
  InitFilterControls();
  // A caption id of 0, as CSOPageGraytone passes, leaves the group's text from the template.
  if (m_captionId && HasControl(IDC_PAGE_TONE_GROUP)) {
    CString caption;
    caption.LoadString(m_captionId);
    SetDlgItemText(IDC_PAGE_TONE_GROUP, caption);
  }
  SetupTooltips();
  // InitFilterControls builds a table only when it finds a changed method, so the first table for
  // the loaded values is made here.
  ApplyValues();
  XInitModeless(this);
  return TRUE;
}

CSOPageGraytone::CSOPageGraytone(UINT templateId)
    : CSOPageGraytoneMode(kScanModeGreyTone, "Page Graytone", templateId, 0) {}

CSOPageGraytoneDither::CSOPageGraytoneDither(UINT templateId)
    : CSOPageGraytoneMode(kScanModeBwPhoto, "Page B/W Photo", templateId, IDS_PAGE_BW_PHOTO) {}
