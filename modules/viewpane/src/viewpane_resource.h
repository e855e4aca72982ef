// Resource ids of the viewer control module.
#pragma once

#define IDD_ABOUTBOX_VIEWPANE 2
#define IDB_VIEWPANE 2
#define IDS_VIEWPANE 3
#define IDC_VIEWPANE_ARROW 104

// The rotation settings and the colour count.
#define IDD_ROTATION_SETUP 212
#define IDD_COUNT_COLOR 213
#define IDC_ROTATION_TURN_STEP 204
#define IDC_ROTATION_WHEEL_STEP 205
#define IDC_ROTATION_NEW_ANGLE 206
#define IDC_ROTATION_ABSOLUTE 207
#define IDC_COUNT_STATUS 208
