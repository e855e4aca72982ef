// The preferences sheet: the record's values into the pages, and back.
#include "preferences_dlg.h"

#include <iterator>

#include "pf/afxwin.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"
#include "unit_and_paper_names_resource.h"

namespace {

// Scanners of later generations take a scan speed.
constexpr int kLastGenerationWithoutSpeed = 4;
// The scanner type whose operator chooses the paper position.
constexpr int kFreePaperType = 0;

// The index in this table is also the combo box index on the prescan page, so
// kPrescanResolutionTexts in preferences_pages.cpp must list the same values in the same order.
constexpr int kPrescanDotsPerInch[] = {50, 100, 150, 200};
// Index 1 is 100 dpi, the same default the record gives both resolutions.
constexpr int kDefaultResolutionIndex = 1;

}  // namespace

// Without a scanner the traits keep the initial values of their declaration.
PreferencesScannerTraits PreferencesScannerTraits::Of(const CSGenericScanner* scanner) {
  PreferencesScannerTraits traits;
  if (!scanner) return traits;
  traits.type = scanner->GetAttribute(naType);
  traits.paperPositionMode = PaperPositionModeOf(scanner);
  // Generation 5 is the first with a speed setting.
  traits.speedEnabled = scanner->GetAttribute(naGeneration) > kLastGenerationWithoutSpeed;
  traits.colorSupport = scanner->GetAttribute(naColorSupport) != 0;
  return traits;
}

CSOPreferencesDlg::CSOPreferencesDlg(CSOPreferences* record, const CSGenericScanner* scanner, UINT captionId,
                                     CWnd* parent, UINT firstPage)
    : CSOPreferencesDlg(record, PreferencesScannerTraits::Of(scanner), captionId, parent, firstPage) {}

CSOPreferencesDlg::CSOPreferencesDlg(CSOPreferences* record, const PreferencesScannerTraits& scanner,
                                     UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage), m_record(record), m_scanner(scanner) {
  // Removes the Apply button; the flag has to be set before the sheet's window is created.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // The order of these calls is the tab order and gives firstPage its meaning: 0 general, 1 log, 2
  // prescan.
  AddPage(&m_general);
  AddPage(&m_log);
  AddPage(&m_prescan);
  // The pages load their controls from their members when they are initialized, so the members are
  // filled here, ahead of any window.
  FillPages();
}

// A resolution missing from the table selects the default: a stored 120 gives index 1, and
// StoreBack then writes 100.
int CSOPreferencesDlg::ResolutionIndex(int dotsPerInch) {
  for (int index = 0; index < static_cast<int>(std::size(kPrescanDotsPerInch)); ++index) {
    if (kPrescanDotsPerInch[index] == dotsPerInch) return index;
  }
  return kDefaultResolutionIndex;
}

// A combo box without a selection reports -1, which ends up at the default here.
int CSOPreferencesDlg::ResolutionOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kPrescanDotsPerInch))) {
    return kPrescanDotsPerInch[kDefaultResolutionIndex];
  }
  return kPrescanDotsPerInch[index];
}

void CSOPreferencesDlg::FillPages() {
  const CSOPreferences& r = *m_record;
  m_general.m_nShowDetailView = r.m_nShowDetailView;
  m_general.m_nShowOverview = r.m_nShowOverview;
  m_general.m_nDefaultScanFile = r.m_nDefaultScanFile;
  m_general.m_nPaperPosition = r.m_nPaperPosition;
  m_general.m_nScanSpeed = r.m_nScanSpeed;
  m_general.m_nPaperPositionMode = m_scanner.paperPositionMode;
  m_general.m_bSpeedEnabled = m_scanner.speedEnabled;

  // Copies just the BatchLogChoices part that the record and the log page share, so a field added
  // to that struct travels both ways without a line here.
  static_cast<BatchLogChoices&>(m_log) = r;

  const bool millimetres = r.GetUnit() == kUnitMillimetre;
  PfAfxLoadString(millimetres ? IDS_UNIT_MILLIMETRE : IDS_UNIT_INCH, &m_prescan.m_strUnit, PfThisModule());
  const PrescanLengthRange range = PrescanRangeFor(r.GetUnit());
  m_prescan.m_nMinLength = range.minimum;
  m_prescan.m_nMaxLength = range.maximum;
  m_prescan.m_bColorSupport = m_scanner.colorSupport;
  m_prescan.m_nHistogramResolutionIndex = ResolutionIndex(r.m_nHistogramPrescanResolution);
  m_prescan.m_nIndexResolutionIndex = ResolutionIndex(r.m_nIndexPrescanResolution);
  m_prescan.m_nAlignmentLength = r.m_nAlignmentPrescanLength;
  m_prescan.m_nPaperSizeLength = r.m_nPaperSizePrescanLength;
  m_prescan.m_nPrescanMode = r.m_nPrescanMode;
}

// Reads the pages' members, not their controls, so the pages must have saved their data first. A
// page that was never opened still holds what FillPages gave it.
void CSOPreferencesDlg::StoreBack() {
  CSOPreferences& r = *m_record;
  r.m_nShowDetailView = m_general.m_nShowDetailView;
  r.m_nShowOverview = m_general.m_nShowOverview;
  r.m_nDefaultScanFile = m_general.m_nDefaultScanFile;
  r.m_nScanSpeed = m_general.m_nScanSpeed;
  // Other scanner types leave the record's position alone: a page with a fixed position has
  // replaced its value by the scanner's place, which is not the operator's preference.
  if (m_scanner.type == kFreePaperType) r.m_nPaperPosition = m_general.m_nPaperPosition;

  static_cast<BatchLogChoices&>(r) = m_log;

  r.m_nAlignmentPrescanLength = m_prescan.m_nAlignmentLength;
  r.m_nPaperSizePrescanLength = m_prescan.m_nPaperSizeLength;
  r.m_nHistogramPrescanResolution = ResolutionOfIndex(m_prescan.m_nHistogramResolutionIndex);
  r.m_nIndexPrescanResolution = ResolutionOfIndex(m_prescan.m_nIndexResolutionIndex);
  r.m_nPrescanMode = m_prescan.m_nPrescanMode;
}
