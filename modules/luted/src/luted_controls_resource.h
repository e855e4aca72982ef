// Resource ids of the control module's own resources: type names, the
// about boxes, the property pages, the mode cursors, the toolbox pictures
// and the texts of the views.
#pragma once

// Type names of the classes (strings) and the lut control's about box.
#define IDS_LUT_TYPE 1
#define IDS_LUT_PPG_TYPE 2
#define IDS_HISTOGRAM_TYPE 3
#define IDS_HISTOGRAM_PPG_TYPE 4
#define IDS_CUBE_TYPE 5
#define IDS_CUBE_PPG_TYPE 6
#define IDS_PYRAMID_TYPE 7
#define IDS_PYRAMID_PPG_TYPE 8

#define IDI_LUTED 1
#define IDD_ABOUTBOX_LUT 1
#define IDD_ABOUTBOX_HISTOGRAM 2
#define IDD_ABOUTBOX_CUBE 3
#define IDD_ABOUTBOX_PYRAMID 4

// Toolbox pictures.
#define IDB_LUT 1
#define IDB_HISTOGRAM 2
#define IDB_CUBE 3
#define IDB_PYRAMID 4

// Property pages (dialogs) and their captions (strings).
#define IDD_PROPPAGE_LUT 200
#define IDD_PROPPAGE_HISTOGRAM 201
#define IDD_PROPPAGE_CUBE 202
#define IDD_PROPPAGE_PYRAMID 203
#define IDS_LUT_PPG_CAPTION 200
#define IDS_HISTOGRAM_PPG_CAPTION 201
#define IDS_CUBE_PPG_CAPTION 202
#define IDS_PYRAMID_PPG_CAPTION 203

// Tooltip texts of the views.
#define IDS_TIP_ENTRY 204
#define IDS_TIP_PROTECTED 205
#define IDS_TIP_SELECTED 206
// A protected colour cannot be selected.
#define IDS_PROTECTED_NOT_SELECTABLE 230

// Mode cursors: the pipette and the pipette with the sign of an edit.
#define IDC_PIPETTE 201
#define IDC_PIPETTE_MERGE 244
#define IDC_PIPETTE_PROTECT 245
#define IDC_PIPETTE_MERGE_SIMILAR 246
#define IDC_PIPETTE_REMOVE 247
#define IDC_PIPETTE_REMOVE_SIMILAR 248
#define IDC_PIPETTE_REMOVE_MINOR 249
#define IDC_PIPETTE_EXPLODE 250
#define IDC_PIPETTE_INSERT 251
#define IDC_PIPETTE_POINT 243
// The Pyramid's band cursors: over a strip (a double bar with arrows up and
// down) and over the band (an arrow with a two-way vertical arrow).
#define IDC_STRIP_DRAG 240
#define IDC_BAND_DRAG 241
