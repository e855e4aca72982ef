// Pro Scan RLC writer (CI_TYPE_PRO_RLC).
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call takes the image's width from the line and its
// resolution, and writes the 24-byte header with 0 lines; every call with a
// line writes its black runs (cut at the width; a shorter line ends white)
// and returns the line's length; the empty call rewrites the header with
// the lines written. Core errors: CI_E_MAX_LINES (7) past 65534 lines, CI_E_MEMORY (17) when memory is
// short, CI_E_COMPLEX (19) for a first line wider than 65535 pixels and for a record longer
// than 131066 bytes, CI_E_DISK_FULL (23) on a short write.
int prorlc_write(ci_io* io);
