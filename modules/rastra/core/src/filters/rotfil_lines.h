// Line helpers shared by the two rotation modules (rotmfil, rot90fil): the
// working forms of a line, taking a caller's line into the first line's form
// at the image's width, bit ranges of packed lines, run-length lines cut to a
// range, and the handed-out line in the caller's form.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "channel/im_internal.h"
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

// A block of bytes that the module owns; allocation never throws.
struct Block {
  std::unique_ptr<uint8_t[]> data;
  int64_t size = 0;

  // Room for `bytes` (contents not kept); false when it cannot be had.
  bool Reserve(int64_t bytes) {
    if (bytes <= size) return true;
    if (bytes > kMostBlock) return false;
    uint8_t* p = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (!p) return false;
    data.reset(p);
    size = bytes;
    return true;
  }
  void Free() {
    data.reset();
    size = 0;
  }
  uint8_t* get() const { return data.get(); }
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

// Calls run(white, pixels) for the runs of bits [from, to) of a packed line,
// neighbouring bits of one colour joined.
template <class Run>
void ForEachBitRun(const uint8_t* bits, int64_t from, int64_t to, Run run) {
  bool colour = true;
  int64_t count = 0;
  auto add = [&](bool white, int64_t n) {
    if (count > 0 && white != colour) {
      run(colour, count);
      count = 0;
    }
    colour = white;
    count += n;
  };
  int64_t x = from;
  while (x < to) {
    if ((x & 7) == 0 && x + 8 <= to) {
      const uint8_t b = bits[x >> 3];
      if (b == 0xFF || b == 0x00) {
        add(b == 0xFF, 8);
        x += 8;
        continue;
      }
    }
    add(BitOf(bits, x), 1);
    ++x;
  }
  if (count > 0) run(colour, count);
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

// Packed bits of `pixels` pixels as a run-length line into out (capacity
// bytes, terminator included): its length, or ci_err(CI_E_COMPLEX).
inline int BitsToRuns(uint8_t* out, int capacity, const uint8_t* bits, int64_t pixels) {
  ci_lines::RunWriter w(out, capacity);
  ForEachBitRun(bits, 0, pixels, [&](bool white, int64_t n) { w.Put(white, n); });
  return w.Finish();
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
