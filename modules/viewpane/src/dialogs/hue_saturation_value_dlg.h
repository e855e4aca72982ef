// The hue, saturation and value dialog (216) over the "ocAdjustHSV" filter;
// each value in percent.
#pragma once

#include "adjust_dialog.h"

class CHueSaturationValueDlg : public CAdjustDialog {
 public:
  enum Index : std::size_t { kHue, kSaturation, kValue };
  explicit CHueSaturationValueDlg(CWnd* parent = nullptr);
  void ReadFilter() override { ReadThreeIntegers(); }
  void WriteFilter() override { WriteThreeIntegers(); }
};
