// PC Paintbrush reader (CI_TYPE_PCX).
#pragma once

#include "channel/ci_channel.h"

// Reads the 128-byte header and the trailing palette; 128, or core error CI_E_CORRUPT (8)
// for a recognised header whose sizes cannot describe an image.
int pcxfr_open(std::FILE* stream);
// 1 for version 2, 3 or 5 with one plane of 1, 4 or 8 bits, or for three
// planes of 8 bits.
int pcxfr_valid();
void pcxfr_info(o_i* request);
// Decodes the next line: its length, -1 after the image's last line, core
// error CI_E_CORRUPT (8) when the data end inside the line (or the file was cut inside its
// palette) or the line does not fit the caller's buffer, CI_E_MEMORY (17) when memory is
// short.
int pcxfr_line(ci_io* io, int skip);
// Decodes lines without keeping them up to the target; 0, -1 for a target
// past the image, or core error CI_E_CORRUPT (8) when the data end before it.
int pcxfr_seek(ci_io* io, int linesDone, int target);
// Releases nothing but the read position (the buffers are the channel's).
void pcxfr_free();
