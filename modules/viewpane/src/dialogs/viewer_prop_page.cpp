/*
 * Ties the combo box to its member and exchanges the number field, with its range check following
 * the transfer.
 */
#include "viewer_prop_page.h"

#include "viewpane_resource.h"

CBxlViewerPropPage::CBxlViewerPropPage() : COlePropertyPage(IDD_PROPPAGE_VIEWPANE, IDS_VIEWPANE_PPG_CAPTION) {}

void CBxlViewerPropPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_USER_MODE, m_userMode);
  DDX_Text(dx, IDC_USER_MODE_NUMBER, m_number);
  DDV_MinMaxInt(dx, m_number, 0, 2);
}
