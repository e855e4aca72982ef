// The fixed-layout single-IFD TIFF files of the Wicks & Wilson (CI_TYPE_TIFF_WW)
// and ABB Group 4 (CI_TYPE_GR4) writers: "II", 42, 8, one directory at 8 with
// its values behind it, the image data, then the strip offsets and byte
// counts arrays. The directory is written with the values known at the first
// line and rewritten in place at the close, in the same number of bytes.
//
// Every number is stored little-endian byte by byte. ImageWidth and
// ImageLength are SHORT up to 65535 and LONG above (the entry keeps its 12
// bytes either way); an offset or a byte count that a 32-bit field cannot
// hold fails with ci_err(CI_E_COMPLEX).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "channel/ci_channel.h"

namespace fixed_tiff {

enum : uint16_t { kShort = 3, kLong = 4, kAscii = 2, kRational = 5 };

// One directory entry: its value (or the offset of its values).
struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;
};

// The directory block from offset 8 on: the entries in tag order, next IFD 0,
// then `tail` (rationals and texts, already in file order).
std::vector<uint8_t> Block(const std::vector<Entry>& entries, const std::vector<uint8_t>& tail);
// Appends a rational n / d.
void PutRational(std::vector<uint8_t>& out, uint32_t n, uint32_t d);
// SHORT up to 65535, LONG above.
inline uint16_t SizeType(int64_t v) { return v > 0xFFFF ? kLong : kShort; }

// The strip bookkeeping of one image: offsets and byte counts go to two
// temporary files while the image is written.
class Strips {
 public:
  ~Strips() { Drop(); }
  // Creates the temporary files: 0 or ci_err(CI_E_TMPFILE).
  int Begin(std::FILE* out, int64_t start);
  // The current position of the output relative to the image start; -1 when
  // the stream cannot tell.
  int64_t Here() const;
  // Records the strip that begins at `offset` and ends here: 0, or
  // ci_err(CI_E_COMPLEX) past 32 bits, ci_err(CI_E_DISK_FULL).
  int Add(int64_t offset);
  int64_t count() const { return count_; }
  uint32_t first_offset() const { return first_offset_; }
  uint32_t first_length() const { return first_length_; }
  // Appends the offsets and then the byte counts at the output's end (two
  // or more strips) and gives their offsets; deletes the temporary files.
  int Append(uint32_t& offsets, uint32_t& counts);
  void Drop();

 private:
  std::FILE* out_ = nullptr;
  int64_t start_ = 0;
  std::FILE* offsets_ = nullptr;
  std::FILE* counts_ = nullptr;
  char offsets_name_[1024] = {};
  char counts_name_[1024] = {};
  int64_t count_ = 0;
  uint32_t first_offset_ = 0;
  uint32_t first_length_ = 0;
};

// Writes the 8-byte header and the block at the image start (`start`):
// 0 or ci_err(CI_E_DISK_FULL).
int WriteHeader(std::FILE* out, int64_t start, const std::vector<uint8_t>& block);

// Completes an image whose last strip is recorded (`r` the result of
// recording it): appends the strip arrays, rewrites the directory with the
// block `block(strips, offsets, counts)` makes and flushes the output. 0 or
// the first error; the temporary files are gone either way.
template <class MakeBlock>
int Finish(std::FILE* out, int64_t start, Strips& strips, int r, MakeBlock block) {
  uint32_t offsets = 0, counts = 0;
  const uint32_t n = uint32_t(strips.count());
  if (r == 0) r = strips.Append(offsets, counts);
  strips.Drop();
  if (r == 0) r = WriteHeader(out, start, block(n, offsets, counts));
  if (r == 0 && (std::fflush(out) != 0 || std::ferror(out))) r = ci_err(CI_E_DISK_FULL);
  return r;
}

}  // namespace fixed_tiff
