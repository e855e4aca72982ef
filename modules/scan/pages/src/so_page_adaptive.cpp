/*
 * Runs the shared part of the adaptive scan pages: one level, edited by a text field and a slider,
 * that goes into an option set, presets, the log and the ini settings. User changes set m_nLevel
 * and start a timer; when it fires, the level goes to the option set and the change is reported.
 * m_nSuspended silences the handlers while code fills the controls. Derived pages attach the
 * option set and add their own controls through the page hooks.
 */
#include "so_page_adaptive.h"

#include <algorithm>

#include "batch_scan_log.h"
#include "pf/controls.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"

CSOPageBasicAdaptive::CSOPageBasicAdaptive(UINT templateId, const char* section, ScanModeId mode, int levelLower,
                                           int levelUpper, int levelDefault)
    : CSOPageBasic(templateId),
      m_nLevel(levelDefault),
      m_nLevelLower(levelLower),
      m_nLevelUpper(levelUpper),
      m_nLevelDefault(levelDefault),
      m_pszSection(section),
      m_nMode(mode) {}

CSOPageBasicAdaptive::~CSOPageBasicAdaptive() = default;

// Null when no set is attached or the attached one has no adaptive level.
CSBasicAdaptiveOptionSet* CSOPageBasicAdaptive::AdaptiveSet() const {
  return dynamic_cast<CSBasicAdaptiveOptionSet*>(m_pOptionSet);
}

// Without such a set, the limits given to the constructor stay.
void CSOPageBasicAdaptive::TakeLevelLimits() {
  if (CSBasicAdaptiveOptionSet* set = AdaptiveSet()) {
    m_nLevelLower = set->AdaptiveLevel.GetMin();
    m_nLevelUpper = set->AdaptiveLevel.GetMax();
    m_nLevelDefault = set->AdaptiveLevel.GetDefault();
  }
}

void CSOPageBasicAdaptive::ApplyLevel() {
  CSBasicAdaptiveOptionSet* set = AdaptiveSet();
  // A level the set refuses leaves its old value in place.
  if (set && set->IsAdaptiveLevelAllowed(m_nLevel)) set->AdaptiveLevel.m_Value = m_nLevel;
}

void CSOPageBasicAdaptive::ApplyValues() {
  CSOPageBasic::ApplyValues();
  ApplyLevel();
}

void CSOPageBasicAdaptive::ValidateInput() {
  if (m_LevelEdit.GetSafeHwnd()) m_LevelEdit.GetAndSetValidInt();
  CSOPageBasic::ValidateInput();
}

// ---- Presets and log ---------------------------------------------------------

int CSOPageBasicAdaptive::StorePreset(CScanPreset* preset) {
  if (!CSOPageBasic::StorePreset(preset)) return 0;
  preset->SetAdaptiveLevel(m_nLevel);
  return 1;
}

int CSOPageBasicAdaptive::LoadPreset(CScanPreset* preset) {
  if (!CSOPageBasic::LoadPreset(preset)) return 0;
  m_nLevel = preset->GetAdaptiveLevel();
  // A shown page shows the loaded level, or reading its controls back later
  // would put the old one back.
  LoadControls();
  return 1;
}

int CSOPageBasicAdaptive::MatchesPreset(CScanPreset* preset) {
  return CSOPageBasic::MatchesPreset(preset) && m_nLevel == preset->GetAdaptiveLevel() ? 1 : 0;
}

void CSOPageBasicAdaptive::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  log->SetEntryNumber(kLogAdaptiveLevel, m_nLevel);
  CSOPageBasic::AddLogItems(log);
}

// ---- Window --------------------------------------------------------------------

void CSOPageBasicAdaptive::SetLevelRange(int lower, int upper) {
  if (!GetSafeHwnd()) return;
  if (HWND slider = ::GetDlgItem(m_hWnd, IDC_ADAPTIVE_LEVEL_SLIDER)) {
    // Narrow ranges show no ticks: every position would carry one.
    const bool ticks = upper - lower > kTicksAboveRange;
    const LONG style = ::GetWindowLongA(slider, GWL_STYLE);
    ::SetWindowLongA(slider, GWL_STYLE, ticks ? (style & ~TBS_NOTICKS) : (style | TBS_NOTICKS));
    ::SendMessageA(slider, TBM_SETTICFREQ, ticks ? kTickSpacing : 0, 0);
    ::SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(lower, upper));
    ::SendMessageA(slider, TBM_SETPOS, TRUE, m_nLevel);
  }
  m_LevelEdit.SetMinMax(lower, upper);
}

BOOL CSOPageBasicAdaptive::OnInitDialog() {
  // The base call runs the data exchange that attaches m_LevelEdit, which SetLevelRange uses
  // below.
  CPropertyPage::OnInitDialog();
  InitFilterControls();
  SetupTooltips();
  ApplyLevel();
  CXCommon::XInitModeless(this);
  SetLevelRange(m_nLevelLower, m_nLevelUpper);
  InitPageControls();
  return TRUE;
}

void CSOPageBasicAdaptive::DoDataExchange(CDataExchange* dx) {
  // Attaches the edit once, on the first fill, before LoadControls writes to it.
  if (!dx->m_bSaveAndValidate && !m_LevelEdit.GetSafeHwnd() && HasControl(IDC_ADAPTIVE_LEVEL)) {
    m_LevelEdit.SubclassDlgItem(IDC_ADAPTIVE_LEVEL, this);
    m_LevelEdit.SetMinMax(m_nLevelLower, m_nLevelUpper);
  }
  CSOPageBasic::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    // An empty field is not read, so the last level stays.
    if (m_LevelEdit.GetSafeHwnd() && !m_LevelEdit.IsTextFieldEmpty()) m_nLevel = ClampedLevel();
    ReadPageControls();
  } else {
    LoadControls();
  }
}

void CSOPageBasicAdaptive::LoadControls() {
  if (!GetSafeHwnd()) return;
  // Restoring the old value instead of 0 lets this run inside a block that is already suspended.
  const int wasSuspended = m_nSuspended;
  m_nSuspended = 1;
  if (HasControl(IDC_ADAPTIVE_LEVEL)) SetDlgItemInt(IDC_ADAPTIVE_LEVEL, m_nLevel);
  if (HWND slider = ::GetDlgItem(m_hWnd, IDC_ADAPTIVE_LEVEL_SLIDER)) ::SendMessageA(slider, TBM_SETPOS, TRUE, m_nLevel);
  LoadPageControls();
  m_nSuspended = wasSuspended;
}

int CSOPageBasicAdaptive::ClampedLevel() const {
  if (!m_LevelEdit.GetSafeHwnd()) return m_nLevel;
  // std::clamp needs an upper limit no lower than the lower one, which max ensures.
  return std::clamp(m_LevelEdit.GetInt(), m_nLevelLower, std::max(m_nLevelLower, m_nLevelUpper));
}

void CSOPageBasicAdaptive::OnLevelChanged() {
  // Writing the edit from code also raises EN_CHANGE; the flag stops that from starting the timer.
  if (m_nSuspended || !m_LevelEdit.GetSafeHwnd() || m_LevelEdit.IsTextFieldEmpty()) return;
  const int level = ClampedLevel();
  // A clamped entry may equal the present level: with an upper limit of 6, typing 60 while at 6
  // changes nothing.
  if (level == m_nLevel) return;
  m_nLevel = level;
  if (HWND slider = ::GetDlgItem(m_hWnd, IDC_ADAPTIVE_LEVEL_SLIDER)) ::SendMessageA(slider, TBM_SETPOS, TRUE, level);
  // Each change restarts the wait, so quick typing leads to one update.
  RestartTimer(kTimerAdaptiveLevel);
}

BOOL CSOPageBasicAdaptive::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ADAPTIVE_LEVEL) {
    if (HIWORD(wParam) == EN_CHANGE) {
      OnLevelChanged();
      return TRUE;
    }
    if (HIWORD(wParam) == EN_KILLFOCUS) {
      ValidateInput();
      return TRUE;
    }
  }
  return CSOPageBasic::OnCommand(wParam, lParam);
}

void CSOPageBasicAdaptive::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  HWND slider = HasControl(IDC_ADAPTIVE_LEVEL_SLIDER) ? ::GetDlgItem(m_hWnd, IDC_ADAPTIVE_LEVEL_SLIDER) : nullptr;
  if (slider && scrollBar && scrollBar->GetSafeHwnd() == slider) {
    const int value = static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
    const int wasSuspended = m_nSuspended;
    // The edit follows the thumb during a drag, but its change message must not take the level
    // early.
    m_nSuspended = 1;
    SetDlgItemInt(IDC_ADAPTIVE_LEVEL, value);
    m_nSuspended = wasSuspended;
    // Taken when tracking ends, not at every step of a drag. The level still holds the old value
    // here, so an unmoved slider starts no timer.
    if (code == TB_ENDTRACK && value != m_nLevel && !m_nSuspended) {
      m_nLevel = value;
      RestartTimer(kTimerAdaptiveLevel);
    }
  }
  CSOPageBasic::OnHScroll(code, position, scrollBar);
}

void CSOPageBasicAdaptive::OnTimer(UINT_PTR id) {
  if (id == kTimerAdaptiveLevel) {
    // Windows timers repeat until killed.
    KillTimer(id);
    // The set gets the level before NotifyChanged, so listeners find it there.
    ApplyLevel();
    NotifyChanged();
  }
  CSOPageBasic::OnTimer(id);
}

// ---- Settings and tooltips ------------------------------------------------------

void CSOPageBasicAdaptive::DoSpecifyIniValues(int writing) {
  // The page's values lie in its own section; the closing ".." steps back so that callers find the
  // section they had.
  IniFileSectionCD(m_pszSection);
  CSOPageBasic::DoSpecifyIniValues(writing);
  IniValue("Level size", m_nLevelDefault, &m_nLevel);
  SpecifyPageIniValues();
  IniFileSectionCD("..");
}

void CSOPageBasicAdaptive::DoSpecifyTooltips() {
  SetTooltip(IDC_ADAPTIVE_LEVEL, IDS_TIP_ADAPTIVE_LEVEL);
  SetTooltip(IDC_ADAPTIVE_LEVEL_SLIDER, IDS_TIP_ADAPTIVE_LEVEL_SLIDER);
  CSOPageBasic::DoSpecifyTooltips();
}
