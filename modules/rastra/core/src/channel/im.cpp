// Line operations: one image line at a time, described by a ci_pixdesc.
// Conversion between pixel descriptions, width, window, inversion, mirror,
// horizontal scaling, merging, filling and pasting, and the reset and
// release of the line filter modules by mask bits.
//
// Settings: a grey value below 128 is black; luminance weighs red, green and
// blue by 29, 59 and 11 percent, as 73, 150 and 28 in 1/256.
#include <algorithm>
#include <cstring>
#include <vector>

#include "channel/ci_channel.h"
#include "channel/im_internal.h"
#include "rastra_Dithfil.h"
#include "rastra_cropfil.h"
#include "rastra_fitfil.h"
#include "rastra_im.h"
#include "rastra_scalefil.h"
#include "rastra_speckle_1pass.h"
#include "filters/rot90fil.h"
#include "filters/rotmfil.h"

// Works on single image lines whose bytes mean nothing without their ci_pixdesc: its kind, form
// and palette kind choose the branch in every operation. Bilevel lines come as packed bits or as
// run bytes, where the top bit marks white and the low seven bits hold the length; grey and colour
// lines hold direct values or palette indexes. Functions return the new length in bytes, with a
// negative kTooLong when the result does not fit. The record versions at the end pass a line's
// buffer, length and descriptor on and store the new length. Scaling and merging share one work
// line per thread.
CI_MODULE_ID("im.cpp 1.0");

using namespace ci_lines;

namespace {

constexpr int kThreshold = 128;
// The weights add up to 251, not 256, so full white becomes 251 x 255 / 256 = 250. For the same
// reason a neutral colour pixel turns white in bilevel output from 131 on (251 x 131 = 32881, at
// least 32768), while a grey pixel does so from 128.
constexpr int kRed = 29 * 255 / 100;    // 73
constexpr int kGreen = 59 * 255 / 100;  // 150
constexpr int kBlue = 11 * 255 / 100;   // 28

// The work line of scaling and merging. Each thread has its own, so that a
// filter on the scan read thread and one on the user-interface thread do not
// share it; it grows to the longest line and is kept.
std::vector<uint8_t>& WorkLine(std::size_t bytes) {
  // Old contents are not cleared, and a later call on the same thread may move the bytes when it
  // grows. Only one user at a time may hold the reference.
  thread_local std::vector<uint8_t> work;
  if (work.size() < bytes) work.resize(bytes);
  return work;
}

// A grey line uses the start of the palette as a flat table of one byte per index, not as one red,
// green and blue entry per index.
const uint8_t* GreyTable(const ci_pixdesc* d) { return &d->palette[0][0]; }
uint8_t* GreyTable(ci_pixdesc* d) { return &d->palette[0][0]; }

bool IsRgb(int form) { return form == CI_FORM_RGB; }

// Pixels of a grey line.
int64_t GreyPixels(int length, const ci_pixdesc* d) {
  return d->palkind == CI_PAL_16 ? int64_t{length} * 2 : length;
}

// The grey value of pixel i.
uint8_t GreyAt(const uint8_t* in, int64_t i, const ci_pixdesc* d) {
  // Four-bit pixels have the left one in the high half: byte 0xA3 holds index 10, then index 3.
  // Without a palette the byte is the value itself.
  switch (d->palkind) {
    case CI_PAL_256: return GreyTable(d)[in[i]];
    case CI_PAL_16: {
      const uint8_t b = in[i >> 1];
      return GreyTable(d)[(i & 1) ? (b & 0x0F) : (b >> 4)];
    }
    default: return in[i];
  }
}

// Pixels of a colour line read one colour a pixel: three bytes without a
// palette, otherwise one palette index a byte.
int64_t ColourPixels(int length, const ci_pixdesc* d) { return d->palkind == CI_PAL_NONE ? length / 3 : length; }

// Red, green and blue of pixel i, read in the descriptor's component order.
void ColourAt(const uint8_t* in, int64_t i, const ci_pixdesc* d, int& r, int& g, int& b) {
  // Direct pixels and palette entries both hold three bytes in the order the form states, so one
  // pointer serves both cases.
  const uint8_t* p = d->palkind == CI_PAL_NONE ? in + i * 3 : d->palette[in[i]];
  if (IsRgb(d->form)) {
    r = p[0], g = p[1], b = p[2];
  } else {
    b = p[0], g = p[1], r = p[2];
  }
}

int CopyBytes(uint8_t* out, int capacity, const uint8_t* in, int length) {
  // Refused before a byte is written, so the output stays as it was. The copy below may overlap,
  // which lets a caller convert a line onto itself.
  if (length > capacity) return kTooLong;
  if (length > 0) std::memmove(out, in, static_cast<size_t>(length));
  return length;
}

// Bilevel output from any pixel source: runs or packed bits.
template <class IsWhite>
int ToBilevel(uint8_t* out, int capacity, bool runs, int64_t pixels, IsWhite isWhite) {
  // The source is reduced to a test for white per pixel, so grey and colour share both output
  // forms. In the run form, neighbours of equal colour are gathered first and put as one run.
  if (runs) {
    RunWriter w(out, capacity);
    int64_t i = 0;
    while (i < pixels && !w.overflow) {
      const bool white = isWhite(i);
      int64_t j = i + 1;
      while (j < pixels && isWhite(j) == white) ++j;
      w.Put(white, j - i);
      i = j;
    }
    return w.Finish();
  }
  const int64_t bytes = (pixels + 7) / 8;
  if (bytes > capacity) return kTooLong;
  for (int64_t k = 0; k < bytes; ++k) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int64_t i = k * 8 + bit;
      // Pixels past the end count as white, which is a set bit. A line of 10 pixels gives 2 bytes,
      // the last 6 bits of them 1.
      if (i >= pixels || isWhite(i)) byte |= static_cast<uint8_t>(0x80 >> bit);
    }
    out[k] = byte;
  }
  return static_cast<int>(bytes);
}

int ConvertToBilevel(uint8_t* out, int capacity, ci_pixdesc* target, const uint8_t* in, int length,
                     const ci_pixdesc* source) {
  const bool runs = target->form == CI_FORM_RUNS;
  switch (source->kind) {
    case CI_KIND_BILEVEL:
      if (source->form == target->form) {
        if (runs) {
          // Room for the closing zero byte is needed too, but the returned length does not count
          // it.
          if (length + 1 > capacity) return kTooLong;
          std::memmove(out, in, static_cast<size_t>(length));
          out[length] = 0;
          return length;
        }
        return CopyBytes(out, capacity, in, length);
      }
      if (runs) return PackedToRuns(out, capacity, in, length);
      return RunsToPacked(out, capacity, in, length);
    case CI_KIND_GREY:
      // The test is made on the value behind the palette, not on the index.
      return ToBilevel(out, capacity, runs, GreyPixels(length, source),
                       [&](int64_t i) { return GreyAt(in, i, source) >= kThreshold; });
    case CI_KIND_COLOUR:
      return ToBilevel(out, capacity, runs, ColourPixels(length, source), [&](int64_t i) {
        int r, g, b;
        ColourAt(in, i, source, r, g, b);
        // Compared in 1/256 units, so no precision is lost by shifting the sum down first.
        return kRed * r + kGreen * g + kBlue * b >= kThreshold * 256;
      });
    default: return 0;
  }
}

// The target's palette kind, set by the caller, decides the layout for a grey source; a colour
// source gives one plain value a pixel. A bilevel source is not converted and yields 0.
int ConvertToGrey(uint8_t* out, int capacity, ci_pixdesc* target, const uint8_t* in, int length,
                  const ci_pixdesc* source) {
  if (source->kind == CI_KIND_COLOUR) {
    const int64_t pixels = ColourPixels(length, source);
    if (pixels > capacity) return kTooLong;
    for (int64_t i = 0; i < pixels; ++i) {
      int r, g, b;
      ColourAt(in, i, source, r, g, b);
      // Pure red, for example, gives 73 x 255 / 256 = 72.
      out[i] = static_cast<uint8_t>((kRed * r + kGreen * g + kBlue * b) >> 8);
    }
    return static_cast<int>(pixels);
  }
  if (source->kind != CI_KIND_GREY) return 0;
  switch (target->palkind) {
    case CI_PAL_NONE:
      if (source->palkind == CI_PAL_NONE) return CopyBytes(out, capacity, in, length);
      {
        const int64_t pixels = GreyPixels(length, source);
        // Expanding 4-bit pixels doubles the length, so the check is on pixels and not on source
        // bytes.
        if (pixels > capacity) return kTooLong;
        for (int64_t i = 0; i < pixels; ++i) out[i] = GreyAt(in, i, source);
        return static_cast<int>(pixels);
      }
    case CI_PAL_16:
      // Values are not packed into 4-bit indexes here; such a target takes its line from a 4-bit
      // source alone, with the table copied so that the indexes keep their meaning.
      if (source->palkind != CI_PAL_16) return 0;
      std::memcpy(GreyTable(target), GreyTable(source), 256);
      return CopyBytes(out, capacity, in, length);
    case CI_PAL_256:
      if (source->palkind == CI_PAL_NONE) {
        // Plain values become indexes into a table where each entry equals its index, so the bytes
        // can be copied unchanged.
        for (int i = 0; i < 256; ++i) GreyTable(target)[i] = static_cast<uint8_t>(i);
      } else {
        std::memcpy(GreyTable(target), GreyTable(source), 256);
      }
      return CopyBytes(out, capacity, in, length);
    default: return 0;
  }
}

void SwapOuter(uint8_t* line, int64_t pixels) {
  for (int64_t i = 0; i < pixels; ++i) std::swap(line[i * 3], line[i * 3 + 2]);
}

// A grey source is spread to three equal bytes and the target's descriptor is rewritten to plain
// RGB, whatever it asked for. A colour source is expanded through its palette or, for an indexed
// target, copied together with the palette.
int ConvertToColour(uint8_t* out, int capacity, ci_pixdesc* target, const uint8_t* in, int length,
                    const ci_pixdesc* source) {
  if (source->kind == CI_KIND_GREY) {
    const int64_t pixels = GreyPixels(length, source);
    if (pixels * 3 > capacity) return kTooLong;
    for (int64_t i = 0; i < pixels; ++i) std::memset(out + i * 3, GreyAt(in, i, source), 3);
    target->form = CI_FORM_RGB;
    target->palkind = CI_PAL_NONE;
    return static_cast<int>(pixels * 3);
  }
  if (source->kind != CI_KIND_COLOUR) return 0;
  switch (target->palkind) {
    case CI_PAL_NONE: {
      int64_t bytes = 0;
      if (source->palkind == CI_PAL_NONE) {
        const int n = CopyBytes(out, capacity, in, length);
        if (n < 0) return n;
        bytes = n;
      } else if (source->palkind == CI_PAL_16) {
        // A byte holds two pixels of three bytes each: 100 source bytes need 600.
        bytes = int64_t{length} * 6;
        if (bytes > capacity) return kTooLong;
        for (int i = 0; i < length; ++i) {
          std::memcpy(out + i * 6, source->palette[in[i] >> 4], 3);
          std::memcpy(out + i * 6 + 3, source->palette[in[i] & 0x0F], 3);
        }
      } else {
        bytes = int64_t{length} * 3;
        if (bytes > capacity) return kTooLong;
        for (int i = 0; i < length; ++i) std::memcpy(out + i * 3, source->palette[in[i]], 3);
      }
      // Done after expansion, because palette entries are in the source's component order just
      // like direct pixels. One swap then covers all three cases above.
      if (IsRgb(target->form) != IsRgb(source->form)) SwapOuter(out, bytes / 3);
      return static_cast<int>(bytes);
    }
    case CI_PAL_16:
      if (source->palkind != CI_PAL_16) return 0;
      std::memcpy(target->palette, source->palette, sizeof target->palette);
      return CopyBytes(out, capacity, in, length);
    case CI_PAL_256:
      // No palette is built from direct colour, so this pairing is refused with 0.
      if (source->palkind == CI_PAL_NONE) return 0;
      std::memcpy(target->palette, source->palette, sizeof target->palette);
      return CopyBytes(out, capacity, in, length);
    default: return 0;
  }
}

int ClampInt(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int>(v); }

}  // namespace

// A result of 0 means an empty line, invalid arguments or an unsupported pairing, and callers
// cannot tell these apart; a line that does not fit is negative. Target must be a writable
// descriptor, since palette and form may be changed to describe the output.
int im_convert(uint8_t* out, int capacity, ci_pixdesc* target, const uint8_t* in, int length,
               const ci_pixdesc* source) {
  if (!out || !target || !source || length < 0 || (length > 0 && !in) || capacity < 0) return 0;
  switch (target->kind) {
    case CI_KIND_NONE:
    case CI_KIND_RAW:
      if (source->kind != target->kind) return 0;
      return CopyBytes(out, capacity, in, length);
    case CI_KIND_BILEVEL: return ConvertToBilevel(out, capacity, target, in, length, source);
    case CI_KIND_GREY: return ConvertToGrey(out, capacity, target, in, length, source);
    case CI_KIND_COLOUR: return ConvertToColour(out, capacity, target, in, length, source);
    default: return 0;
  }
}

// Gives a capacity that is enough for im_convert, not the exact length. A grey line of 1000 plain
// pixels going to colour gives 3000 + 1 = 3001.
int im_convert_size(const ci_pixdesc* target, const uint8_t* in, int length, const ci_pixdesc* source) {
  if (!target || !source || length < 0) return 0;
  int64_t pixels = 0;
  switch (source->kind) {
    case CI_KIND_BILEVEL:
      // The width of a run line is known only from its runs, so without the line it counts as 0
      // pixels and the source length becomes the lower bound.
      pixels = source->form == CI_FORM_RUNS ? (in ? RunWidth(in, length) : 0) : int64_t{length} * 8;
      break;
    case CI_KIND_GREY: pixels = GreyPixels(length, source); break;
    case CI_KIND_COLOUR:
      pixels = source->palkind == CI_PAL_16 ? int64_t{length} * 2 : ColourPixels(length, source);
      break;
    default: pixels = length;
  }
  int64_t need = length;
  switch (target->kind) {
    case CI_KIND_BILEVEL:
      // Runs can at worst change at each pixel, one byte for each.
      need = target->form == CI_FORM_RUNS ? std::max<int64_t>(pixels, length) : (pixels + 7) / 8;
      break;
    case CI_KIND_GREY: need = std::max<int64_t>(pixels, length); break;
    case CI_KIND_COLOUR: need = std::max<int64_t>(pixels * 3, length); break;
    default: break;
  }
  // The extra byte is for the zero that ends a run line.
  return ClampInt(need + 1);
}

// ---------------------------------------------------------------------------
// Width.

int im_width(const uint8_t* line, int length, const ci_pixdesc* d) {
  if (!d || length < 0) return 0;
  switch (d->kind) {
    case CI_KIND_BILEVEL:
      if (d->form == CI_FORM_RUNS) return line ? ClampInt(RunWidth(line, length)) : 0;
      // Padding bits count as pixels, since a packed line does not record its true width; 2 bytes
      // give 16 even if 10 were meant.
      return ClampInt(int64_t{length} * 8);
    case CI_KIND_GREY:
      return ClampInt(GreyPixels(length, d));
    case CI_KIND_COLOUR:
      if (d->palkind == CI_PAL_16) return ClampInt(int64_t{length} * 2);
      return d->palkind == CI_PAL_256 ? length : length / 3;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Window.
//
// Which pixels a window [first, last] keeps, by form ("last" as given; a last
// of 0 stands for the line's last pixel):
//   run-length     pixels first..last (last kept); padded with a white run
//                  to a multiple of 8 pixels when it is not one
//   packed         first 0: pixels 0..last-1; else first..last
//   grey, 8-bit    first 0: bytes 0..last (nothing moves); else first..last
//                  followed by 8 - count % 8 white bytes
//   4-bit          first 0: nibbles 0..last-1; else first..last; either way
//                  followed by 8 - count % 8 nibbles 0xF
//   colour         first 0: pixels 0..last-1; else first..last

namespace {

// Pixel 0 is the top bit of byte 0, the same order in which ToBilevel packs.
bool GetBit(const uint8_t* line, int64_t i) { return (line[i >> 3] >> (7 - (i & 7))) & 1; }
void SetBit(uint8_t* line, int64_t i, bool v) {
  const uint8_t m = static_cast<uint8_t>(0x80 >> (i & 7));
  line[i >> 3] = v ? (line[i >> 3] | m) : (line[i >> 3] & ~m);
}
uint8_t GetNibble(const uint8_t* line, int64_t i) { return (i & 1) ? (line[i >> 1] & 0x0F) : (line[i >> 1] >> 4); }
void SetNibble(uint8_t* line, int64_t i, uint8_t v) {
  uint8_t& b = line[i >> 1];
  b = (i & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F)) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
}

// End (exclusive) of a window whose last pixel is kept.
int64_t InclusiveEnd(int last, int64_t width) { return last > 0 ? std::min<int64_t>(int64_t{last} + 1, width) : width; }
// End (exclusive) of a window that stops before its last pixel.
int64_t ExclusiveEnd(int last, int64_t width) { return last > 0 ? std::min<int64_t>(last, width) : width; }

// Cuts each run to its overlap with the window. With 10 white and 10 black pixels and a window of
// 5 to 14, 5 white and 5 black remain, and 6 white ones fill up to 16.
int WindowRuns(uint8_t* line, int capacity, int length, int first, int last) {
  const int bytes = RunBytes(line, length);
  const int64_t width = RunWidth(line, bytes);
  const int64_t start = first;
  const int64_t end = InclusiveEnd(last, width);
  // In place: every run byte read yields at most one byte written, at or
  // before the byte read.
  RunWriter w(line, capacity);
  int64_t x = 0;
  int64_t kept = 0;
  for (int i = 0; i < bytes && x < end; ++i) {
    const uint8_t b = line[i];
    const int64_t a = x;
    // Advanced by the full run even when the run lies before the window, so x stays the position
    // in the source line.
    x += b & 0x7F;
    const int64_t from = std::max(a, start);
    const int64_t to = std::min(x, end);
    if (to > from) {
      w.Put((b & 0x80) != 0, to - from);
      kept += to - from;
    }
  }
  if (kept % 8 != 0) w.Put(true, 8 - kept % 8);
  return w.Finish();
}

// Rounds the kept pixels up to whole bytes and sets the spare bits to white. From pixel 0 with
// last 10, pixels 0 to 9 stay and bits 10 to 15 are set.
int WindowPacked(uint8_t* line, int capacity, int length, int first, int last) {
  const int64_t width = int64_t{length} * 8;
  if (first == 0) {
    const int64_t keep = ExclusiveEnd(last, width);
    const int64_t bytes = (keep + 7) / 8;
    for (int64_t i = keep; i < bytes * 8; ++i) SetBit(line, i, true);
    return static_cast<int>(bytes);
  }
  const int64_t end = InclusiveEnd(last, width);
  const int64_t count = end - first;
  // A window that starts past the end of the line leaves an empty one.
  if (count <= 0) return 0;
  // On a byte boundary whole bytes can move. Otherwise the bits go one at a time from the left;
  // each target lies before its source, so no bit is overwritten before it is read.
  if ((first & 7) == 0) {
    std::memmove(line, line + first / 8, static_cast<size_t>((count + 7) / 8));
  } else {
    for (int64_t i = 0; i < count; ++i) SetBit(line, i, GetBit(line, first + i));
  }
  const int64_t bytes = (count + 7) / 8;
  for (int64_t i = count; i < bytes * 8; ++i) SetBit(line, i, true);
  return static_cast<int>(bytes);
}

int WindowBytes(uint8_t* line, int capacity, int length, int first, int last) {
  if (first == 0) return static_cast<int>(InclusiveEnd(last, length));
  const int64_t count = InclusiveEnd(last, length) - first;
  if (count <= 0) return 0;
  // Between 1 and 8 bytes, never 0: 16 kept pixels become 24. This can make the line longer than
  // it was, hence the capacity check.
  const int64_t pad = 8 - count % 8;
  if (count + pad > capacity) return kTooLong;
  std::memmove(line, line + first, static_cast<size_t>(count));
  std::memset(line + count, 0xFF, static_cast<size_t>(pad));
  return static_cast<int>(count + pad);
}

int WindowNibbles(uint8_t* line, int capacity, int length, int first, int last) {
  const int64_t nibbles = int64_t{length} * 2;
  int64_t count;
  if (first == 0) {
    count = ExclusiveEnd(last, nibbles);
  } else {
    count = InclusiveEnd(last, nibbles) - first;
    if (count <= 0) return 0;
  }
  // The total is a multiple of 8, so it fills whole bytes: 10 kept pixels become 16, which is 8
  // bytes.
  const int64_t total = count + (8 - count % 8);
  if ((total + 1) / 2 > capacity) return kTooLong;
  if (first > 0) {
    for (int64_t i = 0; i < count; ++i) SetNibble(line, i, GetNibble(line, first + i));
  }
  for (int64_t i = count; i < total; ++i) SetNibble(line, i, 0x0F);
  return static_cast<int>(total / 2);
}

// Adds no padding, so the result cannot outgrow the line and no capacity is needed.
int WindowColour(uint8_t* line, int length, int first, int last) {
  const int64_t pixels = length / 3;
  if (first == 0) return last > 0 ? static_cast<int>(3 * std::min<int64_t>(last, pixels)) : length;
  const int64_t count = InclusiveEnd(last, pixels) - first;
  if (count <= 0) return 0;
  std::memmove(line, line + first * 3, static_cast<size_t>(count * 3));
  return static_cast<int>(count * 3);
}

}  // namespace

// Edits the line in place. Negative bounds are raised to 0, which means from the start for first
// and to the end for last. The 4-bit test comes before the others because both grey and colour
// lines can be packed that way. Kinds without a window keep their length.
int im_window(uint8_t* line, int capacity, int length, const ci_pixdesc* d, int first, int last) {
  if (!line || !d || length < 0) return 0;
  first = std::max(first, 0);
  last = std::max(last, 0);
  switch (d->kind) {
    case CI_KIND_BILEVEL:
      return d->form == CI_FORM_RUNS ? WindowRuns(line, capacity, length, first, last)
                                     : WindowPacked(line, capacity, length, first, last);
    case CI_KIND_GREY:
    case CI_KIND_COLOUR:
      if (d->palkind == CI_PAL_16) return WindowNibbles(line, capacity, length, first, last);
      if (d->kind == CI_KIND_GREY || d->palkind == CI_PAL_256) return WindowBytes(line, capacity, length, first, last);
      return WindowColour(line, length, first, last);
    default: return length;
  }
}

// ---------------------------------------------------------------------------
// Invert and mirror.

void im_invert(uint8_t* line, int length, ci_pixdesc* d) {
  if (!d || length < 0) return;
  // With a palette the entries are inverted and the line's indexes stay, so the change reaches
  // each line read through this descriptor. A second call with the same descriptor turns it back.
  if ((d->kind == CI_KIND_GREY || d->kind == CI_KIND_COLOUR) && d->palkind != CI_PAL_NONE) {
    const int entries = d->palkind == CI_PAL_16 ? 16 : 256;
    uint8_t* p = d->kind == CI_KIND_GREY ? GreyTable(d) : &d->palette[0][0];
    // A grey entry is one byte, a colour entry three.
    const int bytes = d->kind == CI_KIND_GREY ? entries : entries * 3;
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(~p[i]);
    return;
  }
  if (!line) return;
  if (d->kind == CI_KIND_BILEVEL && d->form == CI_FORM_RUNS) {
    // Flips the colour bit and keeps the length: 0x85, 5 white pixels, becomes 0x05, 5 black ones.
    // The zero byte that ends the line must stay zero, so the loop stops there.
    for (int i = 0; i < length && line[i] != 0; ++i) line[i] ^= 0x80;
    return;
  }
  if (d->kind == CI_KIND_BILEVEL || d->kind == CI_KIND_GREY || d->kind == CI_KIND_COLOUR) {
    for (int i = 0; i < length; ++i) line[i] = static_cast<uint8_t>(~line[i]);
  }
}

namespace {

// Gives each byte with its bits in reverse order, built at compile time; 0x16 maps to 0x68.
struct BitReverseTable {
  uint8_t t[256];
  constexpr BitReverseTable() : t() {
    for (int i = 0; i < 256; ++i) {
      int r = 0;
      for (int b = 0; b < 8; ++b)
        if (i & (1 << b)) r |= 0x80 >> b;
      t[i] = static_cast<uint8_t>(r);
    }
  }
};
constexpr BitReverseTable kBitReverse;

}  // namespace

// Mirrors the bytes and then, where a byte holds several pixels, the pixels within each byte.
// Padding at the right end becomes part of the left end, because the full byte length is turned.
void im_mirror(uint8_t* line, int length, const ci_pixdesc* d) {
  if (!line || !d || length <= 0) return;
  switch (d->kind) {
    case CI_KIND_BILEVEL:
      if (d->form == CI_FORM_RUNS) {
        // Runs carry their own colour, so turning their order is enough. The end mark is not among
        // the bytes turned.
        std::reverse(line, line + RunBytes(line, length));
      } else {
        // Both steps are needed: bytes 0x01 0x00 first become 0x00 0x01, then 0x00 0x80, which
        // takes pixel 7 of 16 to pixel 8.
        std::reverse(line, line + length);
        for (int i = 0; i < length; ++i) line[i] = kBitReverse.t[line[i]];
      }
      return;
    case CI_KIND_GREY:
    case CI_KIND_COLOUR:
      if (d->kind == CI_KIND_COLOUR && d->palkind == CI_PAL_NONE) {
        const int pixels = length / 3;
        // Whole pixels change places, so the component order within each stays as it was.
        for (int i = 0, j = pixels - 1; i < j; ++i, --j) std::swap_ranges(line + i * 3, line + i * 3 + 3, line + j * 3);
        return;
      }
      std::reverse(line, line + length);
      if (d->palkind == CI_PAL_16) {
        for (int i = 0; i < length; ++i) line[i] = static_cast<uint8_t>((line[i] << 4) | (line[i] >> 4));
      }
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Scale.

namespace {

// 8-bit or 4-bit palette pixels: each output group takes the last source
// pixel of its group. Returns the output pixels written, or kTooLong.
template <class Get, class Put>
int64_t ScaleLast(int64_t n, int scale, int64_t room, Get get, Put put) {
  if (n <= 0) return 0;
  // The last source pixel has the highest output position, so one test before the loop covers all
  // writes and a line that does not fit is left unwritten.
  const int64_t top = rlc_round(scale, n - 1);
  if (top < 0 || top + 1 > room) return kTooLong;
  int64_t next = 0;
  int64_t i = 0;
  while (i < n) {
    const int64_t d = rlc_round(scale, i);
    uint8_t value = 0;
    while (i < n && rlc_round(scale, i) == d) value = get(i++);
    if (d >= next) {
      // Positions skipped when enlarging are filled with the same value. If rlc_round puts pixels
      // 0 and 1 on 0 and pixel 2 on 2, position 0 takes pixel 1, and positions 1 and 2 both take
      // pixel 2.
      for (int64_t x = next; x <= d; ++x) put(x, value);
      next = d + 1;
    }
  }
  return next;
}

// Scales the end position of each run, not its length, so rounding errors do not add up along the
// line. Here p is the end in the source and x the end already written.
int ScaleRuns(uint8_t* line, int capacity, const uint8_t* work, int bytes, int scale) {
  RunWriter w(line, capacity);
  int64_t x = 0;
  int64_t p = 0;
  for (int i = 0; i < bytes && !w.overflow; ++i) {
    const bool white = (work[i] & 0x80) != 0;
    p += work[i] & 0x7F;
    const bool more = i + 1 < bytes;
    // The end of a white run with another run behind it is truncated, the others rounded, so a
    // black run after white starts no later than rounding would put it and thin black lines keep
    // more of their width.
    const int64_t e = (white && more) ? rlc_trunc(scale, p) : rlc_round(scale, p);
    if (e > x) {
      w.Put(white, e - x);
      x = e;
    } else if (!white && w.last == 1) {
      // A black run that shrinks to nothing is kept as one pixel here, so fine strokes do not
      // vanish when reducing. Moving x along makes the next run start after it.
      w.Put(false, 1);
      x += 1;
    }
  }
  return w.Finish();
}

}  // namespace

// Scales in place, with 10000 meaning 100 %. Reading is from a copy, because an enlarged line
// would otherwise overwrite source pixels before they are used. Invalid arguments give kTooLong, a
// scale of 0 or less an empty line.
int im_scale(uint8_t* line, int capacity, int length, const ci_pixdesc* d, int scale) {
  if (!line || !d || length < 0) return kTooLong;
  if (scale == 10000) return length;
  if (scale <= 0) return 0;
  const bool runs = d->kind == CI_KIND_BILEVEL && d->form == CI_FORM_RUNS;
  std::vector<uint8_t>& work = WorkLine(static_cast<size_t>(length) + 1);
  std::memcpy(work.data(), line, static_cast<size_t>(length));
  // Ends the copy with a zero even when a run line fills its whole length; WorkLine was asked for
  // one byte more for this.
  work[length] = 0;
  switch (d->kind) {
    case CI_KIND_BILEVEL:
      if (runs) return ScaleRuns(line, capacity, work.data(), RunBytes(work.data(), length), scale);
      return rlc_scale_packed(line, capacity, work.data(), length, scale, 2);
    case CI_KIND_GREY:
    case CI_KIND_COLOUR: {
      if (d->palkind == CI_PAL_16) {
        const int64_t room = int64_t{capacity} * 2;
        const int64_t out = ScaleLast(
            int64_t{length} * 2, scale, room, [&](int64_t i) { return GetNibble(work.data(), i); },
            [&](int64_t x, uint8_t v) { SetNibble(line, x, v); });
        // Halving drops a last odd pixel from the length, since a line is counted in whole bytes.
        return out < 0 ? static_cast<int>(out) : static_cast<int>(out / 2);
      }
      if (d->palkind == CI_PAL_256) {
        const int64_t out = ScaleLast(
            length, scale, capacity, [&](int64_t i) { return work[i]; }, [&](int64_t x, uint8_t v) { line[x] = v; });
        if (out < 0) return static_cast<int>(out);
        // The last output pixel is left out of the length: 100 written pixels report 99.
        return out > 1 ? static_cast<int>(out - 1) : 0;
      }
      if (d->kind == CI_KIND_GREY) return rlc_scale_grey(line, capacity, work.data(), length, scale);
      const int bytes = rlc_scale_rgb(line, capacity, work.data(), length, scale);
      if (bytes < 0) return bytes;
      // Leaves out the last pixel here too, as three bytes.
      return bytes > 3 ? bytes - 3 : 0;
    }
    default: return length;
  }
}

// ---------------------------------------------------------------------------
// Merge, fill and paste.

int im_merge(uint8_t* acc, int capacity, int accLength, const uint8_t* line, int length, ci_pixdesc* d) {
  // Merges a line into the accumulated one and returns the new accumulated length, which is that
  // of the longer line except for runs. An empty accumulator just takes the line over. Both lines
  // must match the one descriptor given.
  if (!acc || !line || !d || accLength < 0 || length < 0) return kTooLong;
  if (accLength == 0) {
    if (d->kind == CI_KIND_BILEVEL && d->form == CI_FORM_RUNS) {
      const int n = RunBytes(line, length);
      if (n + 1 > capacity) return kTooLong;
      std::memmove(acc, line, static_cast<size_t>(n));
      acc[n] = 0;
      return n;
    }
    return CopyBytes(acc, capacity, line, length);
  }
  const int common = std::min(accLength, length);
  const int total = std::max(accLength, length);
  if (d->kind == CI_KIND_BILEVEL && d->form == CI_FORM_RUNS) {
    // Sized for the worst case of one run byte for each pixel of both lines, as alternating pixels
    // would give.
    std::vector<uint8_t>& work = WorkLine(static_cast<size_t>(RunWidth(acc, accLength) + RunWidth(line, length)) + 2);
    // Both inputs are copied because rlc_merge is given no lengths; each copy gets its own closing
    // zero, which the caller's lines need not have.
    std::vector<uint8_t> a(acc, acc + RunBytes(acc, accLength));
    a.push_back(0);
    std::vector<uint8_t> b(line, line + RunBytes(line, length));
    b.push_back(0);
    const int n = rlc_merge(work.data(), static_cast<int>(work.size()), a.data(), b.data());
    if (n < 0) return n;
    if (n + 1 > capacity) return kTooLong;
    // One byte more than n, to bring the closing zero along.
    std::memcpy(acc, work.data(), static_cast<size_t>(n) + 1);
    return n;
  }
  if (total > capacity) return kTooLong;
  if (d->kind == CI_KIND_BILEVEL) {
    for (int i = 0; i < common; ++i) acc[i] |= static_cast<uint8_t>(~line[i]);
  } else if (d->palkind == CI_PAL_NONE) {
    // Averaged byte by byte, which works for grey values and for colour components alike.
    for (int i = 0; i < common; ++i) acc[i] = static_cast<uint8_t>((acc[i] + line[i]) / 2);
  } else if (d->kind == CI_KIND_GREY && d->palkind == CI_PAL_256) {
    // Both lines through the value table, which becomes the identity.
    uint8_t* table = GreyTable(d);
    // The part only the new line has is mapped first, then the accumulated pixels in place, then
    // the overlap is averaged. With a table giving 100 for index 10 and 200 for index 20, merging
    // 20 into 10 gives 150.
    for (int i = accLength; i < length; ++i) acc[i] = table[line[i]];
    for (int i = 0; i < accLength; ++i) acc[i] = table[acc[i]];
    for (int i = 0; i < common; ++i) acc[i] = static_cast<uint8_t>((acc[i] + table[line[i]]) / 2);
    // Must follow the loops above, which still need the old table. The pixels are values from now
    // on, and an unchanged table would map them a second time.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    return total;
  } else {
    // Indexes of other palettes cannot be averaged: the newer line wins.
    std::memcpy(acc, line, static_cast<size_t>(length));
    return total;
  }
  // The overlap was combined above; what the new line has beyond it is taken as it is.
  if (length > accLength) std::memcpy(acc + accLength, line + accLength, static_cast<size_t>(length - accLength));
  return total;
}

// Colour 128 fills with 0xFF, any other value with 0x00. Run lines are not filled and give 0,
// since neither byte value would form a valid line of the requested width.
int im_fill(uint8_t* buffer, int length, const ci_pixdesc* d, int colour) {
  if (!buffer || !d || length < 0) return 0;
  if ((d->kind == CI_KIND_BILEVEL && d->form == CI_FORM_PACKED) || d->kind == CI_KIND_GREY ||
      d->kind == CI_KIND_COLOUR) {
    std::memset(buffer, colour == 128 ? 0xFF : 0x00, static_cast<size_t>(length));
    return length;
  }
  return 0;
}

// Writes count pixels of the insert at position and returns a length that ends with them, so
// anything the line held further right is cut off. Both run lines must end with a zero byte, as no
// length is passed for either.
int im_paste(uint8_t* line, int capacity, const uint8_t* insert, const ci_pixdesc* d, int position, int count) {
  if (!line || !insert || !d || position < 0 || count < 0) return kTooLong;
  switch (d->kind) {
    case CI_KIND_BILEVEL:
      if (d->form == CI_FORM_RUNS) {
        // The line cut after `position` pixels, then the inserted runs up to
        // `count` pixels.
        int n = 0;
        int64_t x = 0;
        while (line[n] != 0 && x < position) {
          const int len = line[n] & 0x7F;
          // Shortens the run that crosses the position and keeps its colour: 0x8A, 10 white
          // pixels, becomes 0x84 at position 4. A line that ends earlier is followed directly by
          // the inserted runs.
          if (x + len > position) line[n] = static_cast<uint8_t>((line[n] & 0x80) | (position - x));
          x += std::min<int64_t>(len, position - x);
          ++n;
        }
        RunWriter w(line + n, capacity - n);
        int64_t y = 0;
        for (int i = 0; insert[i] != 0 && y < count; ++i) {
          const int len = std::min<int64_t>(insert[i] & 0x7F, count - y);
          w.Put((insert[i] & 0x80) != 0, len);
          y += len;
        }
        const int added = w.Finish();
        // The writer started behind the n kept run bytes, so its count is added to them.
        return added < 0 ? added : n + added;
      } else {
        const int64_t end = int64_t{position} + count;
        const int64_t bytes = (end + 7) / 8;
        if (bytes > capacity) return kTooLong;
        for (int64_t i = 0; i < count; ++i) SetBit(line, position + i, GetBit(insert, i));
        // Position 3 with 7 pixels ends at 10, so 2 bytes result and bits 10 to 15 become white.
        for (int64_t i = end; i < bytes * 8; ++i) SetBit(line, i, true);
        return static_cast<int>(bytes);
      }
    case CI_KIND_GREY:
    case CI_KIND_COLOUR: {
      if (d->palkind == CI_PAL_16) {
        const int64_t end = int64_t{position} + count;
        if ((end + 1) / 2 > capacity) return kTooLong;
        for (int64_t i = 0; i < count; ++i) SetNibble(line, position + i, GetNibble(insert, i));
        return static_cast<int>((end + 1) / 2);
      }
      // Plain colour takes three bytes a pixel, while grey and palette lines take one, so a single
      // byte move serves them all.
      const int step = (d->kind == CI_KIND_COLOUR && d->palkind == CI_PAL_NONE) ? 3 : 1;
      const int64_t end = (int64_t{position} + count) * step;
      if (end > capacity) return kTooLong;
      std::memmove(line + int64_t{position} * step, insert, static_cast<size_t>(int64_t{count} * step));
      return static_cast<int>(end);
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Filter modules.
//
// Each bit of a mask selects one filter module, whose state goes back to
// where an image starts, its buffers released. Resetting and closing do the
// same: a filter resets its module when it opens and closes it when it goes,
// and closing the reading channel closes them all.

namespace {

// The values are single bits and may be combined: 0x05 selects speckle removal and right-angle
// rotation.
enum : int {
  kFilterSpeckle = 0x01,    // speckle removal
  kFilterAlignment = 0x02,  // alignment (small-angle rotation)
  kFilterRotation = 0x04,   // right-angle rotation (closes its temporary files)
  kFilterScale = 0x08,      // scaling: the shared slot 0
  kFilterFit = 0x10,        // fitting
  kFilterBorder = 0x20,     // border: the shared slot 0
  kFilterDither = 0x40,     // error-diffusion dither
  kFilterCrop = 0x80,       // cropping
};

// Calls each selected module on its own; bits outside the list are ignored and a mask of 0 does
// nothing.
void ResetFilters(int mask) {
  if (mask & kFilterSpeckle) speckle_release();
  if (mask & kFilterAlignment) rotmfil_reset();
  if (mask & kFilterRotation) rot90fil_reset();
  if (mask & kFilterScale) scalefil_reset_shared();
  if (mask & kFilterFit) fitfil_reset();
  if (mask & kFilterBorder) fitfil_border_reset_shared();
  if (mask & kFilterDither) dithfil_release();
  if (mask & kFilterCrop) cropfil_reset();
}

}  // namespace

void im_filters_reset(int mask) { ResetFilters(mask); }

void im_filters_close(int mask) { ResetFilters(mask); }

// ---------------------------------------------------------------------------
// Line records.

int im_convert_line(ci_line* target, const ci_line* source) {
  // The target must bring its buffer, capacity and wanted description. Its length changes only
  // when the conversion did not overflow, but an unsupported pairing returns 0 and so empties it.
  if (!target || !source) return 0;
  const int n = im_convert(target->buffer, target->capacity, &target->pixdesc, source->buffer, source->length,
                           &source->pixdesc);
  if (n >= 0) target->length = n;
  return n;
}

namespace {
// One body for both record types, which share the field names used here. A window that does not
// fit leaves the old length in place.
template <class Line>
int WindowLine(Line* line, int first, int last) {
  if (!line) return 0;
  const int n = im_window(line->buffer, line->capacity, line->length, &line->pixdesc, first, last);
  if (n >= 0) line->length = n;
  return n;
}
}  // namespace

int im_window_line(ci_rline* line, int first, int last) { return WindowLine(line, first, last); }
int im_window_line(ci_line* line, int first, int last) { return WindowLine(line, first, last); }
// The length is not touched, as inverting changes bytes or the palette but not the size. For
// palette lines the change lands in this record's own descriptor.
void im_invert_line(ci_rline* line) {
  if (line) im_invert(line->buffer, line->length, &line->pixdesc);
}
void im_invert_line(ci_line* line) {
  if (line) im_invert(line->buffer, line->length, &line->pixdesc);
}
// Returns the unchanged length, so it can be used like the other line operations that return one.
int im_mirror_line(ci_rline* line) {
  if (!line) return 0;
  im_mirror(line->buffer, line->length, &line->pixdesc);
  return line->length;
}
int im_mirror_line(ci_line* line) {
  if (!line) return 0;
  im_mirror(line->buffer, line->length, &line->pixdesc);
  return line->length;
}
// The width in pixels, worked out from the line on each call; a null record counts as 0.
int im_width_line(const ci_rline* line) { return line ? im_width(line->buffer, line->length, &line->pixdesc) : 0; }
int im_width_line(const ci_line* line) { return line ? im_width(line->buffer, line->length, &line->pixdesc) : 0; }
