/*
 * Passes one whole number between the base dialog's value and the filter; the disable box counts
 * only once the dialog is confirmed.
 */
#include "threshold_dlg.h"

#include <cmath>

#include "vengine_filters.h"
#include "viewpane_resource.h"

CThresholdDlg::CThresholdDlg(CWnd* parent)
    : CAdjustDialog(IDD_THRESHOLD, parent, {{IDC_THRESHOLD_EDIT, IDC_THRESHOLD_SLIDER, 0, 255}}, Behaviour{}) {}

void CThresholdDlg::ReadFilter() {
  std::int32_t threshold = 0;
  ocMethodAs<OcFilterGetParam1Fn>(Filter(), "mGetParam")(Filter(), &threshold);
  SetValue(kThreshold, threshold);
}

void CThresholdDlg::WriteFilter() {
  ocMethodAs<OcFilterSetParam1Fn>(Filter(), "mSetParam")(Filter(),
                                                         static_cast<std::int32_t>(std::lround(Value(kThreshold))));
}

// Replaces the base's test for zero, since 0 is an ordinary threshold here: confirmed with the box
// clear, it keeps the filter.
bool CThresholdDlg::RemovesFilter(bool confirmed, bool createdHere) const {
  return confirmed ? m_disable != 0 : createdHere;
}

void CThresholdDlg::ExchangeChecks(CDataExchange* dx) { DDX_Check(dx, IDC_FILTER_DISABLE, m_disable); }
