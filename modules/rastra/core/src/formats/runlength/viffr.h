// VIF run-pair reader (CI_TYPE_VIF).
#pragma once

#include "channel/ci_channel.h"

// Reads the 4-byte header (lines, width; 16 bits each, little-endian); 4, or
// core error CI_E_CORRUPT (8) when it is short or states no width. The file states no
// resolution: 300, not known.
int viffr_open(std::FILE* stream);
// Always 1.
int viffr_valid();
void viffr_info(o_i* request);
// The next line as a run-length line, white up to the width rounded up to 8
// pixels; its byte count, -1 after the header's last line. Core error CI_E_CORRUPT (8) for
// a record that is cut or breaks the pair order (a pair's end past the width
// is cut at the width), CI_E_COMPLEX (19) when the line does not fit the caller's buffer.
// With `skip` the record is read and checked, not built.
int viffr_line(ci_io* io, int skip);
// Reads records forward up to `target`; 0, or -1 when the image ends first.
int viffr_seek(ci_io* io, int linesDone, int target);
void viffr_free();
