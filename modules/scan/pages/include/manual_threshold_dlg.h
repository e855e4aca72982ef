// The manual threshold dialog (template 415): after a prescan in the manual
// threshold mode the operator chooses the black-and-white threshold on the
// prescan's 256-level grey histogram, shown linearly or logarithmically in
// panelhost's grey-tone histogram control with one slider. The grey level
// under the slider and its pixel count (always the linear count) are shown;
// OK leaves the chosen level in GetPosition.
#pragma once

#include <array>
#include <cstdint>

#include "panelwraps_gt_histogram.h"
#include "pf/afxdisp.h"
#include "pf/afxwin.h"

constexpr int kThresholdLevels = 256;

enum ThresholdScale : int { kThresholdLinear = 0, kThresholdLogarithmic = 1 };

using ThresholdHistogram = std::array<LONG, kThresholdLevels>;

// What the logarithmic scale shows for a count: (int)(ln(count) x 10);
// a level without pixels shows 0, as a level of one pixel does.
LONG LogarithmicThresholdValue(LONG count);

class CManualThresholdDlg : public CDialog {
 public:
  explicit CManualThresholdDlg(CWnd* parent = nullptr);

  using CDialog::Create;
  // The modeless window (the tests and pictures use it; callers run DoModal).
  BOOL Create();

  // Copies 256 counts; before the dialog runs.
  void SetHistogram(const int* counts);
  // The histogram detector's counts, held within the 32-bit range.
  void SetHistogramCounts(const std::int64_t* counts);
  void SetPosition(int level) { m_position = level; }
  int GetPosition() const { return m_position; }

  const ThresholdHistogram& Histogram() const { return m_histogram; }
  int Scale() const { return m_scale; }
  // The values the control was last given.
  const ThresholdHistogram& Shown() const { return m_shown; }
  CBxlGtHistogram& Control() { return m_control; }
  // The control's position event: the slider moved to `position`.
  void OnBlackPosChanged(short position);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowLevel();
  void ShowScale(int scale);

  CWnd* m_parent;
  ThresholdHistogram m_histogram{};
  ThresholdHistogram m_shown{};
  int m_position = 128;
  int m_scale = -1;
  CString m_levelText;
  CString m_countText;
  CBxlGtHistogram m_control;

  DECLARE_EVENTSINK_MAP()
};
