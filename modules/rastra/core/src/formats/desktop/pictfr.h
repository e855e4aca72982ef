// Macintosh PICT reader (CI_TYPE_PICT): pictures whose pixel maps of 1 or 8
// bits a pixel are drawn with PackBitsRect; 8-bit maps are delivered as
// bilevel through their colour table (dark entries black).
#pragma once

#include "channel/ci_channel.h"

// Reads the first 522 bytes and finds the image's size: from the preamble
// when its version bytes are 01 01, else from the first PackBitsRect. The
// bytes read, or core error CI_E_HEADER (1) for an opcode the reader does not know before
// the size is found, CI_E_CORRUPT (8) for a pixel-map record the file cannot hold.
int pictfr_open(std::FILE* stream);
// 1 when the size was found.
int pictfr_valid();
// Width, height and resolution (a resolution of 0 read as 300, not known).
void pictfr_info(o_i* request);
// The next row as packed bits, (width + 7) / 8 bytes: its length; -1 after
// the image's height; core error CI_E_HEADER (1) for an unknown opcode or pixel map,
// CI_E_CORRUPT (8) for a row missing, cut or not unpacking to exactly its row
// bytes, a colour index past the table, or the picture's end before the
// height; CI_E_COMPLEX (19) when the row does not fit the caller's buffer.
// With `skip` the row is read, not unpacked.
int pictfr_line(ci_io* io, int skip);
// Reads rows with `skip` up to `target`: 0, -1 past the last row, or the
// row's error.
int pictfr_seek(ci_io* io, int linesDone, int target);
void pictfr_free();
