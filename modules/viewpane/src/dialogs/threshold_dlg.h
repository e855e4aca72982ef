// The grey-tone to black-and-white dialog (218) over the "ocThreshold"
// filter: one threshold from 0 to 255. Confirmed with its disable box set,
// the command removes the filter.
#pragma once

#include "adjust_dialog.h"

class CThresholdDlg : public CAdjustDialog {
 public:
  enum Index : std::size_t { kThreshold };
  explicit CThresholdDlg(CWnd* parent = nullptr);
  void ReadFilter() override;
  void WriteFilter() override;
  // Confirmed: exactly when the disable box is set. Cancelled: a filter
  // made for this run goes, one that was there stays.
  bool RemovesFilter(bool confirmed, bool createdHere) const override;

  int m_disable = 0;

 protected:
  void ExchangeChecks(CDataExchange* dx) override;
};
