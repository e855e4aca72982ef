/*
 * Adds threshold, threshold method and despeckle settings for black-and-white scanning to the
 * basic page. With a histogram method, a grey prescan runs first: NeedsPrescan asks for it,
 * ApplyPrescanOptions sets up the scanner, BeginPrescan creates a detector, PrescanLine feeds it,
 * and EndPrescan turns its histogram into a threshold, through a dialog for the manual variant.
 * Fields, controls and option set are three separate copies of the values: LoadControls and
 * ReadControls move them between the first two, and WriteThreshold passes the threshold on to the
 * third.
 */
#include "so_page_bw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "batch_scan_log.h"
#include "manual_threshold_dlg.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "rastra_cfhistogramdetector.h"
#include "rastra_facade.h"
#include "scan_mode_id.h"
#include "scan_input_palette.h"
#include "scan_preset.h"
#include "so_page_basic_resource.h"
#include "scanner_list_entry.h"

namespace {

// One count per 8-bit grey level; EndPrescan hands an array of this size to the detector.
constexpr int kHistogramLevels = 256;
constexpr int kNoLineLimit = -1;

}  // namespace

CSOPageBW::CSOPageBW(UINT templateId) : CSOPageBasic(templateId) {}

// A detector is still held here if a prescan was begun but never ended.
CSOPageBW::~CSOPageBW() { delete std::exchange(m_pDetector, nullptr); }

// Null when no option set is attached or when it is of another type, so callers test the result
// before use.
CSBWThresholdOptionSet* CSOPageBW::ThresholdSet() const { return dynamic_cast<CSBWThresholdOptionSet*>(m_pOptionSet); }

// For products whose id starts with the given prefix, the count at level 128 is replaced by the
// mean of its two neighbours: 100 and 103 give 101. The array must reach at least to index 129.
void CSOPageBW::SmoothMiddleBin(const CString& productId, std::int64_t* histogram) {
  if (!histogram) return;
  const char* id = productId;
  if (!id || std::strncmp(id, kMiddleBinProductPrefix, std::strlen(kMiddleBinProductPrefix)) != 0) return;
  // The sum is formed in 128 bits, so two very large counts cannot overflow before the halving.
  histogram[128] = static_cast<std::int64_t>((static_cast<__int128>(histogram[127]) + histogram[129]) / 2);
}

const char* CSOPageBW::MethodLogText(int method) {
  switch (method) {
    case kThresholdMethodHistogramAuto:
      return "Histogram, auto";
    case kThresholdMethodHistogramManual:
      return "Histogram, manual";
    // Any method number other than the two histogram ones is logged as manual.
    default:
      return "Manual";
  }
}

// ---- Attachment and the option set -------------------------------------------

void CSOPageBW::OnAttach() {
  m_pOptionSet = m_pScannerEntry ? m_pScannerEntry->GetBWThresholdOptionSet() : nullptr;
  // The limits and the default come from the scanner's option set; without a threshold set they
  // keep their earlier values.
  if (CSBWThresholdOptionSet* set = ThresholdSet()) {
    m_nThresholdLower = set->GetThreshold().GetMin();
    m_nThresholdUpper = set->GetThreshold().GetMax();
    m_nThresholdDefault = set->GetThreshold().GetDefault();
  }
}

void CSOPageBW::ApplyToScanner() {
  CSScannerInterface* scanner = GetScanner();
  CSBWThresholdOptionSet* set = ThresholdSet();
  if (scanner && set) scanner->ApplyOptionSet(set);
}

// Changes the option set only. The scanner sees the new threshold once ApplyToScanner has run.
void CSOPageBW::WriteThreshold() {
  if (CSBWThresholdOptionSet* set = ThresholdSet()) set->SetThreshold(m_nThreshold);
}

void CSOPageBW::ApplyValues() {
  CSOPageBasic::ApplyValues();
  WriteThreshold();
}

void CSOPageBW::ValidateInput() {
  // The edit can be asked only once it is subclassed, which happens during the first load of the
  // dialog data.
  if (m_ThresholdEdit.GetSafeHwnd()) m_ThresholdEdit.GetAndSetValidInt();
  m_Despeckle.ValidateSize();
  CSOPageBasic::ValidateInput();
}

// ---- Prescan -----------------------------------------------------------------

int CSOPageBW::NeedsPrescan(int& kind) {
  kind = kPrescanGreyHistogram;
  // Both histogram methods need grey levels to work from; a manual threshold needs no prescan.
  return m_nThresholdMethod != kThresholdMethodManual ? 1 : 0;
}

void CSOPageBW::ApplyPrescanOptions(int resolution) {
  CSScannerInterface* scanner = GetScanner();
  if (!scanner || !m_pOptionSet) return;
  CSGraytoneOptionSet* raw = nullptr;
  scanner->CreateOptionSet(&raw);
  // The raw pointer is taken over at once, so the temporary set is freed on each way out.
  std::unique_ptr<CSGraytoneOptionSet> prescan(raw);
  if (!prescan) return;
  prescan->CopyBasicOptions(*m_pOptionSet);
  // Set after the copy, which could otherwise put the scan's own resolution back. The page's
  // option set stays unchanged, ready for the real scan.
  prescan->SetResolution(resolution);
  scanner->ApplyOptionSet(prescan.get());
}

void CSOPageBW::BeginPrescan() {
  // A detector left from an earlier prescan goes first, because it may still point to the palette
  // that is reset below.
  delete std::exchange(m_pDetector, nullptr);
  // Grey lines carry their levels; lines of palette indexes are counted by
  // the colours of the input device's palette.
  m_DetectorPalette.reset();
  if (const CIPalette* palette = ScanInputPaletteOf(GetInputDevice())) m_DetectorPalette = *palette;
  // The detector receives a pointer into m_DetectorPalette, so that member must stay unchanged
  // while the detector is in use.
  m_pDetector = rastra::CreateHistogramDetector(kNoLineLimit, m_DetectorPalette ? &*m_DetectorPalette : nullptr);
}

void CSOPageBW::PrescanLine(CIImageData* line) {
  if (m_pDetector && line) m_pDetector->Put(line);
}

// Returns 0 only when the user cancels the threshold dialog. An aborted prescan, or one that was
// never begun, returns 1 and leaves the threshold as it was.
int CSOPageBW::EndPrescan(int aborted) {
  // Ownership moves to a local, so the detector is deleted on each return and later lines find
  // none.
  std::unique_ptr<CFHistogramDetector> detector(std::exchange(m_pDetector, nullptr));
  if (!detector) return 1;
  // Detection is stopped before any result is read, and also when the prescan was aborted.
  detector->StopDetection(1);
  if (aborted) return 1;
  if (m_nThresholdMethod == kThresholdMethodHistogramAuto) {
    int threshold = m_nThreshold;
    detector->GetGrayThreshold(&threshold);
    m_nThreshold = threshold;
    // The controls are filled under suspension, so showing the computed threshold does not start
    // the threshold timer.
    LoadControls();
    WriteThreshold();
    return 1;
  }
  if (m_nThresholdMethod != kThresholdMethodHistogramManual) return 1;
  int threshold = m_nThreshold;
  // The suggested threshold comes from the detector's own counts; the smoothing below affects just
  // the histogram handed to the dialog.
  detector->GetGrayThreshold(&threshold);
  std::int64_t histogram[kHistogramLevels] = {};
  detector->GetGray(histogram);
  SmoothMiddleBin(m_strScannerName, histogram);
  if (!RunThresholdDialog(histogram, threshold)) return 0;
  m_nThreshold = threshold;
  LoadControls();
  WriteThreshold();
  return 1;
}

// The threshold is the dialog's starting position on entry and is overwritten only on OK, so a
// cancel leaves the caller's value intact.
int CSOPageBW::RunThresholdDialog(const std::int64_t* histogram, int& threshold) {
  CManualThresholdDlg dialog(GetSafeHwnd() ? this : nullptr);
  dialog.SetHistogramCounts(histogram);
  dialog.SetPosition(threshold);
  if (dialog.DoModal() != IDOK) return 0;
  threshold = dialog.GetPosition();
  return 1;
}

// ---- Presets and log -----------------------------------------------------------

int CSOPageBW::StorePreset(CScanPreset* preset) {
  // The basic page checks for null and stores its share first; if it refuses, nothing is written
  // here.
  if (!CSOPageBasic::StorePreset(preset)) return 0;
  preset->SetThreshold(m_nThreshold);
  preset->SetAdjustmentMethod(m_nThresholdMethod);
  m_Despeckle.Store(*preset);
  return 1;
}

int CSOPageBW::LoadPreset(CScanPreset* preset) {
  if (!CSOPageBasic::LoadPreset(preset)) return 0;
  m_nThreshold = preset->GetThreshold();
  m_nThresholdMethod = preset->GetAdjustmentMethod();
  m_Despeckle.Load(*preset);
  // Fields and controls now agree, but the option set still holds the old threshold until
  // ApplyValues or WriteThreshold runs.
  LoadControls();
  return 1;
}

int CSOPageBW::MatchesPreset(CScanPreset* preset) {
  if (!CSOPageBasic::MatchesPreset(preset)) return 0;
  // The threshold is compared under the histogram methods too, so a prescan that computes a new
  // one can end a match with the preset.
  if (m_nThreshold != preset->GetThreshold() || m_nThresholdMethod != preset->GetAdjustmentMethod()) return 0;
  return m_Despeckle.Matches(*preset) ? 1 : 0;
}

void CSOPageBW::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  log->SetEntry(kLogThresholdMethod, MethodLogText(m_nThresholdMethod));
  log->SetEntryNumber(kLogThresholdLevel, m_nThreshold);
  m_Despeckle.AddLogItems(*log);
  CSOPageBasic::AddLogItems(log);
}

// Sends the size and the switches even if nothing changed, unlike SetDespeckleSize, which is
// silent for an equal size.
void CSOPageBW::SendDespeckleSettings() {
  const int size = m_Despeckle.ClampedSize();
  m_Despeckle.filterSize = size;
  if (m_pNotifyWindow) m_pNotifyWindow->SendMessage(kPageDespeckleSize, static_cast<WPARAM>(size), 0);
  NotifyPanel();
  UpdateDespeckleControls();
}

// ---- Window ---------------------------------------------------------------------

BOOL CSOPageBW::OnInitDialog() {
  // The MFC base call loads the dialog data, which subclasses the edits and fills the controls.
  // OnMethodClicked below reads those controls back, so it must come later.
  CPropertyPage::OnInitDialog();
  InitFilterControls();
  if (HWND spin = ::GetDlgItem(m_hWnd, IDC_BW_THRESHOLD_SPIN))
    ::SendMessageA(spin, UDM_SETRANGE32, m_nThresholdLower, m_nThresholdUpper);
  m_ThresholdEdit.SetMinMax(m_nThresholdLower, m_nThresholdUpper);
  m_Despeckle.InitControls(*this);
  OnMethodClicked();
  UpdateDespeckleControls();
  WriteThreshold();
  SetupTooltips();
  CXCommon::XInitModeless(this);
  return TRUE;
}

void CSOPageBW::DoDataExchange(CDataExchange* dx) {
  // Loading happens repeatedly, but subclassing is allowed once; the handle shows whether it has
  // been done.
  if (!dx->m_bSaveAndValidate && !m_ThresholdEdit.GetSafeHwnd() && HasControl(IDC_BW_THRESHOLD)) {
    m_ThresholdEdit.SubclassDlgItem(IDC_BW_THRESHOLD, this);
    m_ThresholdEdit.SetMinMax(m_nThresholdLower, m_nThresholdUpper);
  }
  if (!dx->m_bSaveAndValidate && !m_Despeckle.sizeEdit.GetSafeHwnd()) m_Despeckle.InitControls(*this);
  // On saving, the base call corrects the typed text first, so ReadControls sees valid input. On
  // loading, it lifts the suspension, which LoadControls then sets again for its own duration.
  CSOPageBasic::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    ReadControls();
  } else {
    LoadControls();
  }
}

void CSOPageBW::LoadControls() {
  if (!GetSafeHwnd()) return;
  const int wasSuspended = m_nSuspended;
  m_nSuspended = 1;
  if (HasControl(IDC_BW_THRESHOLD)) SetDlgItemInt(IDC_BW_THRESHOLD, m_nThreshold);
  // The position in this array is the method number it is compared with below, so the order must
  // follow the kThresholdMethod values.
  const int radios[] = {IDC_BW_METHOD_MANUAL, IDC_BW_METHOD_HISTOGRAM_AUTO, IDC_BW_METHOD_HISTOGRAM_MANUAL};
  for (int method = 0; method < 3; ++method)
    if (HasControl(radios[method]))
      CheckDlgButton(radios[method], method == m_nThresholdMethod ? BST_CHECKED : BST_UNCHECKED);
  m_Despeckle.LoadControls(*this);
  // With a histogram method the prescan supplies the threshold, so the edit and its spin are
  // disabled.
  const BOOL manual = m_nThresholdMethod == kThresholdMethodManual;
  for (int id : {IDC_BW_THRESHOLD, IDC_BW_THRESHOLD_SPIN})
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, manual);
  m_nSuspended = wasSuspended;
}

void CSOPageBW::ReadControls() {
  if (!GetSafeHwnd()) return;
  // An empty edit keeps the last threshold instead of reading as a number.
  if (HasControl(IDC_BW_THRESHOLD) && !m_ThresholdEdit.IsTextFieldEmpty()) m_nThreshold = ClampedThreshold();
  // If no method button is ticked, the previous method stays.
  if (IsChecked(IDC_BW_METHOD_HISTOGRAM_AUTO)) {
    m_nThresholdMethod = kThresholdMethodHistogramAuto;
  } else if (IsChecked(IDC_BW_METHOD_HISTOGRAM_MANUAL)) {
    m_nThresholdMethod = kThresholdMethodHistogramManual;
  } else if (IsChecked(IDC_BW_METHOD_MANUAL)) {
    m_nThresholdMethod = kThresholdMethodManual;
  }
  m_Despeckle.ReadSwitches(*this);
  // A size typed but not yet applied still reaches the control.
  if (!m_Despeckle.IsSizeEmpty()) SetDespeckleSize(m_Despeckle.ClampedSize(), m_Despeckle.filterSize);
}

int CSOPageBW::ClampedThreshold() const {
  if (!m_ThresholdEdit.GetSafeHwnd()) return m_nThreshold;
  // The upper bound is raised to the lower one if need be, since std::clamp requires ordered
  // bounds.
  return std::clamp(m_ThresholdEdit.GetInt(), m_nThresholdLower, std::max(m_nThresholdLower, m_nThresholdUpper));
}

void CSOPageBW::OnMethodClicked() {
  UpdateData(TRUE);
  // UpdateData(TRUE) leaves the page suspended; without this line later edits would be ignored.
  m_nSuspended = 0;
  const BOOL manual = m_nThresholdMethod == kThresholdMethodManual;
  for (int id : {IDC_BW_THRESHOLD, IDC_BW_THRESHOLD_SPIN})
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, manual);
}

void CSOPageBW::OnThresholdChanged() {
  if (m_nSuspended || !m_ThresholdEdit.GetSafeHwnd() || m_ThresholdEdit.IsTextFieldEmpty()) return;
  // The comparison uses the clamped value: with a limit and a threshold of 255, typing 300 starts
  // no timer.
  if (ClampedThreshold() != m_nThreshold) RestartTimer(kTimerThresholdLevel);
}

BOOL CSOPageBW::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case IDC_BW_METHOD_MANUAL:
    case IDC_BW_METHOD_HISTOGRAM_AUTO:
    case IDC_BW_METHOD_HISTOGRAM_MANUAL:
      if (code == BN_CLICKED) {
        // The clicked method alone stays ticked, whatever the group's order.
        CheckRadioButton(IDC_BW_METHOD_MANUAL, IDC_BW_METHOD_HISTOGRAM_AUTO, id);
        OnMethodClicked();
        return TRUE;
      }
      break;
    case IDC_BW_THRESHOLD:
      if (code == EN_CHANGE) {
        OnThresholdChanged();
        return TRUE;
      }
      break;
    case IDC_PAGE_DESPECKLE_SIZE:
      if (code == EN_CHANGE) {
        // The size is taken over when the timer fires, so half-typed numbers are not sent to the
        // panel.
        if (!m_nSuspended) RestartTimer(kTimerDespeckleSize);
        return TRUE;
      }
      break;
    case IDC_PAGE_DESPECKLE_ON:
    case IDC_PAGE_HOLE_FILLING_ON:
      if (code == BN_CLICKED) {
        m_Despeckle.ReadSwitches(*this);
        UpdateDespeckleControls();
        return TRUE;
      }
      break;
    default:
      break;
  }
  // Codes not handled above go to the basic page, which deals with the blur controls.
  return CSOPageBasic::OnCommand(wParam, lParam);
}

void CSOPageBW::OnTimer(UINT_PTR id) {
  if (id == kTimerThresholdLevel) {
    KillTimer(id);
    // The text is read now, not when the timer was started, so the last state of the typing
    // counts.
    m_nThreshold = ClampedThreshold();
    WriteThreshold();
    NotifyChanged();
  } else if (id == kTimerDespeckleSize) {
    KillTimer(id);
    // Despeckle sizes go to the notify window without a new ApplyToScanner call, unlike the
    // threshold above.
    SetDespeckleSize(m_Despeckle.ClampedSize(), m_Despeckle.filterSize);
  }
  // The basic page handles its own blur and sharpening timers; the two ids above match neither of
  // its branches.
  CSOPageBasic::OnTimer(id);
}

// ---- Settings and tooltips ------------------------------------------------------------

void CSOPageBW::DoSpecifyIniValues(int writing) {
  // The basic values are listed inside this page's section too, so its blur and sharpening are
  // kept under kSection. The closing step to ".." must match this one, or later entries would land
  // in the wrong section.
  IniFileSectionCD(kSection);
  CSOPageBasic::DoSpecifyIniValues(writing);
  IniValue("Despeckle and hole filling size", 1, &m_Despeckle.filterSize);
  IniValue("Threshold size", m_nThresholdDefault, &m_nThreshold);
  IniValue("Threshold method", 0, &m_nThresholdMethod);
  IniValue("Despeckle", 0, &m_Despeckle.despeckle);
  IniValue("Hole filling", 0, &m_Despeckle.holeFilling);
  IniFileSectionCD("..");
}

void CSOPageBW::DoSpecifyTooltips() {
  SetTooltip(IDC_BW_THRESHOLD, IDS_TIP_THRESHOLD);
  SetTooltip(IDC_BW_METHOD_MANUAL, IDS_TIP_THRESHOLD_MANUAL);
  SetTooltip(IDC_BW_METHOD_HISTOGRAM_AUTO, IDS_TIP_THRESHOLD_HISTOGRAM_AUTO);
  SetTooltip(IDC_BW_METHOD_HISTOGRAM_MANUAL, IDS_TIP_THRESHOLD_HISTOGRAM_MANUAL);
  SetTooltip(IDC_PAGE_DESPECKLE_SIZE, IDS_TIP_DESPECKLE_SIZE);
  SetTooltip(IDC_PAGE_HOLE_FILLING_ON, IDS_TIP_HOLE_FILLING);
  SetTooltip(IDC_PAGE_DESPECKLE_ON, IDS_TIP_DESPECKLE);
  CSOPageBasic::DoSpecifyTooltips();
}
