// Intergraph CIT writer (CI_TYPE_CIT): the 1024-byte Intergraph header, then
// one CCITT T.6 stream for the whole image, its bits filled into each byte
// from the least significant bit, ended by EOFB and zero bits to the byte.
#pragma once

#include "channel/ci_channel.h"

// The writer entry on run-length bilevel lines, called once a line and once
// more with an empty line at the close. The first line writes the header
// with 0 lines and starts the coder on a white reference line; each line is
// coded against the one before and its whole bytes written (the last
// partial byte carried on); the closing call writes EOFB and rewrites the
// header with the lines written. Results: the line's length, 0 for the
// closing call, core error CI_E_MAX_LINES (7) for every line after 65535, CI_E_COMPLEX (19) for a first
// line of a resolution above 32768 dpi, CI_E_MEMORY (17) when memory is short, CI_E_DISK_FULL (23) on a
// short write. It works on the channel's file (ci_call_writer_needs_file).
int cit_write(ci_io* io);
