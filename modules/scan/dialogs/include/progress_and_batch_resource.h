// Resource ids of the progress window and the batch scan dialog.
#pragma once

// The progress window and the batch scan dialog: their templates, their
// controls and the batch dialog's refusals.
#define IDD_SCAN_PROGRESS 268
#define IDC_PROGRESS_TEXT 293
#define IDC_PROGRESS_BAR 294
#define IDC_PROGRESS_ANIMATION 295
#define IDD_BATCH_SCAN 800
#define IDC_BATCH_OVERWRITE 440
#define IDC_BATCH_LOG_TO_FILE 441
#define IDC_BATCH_LOG_FILE 442
#define IDC_BATCH_CHOOSE_LOG_FILE 443
#define IDC_BATCH_BY_COUNTER 444
#define IDC_BATCH_BY_HOLLERITH 445
#define IDC_BATCH_FIRST_NUMBER 446
#define IDC_BATCH_FIRST_NUMBER_SPIN 447
#define IDC_BATCH_SCAN_FILE 448
#define IDC_BATCH_CHOOSE_SCAN_FILE 449
#define IDC_BATCH_LOG_OPTIONS 465
#define IDS_BATCH_ENTER_SCAN_FILE 2120
#define IDS_BATCH_ENTER_LOG_FILE 2121
#define IDS_BATCH_FORMAT_NOT_SUPPORTED 2126
