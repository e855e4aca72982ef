// JEDMICS C4 writer (CI_TYPE_JEDMICS): a bilevel image in tiles of 512 x 512
// pixels, each T.6 coded (or raw when its code is longer than 24 KB), with a
// tile index, and a reduced overview for images above 1536 lines or 1024
// pixels (layout in jedmic_format.h).
#pragma once

#include "channel/ci_channel.h"

// Writer entry. Every call with a line keeps it in memory, packed and
// inverted (1 = black), and returns its length; the first line gives the
// image's bytes per line (a later line is cut to them or completed with
// white) and its resolution. The empty closing call writes the header, the
// main image's index and tiles and, when due, the overview's, and frees the
// image (0). Lines are packed bilevel (1 = white). Core errors: CI_E_MAX_LINES (7) for a line
// past the 16-bit line count (65535), CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a
// first line of more than 65535 bytes or a file whose offsets would pass
// 32 bits, CI_E_DISK_FULL (23) on a short write.
int jedmic_write(ci_io* io);

// Tests: the n-th allocation of the writer from now fails (0: none).
void jedmic_fail_allocation(int n);
