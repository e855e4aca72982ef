// Resource ids of the scan control module.
#pragma once

// The drag cursor of a preview's frame.
#define IDC_SCAN_FRAME_DRAG 271

// The wait dialog: its template, its controls and the clip of the scanner
// search.
#define IDD_SCAN_WAIT 231
#define IDC_WAIT_MESSAGE 240
#define IDC_WAIT_ANIMATION 241
#define IDC_WAIT_ICON 242
#define IDR_SCAN_SEARCH_CLIP 217

// Texts of the wait dialog: looking for scanners, none found.
#define IDS_SCAN_SEARCHING 2106
#define IDS_SCAN_NONE_FOUND 1149

// The 4×7 arrow of a popup-menu button (light grey is its background).
#define IDB_SCAN_MENU_ARROW 257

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

// The aperture-card setup dialog: its template, its controls and the texts
// of its checks and of its folder chooser.
#define IDD_APERTURE_CARD_SETUP 809
#define IDC_CARD_TEMPLATE 507
#define IDC_CARD_ODD_GENERATION 508
#define IDC_CARD_EVEN_GENERATION 509
#define IDC_CARD_FORMAT 510
#define IDC_CARD_FORMAT_SETTINGS 511
#define IDC_CARD_CHOOSE_FOLDER 518
#define IDS_CARD_ENTER_FILE_NAME 2158
#define IDS_CARD_BAD_COLUMN 2159
#define IDS_CARD_COLUMN_RANGE 2160
#define IDS_CARD_CHOOSE_FOLDER 2163
#define IDS_CARD_BAD_FILE_NAME 2164

// The handle cursor of the alignment line and the curve points.
#define IDC_SCAN_HANDLE 272
// The selection window's cursors: away from every target, and over a target.
#define IDC_SCAN_SELECT_ELSEWHERE 411
#define IDC_SCAN_SELECT_TARGET 413

// ---- The black-and-white point dialog, its picking cursors and the clips
// of the camera adjustment, the progress window and the warm-up.
#define IDD_BLACK_WHITE_POINT 303
#define IDC_BW_GRAPH 437
#define IDC_BW_SCROLL 499
#define IDC_BW_PICK_BLACK 380
#define IDC_BW_PICK_WHITE 382
#define IDC_BW_BLACK_COLOR 276
#define IDC_BW_WHITE_COLOR 278
#define IDC_BW_BLACK_RED 451
#define IDC_BW_BLACK_GREEN 452
#define IDC_BW_BLACK_BLUE 453
#define IDC_BW_BLACK_RED_SPIN 454
#define IDC_BW_BLACK_GREEN_SPIN 455
#define IDC_BW_BLACK_BLUE_SPIN 457
#define IDC_BW_WHITE_RED 456
#define IDC_BW_WHITE_GREEN 459
#define IDC_BW_WHITE_BLUE 461
#define IDC_BW_WHITE_RED_SPIN 458
#define IDC_BW_WHITE_GREEN_SPIN 460
#define IDC_BW_WHITE_BLUE_SPIN 462
#define IDC_BW_LOG_SCALE 473
#define IDC_BW_KEEP_BALANCE 450
#define IDC_BW_SHOW_RGB 495
#define IDC_BW_LUMINANCE 496
#define IDC_BW_PIXEL_LABEL 464
#define IDC_BW_PIXEL_COLOR 279
#define IDC_BW_PIXEL_VALUE 401
#define IDC_BW_RESET 280
#define IDC_BW_AUTOMATIC 377
// The pipettes that pick the black and the white point.
#define IDC_SCAN_PICK_BLACK 420
#define IDC_SCAN_PICK_WHITE 421
#define IDR_SCAN_CAMERA_CLIP 230
#define IDR_SCAN_PROGRESS_CLIP 270
#define IDR_SCAN_WARMUP_CLIP 304
// ---- end of the black-and-white point block

// ---- The batch scan log: the warning for a log that cannot be opened, the
// banners of the full form, the texts of on/off and of the scan status, and
// the column titles (numbered in column order).
#define IDS_LOG_CANNOT_OPEN 2118
#define IDS_LOG_STARTED 2179
#define IDS_LOG_ENDED 2180
#define IDS_LOG_ON 2216
#define IDS_LOG_OFF 2217
#define IDS_LOG_SCAN_OK 2219
#define IDS_LOG_SCAN_INTERRUPTED 2220
#define IDS_LOG_TITLE_DATE 2181
#define IDS_LOG_TITLE_TIME 2182
#define IDS_LOG_TITLE_FILE_NAME 2183
#define IDS_LOG_TITLE_FILE_SIZE 2184
#define IDS_LOG_TITLE_FILE_STATUS 2185
#define IDS_LOG_TITLE_SCAN_STATUS 2186
#define IDS_LOG_TITLE_IMAGE_FORMAT 2187
#define IDS_LOG_TITLE_SCAN_MODE 2188
#define IDS_LOG_TITLE_DPI 2189
#define IDS_LOG_TITLE_INVERT 2190
#define IDS_LOG_TITLE_MIRROR 2191
#define IDS_LOG_TITLE_ROTATION 2192
#define IDS_LOG_TITLE_PAPER_NAME 2193
#define IDS_LOG_TITLE_PAPER_WIDTH 2194
#define IDS_LOG_TITLE_PAPER_LENGTH 2195
#define IDS_LOG_TITLE_BLUR 2196
#define IDS_LOG_TITLE_SHARPNESS 2197
#define IDS_LOG_TITLE_BRIGHTNESS 2198
#define IDS_LOG_TITLE_CONTRAST 2199
#define IDS_LOG_TITLE_SATURATION 2200
#define IDS_LOG_TITLE_LIGHTNESS 2201
#define IDS_LOG_TITLE_BALANCE_RED 2202
#define IDS_LOG_TITLE_BALANCE_GREEN 2203
#define IDS_LOG_TITLE_BALANCE_BLUE 2204
#define IDS_LOG_TITLE_DESPECKLE 2205
#define IDS_LOG_TITLE_HOLE_FILLING 2206
#define IDS_LOG_TITLE_THRESHOLD_METHOD 2207
#define IDS_LOG_TITLE_THRESHOLD_LEVEL 2208
#define IDS_LOG_TITLE_ADAPTIVE_LEVEL 2209
#define IDS_LOG_TITLE_BACKGROUND_LEVEL 2210
#define IDS_LOG_TITLE_GAMMA_CURVE 2211
#define IDS_LOG_TITLE_LUT_METHOD 2212
#define IDS_LOG_TITLE_LUT_COLORS 2213
#define IDS_LOG_TITLE_HOLLERITH 2214
#define IDS_LOG_TITLE_REDUCTION_FACTOR 2215
// ---- end of the batch scan log block
// ---- The settings: names of the length units and of the paper formats.
#define IDS_UNIT_SCALE_UNIT 1500
#define IDS_UNIT_MILLIMETRE 1501
#define IDS_UNIT_INCH 1502
// The standard paper format names are strings 1100 to 1148.
#define IDS_PAPER_FORMAT_FIRST 1100
// ---- end of the settings block
// ---- The dialog that names a new scan preset or renames one: its template,
// its label and edit, the question before an existing preset is
// overwritten, and the title and label of a renaming.
#define IDD_SAVE_PRESET 264
#define IDC_PRESET_NAME 289
#define IDC_PRESET_NAME_LABEL 290
#define IDS_PRESET_OVERWRITE 2101
#define IDS_PRESET_RENAME_TITLE 2102
#define IDS_PRESET_RENAME_LABEL 2103
// ---- end of the scan preset block

// ---- The preferences sheet with its pages General, Log and Prescan, its
// caption, and the index colour dialog.
#define IDS_SCAN_SETTINGS_CAPTION 2112
#define IDD_PREFERENCES_GENERAL 300
#define IDC_PREF_SHOW_DETAIL_VIEW 350
#define IDC_PREF_SHOW_OVERVIEW 351
#define IDC_PREF_NO_DEFAULT_FILE 352
#define IDC_PREF_LAST_CREATED_FILE 353
#define IDC_PREF_PAPER_SIDE 362
#define IDC_PREF_PAPER_CENTRE 363
#define IDC_PREF_PAPER_GROUP 364
#define IDC_PREF_SPEED_SLIDER 540
#define IDC_PREF_SPEED_GROUP 541
#define IDC_PREF_SPEED_SLOW 542
#define IDC_PREF_SPEED_FAST 543
#define IDC_PREF_SPEED_TEXT 544
#define IDD_PREFERENCES_LOG 301
#define IDC_PREF_LOG_IMAGE_FORMAT 354
#define IDC_PREF_LOG_SCAN_MODE 355
#define IDC_PREF_LOG_DPI 356
#define IDC_PREF_LOG_ADJUSTMENTS 357
#define IDC_PREF_LOG_FILE_NAME 358
#define IDC_PREF_LOG_FILE_SIZE 359
#define IDC_PREF_LOG_PAPER_SIZE 360
#define IDC_PREF_LOG_HOLLERITH 361
#define IDC_PREF_LOG_FULL 524
#define IDC_PREF_LOG_ABBREVIATED 525
#define IDD_PREFERENCES_PRESCAN 302
#define IDC_PREF_INDEX_RESOLUTION 369
#define IDC_PREF_HISTOGRAM_RESOLUTION 370
#define IDC_PREF_ALIGNMENT_LENGTH 371
#define IDC_PREF_ALIGNMENT_UNIT 372
#define IDC_PREF_ALIGNMENT_SPIN 373
#define IDC_PREF_INDEX_LABEL 374
#define IDC_PREF_INDEX_DPI 375
#define IDC_PREF_PAPER_SIZE_LENGTH 376
#define IDC_PREF_PAPER_SIZE_SPIN 377
#define IDC_PREF_PAPER_SIZE_UNIT 378
#define IDC_PREF_PRESCAN_ONCE 505
#define IDC_PREF_PRESCAN_REPEATED 506
#define IDD_INDEX_COLOR 266
#define IDC_INDEX_LINEAR 152
#define IDC_INDEX_PHOTOGRAPHS 158
#define IDC_INDEX_MAPS 159
#define IDC_INDEX_COLOR_LIST 207
#define IDC_INDEX_COLOR_COUNT 291
#define IDC_INDEX_COLOR_SPIN 292
// ---- end of the preferences block

// ---- The progress window and the batch scan dialog: their templates, their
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
// ---- end of the progress and batch scan block
