// Scan presets on the settings page: the preset combo box, the presets
// sub-menu (create, rename, delete, hide the predefined presets), the
// current preset kept while the settings still equal it, and the values a
// preset carries from this page (resolution and DPI method).
#include <memory>

#include "pf/controls.h"
#include "save_preset_dlg.h"
#include "scan_panel_services.h"
#include "so_page_settings.h"

int CSOPageSettings::CurrentPresetInContainer() const {
  return m_Presets.Find(m_Presets.GetCurrent()) != nullptr ? 1 : 0;
}

// Walks the container in NextId order, which starts and ends at -1. The container's current id is
// read but not changed: when that preset is hidden or missing, the first row is shown while the id
// stays as it was. ToggleHideStandardPresets and OnAttached therefore follow up with
// ResetPresetSelection where no preset should show.
void CSOPageSettings::FillPresets() {
  if (!m_PresetCombo.GetSafeHwnd()) return;
  m_PresetCombo.ResetContent();
  int added = 0;
  int selected = 0;
  for (int id = m_Presets.NextId(-1); id != -1; id = m_Presets.NextId(id)) {
    CScanPreset* preset = m_Presets.Find(id);
    if (!preset || (m_nHideStandardPresets && preset->IsPredefined())) continue;
    const int index = m_PresetCombo.AddString(preset->GetTitle());
    if (index < 0) continue;
    ++added;
    m_PresetCombo.SetItemData(index, static_cast<DWORD_PTR>(id));
    if (id == m_Presets.GetCurrent()) {
      m_PresetCombo.SetCurSel(index);
      selected = 1;
    }
  }
  if (!selected && added) m_PresetCombo.SetCurSel(0);
  CString none;
  none.LoadString(IDS_PRESET_NONE);
  m_PresetCombo.SetDefaultText(&none);
}

// After this the settings count as belonging to no preset. UpdatePresetMenu reads the current id,
// so it has to come after the -1 is set.
void CSOPageSettings::ResetPresetSelection() {
  if (m_PresetCombo.GetSafeHwnd()) m_PresetCombo.ShowDefaultText();
  m_Presets.SetCurrent(-1);
  UpdatePresetMenu();
}

void CSOPageSettings::UpdatePresetMenu() {
  const CScanPreset* current = m_Presets.Find(m_Presets.GetCurrent());
  const int editable = current != nullptr && !current->IsPredefined();
  m_PresetsMenu.Enable(ID_PRESET_RENAME, editable);
  m_PresetsMenu.Enable(ID_PRESET_DELETE, editable);
  m_PresetsMenu.Enable(ID_PRESET_CREATE, 1);
}

void CSOPageSettings::OnPresetPicked() {
  const int index = m_PresetCombo.GetCurSel();
  if (index < 0) return;
  const int id = static_cast<int>(m_PresetCombo.GetItemData(index));
  CScanPreset* preset = m_Presets.Find(id);
  if (!preset) return;
  m_Presets.SetCurrent(id);
  if (m_pListener) m_pListener->ApplyPreset(preset);
  // Loading a preset can pass through ResetPresetSelection, for example when LoadPreset selects
  // the physical DPI method. The row and the id are therefore put back from the local copies
  // afterwards.
  m_PresetCombo.SetCurSel(index);
  ConfirmPresetSelection(id);
}

// Finds the preset the settings now equal. The given id is tried first, so of two presets with
// equal values the picked one wins; after that the first match in NextId order is taken. An id of
// -1 goes straight to the search.
void CSOPageSettings::ConfirmPresetSelection(int id) {
  if (!m_pListener) {
    ResetPresetSelection();
    return;
  }
  const auto take = [this](int matching) {
    m_Presets.SetCurrent(matching);
    FillPresets();
    UpdatePresetMenu();
  };
  if (id != -1) {
    if (CScanPreset* preset = m_Presets.Find(id); preset && m_pListener->MatchesPreset(preset)) {
      take(id);
      return;
    }
  }
  for (int other = m_Presets.NextId(-1); other != -1; other = m_Presets.NextId(other)) {
    CScanPreset* preset = m_Presets.Find(other);
    if (preset && m_pListener->MatchesPreset(preset)) {
      take(other);
      return;
    }
  }
  ResetPresetSelection();
}

int CSOPageSettings::RunSavePresetDialog(CSOSavePresetDlg& dialog, CString& name, int& target) {
  if (dialog.DoModal() != IDOK) return 0;
  name = dialog.GetName();
  target = dialog.GetTargetId();
  return 1;
}

void CSOPageSettings::EditPresetName(int rename) {
  CSOSavePresetDlg dialog(this);
  for (int id = m_Presets.NextId(-1); id != -1; id = m_Presets.NextId(id))
    if (CScanPreset* preset = m_Presets.Find(id)) dialog.AddPresetName(preset->GetTitle(), id);
  CScanPreset* current = m_Presets.Find(m_Presets.GetCurrent());
  if (rename && current) dialog.SelectForRename(current->GetId());
  CString name;
  int target = -1;
  if (!RunSavePresetDialog(dialog, name, target)) return;
  if (rename && current) {
    // Taking over another preset's name deletes that preset; the renamed
    // one keeps its id.
    if (target != current->GetId() && target != -1) m_Presets.Remove(target);
    current->SetTitle(name);
    FillPresets();
    return;
  }
  if (target != -1) m_Presets.Remove(target);
  CreatePreset(name);
  UpdatePresetMenu();
}

int CSOPageSettings::CreatePreset(const CString& name) {
  const int id = m_Presets.GetNextUniqueId();
  auto preset = std::make_unique<CScanPreset>(id, name, 0);
  // The listener fills the preset through a borrowed pointer before ownership moves into the
  // container. After the move the local pointer must not be used, so the id is kept on its own.
  if (m_pListener) m_pListener->StorePreset(preset.get());
  m_Presets.Remove(id);
  m_Presets.Append(std::move(preset));
  m_Presets.SetCurrent(id);
  FillPresets();
  return 1;
}

void CSOPageSettings::DeleteCurrentPreset() {
  const int id = m_Presets.GetCurrent();
  CScanPreset* preset = m_Presets.Find(id);
  if (!preset || preset->IsPredefined()) return;
  if (AfxMessageBox(IDS_PRESET_DELETE_QUESTION, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  if (m_PresetCombo.GetSafeHwnd()) {
    // Row numbers and preset ids differ, so the row is found by its item data. The loop stops at
    // once because DeleteString shifts the rows behind it.
    for (int i = 0; i < m_PresetCombo.GetCount(); ++i) {
      if (static_cast<int>(m_PresetCombo.GetItemData(i)) == id) {
        m_PresetCombo.DeleteString(static_cast<UINT>(i));
        break;
      }
    }
  }
  m_Presets.Remove(id);
  ResetPresetSelection();
}

void CSOPageSettings::ToggleHideStandardPresets() {
  m_nHideStandardPresets = m_nHideStandardPresets ? 0 : 1;
  m_PresetsMenu.Check(ID_PRESET_HIDE_STANDARD, m_nHideStandardPresets);
  const CScanPreset* current = m_Presets.Find(m_Presets.GetCurrent());
  const int keep = current != nullptr && !current->IsPredefined();
  FillPresets();
  // An own preset stays current across the toggle. In other cases FillPresets may have put the
  // first row on show, and this replaces it with the default text.
  if (!keep) ResetPresetSelection();
}

void CSOPageSettings::OnShowWindow(BOOL showing) {
  if (!showing || !m_pNotifyWindow || !m_pListener) return;
  CScanPreset* current = m_Presets.Find(m_Presets.GetCurrent());
  // The settings may have changed while the page was hidden, so a preset that no longer matches is
  // dropped on showing.
  if (current && !m_pListener->MatchesPreset(current)) ResetPresetSelection();
}

int CSOPageSettings::StorePreset(CScanPreset* preset) {
  preset->SetDpi(m_nResolution);
  preset->SetDpiMethod(m_nDpiMethod);
  return 1;
}

int CSOPageSettings::LoadPreset(CScanPreset* preset) {
  // The method goes before the resolution: it decides which of the two combos is in use and, for
  // the physical method, overwrites m_nResolution with the scanner's value.
  SelectDpiMethod(preset->GetDpiMethod());
  SelectResolution(preset->GetDpi());
  SelectMode(preset->GetScanMode());
  m_strPresetName = preset->GetTitle();
  if (GetSafeHwnd()) UpdateData(FALSE);
  SendScanSettings(0);
  // The former value is restored instead of 0, so a suspension already in force outlasts this
  // call.
  const int suspended = m_nSuspended;
  m_nSuspended = 1;
  ValidateInput();
  m_nSuspended = suspended;
  return 1;
}

int CSOPageSettings::MatchesPreset(CScanPreset* preset) {
  // Compares the two values that StorePreset writes, so a preset just filled from this page
  // matches it.
  return preset->GetDpi() == m_nResolution && preset->GetDpiMethod() == m_nDpiMethod ? 1 : 0;
}
