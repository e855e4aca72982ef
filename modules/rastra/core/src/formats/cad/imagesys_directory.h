// The trailer shared by the Image Systems IG4 and IGS files: a 4-byte
// big-endian head (lines, pixels per line) at the start of the file and a
// 344-byte directory at its very end, whose entries locate the image data
// and the data blocks (a description block among them). The directory and
// the blocks hold their numbers little-endian; every field is read and
// written byte by byte.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "channel/raster_bytes.h"
#include "rastra_ci.h"
#include "formats/runlength/rlc_overlay.h"

namespace imagesys {

// Head.
constexpr int kHead = 4;
// Directory.
constexpr int kDirectory = 344;
constexpr int kEntries = 20;
constexpr int kEntryBytes = 16;
constexpr int kEntryAt = 24;
constexpr int kByteOrderAt = 16;
constexpr int kMarkerAt = 18;
constexpr int kVersionAt = 20;
constexpr int kCountAt = 22;
constexpr uint16_t kByteOrder = 0x4949;
constexpr uint16_t kMarker = 0xFFFF;
constexpr uint16_t kVersion = 2;
// Every entry this suite writes carries this count.
constexpr uint16_t kEntryCount = 2;
// The largest number a 16-bit field of the head and the description block
// holds: pixels per line and lines.
constexpr int64_t kMost16 = 0xFFFF;
// Lines a writer takes at most.
constexpr int32_t kMostLines = 65534;
// The description block's common fields.
constexpr int kMarkAt = 0;
constexpr int kSecondAt = 2;
constexpr int kLinesAt = 4;
constexpr int kWidthAt = 6;
constexpr int kOneAt = 24;
constexpr int kResolutionAt = 32;
// Resolutions a reader takes from the description block's real.
constexpr double kLeastResolution = 0.5;
constexpr double kMostResolution = 100000.0;

using rlc_overlay::GetDouble;
using rlc_overlay::kSignature;
using rlc_overlay::PutDouble;

// One directory entry.
struct Entry {
  uint16_t type = 0;
  uint16_t code = 0;
  uint16_t count = 0;
  uint16_t word = 0;
  uint32_t offset = 0;
  uint32_t length = 0;

  bool Is(uint16_t t, uint16_t c) const { return type == t && code == c && count >= kEntryCount; }
};

// A directory as read: whether it carries the signature and the byte order
// mark, its marker, version and entry count, and its 20 entries.
struct Directory {
  bool signed_ = false;
  uint16_t marker = 0;
  uint16_t version = 0;
  uint16_t count = 0;
  Entry entry[kEntries];

  // The entries that the count names and the directory holds.
  int Used() const { return count < kEntries ? count : kEntries; }
};

inline Directory ParseDirectory(const uint8_t* dir) {
  Directory d;
  d.signed_ = std::memcmp(dir, kSignature, sizeof kSignature) == 0 && raster::le16(dir + kByteOrderAt) == kByteOrder;
  d.marker = raster::le16(dir + kMarkerAt);
  d.version = raster::le16(dir + kVersionAt);
  d.count = raster::le16(dir + kCountAt);
  for (int i = 0; i < kEntries; ++i) {
    const uint8_t* e = dir + kEntryAt + i * kEntryBytes;
    d.entry[i] = {raster::le16(e),     raster::le16(e + 2), raster::le16(e + 4),
                  raster::le16(e + 6), raster::le32(e + 8), raster::le32(e + 12)};
  }
  return d;
}

// The directory with `count` used entries (at most 20), the rest all 0.
inline void BuildDirectory(uint8_t (&dir)[kDirectory], const Entry* entries, int count) {
  std::memset(dir, 0, sizeof dir);
  std::memcpy(dir, kSignature, sizeof kSignature);
  raster::put_le16(dir + kByteOrderAt, kByteOrder);
  raster::put_le16(dir + kMarkerAt, kMarker);
  raster::put_le16(dir + kVersionAt, kVersion);
  raster::put_le16(dir + kCountAt, static_cast<uint32_t>(count));
  for (int i = 0; i < count && i < kEntries; ++i) {
    uint8_t* e = dir + kEntryAt + i * kEntryBytes;
    raster::put_le16(e, entries[i].type);
    raster::put_le16(e + 2, entries[i].code);
    raster::put_le16(e + 4, entries[i].count);
    raster::put_le16(e + 6, entries[i].word);
    raster::put_le32(e + 8, entries[i].offset);
    raster::put_le32(e + 12, entries[i].length);
  }
}

// The head: lines and pixels per line, big-endian.
inline void PutHead(uint8_t (&head)[kHead], uint32_t lines, uint32_t width) {
  raster::put_be16(head, lines);
  raster::put_be16(head + 2, width);
}

// A data block a writer puts behind the image data.
struct Block {
  const uint8_t* bytes;
  size_t size;
};

// The close of a file: the data blocks in order and the directory of
// `count` entries from the stream's position, then the head with the line
// count at `start`, leaving the stream at the end of the file. 0, or core
// error CI_E_EMPTY (15) when the file cannot be written or positioned.
inline int WriteTrailer(std::FILE* f, std::initializer_list<Block> blocks, const Entry* entries, int count,
                        int64_t start, uint32_t lines, uint32_t width) {
  uint8_t dir[kDirectory];
  BuildDirectory(dir, entries, count);
  uint8_t head[kHead];
  PutHead(head, lines, width);
  for (const Block& b : blocks)
    if (!raster::write_exact(f, b.bytes, b.size)) return ci_err(CI_E_DISK_FULL);
  if (!raster::write_exact(f, dir, sizeof dir)) return ci_err(CI_E_DISK_FULL);
  if (fseeko(f, start, SEEK_SET) != 0 || !raster::write_exact(f, head, sizeof head) || raster::file_end(f) < 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

// The fields every description block starts with.
inline void PutDescription(uint8_t* block, uint16_t mark, uint16_t second, uint32_t lines, uint32_t width,
                           int resolution) {
  raster::put_le16(block + kMarkAt, mark);
  raster::put_le16(block + kSecondAt, second);
  raster::put_le16(block + kLinesAt, lines);
  raster::put_le16(block + kWidthAt, width);
  PutDouble(block + kOneAt, 1.0);
  PutDouble(block + kResolutionAt, static_cast<double>(resolution));
}

// The resolution a description block of `bytes` bytes states: its real at
// offset 32 rounded, when it is there and within reason; else 0.
inline int ResolutionOf(const uint8_t* block, int64_t bytes) {
  if (bytes < kResolutionAt + 8) return 0;
  const double dpi = GetDouble(block + kResolutionAt);
  if (!std::isfinite(dpi) || dpi < kLeastResolution || dpi > kMostResolution) return 0;
  return static_cast<int>(std::lround(dpi));
}

// The size of the file under a stream and its last 344 bytes: 1 when they
// were read, 0 when the file is too short to hold a directory past the head,
// -1 when the file cannot be positioned or read.
inline int ReadTrailer(std::FILE* stream, int64_t& size, uint8_t (&dir)[kDirectory]) {
  if (fseeko(stream, 0, SEEK_END) != 0) return -1;
  size = ftello(stream);
  if (size < 0) return -1;
  if (size < kHead + kDirectory) return 0;
  if (fseeko(stream, size - kDirectory, SEEK_SET) != 0 || !raster::read_exact(stream, dir, sizeof dir)) return -1;
  return 1;
}

// Reads up to `most` bytes of the block an entry locates into `block`
// (zeroed first), never past `limit` (the directory's start): the bytes
// read, or -1 when the file cannot be positioned or read.
inline int64_t ReadBlock(std::FILE* stream, const Entry& e, uint8_t* block, int64_t most, int64_t limit) {
  std::memset(block, 0, static_cast<size_t>(most));
  int64_t take = e.length < most ? int64_t{e.length} : most;
  if (int64_t{e.offset} >= limit) return 0;
  if (int64_t{e.offset} + take > limit) take = limit - e.offset;
  if (take <= 0) return 0;
  if (fseeko(stream, e.offset, SEEK_SET) != 0 || !raster::read_exact(stream, block, static_cast<size_t>(take)))
    return -1;
  return take;
}

}  // namespace imagesys
