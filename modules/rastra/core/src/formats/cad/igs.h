// Image Systems grey writer (CI_TYPE_IGS): 8-bit grey lines (bilevel lines
// as grey 0 and 255), each line a sequence of packets taken from its right
// end leftwards: run packets of (count, level) pairs and literal packets of
// levels in (left, right) pairs, alternating from a run packet, each a
// 16-bit big-endian byte count and its bytes evened; two empty packets end
// the line. At the close the description block, the histogram of the levels
// written, the grey map and the directory go to the end of the file and the
// line count into the head.
#pragma once

#include <cstddef>
#include <cstdint>

#include "channel/ci_channel.h"

// Bytes of the description block, the histogram block and the grey map.
inline constexpr int igs_description_bytes = 264;
inline constexpr int igs_histogram_bytes = 1028;
inline constexpr int igs_map_bytes = 258;

// The packets of a grey line of `width` pixels (`pixels` of them given, cut
// at the width, the rest white 255) into `out`, which holds at least
// igs_grey_bound(width) bytes: their byte count. `histogram` counts the
// levels written.
size_t igs_grey_packets(const uint8_t* pixels, int64_t count, int64_t width, uint8_t* out, uint64_t histogram[256]);
size_t igs_grey_bound(int64_t width);
// The packets of a bilevel run-length line (`length` run bytes, a 0 byte
// also ends them) cut or completed with white to `width` pixels: one run
// packet of (run, 255 white or 0 black) pairs, a packet being split by an
// empty literal packet where it would pass the 16-bit count, and the two
// empty packets. `runs` holds at least width + 1 entries of work space;
// `out` at least igs_bilevel_bound(width) bytes.
size_t igs_bilevel_packets(const uint8_t* line, int length, int64_t width, int32_t* runs, uint8_t* out,
                           uint64_t histogram[256]);
size_t igs_bilevel_bound(int64_t width);

// The writer entry (grey lines and run-length bilevel lines): the line's
// byte length, 0 for the closing call, or a negative error code: core error
// CI_E_COMPLEX (19) for a line wider than 65535 pixels or data that would put an offset
// past 4 GiB, core error CI_E_MAX_LINES (7) past 65534 lines, core error CI_E_MEMORY (17) when memory is
// short, core error CI_E_DISK_FULL (23) when the file does not take the bytes. It works on
// the channel's file (ci_call_writer_needs_file).
int igs_write(ci_io* io);
