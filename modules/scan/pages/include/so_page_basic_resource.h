// Control and string ids shared by the option pages' templates and the page
// base: the blur, sharpening and despeckle controls and their tooltips.
#pragma once

// ---- Blur: check box, size edit and its spin.
#define IDC_PAGE_BLUR_ON 1045
#define IDC_PAGE_BLUR_SIZE 1046
#define IDC_PAGE_BLUR_SPIN 1047
// ---- Sharpening: slider, value and the soft / off / sharp labels.
#define IDC_PAGE_SHARPEN_SLIDER 520
#define IDC_PAGE_SHARPEN_VALUE 526
#define IDC_PAGE_SHARPEN_SOFT 529
#define IDC_PAGE_SHARPEN_OFF 530
#define IDC_PAGE_SHARPEN_SHARP 531
// ---- Despeckle and hole filling: filter size spin and edit, switches.
#define IDC_PAGE_DESPECKLE_SPIN 1031
#define IDC_PAGE_DESPECKLE_SIZE 1035
#define IDC_PAGE_DESPECKLE_ON 1036
#define IDC_PAGE_HOLE_FILLING_ON 1037

// ---- Tooltips.
#define IDS_TIP_DESPECKLE_SIZE 1312
#define IDS_TIP_HOLE_FILLING 1313
#define IDS_TIP_DESPECKLE 1314
#define IDS_TIP_BLUR_SIZE 1323
#define IDS_TIP_BLUR_ON 2233
