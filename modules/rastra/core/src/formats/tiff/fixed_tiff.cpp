/*
 * Builds little-endian TIFF directory blocks in memory and tracks where each strip of an image
 * lies. Strips::Begin opens two temporary files, Add runs once after each strip's bytes are
 * written, and Append copies both lists behind the image data and gives their places for the final
 * directory. Offsets count from the image start, while seeks use stream positions, so start_ links
 * the two.
 */
#include "formats/tiff/fixed_tiff.h"

#include <sys/types.h>

#include <cstring>

#include "codecs/grp4.h"

namespace fixed_tiff {

namespace {

constexpr int kHeaderBytes = 8;
constexpr uint16_t kMagic = 42;
constexpr int64_t kMost32 = 0xFFFFFFFFll;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Stores table values in the file's own byte order, so CopyAll can move them to the output
// unchanged.
int PutWord(std::FILE* f, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  return g4_write_all(f, b, sizeof b);
}

// Copies a temporary file from its start to the output.
int CopyAll(std::FILE* from, std::FILE* to) {
  if (std::fflush(from) != 0 || fseeko(from, 0, SEEK_SET) != 0) return ci_err(CI_E_TMPFILE);
  uint8_t buffer[16384];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
    const int r = g4_write_all(to, buffer, n);
    if (r != 0) return r;
  }
  // fread gives 0 both at the end and on a read error; only ferror tells them apart.
  return std::ferror(from) ? ci_err(CI_E_TMPFILE) : 0;
}

}  // namespace

void PutRational(std::vector<uint8_t>& out, uint32_t n, uint32_t d) {
  Put32(out, n);
  Put32(out, d);
}

// The size depends on the number of entries and the tail, not on the values: 20 entries and 16
// tail bytes give 2 + 240 + 4 + 16 = 262 bytes.
std::vector<uint8_t> Block(const std::vector<Entry>& entries, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> out;
  Put16(out, uint32_t(entries.size()));
  for (const Entry& e : entries) {
    Put16(out, e.tag);
    Put16(out, e.type);
    Put32(out, e.count);
    // A single SHORT sits in the first two bytes of the value field.
    if (e.type == kShort && e.count == 1) {
      Put16(out, e.value);
      Put16(out, 0);
    } else {
      Put32(out, e.value);
    }
  }
  Put32(out, 0);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Leaves the stream right behind the block, so the first call also positions it for the image
// data.
int WriteHeader(std::FILE* out, int64_t start, const std::vector<uint8_t>& block) {
  std::vector<uint8_t> bytes{'I', 'I'};
  Put16(bytes, kMagic);
  Put32(bytes, kHeaderBytes);
  bytes.insert(bytes.end(), block.begin(), block.end());
  if (fseeko(out, start, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  return g4_write_all(out, bytes.data(), bytes.size());
}

int Strips::Begin(std::FILE* out, int64_t start) {
  Drop();
  out_ = out;
  start_ = start;
  count_ = 0;
  offsets_ = ci_tmpfile(offsets_name_, sizeof offsets_name_);
  if (!offsets_) return ci_err(CI_E_TMPFILE);
  counts_ = ci_tmpfile(counts_name_, sizeof counts_name_);
  if (!counts_) {
    Drop();
    return ci_err(CI_E_TMPFILE);
  }
  return 0;
}

int64_t Strips::Here() const {
  const off_t at = ftello(out_);
  return at < 0 ? -1 : int64_t(at) - start_;
}

int Strips::Add(int64_t offset) {
  const int64_t end = Here();
  if (end < 0) return ci_err(CI_E_DISK_FULL);
  if (offset > kMost32 || end - offset > kMost32) return ci_err(CI_E_COMPLEX);
  const uint32_t length = uint32_t(end - offset);
  // Kept because a lone strip's offset and length go straight into the directory entries, without
  // arrays.
  if (count_ == 0) {
    first_offset_ = uint32_t(offset);
    first_length_ = length;
  }
  int r = PutWord(offsets_, uint32_t(offset));
  if (r == 0) r = PutWord(counts_, length);
  if (r != 0) return r;
  ++count_;
  return 0;
}

int Strips::Append(uint32_t& offsets, uint32_t& counts) {
  offsets = first_offset_;
  counts = first_length_;
  int r = 0;
  // With 3 strips and data ending at 1000, the offsets array lies at 1000 and the counts array at
  // 1012.
  if (count_ > 1) {
    if (fseeko(out_, 0, SEEK_END) != 0) r = ci_err(CI_E_DISK_FULL);
    const int64_t at = Here();
    if (r == 0 && (at < 0 || at + 4 * count_ > kMost32)) r = ci_err(CI_E_COMPLEX);
    if (r == 0) {
      offsets = uint32_t(at);
      counts = uint32_t(at + 4 * count_);
      r = CopyAll(offsets_, out_);
    }
    if (r == 0) r = CopyAll(counts_, out_);
  }
  Drop();
  return r;
}

void Strips::Drop() {
  if (offsets_) ci_tmpclose(offsets_, offsets_name_);
  if (counts_) ci_tmpclose(counts_, counts_name_);
  // Null pointers make a repeated Drop harmless; Append, Finish and the destructor all call it.
  offsets_ = counts_ = nullptr;
}

}  // namespace fixed_tiff
