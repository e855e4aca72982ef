// The gamma dialog (228) over the "ocGammaFilter" filter: red, green and blue
// gamma from 1.0 to 2.0, a hundredth per trackbar step. Its delete check box
// removes the filter when the dialog is confirmed; its disable check box is
// shown and read, and nothing applies it (the filter has no such switch).
#pragma once

#include "adjust_dialog.h"

class CGammaDlg : public CAdjustDialog {
 public:
  enum Index : std::size_t { kRed, kGreen, kBlue };
  explicit CGammaDlg(CWnd* parent = nullptr);
  void ReadFilter() override;
  void WriteFilter() override;
  // Confirmed: exactly when the delete box is set. Cancelled: the state
  // before the dialog comes back, so a filter made for this run goes.
  bool RemovesFilter(bool confirmed, bool createdHere) const override;

  int m_delete = 0;
  int m_disable = 0;

 protected:
  void ExchangeChecks(CDataExchange* dx) override;
};
