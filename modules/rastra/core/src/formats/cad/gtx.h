// GTX raster files (CI_TYPE_RNL, CI_TYPE_GTX_G3, CI_TYPE_GTX_G4): a
// 128-byte big-endian header "GTX " followed by run records (variant 0), T.4
// one-dimensional coding (variant 1) or T.6 coding (variant 2); the writer.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

inline constexpr int gtx_header_size = 128;

// The header's fields as the writer fills them and the reader checks them.
struct gtx_header {
  uint8_t variant = 0;
  uint8_t byte5 = 1;
  uint8_t byte6 = 3;
  uint8_t byte7 = 2;
  uint32_t data_offset = gtx_header_size;
  uint32_t data_length = 0;
  uint32_t xres10 = 0;  // tenths of a dot per inch
  uint32_t yres10 = 0;
  uint32_t lines = 0;
  uint32_t width = 0;
  uint16_t word36 = 1;
  uint8_t byte41 = 85;
  uint16_t word50 = 1;
  uint8_t align = 1;     // byte 53: Group 3 lines start on a byte boundary
  uint8_t bitorder = 0;  // byte 54: 0 most significant bit first
};
void gtx_header_write(uint8_t out[gtx_header_size], const gtx_header& h);
gtx_header gtx_header_read(const uint8_t in[gtx_header_size]);

// The writer entry; `variant` 0 run records, 1 Group 3, 2 Group 4. The
// line's byte length, 0 for the closing call, or a negative error code. It
// works on the channel's file, which the channel layer opens for it on files
// only (ci_call_writer_needs_file).
int gtx_write(ci_io* io, int variant);
