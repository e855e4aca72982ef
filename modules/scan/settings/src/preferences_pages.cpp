// The three pages of the preferences sheet.
#include "preferences_pages.h"

#include <cstdio>

#include "pf/controls.h"
#include "preferences_resource.h"

namespace {

constexpr const char* kPrescanResolutionTexts[] = {"50", "100", "150", "200"};

// A control id that the page lacks is skipped.
void EnablePageItem(CWnd* page, int id, bool enable) {
  if (HWND control = ::GetDlgItem(page->m_hWnd, id)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

// Exchanges the selected entry of combo box `id` with `index`.
void ExchangeListIndex(CDataExchange* dx, int id, int& index) {
  // PrepareCtrl finds the control and makes it the one a failed validation refers to.
  HWND combo = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // Gives -1 when nothing is selected; ResolutionOfIndex turns that into the default.
    index = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// The boxes must not sort their entries: sorted as text, 50 would come after 200 and index 0 would
// mean 100.
void FillResolutions(CWnd* page, int id) {
  HWND combo = ::GetDlgItem(page->m_hWnd, id);
  for (const char* resolution : kPrescanResolutionTexts) {
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(resolution));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// General

CSOPreferencesGeneral::CSOPreferencesGeneral() : CPropertyPage(IDD_PREFERENCES_GENERAL) {}

BOOL CSOPreferencesGeneral::OnInitDialog() {
  // A scanner that fixes the paper's place shows that place.
  m_nPaperPosition = LoadedPaperPosition(m_nPaperPositionMode, m_nPaperPosition);
  // The base call runs DoDataExchange to load the controls, so the position has to be settled
  // before it.
  CPropertyPage::OnInitDialog();
  // The radio buttons are disabled but keep showing the scanner's place.
  if (IsPaperPositionFixed(m_nPaperPositionMode)) {
    for (int id : {IDC_PREF_PAPER_GROUP, IDC_PREF_PAPER_SIDE, IDC_PREF_PAPER_CENTRE}) EnablePageItem(this, id, false);
  }
  // The range is set before the position, because a trackbar limits the position to its current
  // range.
  HWND slider = ::GetDlgItem(m_hWnd, IDC_PREF_SPEED_SLIDER);
  ::SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(kSlowest, kFastest));
  // A stored 0 is shown as kFastest. Saving the page takes the slider's position, so the 0 is then
  // replaced by kFastest.
  const int speed = m_nScanSpeed == 0 ? kFastest : m_nScanSpeed;
  ::SendMessageA(slider, TBM_SETPOS, TRUE, speed);
  if (m_bSpeedEnabled) {
    ShowSpeed(speed);
  } else {
    for (int id : {IDC_PREF_SPEED_GROUP, IDC_PREF_SPEED_SLOW, IDC_PREF_SPEED_FAST, IDC_PREF_SPEED_SLIDER}) {
      EnablePageItem(this, id, false);
    }
  }
  return TRUE;
}

void CSOPreferencesGeneral::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_PREF_SHOW_DETAIL_VIEW, m_nShowDetailView);
  // DDX_Radio takes the first button of a group and exchanges a zero-based index, so the order of
  // the buttons in the dialog fixes the stored numbers.
  DDX_Radio(dx, IDC_PREF_PAPER_SIDE, m_nPaperPosition);
  DDX_Check(dx, IDC_PREF_SHOW_OVERVIEW, m_nShowOverview);
  DDX_Radio(dx, IDC_PREF_NO_DEFAULT_FILE, m_nDefaultScanFile);
  // The slider is handled here on saving alone; OnInitDialog loads it, since the range must be set
  // first.
  if (dx->m_bSaveAndValidate) {
    m_nScanSpeed = static_cast<int>(::SendMessageA(dx->PrepareCtrl(IDC_PREF_SPEED_SLIDER), TBM_GETPOS, 0, 0));
  }
}

// Asks the slider for its position, because the position argument is filled in just for thumb
// movements, not for arrow keys or clicks on the channel.
void CSOPreferencesGeneral::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  CPropertyPage::OnHScroll(code, position, scrollBar);
  ShowSpeed(static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, IDC_PREF_SPEED_SLIDER), TBM_GETPOS, 0, 0)));
}

void CSOPreferencesGeneral::ShowSpeed(int percent) {
  char text[32];
  // The doubled percent sign prints one: 40 gives "40 %".
  std::snprintf(text, sizeof text, "%d %%", percent == 0 ? kFastest : percent);
  ::SetDlgItemTextA(m_hWnd, IDC_PREF_SPEED_TEXT, text);
}

// ---------------------------------------------------------------------------
// Log

CSOPreferencesLog::CSOPreferencesLog() : CPropertyPage(IDD_PREFERENCES_LOG) {}

// These fields are the ones the sheet copies as one BatchLogChoices; a new choice needs its own
// exchange line here.
void CSOPreferencesLog::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_PREF_LOG_DPI, m_nLogDpi);
  DDX_Check(dx, IDC_PREF_LOG_PAPER_SIZE, m_nLogPaperSize);
  DDX_Check(dx, IDC_PREF_LOG_IMAGE_FORMAT, m_nLogImageFormat);
  DDX_Check(dx, IDC_PREF_LOG_FILE_NAME, m_nLogFileName);
  DDX_Check(dx, IDC_PREF_LOG_FILE_SIZE, m_nLogFileSize);
  DDX_Check(dx, IDC_PREF_LOG_HOLLERITH, m_nLogHollerithCodes);
  DDX_Check(dx, IDC_PREF_LOG_SCAN_MODE, m_nLogScanMode);
  DDX_Check(dx, IDC_PREF_LOG_ADJUSTMENTS, m_nLogScanAdjustments);
  DDX_Radio(dx, IDC_PREF_LOG_FULL, m_nLogFileFormat);
}

// ---------------------------------------------------------------------------
// Prescan

CSOPreferencesPrescan::CSOPreferencesPrescan() : CPropertyPage(IDD_PREFERENCES_PRESCAN) {}

BOOL CSOPreferencesPrescan::OnInitDialog() {
  // The lists must be filled before the base call, whose data exchange selects an entry by index;
  // in an empty list that selection would fail.
  FillResolutions(this, IDC_PREF_HISTOGRAM_RESOLUTION);
  FillResolutions(this, IDC_PREF_INDEX_RESOLUTION);
  CPropertyPage::OnInitDialog();
  // This limits the spin buttons; typed numbers are checked against the same bounds in
  // DoDataExchange.
  for (int spin : {IDC_PREF_ALIGNMENT_SPIN, IDC_PREF_PAPER_SIZE_SPIN}) {
    ::SendMessageA(::GetDlgItem(m_hWnd, spin), UDM_SETRANGE32, static_cast<WPARAM>(m_nMinLength),
                          static_cast<LPARAM>(m_nMaxLength));
  }
  // The disabled box keeps its selection, so saving the page still returns the index resolution.
  if (!m_bColorSupport) {
    for (int id : {IDC_PREF_INDEX_LABEL, IDC_PREF_INDEX_DPI, IDC_PREF_INDEX_RESOLUTION}) EnablePageItem(this, id, false);
  }
  return TRUE;
}

void CSOPreferencesPrescan::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_PREF_ALIGNMENT_LENGTH, m_nAlignmentLength);
  // Each range check directly follows its own DDX_Text, because a failure puts the focus back on
  // the control exchanged last.
  DDV_MinMaxInt(dx, m_nAlignmentLength, m_nMinLength, m_nMaxLength);
  DDX_Text(dx, IDC_PREF_PAPER_SIZE_LENGTH, m_nPaperSizeLength);
  DDV_MinMaxInt(dx, m_nPaperSizeLength, m_nMinLength, m_nMaxLength);
  ExchangeListIndex(dx, IDC_PREF_HISTOGRAM_RESOLUTION, m_nHistogramResolutionIndex);
  ExchangeListIndex(dx, IDC_PREF_INDEX_RESOLUTION, m_nIndexResolutionIndex);
  DDX_Text(dx, IDC_PREF_ALIGNMENT_UNIT, m_strUnit);
  DDX_Text(dx, IDC_PREF_PAPER_SIZE_UNIT, m_strUnit);
  DDX_Radio(dx, IDC_PREF_PRESCAN_ONCE, m_nPrescanMode);
}
