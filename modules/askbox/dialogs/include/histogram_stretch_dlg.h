// The histogram stretch dialog (template 1001): the black and white points
// of the viewer's stretch filter, chosen on a logarithmic histogram of the
// unstretched image in panelhost's histogram control (control 218, made from
// the template by class id). The viewer shows a new pair only after Preview,
// OK, or a slider move or Auto with Ctrl held; Cancel gives it back the pair
// it had when the dialog opened.
#pragma once

#include "askbox_viewer.h"
#include "histogram_stretch_levels.h"
#include "panelwraps_gt_histogram.h"
#include "pf/afxdisp.h"
#include "pf/afxwin.h"

class CHistogramStretchDlg : public CDialog {
 public:
  // Works on the viewer shown in `viewer`; the dialog has no parent.
  explicit CHistogramStretchDlg(CWnd* viewer);

  // The pair as the viewer had it when the dialog opened, and the pair the
  // dialog holds now.
  StretchPair InitialPair() const { return {m_initialBlack, m_initialWhite}; }
  StretchPair CurrentPair() const { return {m_black, m_white}; }
  // The raw counts of the image and the values the histogram shows.
  const GreyLevelCounts& Counts() const { return m_counts; }
  const GreyLevelCounts& ShownValues() const { return m_shown; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnWhitePosChanged(short position);
  void OnBlackPosChanged(short position);
  void OnPreview();
  void OnAuto();
  // Ctrl counts as down when any bit of the high byte of its key state is set.
  static bool ControlKeyDown();

  CBxlViewer m_viewer;
  CBxlGtHistogram m_histogram;
  LONG m_initialBlack = 0;
  LONG m_initialWhite = 255;
  LONG m_black = 0;
  LONG m_white = 255;
  GreyLevelCounts m_counts{};
  GreyLevelCounts m_shown{};

  DECLARE_EVENTSINK_MAP()
};
