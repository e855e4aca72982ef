// The settings page: construction, attachment, the scan mode, the DPI method
// and the resolution, the page's windows and commands.
#include "so_page_settings.h"

#include <cstdio>
#include <cstdlib>

#include "paper_position.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "plexor_vocabulary.h"
#include "scan_panel_services.h"
#include "scanner_list_entry.h"

namespace {

// Above this generation two b/w modes have texts of their own.
constexpr int kSettingsOldModeTextGeneration = 4;
// Characters of a typed resolution up to 999 and from 1000 on.
constexpr int kSettingsShortDpiChars = 3;
constexpr int kSettingsLongDpiChars = 4;
// The edit field's text is read up to this many characters.
constexpr int kSettingsTypedDpiReadChars = 14;
// The edit field of a combo box that has one.
constexpr int kSettingsComboEditId = 1001;

}  // namespace

CSOPageSettings::CSOPageSettings() : CSOScanPanelSettingsPage(IDD_PAGE_SETTINGS) {
  static constexpr int kModeIds[10] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
  // An index of -1 means the mode has no row in the combo; AddScanMode replaces it once the row
  // exists.
  for (int i = 0; i < 10; ++i) m_Modes[i] = ModeEntry{kModeIds[i], CString(), -1};
  m_Width.SetResolution(m_nResolution);
  m_XOffset.SetResolution(m_nResolution);
  m_YOffset.SetResolution(m_nResolution);
  m_nUnit = kUnitMillimetre;
}

CSOPageSettings::~CSOPageSettings() = default;

// ---- Scanner ----------------------------------------------------------------------

int CSOPageSettings::Attribute(const CSNumericAttribute& attribute) const {
  CSScannerInterface* scanner = GetScanner();
  return scanner ? scanner->GetAttribute(attribute) : 0;
}

int CSOPageSettings::ScannerType() const { return Attribute(naType); }

int CSOPageSettings::ScannerCategory() const {
  CSScannerInterface* scanner = GetScanner();
  return scanner ? static_cast<int>(scanner->GetScannerCategory()) : static_cast<int>(scOther);
}

// ---- Controls ---------------------------------------------------------------------

CComboBox* CSOPageSettings::Combo(int id) {
  // Null before the window exists. Callers test for that, which lets the selection methods update
  // their members with no window present.
  if (!GetSafeHwnd()) return nullptr;
  return static_cast<CComboBox*>(GetDlgItem(id));
}

void CSOPageSettings::ShowControl(int id, int show) {
  if (HasControl(id)) ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
}

void CSOPageSettings::EnableControl(int id, int enabled) {
  if (HasControl(id)) ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled ? TRUE : FALSE);
}

void CSOPageSettings::SetLabel(int id, UINT stringId) {
  if (!HasControl(id)) return;
  CString text;
  text.LoadString(stringId);
  SetDlgItemText(id, text);
}

// OnAttach and OnInitDialog both call this, in whichever order they come. A menu already loaded is
// kept, because a fresh one would lose its check marks and greyed items.
void CSOPageSettings::LoadMenus() {
  if (!m_PaperMenu.GetPopup()) m_PaperMenu.Load(IDR_SETTINGS_MENU, CPagePopupMenu::kPaperMenu);
  if (!m_DpiMenu.GetPopup()) m_DpiMenu.Load(IDR_SETTINGS_MENU, CPagePopupMenu::kDpiMenu);
  if (!m_PresetsMenu.GetPopup()) m_PresetsMenu.Load(IDR_SETTINGS_MENU, CPagePopupMenu::kPresetsMenu);
}

// ---- Attachment -------------------------------------------------------------------

void CSOPageSettings::OnAttach() {
  // First half of attaching. OnAttached ticks items in these menus, selects one of the mode rows
  // and passes m_MaxWidth to FillPaperFormats, so they have to be ready before it runs.
  LoadMenus();
  m_PaperFormats.SetScannerType(ScannerType());
  FillScanModes();
  m_MaxWidth = CXValue::From1200(Attribute(naMaxScanWidth));
}

// Second half of attaching. The choice between typed and listed resolutions comes first, since
// SelectDpiMethod and SelectResolution work on the combo it leads to. The closing SendScanSettings
// passes the state on once mode, paper, method and resolution are settled.
void CSOPageSettings::OnAttached() {
  if (Attribute(naVariableDPISupport) != 0) {
    m_nVariableDpi = 1;
    ShowControl(IDC_SETTINGS_RESOLUTION, 0);
    ShowControl(IDC_SETTINGS_RESOLUTION_TYPED, 1);
    m_nTypedLowest = Attribute(naMinDpiX);
    m_nTypedHighest = Attribute(naMaxDpiX);
    // A scanner that reports kReportedMaxDpi gets kTypedMaxDpi as its upper limit instead; the
    // edit field, OnResolutionTyped and IsReadyToScan work with the replaced value.
    if (m_nTypedHighest == kReportedMaxDpi) m_nTypedHighest = kTypedMaxDpi;
    m_TypedResolutionEdit.SetMinMax(m_nTypedLowest, m_nTypedHighest);
    // The field takes no more digits than the highest value needs: a limit of 600 allows 3
    // characters, a limit of 1200 allows 4.
    m_TypedResolutionEdit.SetMaxChars(m_nTypedHighest < 1000 ? kSettingsShortDpiChars : kSettingsLongDpiChars);
  } else {
    m_nVariableDpi = 0;
    ShowControl(IDC_SETTINGS_RESOLUTION_TYPED, 0);
    ShowControl(IDC_SETTINGS_RESOLUTION, 1);
  }
  m_nResolutionEditable = m_nVariableDpi;
  if (!m_pOptionSet) m_pOptionSet = OptionSetOfMode(m_nScanMode);
  SelectPaperMethod(m_nPaperMethod);
  m_PaperMenu.CheckRadio(ID_PAPER_OVERSIZE_0, ID_PAPER_OVERSIZE_3, ID_PAPER_OVERSIZE_0 + m_nOversize);
  if (GetSafeHwnd()) UpdateData(FALSE);
  SelectMode(m_nScanMode);
  if (m_pListener) m_pListener->SelectScanMode(static_cast<ScanModeId>(m_nScanMode));
  if (m_PresetCombo.GetSafeHwnd()) m_PresetCombo.SetCurSel(0);
  m_PaperMenu.Check(ID_PAPER_SCANNER_UNITS, m_nUseScannerUnits);
  m_PresetsMenu.Check(ID_PRESET_HIDE_STANDARD, m_nHideStandardPresets);
  if (m_nUseScannerUnits) m_nUnit = kUnitScannerUnits;
  RefreshWidthControls();
  // A resolution of 0 stands for none chosen yet, so the option set supplies one before the
  // selections below use it.
  if (m_nResolution == 0 && m_pOptionSet) m_nResolution = m_pOptionSet->GetXResolution().GetValue();
  SelectDpiMethod(m_nDpiMethod);
  SelectResolution(m_nResolution);
  m_Width.SetResolution(m_nResolution);
  m_XOffset.SetResolution(m_nResolution);
  FillPaperFormats(m_PaperFormats, m_PaperOrder, m_MaxWidth);
  SelectPaperFormat(m_nPaperFormatId);
  FillPresets();
  // FillPresets may leave the first row selected; this brings the default text back, so the page
  // starts with no current preset.
  ResetPresetSelection();
  EnableControl(IDC_SETTINGS_MODE_DETAILS, m_pListener ? m_pListener->HasOptionPageDialog() : 0);
  UpdateDpiMenu();
  // A scanner that fixes the paper's place (an aperture-card scanner
  // centres every card) shows that place, and the operator cannot change it.
  const PaperPositionMode paperPosition = PaperPositionModeOf(GetScanner());
  const bool fixed = IsPaperPositionFixed(paperPosition);
  if (fixed) m_PaperMenu.Check(ID_PAPER_CENTRE_LOAD, paperPosition == kPaperFixedCentre);
  m_PaperMenu.Enable(ID_PAPER_CENTRE_LOAD, !fixed);
  m_PaperMenu.Enable(ID_PAPER_WIDTH, ScannerType() != kApertureCardScanner);
  SendScanSettings(0);
  if (m_pListener) m_pListener->SetScannerUnits(m_nUseScannerUnits);
}

void CSOPageSettings::OnDetach() {
  for (int id : {IDC_SETTINGS_MODE, IDC_SETTINGS_RESOLUTION, IDC_SETTINGS_RESOLUTION_TYPED, IDC_SETTINGS_PAPER})
    if (CComboBox* combo = Combo(id)) combo->ResetContent();
  FillPresets();
  m_PaperOrder.clear();
  m_PaperFormats.Clear();
  // Mode, resolution and paper format return to fixed starting values, so the next OnAttached does
  // not select the ones used with the former scanner.
  m_nScanMode = kScanModeBwThreshold;
  m_nResolution = 300;
  m_nPaperFormatId = -1;
}

CSBasicOptionSet* CSOPageSettings::OptionSetOfMode(int mode) const {
  if (!m_pScannerEntry) return nullptr;
  // The table must keep the order of the mode ids, because the mode minus kScanModeBwThreshold is
  // the index: the mode seven above the threshold mode picks entry 7, the RGB set.
  CSBasicOptionSet* const sets[] = {
      m_pScannerEntry->GetBWThresholdOptionSet(),   m_pScannerEntry->GetGraytoneOptionSet(),
      m_pScannerEntry->GetBWAdaptiveOptionSet(),    m_pScannerEntry->GetBWAdaptiveBSOptionSet(),
      m_pScannerEntry->GetBWAdaptiveGrayOptionSet(), m_pScannerEntry->GetBWAdaptivePhotoOptionSet(),
      m_pScannerEntry->GetGraytoneOptionSet(),      m_pScannerEntry->GetRGBOptionSet(),
      m_pScannerEntry->GetRGBIndexedOptionSet(),    m_pScannerEntry->GetRGBIndexedOptionSet()};
  if (mode >= kScanModeBwThreshold && mode <= kScanModeLutColour && sets[mode - kScanModeBwThreshold])
    return sets[mode - kScanModeBwThreshold];
  // A mode outside the range, such as the -1 from OnModeChanged, or a mode without a set of its
  // own falls back to the first set the scanner has. The result is null when it has none.
  for (CSBasicOptionSet* set : sets)
    if (set) return set;
  return nullptr;
}

// ---- Scan mode ----------------------------------------------------------------------

void CSOPageSettings::AddScanMode(int mode, UINT stringId) {
  for (ModeEntry& entry : m_Modes) {
    if (entry.mode != mode) continue;
    entry.text.LoadString(stringId);
    entry.index = -1;
    if (CComboBox* combo = Combo(IDC_SETTINGS_MODE)) {
      const int index = combo->AddString(entry.text);
      if (index >= 0) {
        combo->SetItemData(index, static_cast<DWORD_PTR>(mode));
        entry.index = index;
      }
    }
  }
}

void CSOPageSettings::FillScanModes() {
  for (ModeEntry& entry : m_Modes) entry.index = -1;
  if (CComboBox* combo = Combo(IDC_SETTINGS_MODE)) combo->ResetContent();
  if (!m_pScannerEntry) return;
  // Generation 5 gets the late texts, generation 4 still the old ones.
  const int late = Attribute(naGeneration) > kSettingsOldModeTextGeneration;
  // A mode id doubles as the id of its string resource, hence the same constant twice.
  if (m_pScannerEntry->GetBWThresholdOptionSet()) AddScanMode(kScanModeBwThreshold, kScanModeBwThreshold);
  if (m_pScannerEntry->GetBWAdaptiveBSOptionSet()) AddScanMode(kScanModeBwAdaptiveBackground, kScanModeBwAdaptiveBackground);
  if (m_pScannerEntry->GetBWAdaptiveOptionSet()) AddScanMode(kScanModeBwAdaptive, kScanModeBwAdaptive);
  if (m_pScannerEntry->GetBWAdaptiveGrayOptionSet())
    AddScanMode(kScanModeBwGreyAdaptive, late ? IDS_MODE_GREY_ADAPTIVE_LATE : kScanModeBwGreyAdaptive);
  if (m_pScannerEntry->GetBWAdaptivePhotoOptionSet())
    AddScanMode(kScanModeBwPhotoAdaptive, late ? IDS_MODE_PHOTO_ADAPTIVE_LATE : kScanModeBwPhotoAdaptive);
  // One graytone set serves two modes, so both are offered when it exists. The indexed set below
  // does the same for indexed and LUT colour.
  if (m_pScannerEntry->GetGraytoneOptionSet()) {
    AddScanMode(kScanModeBwPhoto, kScanModeBwPhoto);
    AddScanMode(kScanModeGreyTone, kScanModeGreyTone);
  }
  if (m_pScannerEntry->GetRGBOptionSet()) AddScanMode(kScanModeRgbColour, kScanModeRgbColour);
  if (m_pScannerEntry->GetRGBIndexedOptionSet()) {
    AddScanMode(kScanModeIndexedColour, kScanModeIndexedColour);
    AddScanMode(kScanModeLutColour, kScanModeLutColour);
  }
}

// An unknown mode returns 0 and changes nothing. A known mode that the scanner does not offer is
// still stored; its index of -1 just clears the combo's selection. Nothing is sent from here, so
// OnAttached and LoadPreset send the settings themselves afterwards.
int CSOPageSettings::SelectMode(int mode) {
  for (const ModeEntry& entry : m_Modes) {
    if (entry.mode != mode) continue;
    if (CComboBox* combo = Combo(IDC_SETTINGS_MODE)) combo->SetCurSel(entry.index);
    m_nScanMode = mode;
    return 1;
  }
  return 0;
}

void CSOPageSettings::OnModeChanged() {
  if (!m_pNotifyWindow) return;
  CComboBox* combo = Combo(IDC_SETTINGS_MODE);
  int mode = -1;
  if (combo) {
    const int index = combo->GetCurSel();
    if (index >= 0) mode = static_cast<int>(combo->GetItemData(index));
  }
  // No selected row and a value outside the mode range both end as -1, for which OptionSetOfMode
  // returns its fallback.
  if (mode < kScanModeBwThreshold || mode > kScanModeLutColour) mode = -1;
  if (mode == m_nScanMode) return;
  m_nScanMode = mode;
  // The resolutions follow the new mode's option set.
  if (CSBasicOptionSet* set = OptionSetOfMode(mode)) m_pOptionSet = set;
  UpdateDpiMenu();
  SendScanSettings(0);
  EnableControl(IDC_SETTINGS_MODE_DETAILS, m_pListener ? m_pListener->HasOptionPageDialog() : 0);
  ResetPresetSelection();
}

// ---- DPI method and resolution ----------------------------------------------------

void CSOPageSettings::UpdateDpiMenu() {
  if (ScannerType() == kApertureCardScanner) {
    m_DpiMenu.Enable(ID_DPI_TURBO, 0);
    m_DpiMenu.Enable(ID_DPI_PHYSICAL, 0);
    return;
  }
  const int indexed = m_nScanMode == kScanModeIndexedColour || m_nScanMode == kScanModeLutColour;
  // The indexed colour modes exclude turbo. If turbo is in force, the method moves to normal
  // first, so that the greyed item is not the one ticked.
  if (indexed && m_nDpiMethod == kDpiMethodTurbo) SelectDpiMethod(kDpiMethodNormal);
  m_DpiMenu.Enable(ID_DPI_TURBO, !indexed);
}

void CSOPageSettings::SelectDpiMethod(int method) {
  m_nDpiMethod = method;
  if (method < kDpiMethodNormal || method > kDpiMethodPhysical) return;
  m_DpiMenu.CheckRadio(ID_DPI_NORMAL, ID_DPI_PHYSICAL, ID_DPI_NORMAL + static_cast<UINT>(method - kDpiMethodNormal));
  UINT label = IDS_RESOLUTION_LABEL_NORMAL;
  int enabled = 1;
  if (method == kDpiMethodNormal) {
    m_nResolutionEditable = m_nVariableDpi;
  } else if (method == kDpiMethodTurbo) {
    // Turbo works from listed resolutions even on a scanner that accepts typed ones, so the plain
    // list takes over.
    m_nResolutionEditable = 0;
    label = IDS_RESOLUTION_LABEL_TURBO;
  } else {
    m_nResolutionEditable = m_nVariableDpi;
    label = IDS_RESOLUTION_LABEL_PHYSICAL;
    // The physical method has one resolution, reported by the scanner, so the combo is disabled
    // below. OnResolutionChanged passes the value to the measures, drops the preset and sends the
    // settings, which the other two branches leave to the caller.
    m_nResolution = Attribute(naPhysicalDpi);
    SelectResolution(m_nResolution);
    OnResolutionChanged();
    enabled = 0;
  }
  const int inUse = m_nResolutionEditable ? IDC_SETTINGS_RESOLUTION_TYPED : IDC_SETTINGS_RESOLUTION;
  const int other = m_nResolutionEditable ? IDC_SETTINGS_RESOLUTION : IDC_SETTINGS_RESOLUTION_TYPED;
  EnableControl(inUse, enabled);
  ShowControl(inUse, 1);
  ShowControl(other, 0);
  SetLabel(IDC_SETTINGS_RESOLUTION_LABEL, label);
  // Has to follow the assignments above: the list is filtered by m_nDpiMethod, and the selection
  // inside it goes to the combo that m_nResolutionEditable names.
  FillResolutionList();
}

void CSOPageSettings::FillResolutionList() {
  CComboBox* listed = Combo(IDC_SETTINGS_RESOLUTION);
  CComboBox* typed = Combo(IDC_SETTINGS_RESOLUTION_TYPED);
  if (listed) listed->ResetContent();
  if (typed) typed->ResetContent();
  if (m_pOptionSet) {
    // A copy: the option set may change its list while the combos fill.
    const std::vector<int> allowed = m_pOptionSet->GetXResolution().m_Allowed;
    for (int dpi : allowed) {
      if (m_nDpiMethod == kDpiMethodTurbo && dpi < kTurboLowestResolution) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%d", dpi);
      if (listed) listed->AddString(text);
      if (typed) typed->AddString(text);
    }
  }
  // ResetContent has cleared the selection, so the current resolution is selected again. With the
  // plain list this can change m_nResolution, when the value has lost its row, as one below
  // kTurboLowestResolution may after a switch to turbo.
  SelectResolution(m_nResolution);
}

// Stores the resolution and shows it in the combo in use. A typed resolution may be a value
// without a row, so it stands as given. A listed one has to come from the list, so the option
// set's value replaces it when the search finds no row.
void CSOPageSettings::SelectResolution(int dpi) {
  m_nResolution = dpi;
  char text[16];
  std::snprintf(text, sizeof text, "%d", dpi);
  if (m_nResolutionEditable) {
    CComboBox* typed = Combo(IDC_SETTINGS_RESOLUTION_TYPED);
    if (!typed) return;
    const LRESULT found = typed->SendMessage(CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (found != CB_ERR) {
      typed->SetCurSel(static_cast<int>(found));
    } else {
      typed->SetCurSel(-1);
      // Clearing the selection also empties the edit field, so the text is written after it.
      typed->SetWindowText(text);
    }
    return;
  }
  CComboBox* listed = Combo(IDC_SETTINGS_RESOLUTION);
  LRESULT found = CB_ERR;
  if (listed) found = listed->SendMessage(CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (found != CB_ERR) {
    listed->SetCurSel(static_cast<int>(found));
    return;
  }
  if (!m_pOptionSet) return;
  m_nResolution = m_pOptionSet->GetXResolution().GetValue();
  std::snprintf(text, sizeof text, "%d", m_nResolution);
  if (listed) listed->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

// Expects m_nResolution to hold the new value already. The width and the offsets take it before
// the settings are sent, so that they agree with the resolution by then.
void CSOPageSettings::OnResolutionChanged() {
  m_Width.SetResolution(m_nResolution);
  m_XOffset.SetResolution(m_nResolution);
  m_YOffset.SetResolution(m_nResolution);
  ResetPresetSelection();
  SendScanSettings(0);
}

void CSOPageSettings::OnResolutionPicked() {
  CComboBox* combo = Combo(m_nResolutionEditable ? IDC_SETTINGS_RESOLUTION_TYPED : IDC_SETTINGS_RESOLUTION);
  if (!combo) return;
  const int index = combo->GetCurSel();
  if (index < 0) return;
  CString text;
  // At CBN_SELCHANGE the edit field may still hold the former text, so the number is read from the
  // picked row.
  combo->GetLBText(index, text);
  const int dpi = std::atoi(text);
  if (dpi == m_nResolution) return;
  m_nResolution = dpi;
  OnResolutionChanged();
}

void CSOPageSettings::OnResolutionTyped() {
  CComboBox* combo = Combo(IDC_SETTINGS_RESOLUTION_TYPED);
  if (!combo) return;
  char text[kSettingsTypedDpiReadChars + 1] = {};
  ::GetWindowTextA(combo->m_hWnd, text, sizeof text);
  // An empty field, as while the operator retypes a number, leaves the last resolution in force.
  if (text[0] == '\0') return;
  int dpi = std::atoi(text);
  // Half-typed numbers are clamped too, since this runs as the text changes: with limits 200 and
  // 600, typing 45 stores 200 and typing 700 stores 600. Text that does not start with a number
  // reads as 0 and becomes the lowest value. The field itself is not rewritten here.
  if (dpi < m_nTypedLowest) dpi = m_nTypedLowest;
  if (dpi > m_nTypedHighest) dpi = m_nTypedHighest;
  m_nResolution = dpi;
  OnResolutionChanged();
}

int CSOPageSettings::IsReadyToScan(int /*starting*/) {
  // The typed limits are the scanner's own only where it takes any
  // resolution; elsewhere the resolution is one the option set lists, and a
  // listed 1200 dpi must not be refused by the placeholder limit of 800.
  if (!m_nVariableDpi) return m_nResolution > 0 ? 1 : 0;
  // OnResolutionTyped clamps what it stores, but SelectResolution takes a typed-mode value from a
  // preset as it is, so the range is tested again before a scan. Both limits are included.
  return m_nResolution >= m_nTypedLowest && m_nResolution <= m_nTypedHighest ? 1 : 0;
}

// ---- Windows ----------------------------------------------------------------------

BOOL CSOPageSettings::OnInitDialog() {
  LoadMenus();
  m_PaperMenu.CheckRadio(ID_PAPER_STANDARD, ID_PAPER_WIDTH, ID_PAPER_STANDARD + static_cast<UINT>(m_nPaperMethod));
  m_DpiMenu.CheckRadio(ID_DPI_NORMAL, ID_DPI_PHYSICAL, ID_DPI_NORMAL + static_cast<UINT>(m_nDpiMethod - 1));
  // The base class runs a data exchange, in which DoDataExchange subclasses the menu buttons, so
  // the menus are attached to the buttons after it.
  CPropertyPage::OnInitDialog();
  m_PaperMenuButton.SetMenu(m_PaperMenu.GetPopup());
  m_DpiMenuButton.SetMenu(m_DpiMenu.GetPopup());
  m_PresetsMenuButton.SetMenu(m_PresetsMenu.GetPopup());
  if (HWND combo = ::GetDlgItem(m_hWnd, IDC_SETTINGS_RESOLUTION_TYPED)) {
    // The edit field inside the combo is a child window of its own and is subclassed once. It gets
    // the limits known so far; OnAttached sets them again for a scanner with variable resolution.
    if (HWND edit = ::GetDlgItem(combo, kSettingsComboEditId); edit && !m_TypedResolutionEdit.GetSafeHwnd()) {
      m_TypedResolutionEdit.SubclassWindow(edit);
      m_TypedResolutionEdit.SetAutoCorrect(1);
      m_TypedResolutionEdit.SetAutoCorrectDuration(kTypedResolutionCorrectionMs);
      m_TypedResolutionEdit.SetMinMax(m_nTypedLowest, m_nTypedHighest);
    }
  }
  ShowControl(IDC_SETTINGS_RESOLUTION_TYPED, 0);
  m_WidthSpin.SetBuddyWindow(&m_WidthEdit);
  SetupTooltips();
  CXCommon::XInitModeless(this);
  return TRUE;
}

void CSOPageSettings::DoDataExchange(CDataExchange* dx) {
  // The preset combo's handle stands for the whole group: while it is null, these controls are not
  // attached yet, and the first exchange towards the window attaches them together. Later
  // exchanges must skip this, as a control can be subclassed just once.
  if (!dx->m_bSaveAndValidate && !m_PresetCombo.GetSafeHwnd() && HasControl(IDC_SETTINGS_PRESET)) {
    m_PresetCombo.SubclassDlgItem(IDC_SETTINGS_PRESET, this);
    m_ModeDetailsButton.SubclassDlgItem(IDC_SETTINGS_MODE_DETAILS, this);
    m_DpiMenuButton.SubclassDlgItem(IDC_SETTINGS_DPI_MENU, this);
    m_PresetsMenuButton.SubclassDlgItem(IDC_SETTINGS_PRESET_MENU, this);
    m_PaperMenuButton.SubclassDlgItem(IDC_SETTINGS_PAPER_MENU, this);
    m_WidthEdit.SubclassDlgItem(IDC_SETTINGS_WIDTH, this);
    m_WidthSpin.SubclassDlgItem(IDC_SETTINGS_WIDTH_SPIN, this);
    m_XOffsetEdit.SubclassDlgItem(IDC_SETTINGS_X_OFFSET, this);
    m_XOffsetSpin.SubclassDlgItem(IDC_SETTINGS_X_OFFSET_SPIN, this);
  }
  CSOPageBasic::DoDataExchange(dx);
  if (!m_PresetCombo.GetSafeHwnd()) return;
  if (dx->m_bSaveAndValidate) {
    m_PresetCombo.GetWindowText(m_strPresetName);
  } else {
    // LoadPreset relies on this step: it sets m_strPresetName and calls UpdateData(FALSE) to bring
    // the name into the combo.
    m_PresetCombo.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strPresetName)));
  }
}

BOOL CSOPageSettings::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A nonzero lParam is a control's window handle, so the message is a notification; menu commands
  // carry 0. The code cannot tell them apart, because BN_CLICKED is 0, the same as for a menu
  // command.
  if (lParam != 0) {
    if (code == CBN_SELCHANGE) {
      switch (id) {
        case IDC_SETTINGS_MODE: OnModeChanged(); return TRUE;
        case IDC_SETTINGS_RESOLUTION:
        case IDC_SETTINGS_RESOLUTION_TYPED: OnResolutionPicked(); return TRUE;
        case IDC_SETTINGS_PAPER: OnPaperPicked(); return TRUE;
        case IDC_SETTINGS_PRESET: OnPresetPicked(); return TRUE;
        default: break;
      }
    }
    if (code == CBN_EDITCHANGE && id == IDC_SETTINGS_RESOLUTION_TYPED) {
      OnResolutionTyped();
      return TRUE;
    }
    if (code == EN_CHANGE && id == IDC_SETTINGS_WIDTH) {
      OnWidthChanged();
      return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_SETTINGS_MODE_DETAILS) {
      if (m_pListener) m_pListener->RunOptionPageDialog();
      return TRUE;
    }
    return CSOPageBasic::OnCommand(wParam, lParam);
  }
  switch (id) {
    case ID_PAPER_STANDARD:
    case ID_PAPER_AUTOMATIC:
    case ID_PAPER_WIDTH: {
      // The method is the distance from the first id, so the three ids must stay consecutive and
      // in the order of the methods. The oversize and DPI items below depend on their ids in the
      // same way.
      const int method = id - ID_PAPER_STANDARD;
      if (m_nPaperMethod != method) {
        SelectPaperMethod(method);
        SendScanSettings(0);
      }
      return TRUE;
    }
    case ID_PAPER_SIZES: RunPaperSizeDialog(); return TRUE;
    case ID_PAPER_Y_OFFSET: RunYOffsetDialog(); return TRUE;
    case ID_PAPER_OVERSIZE_0:
    case ID_PAPER_OVERSIZE_1:
    case ID_PAPER_OVERSIZE_2:
    case ID_PAPER_OVERSIZE_3: OnOversize(id - ID_PAPER_OVERSIZE_0); return TRUE;
    case ID_PAPER_CENTRE_LOAD: {
      // Greyed while the scanner fixes the paper's place.
      if (!m_PaperMenu.IsEnabled(ID_PAPER_CENTRE_LOAD)) return TRUE;
      const int checked = m_PaperMenu.Toggle(ID_PAPER_CENTRE_LOAD);
      if (m_pListener) m_pListener->SetPaperLoadCentered(checked);
      return TRUE;
    }
    case ID_PAPER_SCANNER_UNITS: OnScannerUnits(); return TRUE;
    case ID_DPI_NORMAL:
    case ID_DPI_TURBO:
    case ID_DPI_PHYSICAL: {
      const int method = kDpiMethodNormal + (id - ID_DPI_NORMAL);
      if (m_nDpiMethod == method) return TRUE;
      SelectDpiMethod(method);
      if (method == kDpiMethodTurbo && m_nResolution < kTurboLowestResolution) SelectResolution(kTurboLowestResolution);
      ResetPresetSelection();
      SendScanSettings(0);
      return TRUE;
    }
    case ID_PRESET_CREATE: EditPresetName(0); return TRUE;
    case ID_PRESET_RENAME: EditPresetName(1); return TRUE;
    case ID_PRESET_DELETE: DeleteCurrentPreset(); return TRUE;
    case ID_PRESET_HIDE_STANDARD: ToggleHideStandardPresets(); return TRUE;
    default: break;
  }
  return CSOPageBasic::OnCommand(wParam, lParam);
}

LRESULT CSOPageSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) {
    const LRESULT result = CSOPageBasic::WindowProc(message, wParam, lParam);
    OnShowWindow(static_cast<BOOL>(wParam));
    return result;
  }
  return CSOPageBasic::WindowProc(message, wParam, lParam);
}

void CSOPageSettings::OnDestroy() {
  // The name has to be read while the combo still exists; DoDataExchange can put it back when the
  // window is created again.
  if (m_PresetCombo.GetSafeHwnd()) m_PresetCombo.GetWindowText(m_strPresetName);
  CPropertyPage::OnDestroy();
  if (!DumpingLanguageFile()) {
    CXCommon::WriteToIniFile(m_strScannerName);
    CXCommon::XDestroyModeless(this);
  }
}

void CSOPageSettings::DoSpecifyTooltips() {
  SetTooltip(IDC_SETTINGS_PRESET, IDS_TIP_SETTINGS_PRESET);
  SetTooltip(IDC_SETTINGS_PRESET_MENU, IDS_TIP_SETTINGS_PRESET_MENU);
  SetTooltip(IDC_SETTINGS_MODE, IDS_TIP_SETTINGS_MODE);
  SetTooltip(IDC_SETTINGS_MODE_DETAILS, IDS_TIP_SETTINGS_MODE_DETAILS);
  SetTooltip(IDC_SETTINGS_RESOLUTION, IDS_TIP_SETTINGS_RESOLUTION);
  // The typed and the listed combo share one tip, since they stand in for each other.
  SetTooltip(IDC_SETTINGS_RESOLUTION_TYPED, IDS_TIP_SETTINGS_RESOLUTION);
  SetTooltip(IDC_SETTINGS_DPI_MENU, IDS_TIP_SETTINGS_DPI_MENU);
  SetTooltip(IDC_SETTINGS_PAPER, IDS_TIP_SETTINGS_PAPER);
  SetTooltip(IDC_SETTINGS_WIDTH, IDS_TIP_SETTINGS_WIDTH);
  SetTooltip(IDC_SETTINGS_PAPER_MENU, IDS_TIP_SETTINGS_PAPER_MENU);
}

// Sets the tick alone. Unlike the menu command, it does not pass the state on to the listener.
void CSOPageSettings::CheckPaperCentreLoad(int checked) { m_PaperMenu.Check(ID_PAPER_CENTRE_LOAD, checked); }
