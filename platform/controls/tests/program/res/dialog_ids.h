// Ids of the controls' test resources, shared by the script and the tests.
#pragma once

// Plain macros, because a resource script can use preprocessor definitions but not C++ constants.
// Each number occurs once here, with the dialogs' IDD_ ids from 130 and nearly all IDC_ ids from
// 1000.
#define IDD_SETTINGS 130
#define IDD_SMALL 131
#define IDD_BROKEN 132
#define IDD_TOLERANT 133
#define IDD_LOOKS 134
#define IDC_COMPRESSION 1000
#define IDC_ROWS 1001
#define IDC_ROWS_SPIN 1002
#define IDC_INTEL 1003
#define IDC_MOTOROLA 1004
#define IDC_TILED 1005
#define IDC_DISABLED 1006
#define IDC_HIDDEN 1007
#define IDC_APPICON 1008
#define IDC_NOTE 1009
#define IDC_LABEL 1010
#define IDC_LABEL_TALL 1011
#define IDC_EDIT_BORDER 1012
#define IDC_EDIT_PLAIN 1013
#define IDC_EDIT_EDGE 1014
#define IDC_GROUP 1015
#define IDC_RADIO_DISABLED 1016
#define IDC_CHECK_DISABLED 1017
#define IDI_SPLIT 200
#define IDC_DIAGONAL 201
#define IDB_CHECK 202
#define IDA_MOVING 217
