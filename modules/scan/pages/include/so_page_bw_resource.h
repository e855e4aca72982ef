// Templates, controls and tooltips of the black-and-white threshold page.
#pragma once

#define IDD_PAGE_BW 131
#define IDD_PAGE_BW_FILTERS 132  // adds sharpening and blur

// ---- The threshold method: radio buttons in the order of their values.
#define IDC_BW_METHOD_MANUAL 1020
#define IDC_BW_METHOD_HISTOGRAM_MANUAL 1021
#define IDC_BW_METHOD_HISTOGRAM_AUTO 1022
// ---- The threshold level.
#define IDC_BW_THRESHOLD_SPIN 1030
#define IDC_BW_THRESHOLD 1033

// ---- Tooltips.
#define IDS_TIP_THRESHOLD 1317
#define IDS_TIP_THRESHOLD_MANUAL 1318
#define IDS_TIP_THRESHOLD_HISTOGRAM_AUTO 1319
#define IDS_TIP_THRESHOLD_HISTOGRAM_MANUAL 1320
