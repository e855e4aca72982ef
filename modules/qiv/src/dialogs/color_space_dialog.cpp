/*
 * Binds the RGB and HSV buttons to the stored colour space, which the base dialog reads and
 * updates through a pointer.
 */
#include "dialogs/color_space_dialog.h"

namespace qiv {

CColorSpaceDlg::CColorSpaceDlg()
    : CRadioValueDlg(kColorSpaceDialog,
                     {{kColorSpaceRgb, kColorSpaceRgbButton}, {kColorSpaceHsv, kColorSpaceHsvButton}}, 0,
                     &m_nColorSpace) {}

int CColorSpaceDlg::GetColorSpace(int* value) const {
  if (!value) return 0;
  *value = m_nColorSpace;
  return 1;
}

}  // namespace qiv
