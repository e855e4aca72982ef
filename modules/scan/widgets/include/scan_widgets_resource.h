// Resource ids of the scan control's widgets: the wait dialog with the
// texts and clip of the scanner search, the popup-menu arrow and the clips
// of the camera adjustment, the progress window and the warm-up.
#pragma once

// The wait dialog: its template, its controls and the clip of the scanner
// search.
#define IDD_SCAN_WAIT 231
#define IDC_WAIT_MESSAGE 240
#define IDC_WAIT_ANIMATION 241
#define IDC_WAIT_ICON 242
#define IDR_SCAN_SEARCH_CLIP 217

// Texts of the wait dialog: looking for scanners, none found.
#define IDS_SCAN_SEARCHING 2106
#define IDS_SCAN_NONE_FOUND 1149

// The 4×7 arrow of a popup-menu button (light grey is its background).
#define IDB_SCAN_MENU_ARROW 257

// The clips of the camera adjustment, the progress window and the warm-up.
#define IDR_SCAN_CAMERA_CLIP 230
#define IDR_SCAN_PROGRESS_CLIP 270
#define IDR_SCAN_WARMUP_CLIP 304
