// Intergraph RLE writer (CI_TYPE_RLE): the 1024-byte Intergraph header, then
// one record a line of 16-bit little-endian words: record type 0x5900, the
// words to follow (run words + 2), the line number from 1, the pixel offset
// 0 and the run lengths, alternating white and black from white.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// The record of a run-length line (`length` run bytes, a 0 byte also ends
// them) of an image `width` pixels wide, as line `number`, into `out`, which
// holds rle_record_bound(length, width) bytes. Runs of one colour are
// joined, the line is cut at or completed with white to the width, a line
// that starts black begins with a white run of 0, and a run longer than a
// word holds is split by a run of 0 of the other colour. Its byte count, or
// core error CI_E_COMPLEX (19) when the run words do not fit the record's 16-bit count.
int rle_record(const uint8_t* runs, int length, uint32_t width, uint16_t number, uint8_t* out);
// Bytes a record of such a line takes at most.
int64_t rle_record_bound(int length, uint32_t width);

// The writer entry on run-length bilevel lines, called once a line and once
// more with an empty line at the close. The first line writes the header
// with 0 lines; each line writes its record; the closing call rewrites the
// header with the lines written. Results: the line's length, 0 for the
// closing call, core error CI_E_MAX_LINES (7) for every line after 65535, CI_E_COMPLEX (19) for a first
// line of a resolution above 32768 dpi or a record past its count, CI_E_MEMORY (17) when
// memory is short, CI_E_DISK_FULL (23) on a short write. It works on the channel's file
// (ci_call_writer_needs_file).
int rle_write(ci_io* io);
