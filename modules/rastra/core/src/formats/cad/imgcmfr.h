// Eyestar scanner image reader (CI_TYPE_IMG_CM).
#pragma once

#include "channel/ci_channel.h"

// Reads the 256-byte header: the bytes read.
int imgcmfr_open(std::FILE* stream);
// 1 when the header begins with "MICROTEK", byte 24 is 1, the resolution
// is three decimal digits above 0 and the width is above 0.
int imgcmfr_valid();
// Resolution from the header (known). Run-length lines.
void imgcmfr_info(o_i* request);
// The next record: a coded one as run bytes (white up to the width rounded
// up to 8 pixels), another as packed bytes. Its length; -1 after the
// header's height; core error CI_E_RUNLENGTH (2) for a code that cannot be decoded, CI_E_CORRUPT (8) when
// the record is missing or cut, shorter than its end of line, its codes
// reach into that end of line or past the record, or its packed bytes past
// the width; CI_E_COMPLEX (19) when the line does not fit the caller's buffer.
int imgcmfr_line(ci_io* io);
int imgcmfr_seek(ci_io* io, int linesDone, int target);
void imgcmfr_free();
