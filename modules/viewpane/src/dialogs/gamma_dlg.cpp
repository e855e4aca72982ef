/*
 * Passes three gamma values between the base dialog and the filter as doubles, without rounding.
 * The fields are read when they lose the focus, so a half-typed number is not checked.
 */
#include "gamma_dlg.h"

#include "vengine_filters.h"
#include "viewpane_resource.h"

CGammaDlg::CGammaDlg(CWnd* parent)
    : CAdjustDialog(IDD_GAMMA, parent,
                    {{IDC_RED_EDIT, IDC_RED_SLIDER, 1.0, 2.0, SliderScale::kHundredths},
                     {IDC_GREEN_EDIT, IDC_GREEN_SLIDER, 1.0, 2.0, SliderScale::kHundredths},
                     {IDC_BLUE_EDIT, IDC_BLUE_SLIDER, 1.0, 2.0, SliderScale::kHundredths}},
                    Behaviour{.readOnFocusLoss = true, .frameworkScroll = false}) {}

void CGammaDlg::ReadFilter() {
  double red = 0.0, green = 0.0, blue = 0.0;
  ocMethodAs<OcFilterGetGammaFn>(Filter(), "mGetParam")(Filter(), &red, &green, &blue);
  SetValues({red, green, blue});
}

void CGammaDlg::WriteFilter() {
  ocMethodAs<OcFilterSetGammaFn>(Filter(), "mSetParam")(Filter(), Value(kRed), Value(kGreen), Value(kBlue));
}

bool CGammaDlg::RemovesFilter(bool confirmed, bool createdHere) const {
  return confirmed ? m_delete != 0 : createdHere;
}

void CGammaDlg::ExchangeChecks(CDataExchange* dx) {
  DDX_Check(dx, IDC_GAMMA_DELETE, m_delete);
  DDX_Check(dx, IDC_FILTER_DISABLE, m_disable);
}
