// Windows bitmap writer (CI_TYPE_BMP).
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the header and the colour table,
// every call with a line writes one row (its length is returned), the
// empty call rewrites the header with the final size and, for a bottom-up
// file, turns the rows upside down in place (0). Core errors: CI_E_MAX_LINES (7) at the
// line limit, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a first line without a whole
// pixel, CI_E_DISK_FULL (23) on a short read or write.
int bmp_write(ci_io* io);
