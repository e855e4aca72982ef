// Overlay RLC run-pair writer (CI_TYPE_RLC).
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call takes the image's width from the line and its
// resolution, and writes the head with 0 lines; every call with a line
// writes its black runs (cut at the width; a shorter line ends white) and
// returns the line's length; the empty call writes the description block
// and the directory, then the line count into the head. Core errors: CI_E_MAX_LINES (7) past
// 65534 lines, CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a first line wider than 65535
// pixels, for a record longer than 128 KiB and for records that would end
// past the directory's 32-bit offsets, CI_E_DISK_FULL (23) on a short write.
int rlc_write(ci_io* io);
