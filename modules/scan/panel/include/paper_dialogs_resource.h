// Resource ids of the paper size dialogs (wide-format and aperture-card
// scanners) and of the Y offset dialog.
#pragma once

// The paper size dialog of a wide-format scanner and of an aperture-card
// scanner (which adds the reduction, the size code and the card options).
#define IDD_PAPER_SIZE 200
#define IDD_PAPER_SIZE_CARD 201
#define IDC_PAPER_LIST 247
#define IDC_PAPER_DOWN 249
#define IDC_PAPER_UP 250
#define IDC_PAPER_DELETE 251
#define IDC_PAPER_ADD 252
#define IDC_PAPER_START_COLUMN 512
#define IDC_PAPER_START_COLUMN_SPIN 513
#define IDC_PAPER_SKIP_CARD 514
#define IDC_PAPER_STOP_READING 515
#define IDC_PAPER_USE_DEFAULT_CODE 516
#define IDC_PAPER_DEFAULT_CODE 517

// The pictures of the buttons (light grey is their background).
#define IDB_PAPER_ADD 237
#define IDB_PAPER_DELETE 239
#define IDB_PAPER_DOWN 240
#define IDB_PAPER_UP 241
// The small images of the rows (white is their background): a standard
// portrait format, a standard landscape format, a format of the operator's.
#define IDB_PAPER_PORTRAIT 234
#define IDB_PAPER_LANDSCAPE 810
#define IDB_PAPER_USER 235

// The column headings.
#define IDS_PAPER_COLUMN_NAME 1400
#define IDS_PAPER_COLUMN_WIDTH 1401
#define IDS_PAPER_COLUMN_LENGTH 1402
#define IDS_PAPER_COLUMN_X_OFFSET 1403
#define IDS_PAPER_COLUMN_Y_OFFSET 1404
#define IDS_PAPER_COLUMN_REDUCTION 1405
#define IDS_PAPER_COLUMN_SIZE_CODE 1407

// The buttons' tooltips.
#define IDS_PAPER_TIP_ADD 1340
#define IDS_PAPER_TIP_DELETE 1341
#define IDS_PAPER_TIP_UP 1342
#define IDS_PAPER_TIP_DOWN 1343

// The checks of OK: a size code twice, a film format too wide or too long
// for the scanner, a default size code that no format carries.
#define IDS_PAPER_DUPLICATE_CODE 2165
#define IDS_PAPER_TOO_WIDE 2166
#define IDS_PAPER_TOO_LONG 2167
#define IDS_PAPER_UNKNOWN_DEFAULT_CODE 2153

// The Y offset dialog.
#define IDD_Y_OFFSET 808
#define IDC_Y_OFFSET_EDIT 501
#define IDC_Y_OFFSET_SPIN 502
#define IDC_Y_OFFSET_UNIT 372
