// String ids of the scan machine's messages.
#pragma once

// The current scanner cannot be opened.
#define IDS_SCAN_CANNOT_OPEN_SCANNER 2145
