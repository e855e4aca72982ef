// JDL writer (CI_TYPE_JDL): raster jobs for JDL thermal printers in one of
// two command families, from bilevel packed lines scaled by the common print
// scale; rows sent raw or compressed.
//
// Option words (ci_ioctl type 54): 1 high density (the horizontal scale is
// halved and the header asks for it), 2 raw rows, 3 the command family: 0
// the "z" and "g" commands, 1 the "*" commands.
#pragma once

#include "channel/ci_channel.h"

// The longest row the printers take, in bytes; a wider row is cut.
inline constexpr int jdl_row_limit = 4832;

// The writer entry: 1 per line, 0 for the closing call. Core errors: CI_E_MAX_LINES (7) at
// 2147483647 lines, CI_E_CORRUPT (8) for a command family other than 0 and 1 (every call)
// or a print scale of 0 or less, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23) on a short
// write.
int jdl_write(ci_io* io);
