// The 1024-byte header of the Intergraph raster files (CIT, T.6 coded, and
// RLE, run-length records): two blocks of 512 bytes, numbers little-endian,
// read and written byte by byte; every byte not listed below is 0.
//
//   offset 0    2 bytes  header type (0x0908)
//   offset 2    2 bytes  words to follow (510): the data start at 2 x words + 4
//   offset 4    2 bytes  data type code (24 CIT, 9 RLE)
//   offset 184  4 bytes  pixels per line
//   offset 188  4 bytes  lines
//   offset 192  2 bytes  resolution, signed: -dpi, or a positive value v for
//                        v x 10000 / 31496 dpi
//   offset 194  1 byte   scanline orientation (4)
//   offset 195  1 byte   flag (0 CIT, 1 RLE)
//   offset 511  1 byte   last byte of the first block (3; 2 is read too)
//   offset 512           the second block, all 0
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "channel/raster_bytes.h"
#include "rastra_ci.h"

namespace intergraph {

inline constexpr int kHeaderBytes = 1024;
inline constexpr uint32_t kHeaderType = 0x0908;
inline constexpr uint32_t kWordsToFollow = 510;
inline constexpr uint32_t kTypeCit = 24;
inline constexpr uint32_t kTypeRle = 9;
inline constexpr uint8_t kOrientation = 4;
inline constexpr uint8_t kLastByte = 3;
inline constexpr uint8_t kLastByteOld = 2;
// The most lines a file holds: the header's count is written no higher,
// and the RLE records number their lines in 16 bits.
inline constexpr int kMostLines = 65535;
// The resolution a file without one (a word giving 0 dpi) is read at.
inline constexpr int kDefaultDpi = 300;
// The most dots per inch the signed resolution word states as -dpi.
inline constexpr int kMostDpi = 32768;

inline constexpr int kAtHeaderType = 0;
inline constexpr int kAtWords = 2;
inline constexpr int kAtDataType = 4;
inline constexpr int kAtWidth = 184;
inline constexpr int kAtLines = 188;
inline constexpr int kAtResolution = 192;
inline constexpr int kAtOrientation = 194;
inline constexpr int kAtFlag = 195;
inline constexpr int kAtLastByte = 511;

// A header as the writers write it. `dpi` 1 to kMostDpi is stored as -dpi;
// any other value as 0 (no resolution stated).
inline void write_header(uint8_t out[kHeaderBytes], uint32_t dataType, uint8_t flag, uint32_t width, uint32_t lines,
                         int dpi) {
  std::memset(out, 0, kHeaderBytes);
  raster::put_le16(out + kAtHeaderType, kHeaderType);
  raster::put_le16(out + kAtWords, kWordsToFollow);
  raster::put_le16(out + kAtDataType, dataType);
  raster::put_le32(out + kAtWidth, width);
  raster::put_le32(out + kAtLines, lines);
  const int word = dpi >= 1 && dpi <= kMostDpi ? -dpi : 0;
  raster::put_le16(out + kAtResolution, static_cast<uint32_t>(word) & 0xFFFF);
  out[kAtOrientation] = kOrientation;
  out[kAtFlag] = flag;
  out[kAtLastByte] = kLastByte;
}

// Writes a header as write_header makes it at `start` of the stream (the
// writers put it before the data and again with the line count at the
// close): 0, or core error CI_E_EMPTY (15) when the stream cannot be positioned or
// written.
inline int put_header(std::FILE* f, int64_t start, uint32_t dataType, uint8_t flag, uint32_t width, uint32_t lines,
                      int dpi) {
  uint8_t h[kHeaderBytes];
  write_header(h, dataType, flag, width, lines, dpi);
  if (fseeko(f, start, SEEK_SET) != 0 || !raster::write_exact(f, h, sizeof h)) return ci_err(CI_E_DISK_FULL);
  return 0;
}

// Dots per inch of a resolution word: -r for a negative word, r x 10000 /
// 31496 for a positive one; 0 when the word gives none.
inline int dpi_of(int16_t word) {
  if (word < 0) return -int{word};
  return int{word} * 10000 / 31496;
}

// A header as read.
struct header {
  uint32_t data_type = 0;
  uint8_t last_byte = 0;
  int64_t data_start = 0;  // bytes from the start of the file
  int32_t width = 0;
  int32_t lines = 0;
  int32_t dpi = kDefaultDpi;
  bool dpi_known = false;
};

// Reads both blocks from the stream's position: 0, or core error CI_E_CORRUPT (8) when
// they are not there or a size does not fit 31 bits.
inline int read_header(std::FILE* f, header& h) {
  h = header{};
  uint8_t b[kHeaderBytes];
  if (!raster::read_exact(f, b, sizeof b)) return ci_err(CI_E_CORRUPT);
  h.data_type = raster::le16(b + kAtDataType);
  h.last_byte = b[kAtLastByte];
  h.data_start = 2 * int64_t{raster::le16(b + kAtWords)} + 4;
  const uint32_t width = raster::le32(b + kAtWidth);
  const uint32_t lines = raster::le32(b + kAtLines);
  if (width > uint32_t{INT32_MAX} || lines > uint32_t{INT32_MAX}) return ci_err(CI_E_CORRUPT);
  h.width = static_cast<int32_t>(width);
  h.lines = static_cast<int32_t>(lines);
  const int dpi = dpi_of(static_cast<int16_t>(raster::le16(b + kAtResolution)));
  h.dpi_known = dpi > 0;
  h.dpi = dpi > 0 ? dpi : kDefaultDpi;
  return 0;
}

// The header is one of the type's: its data type code and a last byte of
// the first block of 2 or 3.
inline bool header_valid(const header& h, uint32_t dataType) {
  return h.data_type == dataType && (h.last_byte == kLastByte || h.last_byte == kLastByteOld);
}

// The open result of a bilevel run-length image of the header.
inline void header_info(const header& h, o_i* request) {
  request->width = h.width;
  request->height = h.lines;
  request->resolution = h.dpi;
  request->res_known = h.dpi_known ? 1 : 0;
  request->image_class = CI_CLASS_BILEVEL;
  std::memset(&request->pixdesc, 0, sizeof request->pixdesc);
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_RUNS;
  request->pixdesc.palkind = CI_PAL_NONE;
}

}  // namespace intergraph
