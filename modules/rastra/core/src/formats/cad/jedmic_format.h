// The JEDMICS C4 layout that the writer (jedmic) and the reader (jedmicfr)
// share: the 128-byte header with its mixed byte orders, the tile grid, the
// tile index entries and the reduced overview's size.
//
// A file holds a bilevel image (1 = black) cut into tiles of 512 x 512
// pixels, row by row and each row left to right. Every tile is a T.6 stream
// ending with EOFB, padded to a multiple of 4 bytes, or, when its code would
// be longer than 24 KB, 512 raw rows of 64 bytes. The index gives each
// tile's length; the data of the tiles follows the index in index order.
// Images larger than 1536 lines or 1024 pixels get a reduced copy, tiled
// the same way, behind the main tiles.
#pragma once

#include <cstdint>

#include "channel/raster_bytes.h"

namespace jedmic {

inline constexpr int kHeaderBytes = 128;
inline constexpr int kTile = 512;                 // pixels and lines of a tile
inline constexpr int kTileRowBytes = kTile / 8;   // 64
inline constexpr int kRawBytes = kTile * kTileRowBytes;  // 32768
inline constexpr int kMostCodedBits = 196608;     // a longer code is stored raw
inline constexpr int kEntryBytes = 4;
inline constexpr uint8_t kRawFlag = 0x80;
inline constexpr int kMostNumbered = 252;         // tiles that carry numbers
inline constexpr uint8_t kKindNumbered = 4, kKindUnnumbered = 6;
inline constexpr int kOrderWord = 1;              // big-endian 1 at offset 28
inline constexpr int kMostLines = 65535;          // the 16-bit line count
inline constexpr int kMostLineBytes = 65535;      // the 16-bit bytes per line
inline constexpr int64_t kMostOffset = 0xFFFFFFFFll;  // offsets are 32 bits
// The overview's reduction aims at these at most.
inline constexpr int kOverviewLines = 1536, kOverviewPixels = 1024;

// Header fields (byte offsets).
inline constexpr int kAtIndex = 0;      // 32 bits, little-endian
inline constexpr int kAtLines = 4;      // 16 bits, little-endian
inline constexpr int kAtLineBytes = 6;  // 16 bits, little-endian
inline constexpr int kAtData = 8;       // 32 bits, big-endian
inline constexpr int kAtCount = 12;     // one byte; 0 above kMostNumbered
inline constexpr int kAtOverview = 14;  // the overview's five fields, laid out as the main ones
inline constexpr int kAtOrder = 28;     // 16 bits, big-endian 1
inline constexpr int kAtKind = 36;      // kKindNumbered or kKindUnnumbered
inline constexpr int kAtResolution = 38;  // 16 bits, little-endian

// One image of the file (the main image or the overview) as its header
// fields state it; offsets count from the header's first byte.
struct Image {
  uint32_t index_at = 0;
  uint32_t lines = 0;
  uint32_t line_bytes = 0;
  uint32_t data_at = 0;
  uint32_t count = 0;  // tile count byte
};

struct Header {
  Image main;
  Image overview;
  uint32_t order = 0;
  uint32_t kind = 0;
  uint32_t resolution = 0;
};

// The fields of one image at `p` (offset 0 for the main image, 14 for the
// overview).
inline Image ImageAt(const uint8_t* p) {
  Image i;
  i.index_at = raster::le32(p);
  i.lines = raster::le16(p + kAtLines);
  i.line_bytes = raster::le16(p + kAtLineBytes);
  i.data_at = raster::be32(p + kAtData);
  i.count = p[kAtCount];
  return i;
}

inline void PutImage(uint8_t* p, const Image& i) {
  raster::put_le32(p, i.index_at);
  raster::put_le16(p + kAtLines, i.lines);
  raster::put_le16(p + kAtLineBytes, i.line_bytes);
  raster::put_be32(p + kAtData, i.data_at);
  p[kAtCount] = static_cast<uint8_t>(i.count);
  p[kAtCount + 1] = 0;
}

inline Header HeaderOf(const uint8_t h[kHeaderBytes]) {
  Header out;
  out.main = ImageAt(h);
  out.overview = ImageAt(h + kAtOverview);
  out.order = raster::be16(h + kAtOrder);
  out.kind = h[kAtKind];
  out.resolution = raster::le16(h + kAtResolution);
  return out;
}

// Tile columns and rows of an image of `lines` lines of `lineBytes` bytes.
inline int64_t TileColumns(int64_t lineBytes) { return (lineBytes + kTileRowBytes - 1) / kTileRowBytes; }
inline int64_t TileRows(int64_t lines) { return (lines + kTile - 1) / kTile; }
inline int64_t Tiles(int64_t lines, int64_t lineBytes) { return TileColumns(lineBytes) * TileRows(lines); }

// The count byte of an image of `tiles` tiles, and the number its entry i
// carries (from 1; 0 for images of more tiles than numbers).
inline uint8_t CountByte(int64_t tiles) { return tiles <= kMostNumbered ? static_cast<uint8_t>(tiles) : 0; }
inline uint8_t TileNumber(int64_t tiles, int64_t i) {
  return tiles <= kMostNumbered ? static_cast<uint8_t>(i + 1) : 0;
}

// One index entry: number, raw flag, 16-bit length (little-endian).
inline void PutEntry(uint8_t* p, uint8_t number, bool raw, uint32_t length) {
  p[0] = number;
  p[1] = raw ? kRawFlag : 0;
  raster::put_le16(p + 2, length);
}

// The overview's reduction: the larger of (lines - 1) / 1536 + 1 and
// (pixels - 1) / 1024 + 1; an image gets an overview when it is 2 or more.
inline int64_t OverviewFactor(int64_t lines, int64_t pixels) {
  const int64_t byLines = (lines - 1) / kOverviewLines + 1;
  const int64_t byPixels = (pixels - 1) / kOverviewPixels + 1;
  return byLines > byPixels ? byLines : byPixels;
}
// The overview's size as the format states it: n / f + n mod f, for its
// lines and for its bytes per line. It is never smaller than the reduced
// image (n / f rounded up); what lies past that is white.
inline int64_t OverviewSize(int64_t n, int64_t f) { return n / f + n % f; }

// Places a block of `length` bytes at `at` (from the header's first byte)
// and moves `at` past it: 0, or core error CI_E_COMPLEX (19) when the block would reach
// past what the format's 32-bit offsets can state.
inline int Place(int64_t& at, int64_t length) {
  if (at < 0 || length < 0 || at + length > kMostOffset) return ci_err(CI_E_COMPLEX);
  at += length;
  return 0;
}

}  // namespace jedmic
