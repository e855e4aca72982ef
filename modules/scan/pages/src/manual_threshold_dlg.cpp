/*
 * Runs a dialog that shows a histogram with one slider and lets the user pick a threshold level.
 * Counts should be set before the window opens, as the setters do not redraw. OnInitDialog draws
 * them, slider events update the position and texts, and the radio buttons redraw the bars in
 * linear or logarithmic scale. The true counts stay in m_histogram, while m_shown holds what the
 * control draws.
 */
#include "manual_threshold_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "manual_threshold_dlg_resource.h"
#include "panelhost_ids.h"

namespace {

// The logarithm is shown in tenths.
constexpr double kLogarithmicTenths = 10.0;
// Where the one-slider control keeps its unused white mark.
constexpr LONG kUnusedWhiteMark = kThresholdLevels;

CString DecimalText(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return CString(text);
}

}  // namespace

// Natural logarithm in tenths, cut to a whole number: 1000 gives 6.907 * 10, so 69. Counts of 0
// and 1 both give 0.
LONG LogarithmicThresholdValue(LONG count) {
  if (count <= 0) return 0;
  return static_cast<LONG>(std::log(static_cast<double>(count)) * kLogarithmicTenths);
}

BEGIN_EVENTSINK_MAP(CManualThresholdDlg, CDialog)
ON_EVENT(CManualThresholdDlg, IDC_THRESHOLD_HISTOGRAM, gt_histogram_dispid::kBlackPosChanged, OnBlackPosChanged, VTS_I2)
END_EVENTSINK_MAP()

CManualThresholdDlg::CManualThresholdDlg(CWnd* parent) : CDialog(IDD_MANUAL_THRESHOLD, parent), m_parent(parent) {}

BOOL CManualThresholdDlg::Create() { return CDialog::Create(IDD_MANUAL_THRESHOLD, m_parent); }

void CManualThresholdDlg::SetHistogram(const int* counts) {
  if (!counts) return;
  std::copy(counts, counts + kThresholdLevels, m_histogram.begin());
}

// Counts past the 32-bit limit are held at it and negative ones become 0.
void CManualThresholdDlg::SetHistogramCounts(const std::int64_t* counts) {
  if (!counts) return;
  for (int i = 0; i < kThresholdLevels; ++i)
    m_histogram[static_cast<std::size_t>(i)] =
        static_cast<LONG>(std::clamp<std::int64_t>(counts[i], 0, std::numeric_limits<std::int32_t>::max()));
}

void CManualThresholdDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_THRESHOLD_HISTOGRAM, m_control);
  DDX_Radio(dx, IDC_THRESHOLD_LINEAR, m_scale);
  DDX_Text(dx, IDC_THRESHOLD_LEVEL, m_levelText);
  DDX_Text(dx, IDC_THRESHOLD_COUNT, m_countText);
}

BOOL CManualThresholdDlg::OnInitDialog() {
  // Must precede the base call, whose data exchange selects the radio button from m_scale and
  // attaches m_control.
  m_scale = kThresholdLinear;
  CDialog::OnInitDialog();
  // ShowLevel uses the position as an index into the histogram.
  m_position = std::clamp(m_position, 0, kThresholdLevels - 1);
  m_shown = m_histogram;
  m_control.InsertData(kThresholdLevels, m_shown.data());
  m_control.SetOneSliderMode();
  m_control.SetPositions(kUnusedWhiteMark, m_position);
  ShowLevel();
  return TRUE;
}

// The level under the slider and its linear count, in either scale.
void CManualThresholdDlg::ShowLevel() {
  m_levelText = DecimalText(m_position);
  m_countText = DecimalText(m_histogram[static_cast<std::size_t>(m_position)]);
  UpdateData(FALSE);
}

void CManualThresholdDlg::OnBlackPosChanged(short position) {
  m_position = std::clamp(static_cast<int>(position), 0, kThresholdLevels - 1);
  ShowLevel();
}

void CManualThresholdDlg::ShowScale(int scale) {
  // Kept current because ShowLevel's UpdateData sets the radio buttons from it.
  m_scale = scale;
  // Starts from the true counts each time, so switching scales loses nothing.
  for (std::size_t i = 0; i < m_shown.size(); ++i)
    m_shown[i] = scale == kThresholdLogarithmic ? LogarithmicThresholdValue(m_histogram[i]) : m_histogram[i];
  m_control.InsertData(kThresholdLevels, m_shown.data());
  m_control.Invalidate(TRUE);
}

BOOL CManualThresholdDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDC_THRESHOLD_LINEAR) {
      ShowScale(kThresholdLinear);
      return TRUE;
    }
    if (LOWORD(wParam) == IDC_THRESHOLD_LOGARITHMIC) {
      ShowScale(kThresholdLogarithmic);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}
