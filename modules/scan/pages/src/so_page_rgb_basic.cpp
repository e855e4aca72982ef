/*
 * Builds one gamma table for each colour channel, plus a saturation factor, from the chosen
 * adjustment method, and passes them to ApplyGammaTables and ApplySaturation for a derived page to
 * store. Radio buttons pick the method, while two dialogs supply the balance values or the curve,
 * either when closed with OK or by a message while still open. Presets and ini entries fill the
 * same members. Members have to be set before the tables are built, since the builders read them.
 */
#include "so_page_rgb_basic.h"

#include <new>
#include <vector>

#include "batch_scan_log.h"
#include "brightness_dlg.h"
#include "gamma_curve_dlg.h"
#include "gamma_curve_tables.h"
#include "pf/controls.h"
#include "scan_preset.h"
#include "so_page_uibc_resource.h"
#include "tone_tables.h"

namespace {

// Per step of a channel's balance its exponent grows by this fraction.
constexpr double kBalanceExponentStep = 0.0024;

// Three channel tables of one length; empty when they cannot be had.
struct ChannelTables {
  // A failed allocation is caught and reported through ok, so callers have to test ok before they
  // use the tables. Those here return without applying anything.
  explicit ChannelTables(int length) {
    try {
      for (std::vector<BYTE>& table : tables) table.resize(static_cast<std::size_t>(length));
      ok = true;
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  std::vector<BYTE> tables[3];
  bool ok = false;
};

}  // namespace

CSOPageRGBBasic::CSOPageRGBBasic(UINT templateId) : CSOPageUIBC(templateId) {}

CSOPageRGBBasic::~CSOPageRGBBasic() = default;

// Lightness and balance scale each other instead of adding up. With lightness 0, a balance of 50
// gives 1 * (1 + 0.0024 * 50) = 1.12, and -50 gives 0.88.
double CSOPageRGBBasic::ChannelExponent(int lightness, int balance) {
  return (1 + kLightnessStep * lightness) * (1 + kBalanceExponentStep * balance);
}

// Saturation 0 gives the neutral factor 1.0; 50 gives (30 + 100) * 0.01 = 1.3, and -50 gives 0.7.
double CSOPageRGBBasic::SaturationFactor(int saturation) { return (0.6 * saturation + 100) * 0.01; }

// Corrects only the returned number; the member keeps its value until a caller assigns the result.
int CSOPageRGBBasic::ValidMethod() const {
  return m_nAdjustmentMethod >= kColourBrightnessContrast && m_nAdjustmentMethod <= kColourGammaCurve
             ? m_nAdjustmentMethod
             : kColourBrightnessContrast;
}

// Ignores a method outside the range. The member is set before the radio buttons, so
// OnAdjustmentMethod finds no difference and only refreshes which controls are enabled: no dialog
// opens and no table is built here.
void CSOPageRGBBasic::SetAdjustmentMethod(int method) {
  if (method < kColourBrightnessContrast || method > kColourGammaCurve) return;
  m_nAdjustmentMethod = method;
  if (!HasControl(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) return;
  ShowAdjustmentMethod();
  OnAdjustmentMethod();
}

// ---- Tables -----------------------------------------------------------------------

void CSOPageRGBBasic::ApplyBrightnessContrast(int brightness, int contrast) {
  const int length = GetTableLength();
  ChannelTables channels(length);
  if (!channels.ok) return;
  // Brightness and contrast do not distinguish colours, so the three channels get identical
  // tables.
  for (std::vector<BYTE>& table : channels.tables)
    BuildBrightnessContrastTable(brightness, contrast, table.data(), length);
  ApplyGammaTables(channels.tables[0].data(), channels.tables[1].data(), channels.tables[2].data(), length);
}

// Used when the balance dialog delivers new values. It renews the tables and the saturation
// without running the base class's ApplyValues.
void CSOPageRGBBasic::ApplyLightnessBalance() {
  const int length = GetTableLength();
  ChannelTables channels(length);
  if (!channels.ok) return;
  // The order red, green, blue has to agree with the arguments of ApplyGammaTables below.
  const int balances[3] = {m_nBalanceRed, m_nBalanceGreen, m_nBalanceBlue};
  for (int c = 0; c < 3; ++c)
    BuildGammaTable(ChannelExponent(m_nLightness, balances[c]), channels.tables[c].data(), length);
  ApplyGammaTables(channels.tables[0].data(), channels.tables[1].data(), channels.tables[2].data(), length);
  ApplySaturation(SaturationFactor(m_nSaturation));
}

void CSOPageRGBBasic::ApplyValues() {
  int length = GetTableLength();
  // Memory is claimed before the base class applies its part, so when this allocation fails
  // nothing has been changed yet.
  ChannelTables channels(length);
  if (!channels.ok) return;
  CSOPageUIBC::ApplyValues();
  switch (ValidMethod()) {
    case kColourLightnessBalance: {
      const int balances[3] = {m_nBalanceRed, m_nBalanceGreen, m_nBalanceBlue};
      for (int c = 0; c < 3; ++c)
        BuildGammaTable(ChannelExponent(m_nLightness, balances[c]), channels.tables[c].data(), length);
      ApplySaturation(SaturationFactor(m_nSaturation));
      break;
    }
    case kColourGammaCurve: {
      CurveTable curves[3] = {};
      ComputeTables(m_strGammaCurve, &curves[0], &curves[1], &curves[2]);
      // The curves have their own length, and assign resizes the channel tables to it. Passing on
      // the old length could make ApplyGammaTables read past the end of shorter curves.
      length = static_cast<int>(curves[0].size());
      for (int c = 0; c < 3; ++c) channels.tables[c].assign(curves[c].begin(), curves[c].end());
      // Saturation belongs to the lightness and balance method. The other two reset it to 1.0, or
      // the factor from an earlier method would stay in the settings.
      ApplySaturation(1.0);
      break;
    }
    default:
      for (std::vector<BYTE>& table : channels.tables)
        BuildBrightnessContrastTable(m_nBrightness, m_nContrast, table.data(), length);
      ApplySaturation(1.0);
      break;
  }
  ApplyGammaTables(channels.tables[0].data(), channels.tables[1].data(), channels.tables[2].data(), length);
}

// ---- Adjustment method and its dialogs ------------------------------------------------

void CSOPageRGBBasic::ShowAdjustmentMethod() {
  if (!HasControl(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) return;
  // The method is used as an offset, so the three button ids must be consecutive and in the order
  // of the method constants, counted from 0.
  CheckRadioButton(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST, IDC_PAGE_METHOD_GAMMA_CURVE,
                   IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST + ValidMethod());
}

// Reads the method from the radio buttons and enables the matching controls even if nothing
// changed. With no button checked, the gamma curve is assumed, so ShowAdjustmentMethod has to run
// before this at start-up.
void CSOPageRGBBasic::OnAdjustmentMethod() {
  if (!HasControl(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) return;
  int method = kColourGammaCurve;
  if (IsChecked(IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST)) {
    method = kColourBrightnessContrast;
  } else if (IsChecked(IDC_PAGE_METHOD_LIGHTNESS)) {
    method = kColourLightnessBalance;
    // Makes the button that opens this method's dialog the default one, so that Enter presses it.
    SendMessage(DM_SETDEFID, IDC_PAGE_BALANCE_DIALOG, 0);
  } else {
    SendMessage(DM_SETDEFID, IDC_PAGE_GAMMA_CURVE_DIALOG, 0);
  }
  EnableBrightnessContrast(method == kColourBrightnessContrast);
  if (HWND button = ::GetDlgItem(m_hWnd, IDC_PAGE_BALANCE_DIALOG))
    ::EnableWindow(button, method == kColourLightnessBalance);
  if (HWND button = ::GetDlgItem(m_hWnd, IDC_PAGE_GAMMA_CURVE_DIALOG))
    ::EnableWindow(button, method == kColourGammaCurve);
  // Without this return, opening the page with a stored balance or curve method would bring up
  // that method's dialog at once.
  if (method == m_nAdjustmentMethod) return;
  m_nAdjustmentMethod = method;
  ApplyValues();
  // The dialogs notify through TakeBalance or TakeGammaCurve once values are accepted, so only
  // brightness/contrast notifies here.
  if (method == kColourLightnessBalance) {
    OnBalanceDialog();
  } else if (method == kColourGammaCurve) {
    OnGammaCurveDialog();
  } else {
    NotifyChanged();
  }
}

void CSOPageRGBBasic::OnBalanceDialog() {
  CBrightnessDlg dialog(this);
  // The dialog's m_brightness carries this page's lightness, not m_nBrightness; TakeBalance reads
  // it back in the same way.
  dialog.m_brightness = m_nLightness;
  dialog.m_saturation = m_nSaturation;
  dialog.m_red = m_nBalanceRed;
  dialog.m_green = m_nBalanceGreen;
  dialog.m_blue = m_nBalanceBlue;
  if (OpenToneDialog(dialog) == IDOK) TakeBalance(dialog);
}

// Runs after OK and also for kBrightnessApplied while the dialog is open, so it may be called
// several times for one dialog.
void CSOPageRGBBasic::TakeBalance(const CBrightnessDlg& dialog) {
  m_nLightness = dialog.m_brightness;
  m_nSaturation = dialog.m_saturation;
  m_nBalanceRed = dialog.m_red;
  m_nBalanceGreen = dialog.m_green;
  m_nBalanceBlue = dialog.m_blue;
  ApplyLightnessBalance();
  NotifyChanged();
}

void CSOPageRGBBasic::OnGammaCurveDialog() {
  // The grey page passes TRUE here and later asks for a single table; this page passes FALSE and
  // takes three.
  CGammaCurveDlg dialog(this, FALSE, m_strGammaCurve);
  if (OpenToneDialog(dialog) == IDOK) TakeGammaCurve(dialog);
}

void CSOPageRGBBasic::TakeGammaCurve(const CGammaCurveDlg& dialog) {
  m_strGammaCurve = dialog.GetCurveString().c_str();
  CurveTable curves[3] = {};
  dialog.GetTables(&curves[0], &curves[1], &curves[2]);
  // The three curves share one type and therefore one size, so the length of the first serves all
  // of them.
  ApplyGammaTables(curves[0].data(), curves[1].data(), curves[2].data(), static_cast<int>(curves[0].size()));
  NotifyChanged();
}

// ---- Attachment, presets, log ---------------------------------------------------------

void CSOPageRGBBasic::OnAttach() { RecheckEdits(); }

int CSOPageRGBBasic::StorePreset(CScanPreset* preset) {
  if (!CSOPageUIBC::StorePreset(preset)) return 0;
  preset->SetAdjustmentMethod(m_nAdjustmentMethod);
  preset->SetLightness(m_nLightness);
  preset->SetSaturation(m_nSaturation);
  preset->SetBalanceRed(m_nBalanceRed);
  preset->SetBalanceGreen(m_nBalanceGreen);
  preset->SetBalanceBlue(m_nBalanceBlue);
  preset->SetGammaCurve(m_strGammaCurve);
  return 1;
}

int CSOPageRGBBasic::LoadPreset(CScanPreset* preset) {
  if (!CSOPageUIBC::LoadPreset(preset)) return 0;
  // ValidMethod takes its input from the member, so the preset's number is stored first and then
  // replaced by the checked one.
  m_nAdjustmentMethod = preset->GetAdjustmentMethod();
  m_nAdjustmentMethod = ValidMethod();
  m_nLightness = ValidToneValue(preset->GetLightness());
  m_nSaturation = ValidToneValue(preset->GetSaturation());
  m_nBalanceRed = ValidToneValue(preset->GetBalanceRed());
  m_nBalanceGreen = ValidToneValue(preset->GetBalanceGreen());
  m_nBalanceBlue = ValidToneValue(preset->GetBalanceBlue());
  m_strGammaCurve = preset->GetGammaCurve();
  ReapplyAdjustmentMethod(m_nAdjustmentMethod);
  return 1;
}

int CSOPageRGBBasic::MatchesPreset(CScanPreset* preset) {
  if (!CSOPageUIBC::MatchesPreset(preset)) return 0;
  // The comparison covers every method's values: a preset with another red balance does not match,
  // even while brightness/contrast is active.
  return m_nAdjustmentMethod == preset->GetAdjustmentMethod() && m_nLightness == preset->GetLightness() &&
                 m_nSaturation == preset->GetSaturation() && m_nBalanceRed == preset->GetBalanceRed() &&
                 m_nBalanceGreen == preset->GetBalanceGreen() && m_nBalanceBlue == preset->GetBalanceBlue() &&
                 m_strGammaCurve == preset->GetGammaCurve()
             ? 1
             : 0;
}

void CSOPageRGBBasic::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  // Only the values that belong to the active method are logged; a method outside the three adds
  // none of these entries.
  switch (m_nAdjustmentMethod) {
    case kColourBrightnessContrast:
      log->SetEntryNumber(kLogBrightness, m_nBrightness);
      log->SetEntryNumber(kLogContrast, m_nContrast);
      break;
    case kColourLightnessBalance:
      log->SetEntryNumber(kLogLightness, m_nLightness);
      log->SetEntryNumber(kLogSaturation, m_nSaturation);
      log->SetEntryNumber(kLogBalanceRed, m_nBalanceRed);
      log->SetEntryNumber(kLogBalanceGreen, m_nBalanceGreen);
      log->SetEntryNumber(kLogBalanceBlue, m_nBalanceBlue);
      break;
    case kColourGammaCurve: {
      CString yes;
      yes.LoadString(IDS_LOG_YES);
      log->SetEntry(kLogGammaCurve, yes);
      break;
    }
    default: break;
  }
  CSOPageUIBC::AddLogItems(log);
}

// ---- Window -------------------------------------------------------------------------

BOOL CSOPageRGBBasic::OnInitDialog() {
  CSOPageUIBC::OnInitDialog();
  InitFilterControls();
  SetupTooltips();
  // ShowAdjustmentMethod checks the button that OnAdjustmentMethod then reads. ApplyValues follows
  // because an unchanged method builds no tables.
  ShowAdjustmentMethod();
  OnAdjustmentMethod();
  ApplyValues();
  XInitModeless(this);
  return TRUE;
}

void CSOPageRGBBasic::ValidateInput() {
  if (!m_bDestroying) CSOPageUIBC::ValidateInput();
}

void CSOPageRGBBasic::OnDestroy() {
  // While the base class tears the window down, ValidateInput does nothing, so controls on their
  // way out are not validated. Clearing the flag afterwards lets a later window of the same object
  // validate again.
  m_bDestroying = true;
  CSOPageUIBC::OnDestroy();
  m_bDestroying = false;
}

void CSOPageRGBBasic::DoSpecifyIniValues(int writing) {
  CSOPageUIBC::DoSpecifyIniValues(writing);
  IniValue("Color adjustment method", kColourBrightnessContrast, &m_nAdjustmentMethod);
  IniValue("Lightness", 0, &m_nLightness);
  IniValue("Saturation", 0, &m_nSaturation);
  IniValue("BalanceRed", 0, &m_nBalanceRed);
  IniValue("BalanceGreen", 0, &m_nBalanceGreen);
  IniValue("BalanceBlue", 0, &m_nBalanceBlue);
  IniValue("Gamma curve init string", CString(), &m_strGammaCurve);
  // Only values that were just read are limited; on writing, the members stay untouched.
  if (writing) return;
  for (int* value : {&m_nLightness, &m_nSaturation, &m_nBalanceRed, &m_nBalanceGreen, &m_nBalanceBlue})
    *value = ValidToneValue(*value);
}

BOOL CSOPageRGBBasic::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (id) {
      case IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST:
      case IDC_PAGE_METHOD_LIGHTNESS:
      case IDC_PAGE_METHOD_GAMMA_CURVE: OnAdjustmentMethod(); return TRUE;
      case IDC_PAGE_BALANCE_DIALOG: OnBalanceDialog(); return TRUE;
      case IDC_PAGE_GAMMA_CURVE_DIALOG: OnGammaCurveDialog(); return TRUE;
      default: break;
    }
  }
  return CSOPageUIBC::OnCommand(wParam, lParam);
}

// The pointer in lParam is not touched until IsOpenToneDialog has recognised it. The message then
// decides which dialog type is expected, and a dialog of another type is ignored, still with the
// result 0.
LRESULT CSOPageRGBBasic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kBrightnessApplied || message == kGammaCurveApplied) {
    if (!IsOpenToneDialog(lParam)) return 0;
    auto* open = reinterpret_cast<CDialog*>(lParam);
    if (message == kBrightnessApplied) {
      if (const auto* balance = dynamic_cast<const CBrightnessDlg*>(open)) TakeBalance(*balance);
    } else if (const auto* curve = dynamic_cast<const CGammaCurveDlg*>(open)) {
      TakeGammaCurve(*curve);
    }
    return 0;
  }
  return CSOPageUIBC::WindowProc(message, wParam, lParam);
}
