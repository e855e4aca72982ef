// What the fuzz targets of the line filter modules share: the fuzzer's
// bytes read as a sequence of calls, lines of every form in buffers of
// exactly their size (so that the sanitizer catches a byte read or written
// past them), and the check of a result against its room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rastra_ci.h"

namespace filter_fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The descriptors the lines take: bilevel packed and run-length, grey
// without and with palettes, RGB and BGR, colour palettes, raw and none.
inline ci_pixdesc Descriptor(uint8_t pick) {
  static const int32_t kForms[][3] = {
      {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {4, 4, 0},
      {4, 8, 0}, {4, 8, 1}, {4, 4, 2}, {8, 0, 0}, {0, 0, 0},
  };
  const auto& f = kForms[pick % (sizeof kForms / sizeof kForms[0])];
  ci_pixdesc d{};
  d.kind = f[0];
  d.form = f[1];
  d.palkind = f[2];
  for (int i = 0; i < 256; ++i) {
    d.palette[i][0] = static_cast<uint8_t>(i);
    d.palette[i][1] = static_cast<uint8_t>(255 - i);
    d.palette[i][2] = static_cast<uint8_t>(i * 7);
  }
  return d;
}

inline bool IsRuns(const ci_pixdesc& d) { return d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS; }

// A buffer of exactly `size` bytes (one at least, for malloc).
class Exact {
 public:
  explicit Exact(size_t size, uint8_t fill = 0)
      : size_(size), data_(static_cast<uint8_t*>(std::malloc(size ? size : 1))) {
    std::memset(data_, fill, size ? size : 1);
  }
  ~Exact() { std::free(data_); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  uint8_t* data() { return data_; }
  int size() const { return static_cast<int>(size_); }

 private:
  size_t size_;
  uint8_t* data_;
};

// The fuzzer's bytes, read from the front; 0 once they are used up.
class Stream {
 public:
  Stream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int U16() { return Byte() | (Byte() << 8); }
  // Up to n bytes, as many as are left.
  std::vector<uint8_t> Bytes(size_t n) {
    const size_t take = n < size_ - at_ ? n : size_ - at_;
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + take);
    at_ += take;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace filter_fuzz
