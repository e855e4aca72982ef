/*
 * Sets up three whole-number channels whose order must match the filter's parameters, because the
 * base passes the values by position.
 */
#include "hue_saturation_value_dlg.h"

#include "viewpane_resource.h"

CHueSaturationValueDlg::CHueSaturationValueDlg(CWnd* parent)
    : CAdjustDialog(IDD_HUE_SATURATION_VALUE, parent,
                    {{IDC_HUE_EDIT, IDC_HUE_SLIDER, -100, 100},
                     {IDC_SATURATION_EDIT, IDC_SATURATION_SLIDER, -100, 100},
                     {IDC_VALUE_EDIT, IDC_VALUE_SLIDER, -100, 100}},
                    Behaviour{}) {}
