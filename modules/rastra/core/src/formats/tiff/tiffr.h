// TIFF reader (CI_TYPE_GR4, CI_TYPE_TIFF and CI_TYPE_TIFF_WW): the first
// image of a TIFF file, in strips or tiles, uncompressed or compressed with
// CCITT Modified Huffman, T.4 one-dimensional, T.6, LZW (with horizontal
// differencing) or PackBits.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Parses the header and the first directory and positions the file at the
// image data: a non-negative number (the data offset), or fewer than 8 for
// a file that is not TIFF; a negative error code when the directory lies
// outside the file.
int tiffr_open(std::FILE* file);
// After an open: with more than one strip (or tile) copies the offsets and
// byte counts into two temporary files (or rewinds and refills them) and
// restores the file position. 0, -1 when a table cannot be read or written,
// ci_err(CI_E_TMPFILE), or ci_err(CI_E_CORRUPT) for tables outside the file
// or too short for the image.
int tiffr_strips(std::FILE* file);
int tiffr_valid();
void tiffr_info(o_i* request);
// The next line: its length, -1 after the last line, or the line's error.
// A strip (or tile) whose data ends before its rows do, or that begins past
// the end of the file, fails each line it cannot deliver
// (ci_err(CI_E_CORRUPT), ci_err(CI_E_TIFF_OFFSET), or the decoder's
// ci_err(CI_E_RUNLENGTH) for a bad code), and the strips after it are read
// as usual: a failed line is passed over, so that the next call delivers the
// line after it. Only a line of bytes that does not fit the caller's buffer
// (ci_err(CI_E_COMPLEX)) stays to be read again. A byte count that reaches
// past the end of the file counts the bytes up to its end.
int tiffr_line(ci_io* io);
// The line the next tiffr_line call delivers (what the channel counts as
// done, failed lines included).
int tiffr_next_line();
int tiffr_seek(ci_io* io, int current, int target);
void tiffr_free();
