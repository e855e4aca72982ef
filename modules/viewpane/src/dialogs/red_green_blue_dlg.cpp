/*
 * Lists red, green and blue in the order the base hands them to the filter, each from -100 to 100.
 */
#include "red_green_blue_dlg.h"

#include "viewpane_resource.h"

CRedGreenBlueDlg::CRedGreenBlueDlg(CWnd* parent)
    : CAdjustDialog(IDD_RED_GREEN_BLUE, parent,
                    {{IDC_RED_EDIT, IDC_RED_SLIDER, -100, 100},
                     {IDC_GREEN_EDIT, IDC_GREEN_SLIDER, -100, 100},
                     {IDC_BLUE_EDIT, IDC_BLUE_SLIDER, -100, 100}},
                    Behaviour{}) {}
