#include "so_page_uibc.h"

CSOPageUIBC::CSOPageUIBC(UINT templateId) : CSOPageBasic(templateId) {}
CSOPageUIBC::~CSOPageUIBC() = default;
void CSOPageUIBC::SetBrightnessContrast(int brightness, int contrast) {
  m_nBrightness = brightness;
  m_nContrast = contrast;
}
int CSOPageUIBC::InitFilterControls() { return CSOPageBasic::InitFilterControls(); }
void CSOPageUIBC::ValidateInput() { CSOPageBasic::ValidateInput(); }
void CSOPageUIBC::RecheckEdits() { CSOPageBasic::RecheckEdits(); }
int CSOPageUIBC::StorePreset(CScanPreset* preset) { return CSOPageBasic::StorePreset(preset); }
int CSOPageUIBC::LoadPreset(CScanPreset* preset) { return CSOPageBasic::LoadPreset(preset); }
int CSOPageUIBC::MatchesPreset(CScanPreset* preset) { return CSOPageBasic::MatchesPreset(preset); }
int CSOPageUIBC::GetTableLength() const { return kDefaultTableLength; }
void CSOPageUIBC::DoSpecifyIniValues(int writing) { CSOPageBasic::DoSpecifyIniValues(writing); }
void CSOPageUIBC::DoSpecifyTooltips() { CSOPageBasic::DoSpecifyTooltips(); }
BOOL CSOPageUIBC::OnCommand(WPARAM wParam, LPARAM lParam) { return CSOPageBasic::OnCommand(wParam, lParam); }
void CSOPageUIBC::OnTimer(UINT_PTR id) { CSOPageBasic::OnTimer(id); }
INT_PTR CSOPageUIBC::RunToneDialog(CDialog& dialog) { return dialog.DoModal(); }
void CSOPageUIBC::ShowBrightnessContrast() {}
void CSOPageUIBC::EnableBrightnessContrast(BOOL) {}
bool CSOPageUIBC::ReadToneEdit(int, int, int, int*) const { return false; }
void CSOPageUIBC::OnBrightnessContrastEdited() {}
