// Resources of the scan control: its about box and property page, the
// type names, the status pane texts, the label texts and its messages.
#pragma once

// Type names of the control and of its page; the page's caption.
#define IDS_SCAN_CTRL_TYPE 1
#define IDS_SCAN_PAGE_TYPE 2
#define IDS_SCAN_PAGE_CAPTION 102
#define IDD_ABOUTBOX_SCAN 1
#define IDD_PROPPAGE_SCAN 103
#define IDC_SCAN_PAGE_TEXT 1000

// The control's label statics.
#define IDC_SCAN_LABEL 1992
#define IDC_SCAN_VALUE 1993

// Messages.
#define IDS_SCAN_CLOSE_QUESTION 2134
#define IDS_SCAN_SMART_CARD_UNDETECTED 2174
#define IDS_SCAN_CANNOT_WRITE 2223

// Status pane texts.
#define IDS_PANE_BATCH_ON 2135
#define IDS_PANE_SCAN_TO_PRINT 2136
#define IDS_PANE_SIZE_MM 2137
#define IDS_PANE_SIZE_SCANNER_UNITS 2138
#define IDS_PANE_SIZE_INCH 2139
#define IDS_PANE_ANGLE 2143
#define IDS_PANE_NEXT_SHEET 2146
#define IDS_PANE_BATCH_RUNNING 2147
#define IDS_PANE_WIDTH_MM 2149
#define IDS_PANE_WIDTH_SCANNER_UNITS 2150
#define IDS_PANE_WIDTH_INCH 2151
#define IDS_PANE_REDUCTION 2152
#define IDS_PANE_SIZE_UNKNOWN 2154
#define IDS_PANE_SCAN_TO_FILE 2177
#define IDS_PANE_VIEW_AFTER_SCAN 2178
#define IDS_PANE_EXTENDED_THICKNESS 2234

// Label texts.
#define IDS_LABEL_HOLLERITH 2225
#define IDS_LABEL_COLOUR_LUT 2226
