// GEM bit images (CI_TYPE_IMG_GEM): reader and writer of bilevel ".img"
// files with solid runs, bit strings, pattern runs and vertical
// replication.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// Reads the 16-byte header: the bytes read.
int imggemfr_open(std::FILE* stream);
// 1 for version 1, header length 8, one plane, pattern length below 9 and
// a width above 0.
int imggemfr_valid();
// Resolution 300, not known. Packed lines.
void imggemfr_info(o_i* request);
// The next line, (width + 7) / 8 packed bytes (a replicated line again
// while its count lasts): its length; -1 after the header's height; core
// error CI_E_CORRUPT (8) when the data end before it or a code reaches past the line (or a
// replication record stands inside a line); CI_E_COMPLEX (19) when it does not fit the
// caller's buffer.
int imggemfr_line(ci_io* io);
int imggemfr_seek(ci_io* io, int linesDone, int target);
void imggemfr_free();

// Writer entry on packed lines: an odd line gets a white byte; the first
// line fixes the width (8 x its bytes; later lines are cut or filled with
// white to it). Equal consecutive lines are written once behind vertical
// replication records. The line's length, 0 for the closing call, or core
// error CI_E_MAX_LINES (7) beyond 65534 lines, CI_E_COMPLEX (19) for a first line wider than 65535 pixels
// or empty, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23) on a short write.
int imggem_write(ci_io* io);

// The codes of one line of `count` file bytes (1 = black) into `out`, which
// holds 2 x count + 2 bytes; their number.
int imggem_code(const uint8_t* in, int count, uint8_t* out);
