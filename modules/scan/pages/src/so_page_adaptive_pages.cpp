/*
 * Defines the concrete adaptive pages. Each final page picks its option set from the scanner entry
 * in OnAttach, takes the limits from it, and sends it to the scanner as its exact type in
 * ApplyToScanner. CSODespeckleAdaptivePage adds despeckle and hole-filling controls to the shared
 * level handling; the background suppression page adds a second number with its own edit, spin
 * button and timer. Overrides for presets, logging and messages handle their own values and pass
 * the call to the parent, so the whole chain takes part.
 */
#include "so_page_adaptive_pages.h"

#include <algorithm>

#include "batch_scan_log.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_basic_resource.h"

namespace {

// The level limits each page starts with, until its option set gives its own.
constexpr int kAdaptiveLevelLower = -3;
constexpr int kAdaptiveLevelUpper = 6;
constexpr int kAdaptiveLevelDefault = 0;
constexpr int kSuppressionLevelLower = 0;
constexpr int kSuppressionLevelUpper = 39;
constexpr int kSuppressionLevelDefault = 10;

template <class Set>
void ApplySet(CSScannerInterface* scanner, CSBasicOptionSet* set) {
  // A missing scanner or a set of another type makes this do nothing. The cast also gives
  // ApplyOptionSet the set's own type instead of the base type.
  auto* typed = dynamic_cast<Set*>(set);
  if (scanner && typed) scanner->ApplyOptionSet(typed);
}

}  // namespace

// ---- Pages with the despeckle and hole-filling filter ------------------------------

CSODespeckleAdaptivePage::CSODespeckleAdaptivePage(UINT templateId, const char* section, ScanModeId mode,
                                                   int levelLower, int levelUpper, int levelDefault,
                                                   bool delayedSize)
    : CSOPageBasicAdaptive(templateId, section, mode, levelLower, levelUpper, levelDefault),
      m_bDelayedSize(delayedSize) {}

// Stores the clamped size first, so the window and the panel, told next, find the value in use.
// SendMessage returns only after the window has handled it.
void CSODespeckleAdaptivePage::SendDespeckleSettings() {
  const int size = m_Despeckle.ClampedSize();
  m_Despeckle.filterSize = size;
  if (m_pNotifyWindow) m_pNotifyWindow->SendMessage(kPageDespeckleSize, static_cast<WPARAM>(size), 0);
  NotifyPanel();
  UpdateDespeckleControls();
}

void CSODespeckleAdaptivePage::ValidateInput() {
  m_Despeckle.ValidateSize();
  CSOPageBasicAdaptive::ValidateInput();
}

int CSODespeckleAdaptivePage::StorePreset(CScanPreset* preset) {
  // A preset the base rejects is left without despeckle values.
  if (!CSOPageBasicAdaptive::StorePreset(preset)) return 0;
  m_Despeckle.Store(*preset);
  return 1;
}

int CSODespeckleAdaptivePage::LoadPreset(CScanPreset* preset) {
  if (!CSOPageBasicAdaptive::LoadPreset(preset)) return 0;
  m_Despeckle.Load(*preset);
  // The base has already filled the controls, but with the old despeckle values, so they are
  // filled again.
  LoadControls();
  return 1;
}

int CSODespeckleAdaptivePage::MatchesPreset(CScanPreset* preset) {
  return CSOPageBasicAdaptive::MatchesPreset(preset) && m_Despeckle.Matches(*preset) ? 1 : 0;
}

void CSODespeckleAdaptivePage::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  m_Despeckle.AddLogItems(*log);
  CSOPageBasicAdaptive::AddLogItems(log);
}

void CSODespeckleAdaptivePage::InitPageControls() {
  m_Despeckle.InitControls(*this);
  UpdateDespeckleControls();
}

void CSODespeckleAdaptivePage::LoadPageControls() {
  // The first fill comes from the dialog's data exchange, before InitPageControls has run.
  if (!m_Despeckle.sizeEdit.GetSafeHwnd()) m_Despeckle.InitControls(*this);
  m_Despeckle.LoadControls(*this);
}

void CSODespeckleAdaptivePage::ReadPageControls() {
  m_Despeckle.ReadSwitches(*this);
  // A size typed but not yet applied still reaches the control.
  if (!m_Despeckle.IsSizeEmpty()) SetDespeckleSize(m_Despeckle.ClampedSize(), m_Despeckle.filterSize);
}

void CSODespeckleAdaptivePage::SpecifyPageIniValues() {
  // The switches default to off and the size to 1 when the settings hold no values.
  IniValue("Despeckle", 0, &m_Despeckle.despeckle);
  IniValue("Despeckle and hole filling size", 1, &m_Despeckle.filterSize);
  IniValue("Hole filling", 0, &m_Despeckle.holeFilling);
}

BOOL CSODespeckleAdaptivePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_PAGE_DESPECKLE_SIZE && code == EN_CHANGE) {
    if (!m_nSuspended) {
      // A delayed page waits for a pause in typing; otherwise each non-empty entry applies at
      // once.
      if (m_bDelayedSize) {
        RestartTimer(kTimerDespeckleSize);
      } else if (!m_Despeckle.IsSizeEmpty()) {
        SetDespeckleSize(m_Despeckle.ClampedSize(), m_Despeckle.filterSize);
      }
    }
    return TRUE;
  }
  if ((id == IDC_PAGE_DESPECKLE_ON || id == IDC_PAGE_HOLE_FILLING_ON) && code == BN_CLICKED) {
    m_Despeckle.ReadSwitches(*this);
    UpdateDespeckleControls();
    return TRUE;
  }
  return CSOPageBasicAdaptive::OnCommand(wParam, lParam);
}

void CSODespeckleAdaptivePage::OnTimer(UINT_PTR id) {
  if (id == kTimerDespeckleSize) {
    KillTimer(id);
    SetDespeckleSize(m_Despeckle.ClampedSize(), m_Despeckle.filterSize);
  }
  CSOPageBasicAdaptive::OnTimer(id);
}

void CSODespeckleAdaptivePage::SetDespeckleTooltips() {
  SetTooltip(IDC_PAGE_DESPECKLE_SIZE, IDS_TIP_DESPECKLE_SIZE);
  SetTooltip(IDC_PAGE_HOLE_FILLING_ON, IDS_TIP_HOLE_FILLING);
  SetTooltip(IDC_PAGE_DESPECKLE_ON, IDS_TIP_DESPECKLE);
}

void CSODespeckleAdaptivePage::DoSpecifyTooltips() {
  SetDespeckleTooltips();
  CSOPageBasicAdaptive::DoSpecifyTooltips();
}

// ---- B/W adaptive -----------------------------------------------------------------

CSOPageBWAdaptive::CSOPageBWAdaptive(UINT templateId)
    : CSODespeckleAdaptivePage(templateId, kSection, kScanModeBwAdaptive, kAdaptiveLevelLower, kAdaptiveLevelUpper,
                               kAdaptiveLevelDefault, false) {}

void CSOPageBWAdaptive::OnAttach() {
  // Without a scanner entry the set is null, and TakeLevelLimits keeps the limits from the
  // constructor.
  m_pOptionSet = m_pScannerEntry ? m_pScannerEntry->GetBWAdaptiveOptionSet() : nullptr;
  TakeLevelLimits();
}

void CSOPageBWAdaptive::ApplyToScanner() { ApplySet<CSBWAdaptiveOptionSet>(GetScanner(), m_pOptionSet); }

// ---- B/W adaptive with background suppression ------------------------------------------

CSOPageBWAdaptiveBS::CSOPageBWAdaptiveBS(UINT templateId)
    : CSODespeckleAdaptivePage(templateId, kSection, kScanModeBwAdaptiveBackground, kSuppressionLevelLower,
                               kSuppressionLevelUpper, kSuppressionLevelDefault, true) {}

// Null unless the attached set supports background suppression; callers test for it.
CSBWAdaptiveBSOptionSet* CSOPageBWAdaptiveBS::BackgroundSet() const {
  return dynamic_cast<CSBWAdaptiveBSOptionSet*>(m_pOptionSet);
}

void CSOPageBWAdaptiveBS::OnAttach() {
  m_pOptionSet = m_pScannerEntry ? m_pScannerEntry->GetBWAdaptiveBSOptionSet() : nullptr;
  TakeLevelLimits();
  // The background number has limits apart from the adaptive level's; without a set the members
  // keep their values.
  if (CSBWAdaptiveBSOptionSet* set = BackgroundSet()) {
    m_nBackgroundLower = set->GetBackgroundLevel().GetMin();
    m_nBackgroundUpper = set->GetBackgroundLevel().GetMax();
    m_nBackgroundDefault = set->GetBackgroundLevel().GetDefault();
  }
}

void CSOPageBWAdaptiveBS::ApplyToScanner() { ApplySet<CSBWAdaptiveBSOptionSet>(GetScanner(), m_pOptionSet); }

void CSOPageBWAdaptiveBS::WriteBackground() {
  if (CSBWAdaptiveBSOptionSet* set = BackgroundSet()) set->SetBackgroundLevel(m_nBackground);
}

void CSOPageBWAdaptiveBS::ApplyValues() {
  CSODespeckleAdaptivePage::ApplyValues();
  WriteBackground();
}

void CSOPageBWAdaptiveBS::ValidateInput() {
  if (m_BackgroundEdit.GetSafeHwnd()) m_BackgroundEdit.GetAndSetValidInt();
  CSODespeckleAdaptivePage::ValidateInput();
}

int CSOPageBWAdaptiveBS::StorePreset(CScanPreset* preset) {
  if (!CSODespeckleAdaptivePage::StorePreset(preset)) return 0;
  preset->SetBackgroundSuppression(m_nBackground);
  return 1;
}

int CSOPageBWAdaptiveBS::LoadPreset(CScanPreset* preset) {
  // Checked here because the background value is taken before the base can reject the preset. It
  // must be taken first: the base fills the controls, which show m_nBackground.
  if (!IsPresetOfPage(preset)) return 0;
  m_nBackground = preset->GetBackgroundSuppression();
  return CSODespeckleAdaptivePage::LoadPreset(preset);
}

int CSOPageBWAdaptiveBS::MatchesPreset(CScanPreset* preset) {
  // Level and despeckle values are compared first in the parents; the background decides only if
  // they agree.
  if (!CSODespeckleAdaptivePage::MatchesPreset(preset)) return 0;
  return m_nBackground == preset->GetBackgroundSuppression() ? 1 : 0;
}

void CSOPageBWAdaptiveBS::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  log->SetEntryNumber(kLogBackgroundLevel, m_nBackground);
  CSODespeckleAdaptivePage::AddLogItems(log);
}

void CSOPageBWAdaptiveBS::InitPageControls() {
  // UDM_SETRANGE32 takes the lower limit first, unlike the older UDM_SETRANGE.
  if (HWND spin = ::GetDlgItem(m_hWnd, IDC_ADAPTIVE_BACKGROUND_SPIN))
    ::SendMessageA(spin, UDM_SETRANGE32, m_nBackgroundLower, m_nBackgroundUpper);
  m_BackgroundEdit.SetMinMax(m_nBackgroundLower, m_nBackgroundUpper);
  CSODespeckleAdaptivePage::InitPageControls();
  // Gives the option set the starting value before the user touches anything.
  WriteBackground();
}

void CSOPageBWAdaptiveBS::LoadPageControls() {
  // Attaches the edit on the first fill, which comes before InitPageControls.
  if (!m_BackgroundEdit.GetSafeHwnd() && HasControl(IDC_ADAPTIVE_BACKGROUND)) {
    m_BackgroundEdit.SubclassDlgItem(IDC_ADAPTIVE_BACKGROUND, this);
    m_BackgroundEdit.SetMinMax(m_nBackgroundLower, m_nBackgroundUpper);
  }
  // Runs within LoadControls, whose suspended flag keeps this write from starting the timer.
  if (HasControl(IDC_ADAPTIVE_BACKGROUND)) SetDlgItemInt(IDC_ADAPTIVE_BACKGROUND, m_nBackground);
  CSODespeckleAdaptivePage::LoadPageControls();
}

void CSOPageBWAdaptiveBS::ReadPageControls() {
  // Picks up a number still waiting for its timer; an empty field keeps the old one.
  if (m_BackgroundEdit.GetSafeHwnd() && !m_BackgroundEdit.IsTextFieldEmpty()) m_nBackground = ClampedBackground();
  CSODespeckleAdaptivePage::ReadPageControls();
}

int CSOPageBWAdaptiveBS::ClampedBackground() const {
  // Until the edit is attached, the stored value stands in for it.
  if (!m_BackgroundEdit.GetSafeHwnd()) return m_nBackground;
  return std::clamp(m_BackgroundEdit.GetInt(), m_nBackgroundLower, std::max(m_nBackgroundLower, m_nBackgroundUpper));
}

void CSOPageBWAdaptiveBS::SpecifyPageIniValues() {
  CSODespeckleAdaptivePage::SpecifyPageIniValues();
  IniValue("Background suppression size", m_nBackgroundDefault, &m_nBackground);
}

BOOL CSOPageBWAdaptiveBS::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ADAPTIVE_BACKGROUND && HIWORD(wParam) == EN_CHANGE) {
    // Unlike the adaptive level, m_nBackground keeps its old value until the timer fires. An entry
    // that clamps to the present value starts nothing.
    if (!m_nSuspended && m_BackgroundEdit.GetSafeHwnd() && !m_BackgroundEdit.IsTextFieldEmpty() &&
        ClampedBackground() != m_nBackground)
      RestartTimer(kTimerBackgroundLevel);
    return TRUE;
  }
  return CSODespeckleAdaptivePage::OnCommand(wParam, lParam);
}

void CSOPageBWAdaptiveBS::OnTimer(UINT_PTR id) {
  if (id == kTimerBackgroundLevel) {
    KillTimer(id);
    // The number is read when the timer fires, then written to the set before NotifyChanged, so
    // listeners find it there.
    m_nBackground = ClampedBackground();
    WriteBackground();
    NotifyChanged();
  }
  // The parents have their own timers, so the id is passed on.
  CSODespeckleAdaptivePage::OnTimer(id);
}

// Calls the despeckle tooltips directly and then skips to CSOPageBasicAdaptive; going through the
// direct parent would set them twice.
void CSOPageBWAdaptiveBS::DoSpecifyTooltips() {
  SetDespeckleTooltips();
  SetTooltip(IDC_ADAPTIVE_BACKGROUND, IDS_TIP_BACKGROUND_LEVEL);
  CSOPageBasicAdaptive::DoSpecifyTooltips();
}

// ---- B/W grey adaptive and photo adaptive -------------------------------------------------

CSOPageBWAdaptiveGray::CSOPageBWAdaptiveGray(UINT templateId)
    : CSOPageBasicAdaptive(templateId, kSection, kScanModeBwGreyAdaptive, kAdaptiveLevelLower, kAdaptiveLevelUpper,
                           kAdaptiveLevelDefault) {}

void CSOPageBWAdaptiveGray::OnAttach() {
  // This page has no controls beyond the level, so the base handles everything but the choice of
  // set.
  m_pOptionSet = m_pScannerEntry ? m_pScannerEntry->GetBWAdaptiveGrayOptionSet() : nullptr;
  TakeLevelLimits();
}

void CSOPageBWAdaptiveGray::ApplyToScanner() { ApplySet<CSBWAdaptiveGrayOptionSet>(GetScanner(), m_pOptionSet); }

CSOPageBWAdaptivePhoto::CSOPageBWAdaptivePhoto(UINT templateId)
    : CSOPageBasicAdaptive(templateId, kSection, kScanModeBwPhotoAdaptive, kAdaptiveLevelLower, kAdaptiveLevelUpper,
                           kAdaptiveLevelDefault) {}

void CSOPageBWAdaptivePhoto::OnAttach() {
  // Same pattern as the grey page, with the photo set; a null entry again leaves the constructor's
  // limits.
  m_pOptionSet = m_pScannerEntry ? m_pScannerEntry->GetBWAdaptivePhotoOptionSet() : nullptr;
  TakeLevelLimits();
}

void CSOPageBWAdaptivePhoto::ApplyToScanner() { ApplySet<CSBWAdaptivePhotoOptionSet>(GetScanner(), m_pOptionSet); }
