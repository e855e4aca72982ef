// CAD Camera image writer (CI_TYPE_IMG_CC).
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// Writer entry on packed lines: the first line fixes the width (8 x its
// bytes; later lines are cut or filled with white to it); each line is
// written as byte codes ending with 04, the closing call writes 05 and
// rewrites the header with the lines written. The line's length, 0 for the
// closing call, or core error CI_E_MAX_LINES (7) beyond 65534 lines, CI_E_COMPLEX (19) for a first line
// wider than 65535 pixels or empty, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23) on a short
// write.
int imgcc_write(ci_io* io);

// The codes of one line of `count` packed bytes into `out`, which holds
// 2 x count + 1 bytes, without the end of line; their number.
int imgcc_code(const uint8_t* in, int count, uint8_t* out);
