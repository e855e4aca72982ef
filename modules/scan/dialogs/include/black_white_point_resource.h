// Resource ids of the black-and-white point dialog and its picking cursors.
#pragma once

// The black-and-white point dialog.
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
