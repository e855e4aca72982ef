#include "so_page_rgb_basic.h"

#include "brightness_dlg.h"
#include "gamma_curve_dlg.h"

CSOPageRGBBasic::CSOPageRGBBasic(UINT templateId) : CSOPageUIBC(templateId) {}
CSOPageRGBBasic::~CSOPageRGBBasic() = default;
double CSOPageRGBBasic::ChannelExponent(int lightness, int balance) {
  return (1 + 0.0048 * lightness) * (1 + 0.0024 * balance);
}
double CSOPageRGBBasic::SaturationFactor(int saturation) { return (0.6 * saturation + 100) * 0.01; }
void CSOPageRGBBasic::SetAdjustmentMethod(int method) {
  if (method >= 0 && method <= 2) m_nAdjustmentMethod = method;
}
void CSOPageRGBBasic::ApplyBrightnessContrast(int, int) {}
void CSOPageRGBBasic::ApplyValues() { CSOPageUIBC::ApplyValues(); }
void CSOPageRGBBasic::OnAttach() { RecheckEdits(); }
int CSOPageRGBBasic::StorePreset(CScanPreset* preset) { return CSOPageUIBC::StorePreset(preset); }
int CSOPageRGBBasic::LoadPreset(CScanPreset* preset) { return CSOPageUIBC::LoadPreset(preset); }
int CSOPageRGBBasic::MatchesPreset(CScanPreset* preset) { return CSOPageUIBC::MatchesPreset(preset); }
void CSOPageRGBBasic::AddLogItems(CBatchScanLog* log) { CSOPageUIBC::AddLogItems(log); }
BOOL CSOPageRGBBasic::OnInitDialog() { return CSOPageUIBC::OnInitDialog(); }
void CSOPageRGBBasic::OnDestroy() { CSOPageUIBC::OnDestroy(); }
void CSOPageRGBBasic::DoSpecifyIniValues(int writing) { CSOPageUIBC::DoSpecifyIniValues(writing); }
BOOL CSOPageRGBBasic::OnCommand(WPARAM wParam, LPARAM lParam) { return CSOPageUIBC::OnCommand(wParam, lParam); }
LRESULT CSOPageRGBBasic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CSOPageUIBC::WindowProc(message, wParam, lParam);
}
void CSOPageRGBBasic::OnAdjustmentMethod() {}
void CSOPageRGBBasic::ShowAdjustmentMethod() {}
void CSOPageRGBBasic::OnBalanceDialog() {}
void CSOPageRGBBasic::OnGammaCurveDialog() {}
void CSOPageRGBBasic::TakeBalance(const CBrightnessDlg&) {}
void CSOPageRGBBasic::TakeGammaCurve(const CGammaCurveDlg&) {}
void CSOPageRGBBasic::ApplyLightnessBalance() {}
