// Line helpers shared by the two rotation modules (rotmfil, rot90fil): the
// working forms of a line, taking a caller's line into the first line's form
// at the image's width, bit ranges of packed lines, run-length lines cut to a
// range, and the handed-out line in the caller's form.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "channel/im_internal.h"
#include "pf/large_block.h"
#include "rastra_ci.h"
#include "rastra_im.h"

namespace rotfil {

// The largest block a module asks for; anything larger is "not enough
// memory" at once, without asking the allocator.
inline constexpr int64_t kMostBlock = int64_t{1} << 40;
// The widest image (pixels) and the most lines the modules take: every
// line and run-length line of that width still has its length in an int.
inline constexpr int64_t kMostPixels = INT_MAX - 64;

// How a module holds a line's pixels.
enum class Form {
  Packed,   // bilevel, 8 pixels a byte, first in the MSB, 1 white
  Runs,     // bilevel run-length bytes
  Bytes,    // b bytes a pixel: grey, 8-bit palette indexes, or colour
  Nibbles,  // 4-bit palette indexes, held one a byte
};

struct Layout {
  Form form = Form::Bytes;
  int bytes = 1;  // bytes a pixel in the working form (0 for the bilevel forms)
};

// The working form of a descriptor; false for kinds without pixels (none,
// raw) and unknown ones.
inline bool LayoutOf(const ci_pixdesc& d, Layout& out) {
  switch (d.kind) {
    case CI_KIND_BILEVEL: out = {d.form == CI_FORM_RUNS ? Form::Runs : Form::Packed, 0}; return true;
    case CI_KIND_GREY:
    case CI_KIND_COLOUR:
      if (d.palkind == CI_PAL_16) {
        out = {Form::Nibbles, 1};
      } else if (d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_NONE) {
        out = {Form::Bytes, 3};
      } else {
        out = {Form::Bytes, 1};
      }
      return true;
    default: return false;
  }
}

inline bool SameLayout(const ci_pixdesc& a, const ci_pixdesc& b) {
  return a.kind == b.kind && a.palkind == b.palkind && (a.kind != CI_KIND_BILEVEL || a.form == b.form);
}

// The pixels a line holds in its own form.
inline int64_t LinePixels(const uint8_t* line, int length, const Layout& l) {
  switch (l.form) {
    case Form::Packed: return int64_t{length} * 8;
    case Form::Runs: return ci_lines::RunWidth(line, length);
    case Form::Nibbles: return int64_t{length} * 2;
    case Form::Bytes: return l.bytes == 3 ? length / 3 : length;
  }
  return 0;
}

// A block of bytes that the module owns; allocation never throws. Large
// blocks (a turned image) are mapped for huge pages, so that their first
// touch costs a few hundred faults instead of one a page.
struct Block {
  uint8_t* data = nullptr;
  int64_t size = 0;

  Block() = default;
  Block(Block&& other) noexcept : data(other.data), size(other.size) {
    other.data = nullptr;
    other.size = 0;
  }
  Block& operator=(Block&& other) noexcept {
    if (this != &other) {
      Free();
      data = other.data;
      size = other.size;
      other.data = nullptr;
      other.size = 0;
    }
    return *this;
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { Free(); }

  // Room for `bytes`, zero-filled when new (contents not kept); false when
  // it cannot be had.
  bool Reserve(int64_t bytes) {
    if (bytes <= size) return true;
    if (bytes > kMostBlock) return false;
    void* p = PfAllocateLargeBlock(static_cast<size_t>(bytes));
    if (!p) return false;
    Free();
    data = static_cast<uint8_t*>(p);
    size = bytes;
    return true;
  }
  void Free() {
    PfFreeLargeBlock(data, static_cast<size_t>(size));
    data = nullptr;
    size = 0;
  }
  uint8_t* get() const { return data; }
};

// The bytes of a working line of `pixels` pixels (a run-length line at most:
// one byte a pixel and its terminator).
inline int64_t WorkBytes(const Layout& l, int64_t pixels) {
  switch (l.form) {
    case Form::Packed: return (pixels + 7) / 8;
    case Form::Runs: return pixels + 2;
    case Form::Nibbles: return pixels;
    case Form::Bytes: return pixels * l.bytes;
  }
  return pixels;
}

inline bool BitOf(const uint8_t* bits, int64_t i) { return (bits[i >> 3] >> (7 - (i & 7))) & 1; }

// Clears (paints black) bits [from, to) of a packed line.
inline void ClearBits(uint8_t* bits, int64_t from, int64_t to) {
  if (from >= to) return;
  const int64_t firstByte = from >> 3, lastByte = (to - 1) >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
  if (firstByte == lastByte) {
    bits[firstByte] &= static_cast<uint8_t>(~(head & tail));
    return;
  }
  bits[firstByte] &= static_cast<uint8_t>(~head);
  if (lastByte > firstByte + 1) std::memset(bits + firstByte + 1, 0, static_cast<size_t>(lastByte - firstByte - 1));
  bits[lastByte] &= static_cast<uint8_t>(~tail);
}

// Sets (paints white) the bits of the last byte from bit `count` on.
inline void WhitenTail(uint8_t* bits, int64_t count) {
  if (count & 7) bits[count >> 3] |= static_cast<uint8_t>(0xFF >> (count & 7));
}

// Copies bits [from, from + count) of a packed line of `srcBytes` bytes to
// the start of `dst` (bits past the source are white), the rest of the last
// byte white.
inline void CopyBits(uint8_t* dst, const uint8_t* src, int64_t srcBytes, int64_t from, int64_t count) {
  const int64_t bytes = (count + 7) / 8;
  const int64_t base = from >> 3;
  const int shift = static_cast<int>(from & 7);
  auto at = [&](int64_t i) -> unsigned { return i < srcBytes ? src[i] : 0xFFu; };
  if (shift == 0) {
    const int64_t whole = std::min(bytes, std::max<int64_t>(srcBytes - base, 0));
    if (whole > 0) std::memcpy(dst, src + base, static_cast<size_t>(whole));
    if (bytes > whole) std::memset(dst + whole, 0xFF, static_cast<size_t>(bytes - whole));
  } else {
    for (int64_t i = 0; i < bytes; ++i)
      dst[i] = static_cast<uint8_t>((at(base + i) << shift) | (at(base + i + 1) >> (8 - shift)));
  }
  WhitenTail(dst, count);
}

// The first bit at or after `x` (and before `to`) of a packed line that
// is not of the colour `white`, or `to`: the rest of x's byte, then eight
// bytes at a time while they lie within the line's bytes up to `to`, then
// byte by byte. Reads no byte past bit to - 1.
inline int64_t RunEnd(const uint8_t* bits, int64_t x, int64_t to, bool white) {
  const unsigned flip = white ? 0xFFu : 0x00u;
  if (x & 7) {
    const unsigned other = (bits[x >> 3] ^ flip) & (0xFFu >> (x & 7));
    if (other) return std::min<int64_t>((x & ~int64_t{7}) + std::countl_zero(static_cast<uint8_t>(other)), to);
    x = (x | 7) + 1;
  }
  const int64_t endByte = (to + 7) >> 3;
  const uint64_t flipWord = white ? ~uint64_t{0} : 0;
  for (; x < to && (x >> 3) + 8 <= endByte; x += 64) {
    if (const uint64_t other = ci_lines::LoadHighFirst(bits + (x >> 3)) ^ flipWord)
      return std::min<int64_t>(x + std::countl_zero(other), to);
  }
  for (; x < to; x += 8) {
    if (const unsigned other = bits[x >> 3] ^ flip)
      return std::min<int64_t>(x + std::countl_zero(static_cast<uint8_t>(other)), to);
  }
  return to;
}

// Calls run(white, pixels) for the runs of bits [from, to) of a packed line,
// neighbouring bits of one colour joined: each run's end is found a word at
// a time.
template <class Run>
void ForEachBitRun(const uint8_t* bits, int64_t from, int64_t to, Run run) {
  for (int64_t x = from; x < to;) {
    const bool white = BitOf(bits, x);
    const int64_t end = RunEnd(bits, x, to, white);
    run(white, end - x);
    x = end;
  }
}

using ci_lines::LoadHighFirst;
using ci_lines::StoreHighFirst;

// Packed bits written a word at a time: runs of white or black pixels are
// added to a 64-bit word, which goes out whole.
class BitAppender {
 public:
  explicit BitAppender(uint8_t* out) : out_(out) {}
  void Put(bool white, int64_t pixels) {
    while (pixels > 0) {
      const int take = static_cast<int>(std::min<int64_t>(pixels, 64 - fill_));
      if (white) {
        const uint64_t after = fill_ + take >= 64 ? 0 : ~uint64_t{0} >> (fill_ + take);
        word_ |= (~uint64_t{0} >> fill_) & ~after;
      }
      fill_ += take;
      pixels -= take;
      if (fill_ == 64) {
        StoreHighFirst(out_, word_);
        out_ += 8;
        word_ = 0;
        fill_ = 0;
      }
    }
  }
  // Writes the bytes of the last word begun, its padding bits white.
  void Finish() {
    if (fill_ == 0) return;
    uint8_t last[8];
    StoreHighFirst(last, word_ | (~uint64_t{0} >> fill_));
    std::memcpy(out_, last, static_cast<size_t>((fill_ + 7) / 8));
  }

 private:
  uint8_t* out_;
  uint64_t word_ = 0;
  int fill_ = 0;
};

// Pixels [from, from + count) of a run-length line of at most `length`
// bytes (it ends at its terminator or its length) as packed bits into out:
// (count + 7) / 8 bytes, pixels past the line's end white, the last byte's
// padding bits white.
inline void RunsToBits(uint8_t* out, const uint8_t* runs, int64_t length, int64_t from, int64_t count) {
  if (from == 0 && count > 0) {
    // The line from its first pixel: each run is or-ed into a word kept in
    // a local, which goes out when it is full.
    uint64_t word = 0;
    int64_t fill = 0, x = 0;
    uint8_t* o = out;
    for (int64_t i = 0; i < length && runs[i] != 0 && x < count; ++i) {
      const int64_t n = std::min<int64_t>(runs[i] & 0x7F, count - x);
      const uint64_t ink = (runs[i] & 0x80) ? ~uint64_t{0} : 0;  // white pixels are set bits
      x += n;
      if (fill + n < 64) {
        word |= ink & ((~uint64_t{0} >> fill) ^ (~uint64_t{0} >> (fill + n)));
        fill += n;
        continue;
      }
      StoreHighFirst(o, word | (ink & (~uint64_t{0} >> fill)));
      o += 8;
      int64_t rest = n - (64 - fill);
      for (; rest >= 64; rest -= 64, o += 8) StoreHighFirst(o, ink);
      word = rest ? ink & ~(~uint64_t{0} >> rest) : 0;
      fill = rest;
    }
    // The pixels the line lacks are white, and so is the last byte's padding.
    const int64_t missing = count - x;
    if (missing > 0) {
      if (fill + missing < 64) {
        word |= (~uint64_t{0} >> fill) ^ (~uint64_t{0} >> (fill + missing));
        fill += missing;
      } else {
        StoreHighFirst(o, word | (~uint64_t{0} >> fill));
        o += 8;
        int64_t rest = missing - (64 - fill);
        for (; rest >= 64; rest -= 64, o += 8) StoreHighFirst(o, ~uint64_t{0});
        word = rest ? ~(~uint64_t{0} >> rest) : 0;
        fill = rest;
      }
    }
    if (fill > 0) {
      uint8_t last[8];
      StoreHighFirst(last, word | (~uint64_t{0} >> fill));
      std::memcpy(o, last, static_cast<size_t>((fill + 7) / 8));
    }
    return;
  }
  BitAppender bits(out);
  const int64_t end = from + count;
  int64_t x = 0;
  for (int64_t i = 0; i < length && runs[i] != 0 && x < end; ++i) {
    const int64_t a = x;
    x += runs[i] & 0x7F;
    const int64_t lo = std::max(a, from), hi = std::min(x, end);
    if (hi > lo) bits.Put((runs[i] & 0x80) != 0, hi - lo);
  }
  if (x < end) bits.Put(true, end - std::max(x, from));
  bits.Finish();
}

// Calls run(white, first, end) for every run of a run-length line that lies
// in [from, to), cut to it.
template <class Run>
void ForEachRunIn(const uint8_t* runs, int64_t from, int64_t to, Run run) {
  int64_t x = 0;
  for (int i = 0; runs[i] != 0 && x < to; ++i) {
    const int64_t a = x;
    x += runs[i] & 0x7F;
    const int64_t lo = std::max(a, from), hi = std::min(x, to);
    if (hi > lo) run((runs[i] & 0x80) != 0, lo, hi);
  }
}

// Takes a caller's line into the working form of `first` at exactly `width`
// pixels: converted to the first line's descriptor when it differs, cut when
// longer, white (0xFF bytes, white runs) when shorter; 4-bit indexes one a
// byte. `conv` and `work` are the module's buffers. The working line's
// length (run-length: without its terminator, which follows it), or
// ci_err(CI_E_FORMAT) for a line that cannot be converted, ci_err(CI_E_MEMORY)
// when a buffer cannot be had.
inline int64_t TakeLine(const uint8_t* line, int length, const ci_pixdesc& desc, const ci_pixdesc& first,
                        const Layout& l, int64_t width, Block& conv, Block& work) {
  const uint8_t* src = line;
  int srcLength = length;
  if (!SameLayout(desc, first)) {
    ci_pixdesc target = first;
    const int need = im_convert_size(&target, line, length, &desc);
    if (need <= 0) return ci_err(CI_E_FORMAT);
    if (!conv.Reserve(need + 1)) return ci_err(CI_E_MEMORY);
    const int n = im_convert(conv.get(), static_cast<int>(conv.size), &target, line, length, &desc);
    if (n <= 0) return ci_err(CI_E_FORMAT);
    src = conv.get();
    srcLength = n;
  }
  if (!work.Reserve(WorkBytes(l, width) + 1)) return ci_err(CI_E_MEMORY);
  uint8_t* w = work.get();
  switch (l.form) {
    case Form::Packed: {
      const int64_t bytes = (width + 7) / 8;
      CopyBits(w, src, srcLength, 0, width);
      return bytes;
    }
    case Form::Runs: {
      ci_lines::RunWriter out(w, static_cast<int>(work.size));
      // The source ends at its terminator or at its length, whichever
      // comes first.
      int64_t x = 0;
      for (int i = 0; i < srcLength && src[i] != 0 && x < width; ++i) {
        const int64_t n = std::min<int64_t>(src[i] & 0x7F, width - x);
        out.Put((src[i] & 0x80) != 0, n);
        x += n;
      }
      if (x < width) out.Put(true, width - x);
      return out.Finish();
    }
    case Form::Nibbles: {
      const int64_t have = std::min<int64_t>(int64_t{srcLength} * 2, width);
      for (int64_t i = 0; i < have; ++i)
        w[i] = static_cast<uint8_t>((i & 1) ? (src[i >> 1] & 0x0F) : (src[i >> 1] >> 4));
      if (have < width) std::memset(w + have, 0xFF, static_cast<size_t>(width - have));
      return width;
    }
    case Form::Bytes: {
      const int64_t bytes = width * l.bytes;
      const int64_t have = std::min<int64_t>((srcLength / l.bytes) * l.bytes, bytes);
      if (have > 0) std::memcpy(w, src, static_cast<size_t>(have));
      if (have < bytes) std::memset(w + have, 0xFF, static_cast<size_t>(bytes - have));
      return bytes;
    }
  }
  return 0;
}

// The bytes a line of `pixels` pixels takes in the caller's form (a
// run-length line: at most, with its terminator).
inline int64_t OutBytes(const Layout& l, int64_t pixels) {
  switch (l.form) {
    case Form::Packed: return (pixels + 7) / 8;
    case Form::Runs: return pixels + 1;
    case Form::Nibbles: return (pixels + 1) / 2;
    case Form::Bytes: return pixels * l.bytes;
  }
  return pixels;
}

// 4-bit indexes held one a byte, packed two a byte (high nibble first; an
// odd last pixel's partner nibble 0xF) into out: the length, or
// ci_err(CI_E_COMPLEX).
inline int PackNibbles(uint8_t* out, int capacity, const uint8_t* held, int64_t pixels) {
  const int64_t bytes = (pixels + 1) / 2;
  if (bytes > capacity) return ci_err(CI_E_COMPLEX);
  for (int64_t i = 0; i < pixels / 2; ++i)
    out[i] = static_cast<uint8_t>(((held[2 * i] & 0x0F) << 4) | (held[2 * i + 1] & 0x0F));
  if (pixels & 1) out[bytes - 1] = static_cast<uint8_t>(((held[pixels - 1] & 0x0F) << 4) | 0x0F);
  return static_cast<int>(bytes);
}

// Copies `bytes` bytes into out: the length, or ci_err(CI_E_COMPLEX).
inline int CopyOut(uint8_t* out, int capacity, const uint8_t* bytes, int64_t count) {
  if (count > capacity) return ci_err(CI_E_COMPLEX);
  if (count > 0) std::memcpy(out, bytes, static_cast<size_t>(count));
  return static_cast<int>(count);
}

}  // namespace rotfil
