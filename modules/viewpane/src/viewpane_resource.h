// Resource ids of the viewer control module.
#pragma once

#define IDD_ABOUTBOX_VIEWPANE 2
#define IDB_VIEWPANE 2
#define IDS_VIEWPANE 3
#define IDC_VIEWPANE_ARROW 104
