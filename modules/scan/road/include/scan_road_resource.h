// Texts of the scanning road.
#pragma once

// Progress texts of the pre-steps of an automatic scan.
#define IDS_ROAD_CREATING_LUT 2105
#define IDS_ROAD_SKEW_PRESCAN 2111
#define IDS_ROAD_CREATING_HISTOGRAM 2117
#define IDS_ROAD_CHECKING_SIZE 2132
#define IDS_ROAD_CHECKING_SIZE_OUTERMOST 2148
// Evaluation of the pre-steps: no paper size from the edges, no skew found.
#define IDS_ROAD_SIZE_UNDETERMINED 2133
#define IDS_ROAD_NO_SKEW 2176
// The extended-thickness paper guide refuses a prescan or a pre-step.
#define IDS_ROAD_NO_PRESCAN_EXTENDED 2221
#define IDS_ROAD_NO_PRESTEP_EXTENDED 2222
// Batch files.
#define IDS_ROAD_FILE_EXISTS 2122
#define IDS_ROAD_FILE_OVERWRITTEN 2123
#define IDS_ROAD_BATCH_NOT_OVERWRITTEN 2124
#define IDS_ROAD_BATCH_COUNT_LIMIT 2125
#define IDS_ROAD_CANNOT_CREATE_FILE 2161
#define IDS_ROAD_CARD_NAME_FALLBACK 2162
// The file size in status pane 4.
#define IDS_ROAD_FILE_SIZE 2144
// A scan ended before the scanner sent a line (message box and batch log).
#define IDS_ROAD_NO_IMAGE 2235
