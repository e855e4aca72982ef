// Tiled CALS raster files (CI_TYPE_RIF): CALS type 1, or CALS type 2 with an
// office document architecture stream (BER) whose content cuts the image
// into tiles of 512 x 512 pixels, each coded in Group 4; the writer.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

inline constexpr int rif_tile = 512;

// The writer entry: the line's byte length, 0 for the closing call, or a
// negative error code. Option words of CI_TYPE_RIF: orientation, CALS type
// (1 type 1, anything else type 2). It works on the channel's file, which
// the channel layer opens for it on files only (ci_call_writer_needs_file).
int rif_write(ci_io* io);
