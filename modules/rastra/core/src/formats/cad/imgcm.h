// Eyestar scanner image writer (CI_TYPE_IMG_CM): one T.4 one-dimensional
// coded record a line behind a 256-byte header.
#pragma once

#include "channel/ci_channel.h"

// Writer entry on run-length lines: the first call writes the header
// (width from the first line, its resolution as three digits, 0 lines),
// every line one record, the closing call rewrites the header with the lines
// written. The line's length, 0 for the closing call, or core error CI_E_MAX_LINES (7)
// beyond 65534 lines, CI_E_COMPLEX (19) for a first line wider than 65535 pixels or
// empty, a first line whose resolution is above 999 or a record longer than its
// 16-bit length holds, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23)
// on a short write.
int imgcm_write(ci_io* io);
