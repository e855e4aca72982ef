// HALO CUT reader (CI_TYPE_CUT).
#pragma once

#include "channel/ci_channel.h"

// Reads the 6-byte header: the bytes read.
int cutfr_open(std::FILE* stream);
// 1 when the whole header was read.
int cutfr_valid();
// Resolution 300, not known: the format states none. Run-length lines.
void cutfr_info(o_i* request);
// The next line as run bytes, white up to the width rounded up to 8 pixels:
// its length; -1 after the header's height; core error CI_E_CORRUPT (8) when the record is
// missing or cut, or its packets reach past the record or the width; CI_E_COMPLEX (19) when
// the line does not fit the caller's buffer. With `skip` the record is read
// and an all-white line delivered.
int cutfr_line(ci_io* io, int skip);
// Reads records up to line `target`: 0, -1 past the last line, or the
// record's error.
int cutfr_seek(ci_io* io, int linesDone, int target);
void cutfr_free();
