/*
 * Gives the scan property page its dialog template and caption.
 */
#include "scan_prop_page.h"

#include "scan_ctrl_resource.h"

CScanPropPage::CScanPropPage() : COlePropertyPage(IDD_PROPPAGE_SCAN, IDS_SCAN_PAGE_CAPTION) {}
