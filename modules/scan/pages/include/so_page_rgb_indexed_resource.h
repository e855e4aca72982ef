// Strings of the LUT colour page and the indexed colour page: their
// warnings, the information texts handed to the control and the names of
// the LUT generation methods.
#pragma once

// ---- Warnings (file warning boxes).
#define IDS_LUT_FILE_UNREADABLE 1960
#define IDS_LUT_FILE_NOT_LOADED 1961
#define IDS_INDEX_LUT_NOT_CREATED 1962
// ---- The LUT file pattern, the default of the stored LUT file.
#define IDS_LUT_FILE_PATTERN 2104
// ---- Information texts: %1 the number of colours, %2 the file or the method.
#define IDS_LUT_FILE_INFO 2224
#define IDS_INDEX_LUT_INFO 2227
// ---- LUT generation methods.
#define IDS_INDEX_METHOD_LINEAR 2228
#define IDS_INDEX_METHOD_PHOTOGRAPHS 2229
#define IDS_INDEX_METHOD_MAPS 2230
// ---- No information yet.
#define IDS_PAGE_NO_INFO 2231
