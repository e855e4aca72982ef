// Overlay RLC run-pair reader (CI_TYPE_RLC).
#pragma once

#include "channel/ci_channel.h"

// Reads the directory at the end of the file when it is there (the
// resolution from its description block, the end of the records from its
// image entry), then the 4-byte big-endian head (lines, width); 4, or core
// error CI_E_CORRUPT (8) when the head is short or states no width, or a directory entry
// points outside the file. Without a directory: 300 dpi, not known.
int rlcfr_open(std::FILE* stream);
// Always 1.
int rlcfr_valid();
void rlcfr_info(o_i* request);
// The next line as a run-length line, white up to the width rounded up to 8
// pixels; its byte count, -1 after the head's last line. Core error CI_E_CORRUPT (8) for a
// record that is cut, reaches past the records or breaks the pair order (a
// pair's end past the width is cut at the width), CI_E_COMPLEX (19) when the line does not
// fit the caller's buffer. With `skip` the record is read and checked only.
int rlcfr_line(ci_io* io, int skip);
// Reads records forward up to `target`; 0, or -1 when the image ends first.
int rlcfr_seek(ci_io* io, int linesDone, int target);
void rlcfr_free();
