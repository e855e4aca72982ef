// Wicks & Wilson WPF writer (CI_TYPE_WPF): a 20-line text header between
// "W&WSOH" and "W&WEOH", then uncompressed rows, 1 for black.
#pragma once

#include <cstdint>
#include <string>

#include "channel/ci_channel.h"

// Writer entry: the first call writes the header (0 lines, 0 data bytes),
// every call with a line writes it inverted with the first line's byte
// length, evened (a shorter line padded white, a longer one cut), and
// returns the line's length; the empty call rewrites the header in place
// with the lines written and their data bytes. Each number is rewritten in
// the width the first header gave it: the line that would make the line
// count or the data size wider is refused with core error CI_E_MAX_LINES (7). Core errors
// also: CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a first line wider than the header
// holds, CI_E_DISK_FULL (23) on a short write.
int wpf_write(ci_io* io);

// The paper code of an image of `width` x `height` pixels at `resolution`
// dpi (15, 16, 21, 24 or 30).
int wpf_paper_code(int64_t width, int64_t height, int64_t resolution);
// The header text as written for those numbers.
std::string wpf_header(int64_t width, int64_t height, int64_t resolution);
