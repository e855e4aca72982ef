// Resource ids of the index colour dialog.
#pragma once

#define IDD_INDEX_COLOR 266
#define IDC_INDEX_LINEAR 152
#define IDC_INDEX_PHOTOGRAPHS 158
#define IDC_INDEX_MAPS 159
#define IDC_INDEX_COLOR_LIST 207
#define IDC_INDEX_COLOR_COUNT 291
#define IDC_INDEX_COLOR_SPIN 292
