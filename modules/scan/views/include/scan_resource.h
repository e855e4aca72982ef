// Resource ids of the scan control module.
#pragma once

// The drag cursor of a preview's frame.
#define IDC_SCAN_FRAME_DRAG 271
