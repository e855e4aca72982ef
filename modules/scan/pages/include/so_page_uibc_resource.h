// Control, template and string ids of the grey-tone and colour option pages:
// the brightness and contrast controls, the adjustment method buttons, the
// lightness controls and the buttons that open the tone dialogs.
#pragma once

// ---- Templates: grey tone (generation 4 and below, the same with blur,
// generation 5) and colour (generation 4 and below, generation 5).
#define IDD_PAGE_GRAYTONE 140
#define IDD_PAGE_GRAYTONE_GEN5 141
#define IDD_PAGE_GRAYTONE_BLUR 142
#define IDD_PAGE_RGB 144
#define IDD_PAGE_RGB_GEN5 145

// ---- Brightness and contrast: edits and their spins.
#define IDC_PAGE_BRIGHTNESS_SPIN 1032
#define IDC_PAGE_CONTRAST_EDIT 1034
#define IDC_PAGE_CONTRAST_SPIN 1039
#define IDC_PAGE_BRIGHTNESS_EDIT 1043
// ---- The adjustment method: radio buttons and the dialog buttons.
#define IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST 1023
#define IDC_PAGE_METHOD_LIGHTNESS 1024
#define IDC_PAGE_METHOD_GAMMA_CURVE 1025
#define IDC_PAGE_BALANCE_DIALOG 1026
#define IDC_PAGE_GAMMA_CURVE_DIALOG 1027
// ---- Lightness of the grey-tone pages: edit and spin.
#define IDC_PAGE_LIGHTNESS_EDIT 404
#define IDC_PAGE_LIGHTNESS_SPIN 422
// ---- The group box around the tone controls.
#define IDC_PAGE_TONE_GROUP 150

// ---- Strings.
#define IDS_TIP_BRIGHTNESS 1321
#define IDS_TIP_CONTRAST 1322
#define IDS_TIP_LIGHTNESS 2116
#define IDS_PAGE_BW_PHOTO 2168
#define IDS_LOG_YES 2218
