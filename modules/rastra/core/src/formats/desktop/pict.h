// Macintosh PICT writer (CI_TYPE_PICT): a version-2 picture of one bilevel
// pixel map drawn with PackBitsRect, behind a 512-byte preamble that also
// records the image's size.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// Writer entry on packed lines. An odd line gets a white byte, so rows are
// even; the first line fixes the row bytes (later lines are cut or filled
// with white to them) and the width, 8 x the row bytes. The empty call ends
// the picture and rewrites preamble and headers with the lines written. The
// line's length, 0 for the closing call, or core error CI_E_MAX_LINES (7) beyond 32767
// lines (the coordinates' limit), CI_E_COMPLEX (19) for a first line wider than the picture's 16-bit coordinates
// hold (32767 pixels) or empty, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23) on a short
// write.
int pict_write(ci_io* io);

// PackBits coding of `count` bytes (as they are) into `out`, which holds
// count + count / 128 + 2 bytes; the number of bytes written.
int pict_packbits(const uint8_t* in, int count, uint8_t* out);
