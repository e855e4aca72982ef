// PC Paintbrush writer (CI_TYPE_PCX): version 5 with run-length coding.
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the header, every call with a line
// codes it (the bytes of the line as coded, every plane with its padding,
// are returned), the empty call appends the trailing palette and rewrites
// the header (0). Core errors: CI_E_MAX_LINES (7) past 65536 lines, CI_E_MEMORY (17) when memory is short,
// CI_E_COMPLEX (19) for a first line wider than the 16-bit header fields hold or a line
// without a whole pixel, CI_E_DISK_FULL (23) on a short write.
int pcx_write(ci_io* io);

// Codes `count` bytes with the PCX run-length code into `out` (room for
// 2 x count bytes); the number of bytes written.
int pcx_encode(const uint8_t* in, int count, int step, uint8_t* out);
