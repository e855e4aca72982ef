// Templates, controls and tooltips of the adaptive black-and-white pages.
#pragma once

// ---- Templates: generation 4 and below, and above (with sharpening and blur).
#define IDD_PAGE_BW_ADAPTIVE 133
#define IDD_PAGE_BW_ADAPTIVE_FILTERS 134
#define IDD_PAGE_BW_ADAPTIVE_BS 135
#define IDD_PAGE_BW_ADAPTIVE_PHOTO 136
#define IDD_PAGE_BW_ADAPTIVE_PHOTO_FILTERS 137
#define IDD_PAGE_BW_ADAPTIVE_GRAY 138
#define IDD_PAGE_BW_ADAPTIVE_GRAY_FILTERS 139

// ---- The adaptive level edit and slider, the background level edit and spin.
#define IDC_ADAPTIVE_LEVEL 229
#define IDC_ADAPTIVE_BACKGROUND 232
#define IDC_ADAPTIVE_BACKGROUND_SPIN 233
#define IDC_ADAPTIVE_LEVEL_SLIDER 533

// ---- Tooltips.
#define IDS_TIP_ADAPTIVE_LEVEL 1310
#define IDS_TIP_BACKGROUND_LEVEL 1311
#define IDS_TIP_ADAPTIVE_LEVEL_SLIDER 2232
