// Resource ids of tuner's own resources: the control's type names, icon,
// toolbox picture, about box and property page, and the calibration
// wizard's dialog and controls. The wizard's message strings are numbered
// by their message codes (calib_msg_codes.h).
#pragma once

#define IDI_TUNER 1
#define IDB_TUNER 10

#define IDD_ABOUTBOX_TUNER 201
#define IDD_PROPPAGE_TUNER 206
#define IDD_DLGCALIBBEG 207

// Type name of the control, of its page, the page's caption and the
// wizard's caption.
#define IDS_TUNER 2000
#define IDS_TUNER_PPG 2001
#define IDS_TUNER_PPG_CAPTION 2002
#define IDS_WIZARD_CAPTION 3001

// Controls of the wizard (Cancel is IDCANCEL).
#define IDC_ACTION_LINE 1001
#define IDC_STATUS_LINE 1010
#define IDC_INFO_LINE1 1015
#define IDC_INFO_LINE2 1016
#define IDC_STEP_GROUP 1018
#define IDC_RETRY 501
#define IDC_NEXT 503
