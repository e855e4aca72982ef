// Pro Scan RLC reader (CI_TYPE_PRO_RLC).
#pragma once

#include "channel/ci_channel.h"

// Reads the 16-byte head, the extension count, passes over the extension
// records and reads the word after them; the offset the records start at
// (24 plus 8 per extension record), or core error CI_E_CORRUPT (8) when the header is
// short, states no width or more extension records than the file holds. A
// resolution of 0 is taken as 300, not known.
int prorlcfr_open(std::FILE* stream);
// 1 when the magic is "RLC" and its 0 byte, the version 1, and the
// extension count and the word after the extensions are 0.
int prorlcfr_valid();
void prorlcfr_info(o_i* request);
// The next line as a run-length line, white up to the width rounded up to 8
// pixels; its byte count, -1 after the header's last line. Core error CI_E_CORRUPT (8) for
// a record that is cut or breaks the pair order (an end past the width is
// cut at the width), CI_E_COMPLEX (19) when the line does not fit the caller's buffer.
// With `skip` the record is read and checked only.
int prorlcfr_line(ci_io* io, int skip);
// Reads records forward up to `target`; 0, or -1 when the image ends first.
int prorlcfr_seek(ci_io* io, int linesDone, int target);
void prorlcfr_free();
