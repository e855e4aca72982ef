// Resource ids of the aperture-card setup dialog.
#pragma once

// The aperture-card setup dialog: its template, its controls and the texts
// of its checks and of its folder chooser.
#define IDD_APERTURE_CARD_SETUP 809
#define IDC_CARD_TEMPLATE 507
#define IDC_CARD_ODD_GENERATION 508
#define IDC_CARD_EVEN_GENERATION 509
#define IDC_CARD_FORMAT 510
#define IDC_CARD_FORMAT_SETTINGS 511
#define IDC_CARD_CHOOSE_FOLDER 518
#define IDS_CARD_ENTER_FILE_NAME 2158
#define IDS_CARD_BAD_COLUMN 2159
#define IDS_CARD_COLUMN_RANGE 2160
#define IDS_CARD_CHOOSE_FOLDER 2163
#define IDS_CARD_BAD_FILE_NAME 2164
