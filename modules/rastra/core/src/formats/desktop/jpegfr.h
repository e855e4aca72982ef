// JPEG reader (CI_TYPE_JPEG): baseline and progressive files through the
// JPEG library, grey lines for one-component images, RGB lines otherwise.
#pragma once

#include "channel/ci_channel.h"

// Reads the header (a decompressor left by an earlier file is released
// first). 0, or core error CI_E_CORRUPT (8) when the library refuses the file or warns of
// damage in its header.
int jpegfr_open(std::FILE* stream);
// 1 unless the library refused the header.
int jpegfr_valid();
void jpegfr_info(o_i* request);
// The next line into the caller's buffer: its length, -1 after the last
// line, core error CI_E_CORRUPT (8) when the library fails or the line needs damaged data
// (the decompressor is then released, so every later line is error CI_E_CORRUPT (8) too),
// CI_E_COMPLEX (19) when the buffer is too small.
int jpegfr_line(ci_io* io);
// Decodes and drops lines up to `target`, from the file's start again when
// the reader is past it, not at the channel's `linesDone` or stopped by an
// error; 0, or -1 when the image ends first, or an error of the line entry.
int jpegfr_seek(ci_io* io, int linesDone, int target);
// Releases the decompressor.
void jpegfr_free();
