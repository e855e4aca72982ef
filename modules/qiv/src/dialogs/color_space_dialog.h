// The colour space dialog (template 2018): the colour read-out in RGB or HSV.
#pragma once

#include "dialogs/radio_value_dialog.h"
#include "qiv_ids.h"

namespace qiv {

class CColorSpaceDlg : public CRadioValueDlg {
 public:
  CColorSpaceDlg();

  // A ColorSpace (1 RGB, 2 HSV). Another value checks no button, and OK
  // without a choice keeps it.
  void SetColorSpace(int value) { m_nColorSpace = value; }
  // 0 for a null `value`, else 1.
  int GetColorSpace(int* value) const;

  int m_nColorSpace = kColorSpaceRgb;
};

}  // namespace qiv
