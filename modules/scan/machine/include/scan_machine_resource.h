// Texts of the scan machine's actions.
#pragma once

// The wait window while the cameras are adjusted.
#define IDS_SCAN_CAMERA_ADJUSTING 1150
// The wait window while the scanner warms up.
#define IDS_SCAN_WARMING_UP 2113
// The warning that the automatic adjustment is more than two hours old.
#define IDS_SCAN_ADJUSTMENT_LIMIT 2175
