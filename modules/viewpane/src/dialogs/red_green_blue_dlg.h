// The red, green and blue balance dialog (217) over the "ocAdjustRGB" filter.
#pragma once

#include "adjust_dialog.h"

class CRedGreenBlueDlg : public CAdjustDialog {
 public:
  enum Index : std::size_t { kRed, kGreen, kBlue };
  explicit CRedGreenBlueDlg(CWnd* parent = nullptr);
  void ReadFilter() override { ReadThreeIntegers(); }
  void WriteFilter() override { WriteThreeIntegers(); }
};
