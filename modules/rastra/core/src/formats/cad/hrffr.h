// HRF raster reader (CI_TYPE_HRF): tiled bilevel files with fixed
// header blocks, a tile index and byte-coded tiles.
#pragma once

#include "channel/ci_channel.h"

// Reads the header blocks; the file position after them, 36 when the
// signature or version is not the format's (the file is then not valid),
// or core error CI_E_CORRUPT (8) for a header whose tile layout cannot describe the image.
int hrffr_open(std::FILE* stream);
int hrffr_valid();
void hrffr_info(o_i* request);
// The next line as packed bits: its length, -1 past the last line, core
// error CI_E_CORRUPT (8) for a broken tile index, an index entry or tile past the end of
// the file, a file that ends inside a tile, an empty band or a code that
// overruns its tile line, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) when the caller's
// buffer is too small.
int hrffr_line(ci_io* io, int skip);
int hrffr_seek(ci_io* io, int linesDone, int target);
void hrffr_free();
