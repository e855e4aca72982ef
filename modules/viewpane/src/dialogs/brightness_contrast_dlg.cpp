/*
 * Carries two whole numbers from -100 to 100 between the base dialog's values and the filter,
 * changing their order on the way.
 */
#include "brightness_contrast_dlg.h"

#include <cmath>

#include "vengine_filters.h"
#include "viewpane_resource.h"

CBrightnessContrastDlg::CBrightnessContrastDlg(CWnd* parent)
    : CAdjustDialog(IDD_BRIGHTNESS_CONTRAST, parent,
                    {{IDC_BRIGHTNESS_EDIT, IDC_BRIGHTNESS_SLIDER, -100, 100},
                     {IDC_CONTRAST_EDIT, IDC_CONTRAST_SLIDER, -100, 100}},
                    Behaviour{}) {}

void CBrightnessContrastDlg::ReadFilter() {
  std::int32_t contrast = 0, brightness = 0;
  // The filter hands out contrast first: parameters (20, -10) become the values {-10, 20},
  // brightness leading as in the channels.
  ocMethodAs<OcFilterGetParam2Fn>(Filter(), "mGetParam")(Filter(), &contrast, &brightness);
  SetValue(kBrightness, brightness);
  SetValue(kContrast, contrast);
}

// The same swap outwards, with the doubles rounded to the integers the filter takes.
void CBrightnessContrastDlg::WriteFilter() {
  ocMethodAs<OcFilterSetParam2Fn>(Filter(), "mSetParam")(Filter(),
                                                         static_cast<std::int32_t>(std::lround(Value(kContrast))),
                                                         static_cast<std::int32_t>(std::lround(Value(kBrightness))));
}
