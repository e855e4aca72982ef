// Sun raster reader (CI_TYPE_RAS): 1-, 8-, 24- and 32-bit files,
// uncompressed or byte-encoded.
#pragma once

#include "channel/ci_channel.h"

// Reads the header and the colour map; the bytes read (32 plus the map's
// length), fewer than 32 for a short file, or core error CI_E_CORRUPT (8) for a recognised
// header whose sizes the file cannot hold.
int sunrasfr_open(std::FILE* stream);
int sunrasfr_valid();
// Resolution 300, not known: the format states none.
void sunrasfr_info(o_i* request);
// The next row without its padding: its length, -1 after the last row, or
// core error CI_E_CORRUPT (8) (the row's data missing from the file or the coded data, or,
// after the last row, a stated data length past the file's end), CI_E_MEMORY (17)
// (memory) or 19 (buffer too small). A row that failed with error 8 counts:
// the next call reads the next row.
int sunrasfr_line(ci_io* io);
// To row `target`: directly in uncompressed files, by decoding in
// byte-encoded ones (from the start of the data when the target lies
// behind); 0, -1 past the last row, or the decoding's core error.
int sunrasfr_seek(ci_io* io, int linesDone, int target);
void sunrasfr_free();
