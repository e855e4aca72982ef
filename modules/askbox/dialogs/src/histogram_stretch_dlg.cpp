/*
 * Lets the user set the black and white points of the viewer's stretch over a logarithmic
 * histogram. The control's events, and Auto, change only the dialog's own pair; the viewer follows
 * on Preview, on OK, or at once while Ctrl is held. The pair found at opening is kept apart so
 * that Cancel can restore it.
 */
#include "histogram_stretch_dlg.h"

#include "askbox_dialogs_ids.h"
#include "panelhost_ids.h"

CHistogramStretchDlg::CHistogramStretchDlg(CWnd* viewer) : CDialog(IDD_HISTOGRAM_STRETCH), m_viewer(viewer) {}

BEGIN_EVENTSINK_MAP(CHistogramStretchDlg, CDialog)
  ON_EVENT(CHistogramStretchDlg, IDC_STRETCH_HISTOGRAM, gt_histogram_dispid::kWhitePosChanged, OnWhitePosChanged,
           VTS_I2)
  ON_EVENT(CHistogramStretchDlg, IDC_STRETCH_HISTOGRAM, gt_histogram_dispid::kBlackPosChanged, OnBlackPosChanged,
           VTS_I2)
END_EVENTSINK_MAP()

void CHistogramStretchDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_STRETCH_HISTOGRAM, m_histogram);
}

BOOL CHistogramStretchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_viewer.GetStretch(&m_black, &m_white);
  // The second read fills the pair that Cancel restores; the first pair changes with the marks.
  m_viewer.GetStretch(&m_initialBlack, &m_initialWhite);
  // The counts are those of the unstretched image.
  m_viewer.EnableStretch(FALSE);
  if (!m_viewer.GetHistogram(m_counts.data())) return TRUE;  // the filter stays off
  for (std::size_t level = 0; level < m_counts.size(); ++level) m_shown[level] = ShownHistogramValue(m_counts[level]);
  m_viewer.EnableStretch(TRUE);
  m_histogram.InsertData(static_cast<LONG>(m_shown.size()), m_shown.data());
  m_histogram.SetPositions(m_white, m_black);
  // Sent after the marks are placed, because position events may have changed m_black and m_white
  // by then.
  m_viewer.SetStretch(m_black, m_white);
  return TRUE;
}

BOOL CHistogramStretchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_STRETCH_PREVIEW:
        OnPreview();
        return TRUE;
      case IDC_STRETCH_AUTO:
        OnAuto();
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

bool CHistogramStretchDlg::ControlKeyDown() {
  // The high byte tells that the key is down; the lowest bit is only the toggle state and must not
  // count.
  return (static_cast<unsigned short>(::GetKeyState(VK_CONTROL)) & 0xFF00u) != 0;
}

void CHistogramStretchDlg::OnWhitePosChanged(short position) {
  m_white = position;
  if (ControlKeyDown()) OnPreview();
}

void CHistogramStretchDlg::OnBlackPosChanged(short position) {
  m_black = position;
  if (ControlKeyDown()) OnPreview();
}

void CHistogramStretchDlg::OnPreview() { m_viewer.SetStretch(m_black, m_white); }

void CHistogramStretchDlg::OnAuto() {
  const StretchPair pair = AutoStretchPair(m_counts);
  // An image without counts gives 256 and -1 here, both outside the grey levels.
  m_black = pair.black;
  m_white = pair.white;
  // The control keeps its marks inside its range and reports the places it
  // took through its position events.
  m_histogram.SetPositions(m_white, m_black);
  if (ControlKeyDown()) OnPreview();
}

void CHistogramStretchDlg::OnOK() {
  m_viewer.SetStretch(m_black, m_white);
  CDialog::OnOK();
}

void CHistogramStretchDlg::OnCancel() {
  // Needed even if nothing was confirmed, since Preview or a move with Ctrl may already have
  // changed the viewer.
  m_viewer.SetStretch(m_initialBlack, m_initialWhite);
  CDialog::OnCancel();
}
