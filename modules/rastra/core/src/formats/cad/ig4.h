// Image Systems Group 4 writer (CI_TYPE_IG4): bilevel lines, CCITT T.6 coded
// with the bits of each byte filled from the least significant one, in
// strips of 512 lines, each strip a stream of its own from a white reference
// line that ends with zero bits up to the byte (no EOFB). The image data
// follow the 4-byte head; at the close the description block, the strip
// index and the directory go to the end of the file and the line count
// into the head.
#pragma once

#include "channel/ci_channel.h"

// Lines per strip.
inline constexpr int ig4_strip_lines = 512;
// Strip offsets the strip index holds.
inline constexpr int ig4_most_strips = 256;
// Bytes of the description block and of the strip index.
inline constexpr int ig4_description_bytes = 208;
inline constexpr int ig4_index_bytes = 8 + 4 * ig4_most_strips;

// The writer entry (run-length bilevel lines): the line's byte length, 0 for
// the closing call, or a negative error code: core error CI_E_COMPLEX (19) for a line wider
// than 65535 pixels (the head's 16 bits) or data that would put an offset
// past 4 GiB, core error CI_E_MAX_LINES (7) past 65534 lines, core error CI_E_DISK_FULL (23) when the file
// does not take the bytes. It works on the channel's file, which it goes
// back in to complete the head (ci_call_writer_needs_file).
int ig4_write(ci_io* io);
