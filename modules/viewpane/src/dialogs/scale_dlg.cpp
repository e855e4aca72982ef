/*
 * Describes one whole-number channel whose field is read when it loses the focus.
 */
#include "scale_dlg.h"

#include "viewpane_resource.h"

CScaleDlg::CScaleDlg(CWnd* parent)
    : CAdjustDialog(IDD_SCALE, parent, {{IDC_SCALE_EDIT, IDC_SCALE_SLIDER, 1, 1000}},
                    Behaviour{.preview = false, .readOnFocusLoss = true, .sliderRanges = false}) {}
