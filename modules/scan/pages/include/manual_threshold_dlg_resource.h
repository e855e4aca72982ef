// Resource ids of the manual threshold dialog.
#pragma once

#define IDD_MANUAL_THRESHOLD 415
#define IDC_THRESHOLD_LINEAR 466
#define IDC_THRESHOLD_LOGARITHMIC 467
#define IDC_THRESHOLD_LEVEL 438
#define IDC_THRESHOLD_COUNT 446
#define IDC_THRESHOLD_HISTOGRAM 383
