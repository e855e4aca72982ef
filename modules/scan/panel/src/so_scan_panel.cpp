/*
 * Runs a property sheet that shows one settings page and, next to it, the option page of the
 * current scan mode. A record from the settings page arrives in ApplySettings, which brings up the
 * option page for its mode, gives that page the window and resolution, and hands the record on to
 * the owner. The smart pointers own the pages, while m_Pages and m_pCurrentOptionPage only point
 * at them, so they have to be cleared together. A change of scanner releases the old one, rebuilds
 * the pages, sets the ini section and then attaches, in that order.
 */
#include "so_scan_panel.h"

#include <cmath>

#include "plexor_interface.h"
#include "scan_preset.h"
#include "scan_settings.h"
#include "scanner_list_entry.h"
#include "so_page_adaptive_pages.h"
#include "so_page_basic.h"
#include "so_page_bw.h"
#include "so_page_graytone.h"
#include "so_page_rgb.h"
#include "so_page_rgb_classified.h"
#include "so_page_rgb_indexed.h"
#include "so_page_uibc_resource.h"
#include "so_scan_panel_owner.h"
#include "so_scan_panel_settings_page.h"

namespace {

// Scanner generations above this one have the filter templates.
constexpr int kOldTemplateGenerationUpTo = 4;
// naType of an aperture-card scanner.
constexpr int kApertureCardScannerType = 2;

bool IsScanMode(int mode) { return mode >= kScanModeBwThreshold && mode <= kScanModeLutColour; }
// Valid only for modes that IsScanMode accepts: a mode below the first would wrap to a huge index.
// The modes must be consecutive, since the result indexes m_OptionPages.
std::size_t ModeIndex(int mode) { return static_cast<std::size_t>(mode - kScanModeBwThreshold); }

// The two indexed-colour pages take no template id, so what OptionPageTemplate returns for their
// modes has no effect here. A mode without a case gives null.
std::unique_ptr<CSOPageBasic> MakeOptionPage(int mode, UINT templateId) {
  switch (mode) {
    case kScanModeBwThreshold: return std::make_unique<CSOPageBW>(templateId);
    case kScanModeBwPhoto: return std::make_unique<CSOPageGraytoneDither>(templateId);
    case kScanModeBwAdaptive: return std::make_unique<CSOPageBWAdaptive>(templateId);
    case kScanModeBwAdaptiveBackground: return std::make_unique<CSOPageBWAdaptiveBS>(templateId);
    case kScanModeBwGreyAdaptive: return std::make_unique<CSOPageBWAdaptiveGray>(templateId);
    case kScanModeBwPhotoAdaptive: return std::make_unique<CSOPageBWAdaptivePhoto>(templateId);
    case kScanModeGreyTone: return std::make_unique<CSOPageGraytone>(templateId);
    case kScanModeRgbColour: return std::make_unique<CSOPageRGB>(templateId);
    case kScanModeIndexedColour: return std::make_unique<CSOPageRGBIndexed>();
    case kScanModeLutColour: return std::make_unique<CSOPageRGBClassified>();
    default: return nullptr;
  }
}

}  // namespace

// The pages exist from construction on, and SetScanner builds them anew to suit the scanner.
CSOScanPanel::CSOScanPanel() : CPropertySheet(kCaption, nullptr, 0), CXCommon(nullptr) { BuildPages(); }

CSOScanPanel::~CSOScanPanel() {
  // The sheet's window goes first, while the page objects it refers to are still alive.
  if (GetSafeHwnd()) DestroyWindow();
  DeletePages();
}

int CSOScanPanel::SetControlWindow(CWnd* window) {
  if (!window) return 0;
  m_pControlWindow = window;
  return 1;
}

// Generation 4 still gets the old templates, 5 the newer ones. For photo and grey tone greyBlur
// counts only up to generation 4: with it set, 4 gives IDD_PAGE_GRAYTONE_BLUR, while 5 gives
// IDD_PAGE_GRAYTONE_GEN5 either way.
UINT CSOScanPanel::OptionPageTemplate(int mode, int generation, int greyBlur) {
  const bool newer = generation > kOldTemplateGenerationUpTo;
  switch (mode) {
    case kScanModeBwThreshold: return newer ? IDD_PAGE_BW_FILTERS : IDD_PAGE_BW;
    case kScanModeBwPhoto:
    case kScanModeGreyTone:
      if (newer) return IDD_PAGE_GRAYTONE_GEN5;
      return greyBlur ? IDD_PAGE_GRAYTONE_BLUR : IDD_PAGE_GRAYTONE;
    case kScanModeBwAdaptive: return newer ? IDD_PAGE_BW_ADAPTIVE_FILTERS : IDD_PAGE_BW_ADAPTIVE;
    case kScanModeBwAdaptiveBackground: return IDD_PAGE_BW_ADAPTIVE_BS;
    case kScanModeBwGreyAdaptive: return newer ? IDD_PAGE_BW_ADAPTIVE_GRAY_FILTERS : IDD_PAGE_BW_ADAPTIVE_GRAY;
    case kScanModeBwPhotoAdaptive: return newer ? IDD_PAGE_BW_ADAPTIVE_PHOTO_FILTERS : IDD_PAGE_BW_ADAPTIVE_PHOTO;
    case kScanModeRgbColour: return newer ? IDD_PAGE_RGB_GEN5 : IDD_PAGE_RGB;
    case kScanModeIndexedColour:
    case kScanModeLutColour: return IDD_PAGE_RGB;
    default: return 0;
  }
}

// Modes out of range give null, so callers can pass a mode taken from a record or a preset without
// testing it first.
CSOPageBasic* CSOScanPanel::GetOptionPage(int mode) const {
  return IsScanMode(mode) ? m_OptionPages[ModeIndex(mode)].get() : nullptr;
}

// ---- Pages -------------------------------------------------------------

void CSOScanPanel::RemoveCurrentOptionPage() {
  // The page only leaves the sheet; the object stays in m_OptionPages and can be added again
  // later.
  if (m_pCurrentOptionPage) RemovePage(m_pCurrentOptionPage);
  m_pCurrentOptionPage = nullptr;
}

void CSOScanPanel::DeletePages() {
  RemoveCurrentOptionPage();
  for (CSOPageBasic* page : m_Pages) {
    RemovePage(page);
    if (page->GetSafeHwnd()) page->DestroyWindow();
  }
  // The plain pointers are dropped before the objects they point at are deleted. The mode goes
  // back to none so that SelectScanMode does not take the old mode as still shown, and the index
  // remembered by a lock is forgotten with the pages.
  m_Pages.clear();
  for (auto& page : m_OptionPages) page.reset();
  m_pSettingsPage.reset();
  m_nScanMode = kScanModeNone;
  m_nSavedPageIndex = -1;
}

void CSOScanPanel::BuildPages() {
  DeletePages();
  m_pSettingsPage = CreateSettingsPage();
  if (m_pSettingsPage) m_Pages.push_back(m_pSettingsPage.get());

  // Without a scanner both stay 0, which selects the older templates without blur.
  int generation = 0;
  int greyBlur = 0;
  if (CSScannerInterface* scanner = m_pScannerEntry ? m_pScannerEntry->GetScanner() : nullptr) {
    generation = scanner->GetAttribute(naGeneration);
    greyBlur = scanner->IsBlurFilterAvailable(smGraytone);
  }
  // Each mode in this range needs a case in MakeOptionPage. One without it would put a null
  // pointer into m_Pages, and the loop below calls through every entry.
  for (int mode = kScanModeBwThreshold; mode <= kScanModeLutColour; ++mode) {
    auto& page = m_OptionPages[ModeIndex(mode)];
    page = MakeOptionPage(mode, OptionPageTemplate(mode, generation, greyBlur));
    m_Pages.push_back(page.get());
  }

  for (CSOPageBasic* page : m_Pages) {
    page->SetNotifyWindow(this);
    page->SetListener(this);
    page->TooltipsEnabled(IsTooltipsEnabled());
    // A store that arrives later reaches the same pages through IniFileChangedNotifier.
    if (m_store) page->SetInitialization(m_store);
  }
  // Only the settings page joins the sheet now. The option pages wait outside it until
  // SelectScanMode adds the one it needs.
  if (m_pSettingsPage) {
    AddPage(m_pSettingsPage.get());
    SetActivePage(GetPageIndex(m_pSettingsPage.get()));
  }
}

// A mode counts as served when the entry has its option set. Photo and grey tone share one set, as
// do the two indexed-colour modes. Attaching and detaching use this same test, so they reach the
// same pages as long as the entry's sets do not change.
bool CSOScanPanel::EntryServesMode(CScannerEntry* entry, int mode) {
  switch (mode) {
    case kScanModeBwThreshold: return entry->GetBWThresholdOptionSet() != nullptr;
    case kScanModeBwAdaptive: return entry->GetBWAdaptiveOptionSet() != nullptr;
    case kScanModeBwAdaptiveBackground: return entry->GetBWAdaptiveBSOptionSet() != nullptr;
    case kScanModeBwGreyAdaptive: return entry->GetBWAdaptiveGrayOptionSet() != nullptr;
    case kScanModeBwPhotoAdaptive: return entry->GetBWAdaptivePhotoOptionSet() != nullptr;
    case kScanModeBwPhoto:
    case kScanModeGreyTone: return entry->GetGraytoneOptionSet() != nullptr;
    case kScanModeRgbColour: return entry->GetRGBOptionSet() != nullptr;
    case kScanModeIndexedColour:
    case kScanModeLutColour: return entry->GetRGBIndexedOptionSet() != nullptr;
    default: return false;
  }
}

// m_pScannerEntry must still be the entry the pages were attached to, since the test reads its
// option sets.
void CSOScanPanel::DetachPages() {
  for (int mode = kScanModeBwThreshold; mode <= kScanModeLutColour; ++mode) {
    if (EntryServesMode(m_pScannerEntry, mode)) m_OptionPages[ModeIndex(mode)]->Detach();
  }
  if (m_pSettingsPage) m_pSettingsPage->Detach();
}

void CSOScanPanel::AttachPages() {
  for (int mode = kScanModeBwThreshold; mode <= kScanModeLutColour; ++mode) {
    if (EntryServesMode(m_pScannerEntry, mode)) m_OptionPages[ModeIndex(mode)]->Attach(m_pScannerEntry);
  }
  if (m_pSettingsPage) m_pSettingsPage->Attach(m_pScannerEntry);
}

namespace {

// The section of a scanner's values: its product id.
CString ProductId(CScannerEntry* entry) {
  // An entry without a scanner, or a scanner without a product id, yields an empty section name.
  CSScannerInterface* scanner = entry->GetScanner();
  const char* id = scanner ? scanner->GetAttribute(saProductId) : nullptr;
  return id ? CString(id) : CString();
}

}  // namespace

int CSOScanPanel::SetScanner(CScannerEntry* entry) {
  if (!entry) return 0;
  // The old scanner is let go before its entry is overwritten, because ReleaseScanner takes both
  // section and option sets from m_pScannerEntry.
  ReleaseScanner();
  m_pScannerEntry = entry;
  BuildPages();
  // The section is set before the pages attach, so that ini values they use while attaching belong
  // to this scanner.
  SetIniFileSection(ProductId(m_pScannerEntry));
  AttachPages();
  return 1;
}

// The section is set to the outgoing scanner again before its pages detach, and the entry is
// cleared last because both steps read it. The page objects stay until the next BuildPages.
void CSOScanPanel::ReleaseScanner() {
  if (!m_pScannerEntry) return;
  RemoveCurrentOptionPage();
  SetIniFileSection(ProductId(m_pScannerEntry));
  DetachPages();
  m_pScannerEntry = nullptr;
}

int CSOScanPanel::SelectScanMode(ScanModeId mode) {
  // The same mode is skipped only if the settings page already has an option set; without one the
  // switch is carried out again. The result 0 therefore means either nothing to do or no page for
  // the mode.
  if (mode == m_nScanMode && m_pSettingsPage && m_pSettingsPage->GetOptionSet()) return 0;
  CSOPageBasic* page = GetOptionPage(mode);
  if (!page) return 0;
  RemoveCurrentOptionPage();
  AddPage(page);
  m_pCurrentOptionPage = page;
  page->ApplyValues();
  // The settings page gets the option set of the page now shown, so the two work on the same one.
  if (m_pSettingsPage) m_pSettingsPage->SetOptionSet(page->GetOptionSet());
  m_nScanMode = mode;
  return 1;
}

// ---- Settings ----------------------------------------------------------

namespace {

// The length divided by a factor: reals exactly, whole numbers truncated
// toward zero; unit and resolution stay.
CXValue DividedLength(const CXValue& value, double factor) {
  // As an example, 1000 Inch1200 units over 15 are 66.67 and become 66, while 1000 mm over 15 keep
  // their fraction.
  const int unit = value.GetUnit();
  const int resolution = value.GetResolution();
  switch (unit) {
    case CXValue::Inch1200: return CXValue(std::trunc(value.To1200() / factor), unit, resolution);
    case CXValue::Pixel: return CXValue(std::trunc(value.GetPixels(0) / factor), unit, resolution);
    case CXValue::Inch: return CXValue(value.GetInch() / factor, unit, resolution);
    case CXValue::Millimetre: return CXValue(value.GetMM() / factor, unit, resolution);
    case CXValue::ScaleUnit: return CXValue(value.GetSU() / factor, unit, resolution);
    default: return value;
  }
}

// Reduction over reduction ratio; a quotient of 0 or one that is not a
// number leaves the lengths as they are.
double CardFactor(const CSOScanSettings& settings) {
  // Reduction 16 with ratio 16/15 gives 15, the format's own reduction. A ratio of 0 makes the
  // quotient infinite, or not a number if the reduction is 0 too; both end as factor 1.
  const double factor = settings.GetReduction() / settings.GetReductionRatio();
  return (std::isfinite(factor) && factor != 0.0) ? factor : 1.0;
}

}  // namespace

int CSOScanPanel::ApplySettings(CSOScanSettings* settings) {
  if (!settings) return 0;
  // The mode comes first, so that window and resolution go to the page belonging to this record
  // and not to the one shown before.
  SelectScanMode(static_cast<ScanModeId>(settings->GetScanMode()));
  CSScannerInterface* scanner = m_pScannerEntry ? m_pScannerEntry->GetScanner() : nullptr;
  if (m_pCurrentOptionPage) {
    // Card lengths are divided by the factor because the record describes the paper at full size:
    // 600 mm at factor 15 is a window of 40 mm. The last argument tells the page which of the two
    // cases it gets.
    if (scanner && scanner->GetAttribute(naType) == kApertureCardScannerType) {
      const double factor = CardFactor(*settings);
      m_pCurrentOptionPage->SetWindow(DividedLength(settings->GetXOffset(), factor),
                                      DividedLength(settings->GetYOffset(), factor),
                                      DividedLength(settings->GetWidth(), factor),
                                      DividedLength(settings->GetLength(), factor), 1);
      // The resolution grows by the record's reduction, without the ratio: 200 at reduction 16
      // becomes 3200. A result that is not finite becomes 0, since converting it to int would be
      // undefined.
      const double resolution = std::trunc(settings->GetResolution() * settings->GetReduction());
      m_pCurrentOptionPage->SetResolution(std::isfinite(resolution) ? static_cast<int>(resolution) : 0,
                                          settings->GetTurbo());
    } else {
      m_pCurrentOptionPage->SetWindow(settings->GetXOffset(), settings->GetYOffset(), settings->GetWidth(),
                                      settings->GetLength(), 0);
      m_pCurrentOptionPage->SetResolution(settings->GetResolution(), settings->GetTurbo());
    }
  }
  // The page is entered even when it is null, so the owner sees that no option page is current.
  // The owner's answer is the result, or 0 without an owner.
  settings->SetOptionPage(m_pCurrentOptionPage);
  return m_pOwner ? m_pOwner->OnSettingsChanged(settings) : 0;
}

int CSOScanPanel::SetUnit(int unit) {
  if (m_pSettingsPage) m_pSettingsPage->SetUnit(unit);
  return 1;
}

int CSOScanPanel::SetScannerUnits(int scannerUnits) {
  // The flag is kept here as well as passed on, so it is up to date even while no owner is set.
  m_nScannerUnits = scannerUnits;
  return m_pOwner ? m_pOwner->OnScannerUnitsChanged(scannerUnits) : 0;
}

int CSOScanPanel::SetPaperLoadCentered(int centered) {
  return m_pOwner ? m_pOwner->SetPaperLoadCentered(centered) : 0;
}

int CSOScanPanel::ShowInfoText(const CString& text) { return m_pOwner ? m_pOwner->ShowInfoText(text) : 0; }

// ---- Presets -----------------------------------------------------------

int CSOScanPanel::ApplyPreset(CScanPreset* preset) {
  if (!preset) return 0;
  // The preset's mode is selected first, so its options are loaded into the page of that mode.
  SelectScanMode(static_cast<ScanModeId>(preset->GetScanMode()));
  // Both results are taken before they are combined, so the option page loads its part even if the
  // settings page refused. The answer is 1 only when both took the preset.
  const int settingsTaken = m_pSettingsPage ? m_pSettingsPage->LoadPreset(preset) : 0;
  const int optionsTaken = m_pCurrentOptionPage ? m_pCurrentOptionPage->LoadPreset(preset) : 0;
  return settingsTaken && optionsTaken ? 1 : 0;
}

int CSOScanPanel::StorePreset(CScanPreset* preset) {
  if (!preset || !m_pCurrentOptionPage) return 0;
  // As in ApplyPreset, both parts are attempted whatever the first returns, so a result of 0 can
  // still leave one part stored in the preset.
  const int settingsStored = m_pSettingsPage ? m_pSettingsPage->StorePreset(preset) : 0;
  const int optionsStored = m_pCurrentOptionPage->StorePreset(preset);
  return settingsStored && optionsStored ? 1 : 0;
}

int CSOScanPanel::MatchesPreset(CScanPreset* preset) {
  if (!preset || !m_pCurrentOptionPage || !m_pSettingsPage) return 0;
  // Compares against the option page now shown and switches no mode. The option page is asked only
  // if the settings page matches.
  return m_pSettingsPage->MatchesPreset(preset) && m_pCurrentOptionPage->MatchesPreset(preset) ? 1 : 0;
}

// ---- Locking -----------------------------------------------------------

void CSOScanPanel::LockSettingsPage() {
  if (IsSettingsPageLocked()) return;
  if (m_pSettingsPage) m_pSettingsPage->DisableControls();
  // The active page has to be noted before the sheet moves to the option page, because unlocking
  // decides by it whether to go back.
  m_nSavedPageIndex = GetActiveIndex();
  if (m_pCurrentOptionPage) SetActivePage(GetPageIndex(m_pCurrentOptionPage));
}

void CSOScanPanel::UnlockSettingsPage() {
  if (!IsSettingsPageLocked()) return;
  if (m_pSettingsPage) {
    m_pSettingsPage->RestoreControls();
    const int settingsIndex = GetPageIndex(m_pSettingsPage.get());
    // The sheet returns to the settings page only if that page was active when the lock began. The
    // test for a negative index covers a settings page that is not in the sheet.
    if (settingsIndex >= 0 && m_nSavedPageIndex == settingsIndex) SetActivePage(settingsIndex);
  }
  m_nSavedPageIndex = -1;
}

void CSOScanPanel::EnableOptionPage(int enable) {
  // A property page has no window until it is first shown, and before that there are no controls
  // to switch.
  if (!m_pCurrentOptionPage || !m_pCurrentOptionPage->GetSafeHwnd()) return;
  if (enable) {
    m_pCurrentOptionPage->RestoreControls();
  } else {
    m_pCurrentOptionPage->DisableControls();
  }
}

// ---- Window ------------------------------------------------------------

BOOL CSOScanPanel::OnInitDialog() {
  // The base class runs first because it creates the tab control and the first page that are moved
  // below.
  const BOOL result = CPropertySheet::OnInitDialog();
  if (!m_bChild) return result;
  // Inside the control the sheet is no more than its tab row and page.
  CTabCtrl* tab = GetTabControl();
  if (tab && tab->GetSafeHwnd()) {
    RECT rect;
    tab->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, so only the size is used. A tab control of 300 by
    // 200 moves to the corner as 301 by 201 while the sheet becomes 300 by 200, which leaves the
    // last row and column outside.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    tab->SetWindowPos(nullptr, 0, 0, width + 1, height + 1, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The page shown so far stood in the tab control's old place.
    CPropertyPage* active = GetActivePage();
    if (active && active->GetSafeHwnd()) {
      RECT area{0, 0, width + 1, height + 1};
      // AdjustRect turns the tab control's rectangle into the area left for a page. Pages are
      // children of the sheet, and the result fits them directly only because the tab control now
      // stands at 0, 0.
      tab->AdjustRect(FALSE, &area);
      active->SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The active page is laid out again inside the moved tab control.
  if (GetPageCount() >= 2) {
    const int active = GetActiveIndex();
    SetActivePage(active == 0 ? 1 : 0);
    SetActivePage(active >= 0 ? active : 0);
  }
  return result;
}

LRESULT CSOScanPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The pages report to the sheet, which BuildPages made their notify window. These three messages
  // go on to the control window, whose answer is returned; without a live window the answer is 0.
  switch (message) {
    case kPageValuesChanged:
    case kPageDespeckleSize:
    case kPageDespeckleSwitches:
      return m_pControlWindow && m_pControlWindow->GetSafeHwnd()
                 ? m_pControlWindow->SendMessage(message, wParam, lParam)
                 : 0;
    default: return CPropertySheet::WindowProc(message, wParam, lParam);
  }
}

void CSOScanPanel::IniFileChangedNotifier(CXIni* store) {
  // Reaches the option pages outside the sheet too, so they have the right store when they are
  // shown. Unlike BuildPages, this passes a null store on.
  for (CSOPageBasic* page : m_Pages) page->SetInitialization(store);
}

void CSOScanPanel::TooltipsEnabledNotifier(int enabled) {
  // Pages built later ask IsTooltipsEnabled themselves in BuildPages, so only the existing ones
  // need telling.
  for (CSOPageBasic* page : m_Pages) page->TooltipsEnabled(enabled);
}
