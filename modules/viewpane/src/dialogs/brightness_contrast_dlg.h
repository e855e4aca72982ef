// The brightness and contrast dialog (215) over the "ocAdjustCB" filter.
#pragma once

#include "adjust_dialog.h"

class CBrightnessContrastDlg : public CAdjustDialog {
 public:
  enum Index : std::size_t { kBrightness, kContrast };
  explicit CBrightnessContrastDlg(CWnd* parent = nullptr);
  // The filter's parameters are contrast, then brightness.
  void ReadFilter() override;
  void WriteFilter() override;
};
