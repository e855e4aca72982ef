// Resource ids of the scan control's error dialog.
#pragma once

// The error dialog: its template, the icon of a plain message, the icon
// and message controls, the titles of the kinds and the text shown when
// neither a key nor a message id was given.
#define IDD_SCAN_ERROR 256
#define IDI_SCAN_MESSAGE 1
#define IDC_SCAN_ERROR_ICON 281
#define IDC_SCAN_ERROR_TEXT 282
#define IDS_SCAN_UNDEFINED_ERROR 1911
#define IDS_SCAN_TITLE_SCSI_ERROR 1950
#define IDS_SCAN_TITLE_SCSI_WARNING 1951
#define IDS_SCAN_TITLE_ASPI_ERROR 1952
#define IDS_SCAN_TITLE_ASPI_WARNING 1953
#define IDS_SCAN_TITLE_FILE_WARNING 1954
