// Resource ids of askbox's histogram stretch and colour reduction dialogs.
#pragma once

// The histogram stretch dialog: panelhost's histogram control by class id,
// Preview and Auto.
#define IDD_HISTOGRAM_STRETCH 1001
#define IDC_STRETCH_HISTOGRAM 218
#define IDC_STRETCH_PREVIEW 230
#define IDC_STRETCH_AUTO 231

// The colour reduction dialog: adaptive or custom palette, the number of
// colours with its up-down control, the palette file and its browse button.
#define IDD_DECREASE_COLOR 135
#define IDC_COLOR_COUNT_SPIN 1005
#define IDC_COLOR_ADAPTIVE 1011
#define IDC_COLOR_COUNT 1012
#define IDC_COLOR_CUSTOM 1013
#define IDC_COLOR_PATH 1014
#define IDC_COLOR_BROWSE 1015
