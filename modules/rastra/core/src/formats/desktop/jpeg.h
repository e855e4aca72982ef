// JPEG writer (CI_TYPE_JPEG): one baseline JFIF image a channel, one
// scan line a call, through the JPEG library.
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call sets the compressor up for `height` lines
// (65500 when 0) of the image's own width (the open request's width when the
// first line holds that many pixels, else the pixels it holds), every call
// with a line compresses it and returns its length, the empty call completes
// the file (0). Core errors: CI_E_MAX_LINES (7) for a line past the declared height, CI_E_CORRUPT (8) for
// anything the library refuses, CI_E_DISK_FULL (23) when the file cannot be read back or
// rewritten, CI_E_MEMORY (17) when memory is short.
int jpeg_write(ci_io* io, int height);
