/*
 * Gives scan option pages their shared handling of resolution, window, blur, sharpening, presets
 * and saved settings. Attach binds a scanner entry and lets the derived page choose m_pOptionSet;
 * the setters then write into that set. User edits travel from a message handler through a
 * quiet-time timer to the option set, and NotifyChanged then applies the set to the scanner and
 * tells the panel. m_nSuspended marks updates made by the code itself, so that they do not start
 * those timers. Detach or OnDestroy writes the settings out under the scanner's name.
 */
#include "so_page_basic.h"

#include <algorithm>

#include "batch_scan_log.h"
#include "batch_scan_log_resource.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_panel_services.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_basic_resource.h"

namespace {

// The blur sizes the spin walks through when the scanner's blur stops at 8.
constexpr int kSmallBlurLimit = 8;

// Linear search, which is enough for the short template lists in AddLogItems.
bool Among(int templateId, std::initializer_list<int> templates) {
  return std::find(templates.begin(), templates.end(), templateId) != templates.end();
}

}  // namespace

CSOPageBasic::CSOPageBasic(UINT templateId) : CPropertyPage(templateId), CXCommon(nullptr), m_nTemplateId(templateId) {
  SetWindowWithControls(this);
}

CSOPageBasic::~CSOPageBasic() = default;

// ---- Attachment --------------------------------------------------------

int CSOPageBasic::Attach(CScannerEntry* entry) {
  // A null entry is refused before Detach, so the scanner attached so far stays in place.
  if (!entry) return 0;
  // The former scanner must be detached while m_strScannerName still holds its name, because
  // Detach saves the settings under that name.
  Detach();
  m_pScannerEntry = entry;
  if (CSScannerInterface* scanner = entry->GetScanner()) {
    const char* productId = scanner->GetAttribute(saProductId);
    // Without a product id the name keeps its previous value.
    if (productId && *productId) m_strScannerName = productId;
  }
  // OnAttach comes before Initialize because a derived page may set defaults there that its ini
  // values use, as the black-and-white page does with its default threshold.
  OnAttach();
  CXCommon::Initialize(m_strScannerName);
  OnAttached();
  return 1;
}

// With no entry attached nothing is written, so a second call in a row does no harm. The entry and
// the option set are not deleted here, only forgotten.
void CSOPageBasic::Detach() {
  if (m_pScannerEntry) {
    // Saved before OnDetach, while the entry and the option set are still in place.
    CXCommon::WriteToIniFile(m_strScannerName);
    OnDetach();
  }
  m_pScannerEntry = nullptr;
  m_pOptionSet = nullptr;
}

CSScannerInterface* CSOPageBasic::GetScanner() const {
  return m_pScannerEntry ? m_pScannerEntry->GetScanner() : nullptr;
}

// Null is refused and the earlier window stays, so this cannot be used to clear it.
int CSOPageBasic::SetNotifyWindow(CWnd* window) {
  if (!window) return 0;
  m_pNotifyWindow = window;
  return 1;
}

int CSOPageBasic::SetListener(CSOScanPanelServices* listener) {
  if (!listener) return 0;
  m_pListener = listener;
  return 1;
}

CSIScanInputDevice* CSOPageBasic::GetInputDevice() const {
  return m_pListener ? m_pListener->GetInputDevice() : nullptr;
}

// ---- Option set ----------------------------------------------------------

void CSOPageBasic::SetResolution(int resolution, int turbo) {
  if (!m_pOptionSet) return;
  // Turbo halves the vertical resolution alone: 600 gives 300 vertically and still asks for 600
  // horizontally.
  m_pOptionSet->SetYResolution(turbo ? resolution / 2 : resolution);
  int horizontal = resolution;
  CSScannerInterface* scanner = GetScanner();
  // The cap applies to the horizontal value only, and only for scanners of the scWideBW category.
  if (scanner && scanner->GetScannerCategory() == scWideBW) horizontal = std::min(horizontal, kWideBwMaxXResolution);
  m_pOptionSet->SetXResolution(horizontal);
}

// Writes the four values to the option set and returns the result of setting the length, the last
// step. For an aperture card the top is moved so that a shorter window sits in the middle of the
// card length.
int CSOPageBasic::SetWindow(const CXValue& x, const CXValue& y, const CXValue& width, const CXValue& length,
                            int apertureCard) {
  if (!m_pOptionSet) return 0;
  CXValue top = y;
  if (apertureCard) {
    const LONG y1200 = y.To1200();
    const LONG length1200 = length.To1200();
    // Half of the unused card length is added to y: a window 200 units shorter than the card
    // starts 100 units below y.
    const LONG centred = length1200 < kCardLength1200 ? y1200 + (kCardLength1200 - length1200) / 2 : 0;
    top = CXValue::From1200(centred);
  }
  m_pOptionSet->SetX(x);
  m_pOptionSet->SetY(top);
  m_pOptionSet->SetWidth(width);
  return m_pOptionSet->SetLength(length);
}

// Each pointer may be null when the caller does not need that value. Without an option set the
// outputs are left untouched, so callers should initialise them.
void CSOPageBasic::GetWindow(CXValue* x, CXValue* y, CXValue* width, CXValue* length) const {
  if (!m_pOptionSet) return;
  if (x) *x = m_pOptionSet->GetX().GetValue();
  if (y) *y = m_pOptionSet->GetY().GetValue();
  if (width) *width = m_pOptionSet->GetWidth().GetValue();
  if (length) *length = m_pOptionSet->GetLength().GetValue();
}

void CSOPageBasic::SaveWindow() {
  // Only the first save counts until RestoreWindow clears the flag, so a nested save cannot
  // replace the original window with a temporary one.
  if (m_nWindowSaved || !m_pOptionSet) return;
  GetWindow(&m_SavedX, &m_SavedY, &m_SavedWidth, &m_SavedLength);
  m_nWindowSaved = 1;
}

void CSOPageBasic::RestoreWindow() {
  // Only a kept window is written back: an unkept one holds zeros.
  if (m_nWindowSaved) SetWindow(m_SavedX, m_SavedY, m_SavedWidth, m_SavedLength, 0);
  m_nWindowSaved = 0;
}

void CSOPageBasic::SetInverse(int on) {
  if (m_pOptionSet) m_pOptionSet->SetInverse(on);
}

// ---- Blur and sharpening -----------------------------------------------------

int CSOPageBasic::SetBlurFilter(int on, int size) {
  m_nBlurOn = on;
  // The size passed along with "off" is ignored, so switching blur on again brings back the last
  // size.
  if (on) m_nBlurSize = size;
  if (GetSafeHwnd() && HasControl(IDC_PAGE_BLUR_SIZE)) {
    const int wasSuspended = m_nSuspended;
    // SetDlgItemInt raises EN_CHANGE at once, and the flag keeps OnBlurSizeChanged from taking it
    // for typing. The previous value is put back afterwards so that an outer suspension survives.
    m_nSuspended = 1;
    SetDlgItemInt(IDC_PAGE_BLUR_SIZE, m_nBlurSize);
    CheckDlgButton(IDC_PAGE_BLUR_ON, m_nBlurOn ? BST_CHECKED : BST_UNCHECKED);
    m_nSuspended = wasSuspended;
  }
  return 1;
}

// The value for the option set when blur is off depends on the scanner: 0 for scGeneration5,
// otherwise 1, also when no scanner is attached.
int CSOPageBasic::GetEffectiveBlur() const {
  if (m_nBlurOn) return m_nBlurSize;
  CSScannerInterface* scanner = GetScanner();
  return scanner && scanner->GetScannerCategory() == scGeneration5 ? 0 : 1;
}

// Updates the field and the controls but not the option set; ApplySharpen does that.
void CSOPageBasic::SetSharpening(int value) {
  m_nSharpening = value;
  if (GetSafeHwnd() && HasControl(IDC_PAGE_SHARPEN_SLIDER)) {
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PAGE_SHARPEN_SLIDER), TBM_SETPOS, TRUE, value);
    // Setting the slider position by message sends no scroll notification, so the number beside it
    // has to be refreshed here.
    ShowSharpening(value);
  }
}

void CSOPageBasic::ShowSharpening(int value) {
  if (!HasControl(IDC_PAGE_SHARPEN_VALUE)) return;
  CString text;
  if (value == 0) {
    text.LoadString(IDS_LOG_OFF);
  } else {
    text.Format("%d", value);
  }
  SetDlgItemText(IDC_PAGE_SHARPEN_VALUE, text);
}

// With an upper limit of 8 or less, a typed size is moved to 2, 4 or 8: 3 and 5 become 4, 6
// becomes 8, and 0 becomes 2. With a higher limit it is returned unchanged, and the callers clamp
// it.
int CSOPageBasic::ValidBlurSize(int typed, int upperLimit) {
  if (upperLimit > kSmallBlurLimit || typed == 2 || typed == 4 || typed == 8) return typed;
  if (typed > 8) return 8;
  if (typed < 2) return 2;
  return typed <= 5 ? 4 : 8;
}

// Returns the position to go to, not a step. With a small limit it walks 2, 4, 8: up from 4 gives
// 8, down from 8 gives 4, and down from 4 gives 2. With a larger limit it moves by one, whatever
// the size of delta.
int CSOPageBasic::BlurSpinTarget(int position, int delta, int upperLimit) {
  if (upperLimit > kSmallBlurLimit || delta == 0) return position + (delta > 0 ? 1 : delta < 0 ? -1 : 0);
  if (delta > 0) {
    if (position < 2) return 2;
    if (position < 4) return 4;
    return 8;
  }
  if (position > 8) return 8;
  if (position > 4) return 4;
  return 2;
}

void CSOPageBasic::ApplyBlur(int value) {
  if (m_pOptionSet) m_pOptionSet->SetBlur(value);
}

void CSOPageBasic::ApplySharpen(int value) {
  if (m_pOptionSet) m_pOptionSet->SetSharpen(value);
}

void CSOPageBasic::ValidateInput() {
  // Above the small limit any size in the range is allowed, so the text is left as typed.
  if (!GetSafeHwnd() || !HasControl(IDC_PAGE_BLUR_SIZE) || m_nBlurUpper > kSmallBlurLimit) return;
  CString text;
  GetDlgItemText(IDC_PAGE_BLUR_SIZE, text);
  const int typed = atoi(text);
  const int valid = ValidBlurSize(typed, m_nBlurUpper);
  // Empty text reads as 0 and is therefore replaced by 2. The text is rewritten only when it has
  // to change, which avoids a needless EN_CHANGE.
  if (valid != typed || text.IsEmpty()) SetDlgItemInt(IDC_PAGE_BLUR_SIZE, valid);
}

void CSOPageBasic::RecheckEdits() { OnBlurSizeChanged(); }

// Fills the option set only; sending it to the scanner is the job of ApplyToScanner.
void CSOPageBasic::ApplyValues() {
  ApplyBlur(GetEffectiveBlur());
  ApplySharpen(m_nSharpening);
}

int CSOPageBasic::InitFilterControls() {
  if (HasControl(IDC_PAGE_BLUR_SPIN)) {
    if (m_pOptionSet) {
      // The spin starts one above the option's minimum, so with a minimum of 0 the smallest size
      // offered is 1.
      m_nBlurLower = m_pOptionSet->GetBlur().GetMin() + 1;
      m_nBlurUpper = m_pOptionSet->GetBlur().GetMax();
    }
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_PAGE_BLUR_SPIN), UDM_SETRANGE32, m_nBlurLower, m_nBlurUpper);
    // Subclassing the same control twice is an error in MFC, hence the check for an existing
    // handle.
    if (!m_BlurSizeEdit.GetSafeHwnd()) m_BlurSizeEdit.SubclassDlgItem(IDC_PAGE_BLUR_SIZE, this);
    m_BlurSizeEdit.SetMinMax(m_nBlurLower, m_nBlurUpper);
    const int wasSuspended = m_nSuspended;
    m_nSuspended = 1;
    SetDlgItemInt(IDC_PAGE_BLUR_SIZE, m_nBlurSize);
    CheckDlgButton(IDC_PAGE_BLUR_ON, m_nBlurOn ? BST_CHECKED : BST_UNCHECKED);
    // Called while suspended, this only enables or disables the size controls to suit the check
    // box; it starts no timer.
    OnBlurClicked();
    m_nSuspended = wasSuspended;
    ApplyBlur(GetEffectiveBlur());
  }
  if (HasControl(IDC_PAGE_SHARPEN_SLIDER) && m_pOptionSet) {
    m_nSharpenLower = m_pOptionSet->GetSharpen().GetMin();
    m_nSharpenUpper = m_pOptionSet->GetSharpen().GetMax();
    HWND slider = ::GetDlgItem(m_hWnd, IDC_PAGE_SHARPEN_SLIDER);
    // A range of 0 to 0 leaves nothing to choose, so the slider and its labels are disabled and
    // sharpening is forced to 0.
    if (m_nSharpenLower == 0 && m_nSharpenUpper == 0) {
      ::SendMessageA(slider, TBM_CLEARTICS, TRUE, 0);
      ::EnableWindow(slider, FALSE);
      m_nSharpening = 0;
      for (int label : {IDC_PAGE_SHARPEN_SOFT, IDC_PAGE_SHARPEN_OFF, IDC_PAGE_SHARPEN_SHARP})
        if (HWND control = ::GetDlgItem(m_hWnd, label)) ::EnableWindow(control, FALSE);
    } else {
      ::SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(m_nSharpenLower, m_nSharpenUpper));
    }
    SetSharpening(m_nSharpening);
  }
  // Runs even when the page has no slider, so the option set still receives the stored value.
  ApplySharpen(m_nSharpening);
  return 1;
}

// ---- Despeckle ---------------------------------------------------------------

void CSOPageBasic::SetDespeckleSize(int size, int& field) {
  if (size == field) return;
  field = size;
  if (m_pNotifyWindow) m_pNotifyWindow->SendMessage(kPageDespeckleSize, static_cast<WPARAM>(size), 0);
  NotifyPanel();
}

void CSOPageBasic::UpdateDespeckleControls() {
  const int holeFilling = IsChecked(IDC_PAGE_HOLE_FILLING_ON);
  const int despeckle = IsChecked(IDC_PAGE_DESPECKLE_ON);
  if (GetSafeHwnd()) {
    // Despeckle and hole filling share one size, so it stays editable while either is ticked.
    for (int id : {IDC_PAGE_DESPECKLE_SIZE, IDC_PAGE_DESPECKLE_SPIN})
      if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, holeFilling || despeckle);
  }
  if (m_pNotifyWindow) m_pNotifyWindow->SendMessage(kPageDespeckleSwitches, holeFilling ? 1 : 0, despeckle ? 1 : 0);
  NotifyPanel();
}

void CSOPageBasic::NotifyPanel() {
  if (m_pNotifyWindow) m_pNotifyWindow->SendMessage(kPageValuesChanged, 0, 0);
}

void CSOPageBasic::NotifyChanged() {
  // The scanner gets the option set before the panel hears of the change, so a panel reacting at
  // once finds the new values applied.
  ApplyToScanner();
  NotifyPanel();
}

// ---- Presets and log -------------------------------------------------------

bool CSOPageBasic::IsPresetOfPage(const CScanPreset* preset) const {
  // A page whose mode is kAnyPresetScanMode accepts any preset; other pages accept only their own
  // mode. Null is never accepted.
  return preset && (PresetScanMode() == kAnyPresetScanMode || preset->GetScanMode() == PresetScanMode());
}

int CSOPageBasic::StorePreset(CScanPreset* preset) {
  if (!preset) return 0;
  if (PresetScanMode() != kAnyPresetScanMode) preset->SetScanMode(PresetScanMode());
  // The size is stored even when blur is off, although LoadPreset then ignores it.
  preset->SetBlurSize(m_nBlurSize);
  preset->SetBlurEnabled(m_nBlurOn);
  preset->SetSharpening(m_nSharpening);
  return 1;
}

int CSOPageBasic::LoadPreset(CScanPreset* preset) {
  if (!IsPresetOfPage(preset)) return 0;
  m_nBlurOn = preset->GetBlurEnabled();
  // A preset with blur off leaves the page's own size alone, and MatchesPreset likewise skips the
  // size in that case.
  if (m_nBlurOn) m_nBlurSize = preset->GetBlurSize();
  SetSharpening(preset->GetSharpening());
  // The fields are already set; this call brings the blur controls into line with them.
  if (GetSafeHwnd() && HasControl(IDC_PAGE_BLUR_SIZE)) SetBlurFilter(m_nBlurOn, m_nBlurSize);
  return 1;
}

int CSOPageBasic::MatchesPreset(CScanPreset* preset) {
  if (!IsPresetOfPage(preset)) return 0;
  if (m_nBlurOn != preset->GetBlurEnabled()) return 0;
  if (m_nBlurOn && m_nBlurSize != preset->GetBlurSize()) return 0;
  return m_nSharpening == preset->GetSharpening() ? 1 : 0;
}

void CSOPageBasic::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  // Templates 142 and 144 log blur but not sharpness, and a template in neither list adds nothing
  // here.
  if (Among(m_nTemplateId, {132, 134, 137, 139, 141, 142, 144, 145}))
    log->SetEntryNumber(kLogBlurFilter, GetEffectiveBlur());
  if (Among(m_nTemplateId, {132, 134, 137, 139, 141, 145})) log->SetEntryNumber(kLogSharpnessFilter, m_nSharpening);
}

// ---- Controls' states ----------------------------------------------------------

void CSOPageBasic::RestoreControls() { AllControlsRestoreState(); }

void CSOPageBasic::DisableControls() {
  // The states must be stored before everything is disabled, otherwise RestoreControls would bring
  // back disabled controls.
  AllControlsStoreState();
  AllControlsEnable(0);
}

int CSOPageBasic::SetUnit(int unit) {
  m_nUnit = unit;
  return 1;
}

// ---- Settings and tooltips -------------------------------------------------------

BOOL CSOPageBasic::MakeSureTheWindowWithTheControlsIsSet() {
  SetWindowWithControls(this);
  return 1;
}

void CSOPageBasic::DoSpecifyIniValues(int /*writing*/) {
  // Each field's current value is also passed as its default, whereas the black-and-white page
  // passes fixed defaults for most of its own.
  IniValue("Blur", m_nBlurOn, &m_nBlurOn);
  IniValue("Blur size", m_nBlurSize, &m_nBlurSize);
  IniValue("Sharpening", m_nSharpening, &m_nSharpening);
}

void CSOPageBasic::DoSpecifyTooltips() {
  if (!HasControl(IDC_PAGE_BLUR_SIZE)) return;
  SetTooltip(IDC_PAGE_BLUR_SIZE, IDS_TIP_BLUR_SIZE);
  SetTooltip(IDC_PAGE_BLUR_ON, IDS_TIP_BLUR_ON);
}

BOOL CSOPageBasic::PreTranslateMessage(MSG* msg) {
  IsThisATooltipEvent(msg);
  return CPropertyPage::PreTranslateMessage(msg);
}

void CSOPageBasic::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    // Loading the controls ends suspension. Saving turns it on and leaves it on, so code that
    // calls UpdateData(TRUE) on a page that stays open has to clear the flag itself.
    m_nSuspended = 0;
  } else {
    // Typed text is corrected before a derived page reads its controls.
    ValidateInput();
    m_nSuspended = 1;
  }
  CPropertyPage::DoDataExchange(dx);
}

// ---- Messages ---------------------------------------------------------------------

BOOL CSOPageBasic::HasControl(int id) const { return GetSafeHwnd() && ::GetDlgItem(m_hWnd, id) != nullptr; }

int CSOPageBasic::IsChecked(int id) const {
  return HasControl(id) && ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
}

// Starting the count again at each edit means a run of keystrokes leads to one update,
// kQuietTimeMs after the last of them.
void CSOPageBasic::RestartTimer(UINT id) {
  if (!GetSafeHwnd()) return;
  KillTimer(id);
  SetTimer(id, kQuietTimeMs);
}

void CSOPageBasic::OnBlurClicked() {
  const int on = IsChecked(IDC_PAGE_BLUR_ON);
  for (int id : {IDC_PAGE_BLUR_SIZE, IDC_PAGE_BLUR_SPIN})
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, on);
  // The enabling above happens even while suspended; only the change of the field and the timer
  // are held back.
  if (!m_nSuspended && on != m_nBlurOn) {
    m_nBlurOn = on;
    RestartTimer(kTimerBlur);
  }
}

void CSOPageBasic::OnBlurSizeChanged() {
  if (m_nSuspended || !HasControl(IDC_PAGE_BLUR_SIZE)) return;
  CString text;
  GetDlgItemText(IDC_PAGE_BLUR_SIZE, text);
  if (text.IsEmpty()) return;
  // The inner max keeps the bounds in order, as std::clamp requires: an option range of 0 to 0
  // gives a lower limit of 1 and an upper limit of 0, and the result is then 1.
  const int size = std::clamp(atoi(text), m_nBlurLower, std::max(m_nBlurLower, m_nBlurUpper));
  // The size is not stored here; OnTimer reads the text again once typing has stopped.
  if (size != m_nBlurSize) RestartTimer(kTimerBlur);
}

BOOL CSOPageBasic::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_PAGE_BLUR_ON && code == BN_CLICKED) {
    OnBlurClicked();
    return TRUE;
  }
  if (id == IDC_PAGE_BLUR_SIZE && code == EN_CHANGE) {
    OnBlurSizeChanged();
    return TRUE;
  }
  if (id == IDC_PAGE_BLUR_SIZE && code == EN_KILLFOCUS) {
    ValidateInput();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CSOPageBasic::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == IDC_PAGE_BLUR_SPIN && header->code == UDN_DELTAPOS) {
    auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
    const int target = BlurSpinTarget(change->iPos, change->iDelta, m_nBlurUpper);
    // The control adds iDelta to its position, so the target is turned back into a difference:
    // from 4 to 8 it becomes 4. A result of 0 lets the move go ahead.
    change->iDelta = std::clamp(target, m_nBlurLower, std::max(m_nBlurLower, m_nBlurUpper)) - change->iPos;
    if (result) *result = 0;
    return TRUE;
  }
  return CPropertyPage::OnNotify(wParam, lParam, result);
}

void CSOPageBasic::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  HWND slider = HasControl(IDC_PAGE_SHARPEN_SLIDER) ? ::GetDlgItem(m_hWnd, IDC_PAGE_SHARPEN_SLIDER) : nullptr;
  if (!slider || !scrollBar || scrollBar->GetSafeHwnd() != slider) {
    CPropertyPage::OnHScroll(code, position, scrollBar);
    return;
  }
  // The slider is asked directly because the position argument is valid only for thumb-drag codes.
  const int value = static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
  ShowSharpening(value);
  // The number follows the thumb during a drag, but the value is taken over only when the movement
  // ends.
  if (code == TB_ENDTRACK && value != m_nSharpening && !m_nSuspended) {
    m_nSharpening = value;
    RestartTimer(kTimerSharpening);
  }
}

void CSOPageBasic::OnTimer(UINT_PTR id) {
  if (id == kTimerBlur) {
    // Windows timers repeat until killed, so each is stopped before its work is done.
    KillTimer(id);
    const int wasSuspended = m_nSuspended;
    // ValidateInput may rewrite the text, and without suspension that would start this same timer
    // again.
    m_nSuspended = 1;
    ValidateInput();
    m_nSuspended = wasSuspended;
    if (HasControl(IDC_PAGE_BLUR_SIZE)) {
      CString text;
      GetDlgItemText(IDC_PAGE_BLUR_SIZE, text);
      m_nBlurSize = std::clamp(atoi(text), m_nBlurLower, std::max(m_nBlurLower, m_nBlurUpper));
    }
    ApplyBlur(GetEffectiveBlur());
    NotifyChanged();
  } else if (id == kTimerSharpening) {
    KillTimer(id);
    ApplySharpen(m_nSharpening);
    NotifyChanged();
  }
  CPropertyPage::OnTimer(id);
}

void CSOPageBasic::OnDestroy() {
  ValidateInput();
  // The controls still exist at this point; their values must reach the fields before the ini file
  // is written below.
  UpdateData(TRUE);
  CPropertyPage::OnDestroy();
  CXCommon::WriteToIniFile(m_strScannerName);
  CXCommon::XDestroyModeless(this);
}
