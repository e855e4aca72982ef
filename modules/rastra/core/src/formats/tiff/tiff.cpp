// TIFF writer.
#include "formats/tiff/tiff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "channel/ci_dispatch.h"
#include "channel/ci_sinks.h"
#include "codecs/grp4.h"
#include "rastra_im.h"

CI_MODULE_ID("tiff 01.00");

// ---------------------------------------------------------------------------
// PackBits.

size_t tiff_packbits(const uint8_t* in, size_t n, uint8_t* out) {
  uint8_t* o = out;
  auto sameRun = [&](size_t i) {
    size_t j = i + 1;
    while (j < n && in[j] == in[i]) ++j;
    return j - i;
  };
  auto literal = [&](size_t from, size_t to) {
    while (from < to) {
      const size_t count = std::min<size_t>(128, to - from);
      *o++ = uint8_t(count - 1);
      std::memcpy(o, in + from, count);
      o += count;
      from += count;
    }
  };
  size_t i = 0;
  while (i < n) {
    size_t run = sameRun(i);
    if (run >= 3) {
      for (; run >= 128; run -= 128, i += 128) {
        *o++ = 0x81;
        *o++ = in[i];
      }
      if (run >= 3) {
        *o++ = uint8_t(1 - int(run));
        *o++ = in[i];
        i += run;
        continue;
      }
      // A rest of two equal bytes repeats only at the end or before two
      // more equal bytes.
      if (run == 2 && (i + 2 == n || (i + 3 < n && in[i + 2] == in[i + 3]))) {
        *o++ = 0xFF;
        *o++ = in[i];
        i += 2;
        continue;
      }
      if (run == 0) continue;
    }
    // Literal bytes up to where three equal bytes begin.
    size_t j = i;
    while (j < n && !(j + 2 < n && in[j] == in[j + 1] && in[j] == in[j + 2])) ++j;
    if (j == i) continue;
    literal(i, j);
    i = j;
  }
  return size_t(o - out);
}

namespace {

// ---------------------------------------------------------------------------
// LZW coder: codes most significant bit first, 9 to 12 bits.

constexpr int kHashSize = 9001;
constexpr int kClear = 256, kEnd = 257, kFirst = 258, kMaxCode = 4095;
constexpr int64_t kCheckGap = 10000;

struct Lzw {
  int32_t hash[kHashSize];
  uint16_t code[kHashSize];
  int bits = 9;
  int maxcode = 511;
  int freeEnt = kFirst;
  int32_t prefix = -1;  // none
  int64_t incount = 0, outcount = 0, checkpoint = kCheckGap, ratio = 0;

  void clearTable() {
    std::fill(hash, hash + kHashSize, -1);
    ratio = 0;
    incount = 0;
    outcount = 0;
    freeEnt = kFirst;
  }
  void start() {
    clearTable();
    checkpoint = kCheckGap;
    bits = 9;
    maxcode = 511;
    prefix = -1;
  }
  void put(g4_bits& out, int value) {
    g4_put(out, {bits, uint32_t(value)});
    outcount += bits;
  }
  void reset(g4_bits& out) {
    clearTable();
    put(out, kClear);
    bits = 9;
    maxcode = 511;
  }
  // Codes bytes; the caller reserved two bytes of output per input byte.
  void encode(g4_bits& out, const uint8_t* p, size_t n) {
    if (n == 0) return;
    if (prefix < 0) {
      put(out, kClear);
      prefix = *p++;
      --n;
      ++incount;
    }
    for (; n > 0; --n) {
      const int c = *p++;
      ++incount;
      const int32_t fcode = (int32_t(c) << 12) + prefix;
      int h = (c << 5) ^ prefix;
      if (hash[h] == fcode) {
        prefix = code[h];
        continue;
      }
      if (hash[h] >= 0) {
        const int disp = h == 0 ? 1 : kHashSize - h;
        bool hit = false;
        do {
          if ((h -= disp) < 0) h += kHashSize;
          if (hash[h] == fcode) {
            hit = true;
            break;
          }
        } while (hash[h] >= 0);
        if (hit) {
          prefix = code[h];
          continue;
        }
      }
      put(out, prefix);
      prefix = c;
      code[h] = uint16_t(freeEnt++);
      hash[h] = fcode;
      if (freeEnt == kMaxCode - 1) {
        reset(out);
      } else if (freeEnt > maxcode) {
        ++bits;
        maxcode = (1 << bits) - 1;
      } else if (incount >= checkpoint) {
        checkpoint = incount + kCheckGap;
        int64_t rat;
        if (incount > 0x007FFFFF) {
          const int64_t r = outcount >> 8;
          rat = r == 0 ? 0x7FFFFFFF : incount / r;
        } else {
          rat = outcount > 0 ? (incount << 8) / outcount : 0x7FFFFFFF;
        }
        if (rat <= ratio)
          reset(out);
        else
          ratio = rat;
      }
    }
  }
  // Ends the stream: the pending code, the end code (at the width a decoder
  // expects after its last table entry) and zero fill.
  void finish(g4_bits& out) {
    if (prefix >= 0) {
      put(out, prefix);
      prefix = -1;
      if (++freeEnt == kMaxCode - 1) {
        put(out, kClear);
        bits = 9;
      } else if (freeEnt > maxcode) {
        ++bits;
      }
    }
    put(out, kEnd);
    g4_bits_align(out);
  }
};

// ---------------------------------------------------------------------------
// Writer state.

enum Scheme : int {
  kPacked = 0,    // bilevel, packed bits
  kMH = 1,        // bilevel, Modified Huffman
  kT6 = 2,        // bilevel, T.6
  kPackBits = 3,  // bilevel, PackBits of packed bits
  kLzw = 4,       // bilevel, LZW of packed bits
  kGrey = 5,
  kColour = 6,
};

// The encoder of a strip or of one tile column.
struct Encoder {
  g4_bits out;
  g4_line reference;
  Lzw* lzw = nullptr;
};

struct Writer {
  // Options of the image.
  int32_t rowsPerStrip = 0;
  int selector = 0;
  int forced = -1;
  bool tiled = false;
  int tileWidth = 256, tileLength = 256;
  bool big = false;
  bool printer = false;
  // The image.
  int scheme = kPacked;
  int width = 0;
  int64_t expected = 0;
  int resolution = 0;
  int kind = CI_KIND_BILEVEL;
  int palkind = CI_PAL_NONE;
  int bitsPerSample = 1;
  int samples = 1;
  uint16_t compression = 1;
  uint16_t photometric = 1;
  ci_pixdesc desc{};
  // Output positions (relative to the writer's first byte).
  int64_t pos = 0;
  int64_t dataStart = 0;
  int64_t stripStart = 0;
  // Strip or tile tables gathered in temporary files.
  std::FILE* tables[2] = {nullptr, nullptr};  // offsets, byte counts
  char names[2][4096] = {};
  int64_t elements = 0;
  // Encoders: one for strips, one a tile column for tiles.
  Encoder* enc = nullptr;
  int encCount = 0;
  g4_line line;
  g4_line piece;
  uint8_t* work = nullptr;  // converted lines, packed bits, pieces
  size_t workSize = 0;
  uint8_t* work2 = nullptr;
  size_t work2Size = 0;
  uint8_t* work3 = nullptr;  // tile pieces
  size_t work3Size = 0;
  // Output gathered into larger writes.
  uint8_t* out = nullptr;
  size_t outUsed = 0, outSize = 0;
  bool active = false;
} g_w;

bool isBilevel() { return g_w.scheme <= kLzw; }
// PackBits and LZW by the selector, for every kind.
bool usesPackBits() { return g_w.scheme == kPackBits || (g_w.scheme >= kGrey && g_w.selector == 3); }
bool usesLzw() { return g_w.scheme == kLzw || (g_w.scheme >= kGrey && g_w.selector == 4); }

bool grow(uint8_t*& buffer, size_t& size, size_t need) {
  if (need <= size) return true;
  size_t n = size ? size : 4096;
  while (n < need) n *= 2;
  auto* p = static_cast<uint8_t*>(std::realloc(buffer, n));
  if (!p) return false;
  buffer = p;
  size = n;
  return true;
}

void freeTables() {
  for (int i = 0; i < 2; ++i) {
    if (g_w.tables[i]) ci_tmpclose(g_w.tables[i], g_w.names[i]);
    g_w.tables[i] = nullptr;
    g_w.names[i][0] = 0;
  }
}

void freeEncoders() {
  for (int i = 0; i < g_w.encCount; ++i) {
    g4_bits_free(g_w.enc[i].out);
    g4_line_free(g_w.enc[i].reference);
    delete g_w.enc[i].lzw;
  }
  delete[] g_w.enc;
  g_w.enc = nullptr;
  g_w.encCount = 0;
}

void freeAll() {
  freeTables();
  freeEncoders();
  g4_line_free(g_w.line);
  g4_line_free(g_w.piece);
  std::free(g_w.work);
  std::free(g_w.work2);
  std::free(g_w.work3);
  std::free(g_w.out);
  g_w.out = nullptr;
  g_w.outUsed = g_w.outSize = 0;
  g_w.work = g_w.work2 = g_w.work3 = nullptr;
  g_w.workSize = g_w.work2Size = g_w.work3Size = 0;
  g_w.active = false;
}

// ---------------------------------------------------------------------------
// Output.

void put16(uint8_t* p, uint32_t v) {
  if (g_w.big) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
  } else {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
  }
}

void put32(uint8_t* p, uint32_t v) {
  if (g_w.big) {
    put16(p, v >> 16);
    put16(p + 2, v & 0xFFFF);
  } else {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
  }
}

constexpr size_t kOutBatch = size_t(256) << 10;

int sinkWrite(const void* data, size_t n) {
  return ci_fwrite(data, 1, int64_t(n), ci_output_state().stream) < int64_t(n) ? ci_err(CI_E_DISK_FULL) : 0;
}

// Writes what emit gathered.
int flushOut() {
  const size_t n = g_w.outUsed;
  g_w.outUsed = 0;
  return n ? sinkWrite(g_w.out, n) : 0;
}

// Writes through the output sink, small pieces gathered into writes of up
// to 256 KiB; offsets past 32 bits are refused.
int emit(const void* data, size_t n) {
  Writer& w = g_w;
  if (n == 0) return 0;
  if (!w.printer && w.pos + int64_t(n) > int64_t(UINT32_MAX)) return ci_err(CI_E_COMPLEX);
  int result = 0;
  if (w.outUsed + n > kOutBatch) result = flushOut();
  if (result == 0) {
    if (n >= kOutBatch) {
      result = sinkWrite(data, n);
    } else if (grow(w.out, w.outSize, kOutBatch)) {
      std::memcpy(w.out + w.outUsed, data, n);
      w.outUsed += n;
    } else {
      result = sinkWrite(data, n);
    }
  }
  if (result == 0) w.pos += int64_t(n);
  return result;
}

// Appends a 4-byte value in the file's order to a table file.
int tableAppend(int which, int64_t value) {
  if (value > int64_t(UINT32_MAX)) return ci_err(CI_E_COMPLEX);
  uint8_t bytes[4];
  put32(bytes, uint32_t(value));
  return std::fwrite(bytes, 1, 4, g_w.tables[which]) == 4 ? 0 : ci_err(CI_E_DISK_FULL);
}

// ---------------------------------------------------------------------------
// The image file directory.

struct Entry {
  uint16_t tag, type;
  uint32_t count, value;
};

// The directory as it stands: entry count, entries, next directory, the
// two rationals and the RGB BitsPerSample array (the ColorMap follows
// them and is written once).
size_t directory(uint8_t* out, uint32_t imageLength, uint32_t offsets, uint32_t offsetsCount, uint32_t counts,
                 uint32_t rowsPerStrip) {
  const Writer& w = g_w;
  const bool palette = w.palkind != CI_PAL_NONE && w.kind == CI_KIND_COLOUR;
  const int n = palette ? 21 : 20;
  const uint32_t behind = uint32_t(12 * n + 14);  // offset of the first rational
  Entry e[21];
  int k = 0;
  auto add = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) { e[k++] = {tag, type, count, value}; };
  const uint16_t shortOrLong = w.width <= 32767 ? 3 : 4;
  add(TIFF_NEW_SUBFILE_TYPE, 4, 1, 0);
  if (!w.tiled) add(TIFF_SUBFILE_TYPE, 3, 1, 1);
  add(TIFF_IMAGE_WIDTH, shortOrLong, 1, uint32_t(w.width));
  add(TIFF_IMAGE_LENGTH, w.printer || imageLength >= 32768 ? 4 : 3, 1, imageLength);
  add(TIFF_BITS_PER_SAMPLE, 3, uint32_t(w.samples), w.samples == 3 ? behind + 16 : uint32_t(w.bitsPerSample));
  add(TIFF_COMPRESSION, 3, 1, w.compression);
  add(TIFF_PHOTOMETRIC, 3, 1, w.photometric);
  add(TIFF_THRESHHOLDING, 3, 1, 1);
  add(TIFF_FILL_ORDER, 3, 1, 1);
  if (!w.tiled) add(TIFF_STRIP_OFFSETS, 4, offsetsCount, offsets);
  add(TIFF_ORIENTATION, 3, 1, 1);
  add(TIFF_SAMPLES_PER_PIXEL, 3, 1, uint32_t(w.samples));
  if (!w.tiled) {
    add(TIFF_ROWS_PER_STRIP, 4, 1, rowsPerStrip);
    add(TIFF_STRIP_BYTE_COUNTS, 4, offsetsCount, counts);
  }
  add(TIFF_MIN_SAMPLE_VALUE, 3, 1, 0);
  add(TIFF_MAX_SAMPLE_VALUE, 3, 1, (1u << w.bitsPerSample) - 1);
  add(TIFF_X_RESOLUTION, 5, 1, behind);
  add(TIFF_Y_RESOLUTION, 5, 1, behind + 8);
  add(TIFF_PLANAR_CONFIG, 3, 1, 1);
  add(TIFF_RESOLUTION_UNIT, 3, 1, 2);
  if (palette) add(TIFF_COLOR_MAP, 3, w.palkind == CI_PAL_16 ? 48 : 768, behind + 16);
  if (w.tiled) {
    add(TIFF_TILE_WIDTH, 4, 1, uint32_t(w.tileWidth));
    add(TIFF_TILE_LENGTH, 4, 1, uint32_t(w.tileLength));
    add(TIFF_TILE_OFFSETS, 4, offsetsCount, offsets);
    add(TIFF_TILE_BYTE_COUNTS, 4, offsetsCount, counts);
  }
  uint8_t* p = out;
  put16(p, uint16_t(n));
  p += 2;
  for (int i = 0; i < k; ++i, p += 12) {
    put16(p, e[i].tag);
    put16(p + 2, e[i].type);
    put32(p + 4, e[i].count);
    if (e[i].type == 3 && e[i].count == 1) {
      // A SHORT fills the first two bytes of the field.
      put16(p + 8, e[i].value);
      p[10] = p[11] = 0;
    } else {
      put32(p + 8, e[i].value);
    }
  }
  put32(p, 0);
  p += 4;
  for (int i = 0; i < 2; ++i, p += 8) {
    put32(p, uint32_t(w.resolution));
    put32(p + 4, 1);
  }
  if (w.samples == 3) {
    for (int i = 0; i < 3; ++i) put16(p + 2 * i, 8);
    p += 6;
  }
  return size_t(p - out);
}

// The ColorMap: N reds, N greens, N blues, each the palette byte x 256; the
// descriptor's entries are red first for form 4, blue first otherwise.
size_t colorMap(uint8_t* out) {
  const Writer& w = g_w;
  const int n = w.palkind == CI_PAL_16 ? 16 : 256;
  const bool redFirst = w.desc.form == CI_FORM_RGB;
  for (int c = 0; c < 3; ++c) {
    const int component = c == 1 ? 1 : ((c == 0) == redFirst ? 0 : 2);
    for (int i = 0; i < n; ++i) put16(out + 2 * (c * n + i), uint32_t(w.desc.palette[i][component]) * 256);
  }
  return size_t(6 * n);
}

// ---------------------------------------------------------------------------
// Encoders.

bool encoderStart(Encoder& e, int width) {
  e.out.size = 0;
  e.out.pending = 0;
  e.out.acc = 0;
  if (g_w.scheme == kT6 && !g4_line_white(e.reference, width)) return false;
  if (usesLzw()) {
    if (!e.lzw) e.lzw = new (std::nothrow) Lzw;
    if (!e.lzw) return false;
    e.lzw->start();
  }
  return true;
}

bool encoderFinish(Encoder& e) {
  if (!g4_bits_reserve(e.out, 16)) return false;
  if (g_w.scheme == kT6) {
    g4_put(e.out, ci_eol);
    g4_put(e.out, ci_eol);
  } else if (usesLzw()) {
    e.lzw->finish(e.out);
  }
  g4_bits_align(e.out);
  return true;
}

// Codes one piece: a bilevel line (changing elements; a T.6 piece becomes
// the reference line and `bilevel` receives the old one) or bytes.
int encodePiece(Encoder& e, g4_line* bilevel, const uint8_t* bytes, size_t n) {
  Writer& w = g_w;
  switch (w.scheme) {
    case kMH:
      if (!g4_encode_1d(e.out, *bilevel, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
      g4_bits_align(e.out);  // one byte-aligned code line a line
      return 0;
    case kT6: {
      if (!g4_encode_2d(e.out, e.reference, *bilevel, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
      std::swap(e.reference, *bilevel);
      return 0;
    }
    default: break;
  }
  if (bilevel) {
    // Packed bits of the piece.
    n = (size_t(bilevel->width) + 7) / 8;
    if (!grow(w.work2, w.work2Size, n)) return ci_err(CI_E_MEMORY);
    g4_line_packed(*bilevel, w.work2, n);
    bytes = w.work2;
  }
  if (usesLzw()) {
    if (!g4_bits_reserve(e.out, 2 * n + 16)) return ci_err(CI_E_MEMORY);
    e.lzw->encode(e.out, bytes, n);
    return 0;
  }
  g4_bits_drain(e.out);
  if (!g4_bits_reserve(e.out, n + n / 128 + 8)) return ci_err(CI_E_MEMORY);
  if (usesPackBits()) {
    e.out.size += tiff_packbits(bytes, n, e.out.data + e.out.size);
  } else {
    std::memcpy(e.out.data + e.out.size, bytes, n);
    e.out.size += n;
  }
  return 0;
}

// Writes the whole coded bytes of an encoder.
int emitEncoder(Encoder& e) {
  g4_bits_drain(e.out);
  const size_t n = e.out.size;
  const int result = emit(e.out.data, n);
  e.out.size = 0;
  return result;
}

// ---------------------------------------------------------------------------
// Lines.

// Bytes of a grey or colour line of the image's width.
size_t lineBytes() {
  const Writer& w = g_w;
  if (w.kind == CI_KIND_GREY) return size_t(w.width);
  if (w.palkind == CI_PAL_16) return (size_t(w.width) + 1) / 2;
  return w.palkind == CI_PAL_256 ? size_t(w.width) : size_t(w.width) * 3;
}

// The line in the form the image is written in: the forced kind (where the
// line operations convert between the kinds), grey of 16 levels as 8-bit
// grey, bilevel as runs. `use` points at the caller's
// bytes or at the writer's work buffer.
int prepare(const ci_line* in, ci_line& use, int forced) {
  use = *in;
  ci_pixdesc target{};
  const int kind = in->pixdesc.kind;
  if (forced == 0 && kind != CI_KIND_GREY) {
    target.kind = CI_KIND_GREY;
  } else if (forced == 1 && kind != CI_KIND_BILEVEL) {
    target.kind = CI_KIND_BILEVEL;
    target.form = CI_FORM_RUNS;
  } else if (forced == 2 && kind != CI_KIND_COLOUR) {
    target.kind = CI_KIND_COLOUR;
    target.form = CI_FORM_RGB;
  } else if (kind == CI_KIND_GREY && in->pixdesc.palkind == CI_PAL_16) {
    target.kind = CI_KIND_GREY;
  } else if (kind == CI_KIND_BILEVEL && in->pixdesc.form != CI_FORM_RUNS) {
    target.kind = CI_KIND_BILEVEL;
    target.form = CI_FORM_RUNS;
  } else {
    return 0;
  }
  // A pair of kinds without a conversion keeps the line as it is.
  const int need = im_convert_size(&target, in->buffer, in->length, &in->pixdesc);
  if (need <= 0) return need < 0 ? need : 0;
  if (!grow(g_w.work, g_w.workSize, size_t(need))) return ci_err(CI_E_MEMORY);
  const int n = im_convert(g_w.work, need, &target, in->buffer, in->length, &in->pixdesc);
  if (n <= 0) return n < 0 ? n : 0;
  use.pixdesc = target;
  use.buffer = g_w.work;
  use.length = n;
  return 0;
}

// The byte that pads grey and colour data: white (0xFF), palette index 0.
uint8_t padByte() { return g_w.palkind != CI_PAL_NONE ? 0 : 0xFF; }

// A grey or colour line of exactly lineBytes(): cut, or completed with
// padByte(), in the second work buffer when it is not already so. The
// second index of a last byte of 4-bit indexes past the image's width is 0.
const uint8_t* fullLine(const ci_line& line, size_t bytes) {
  const Writer& w = g_w;
  const bool halfByte = w.palkind == CI_PAL_16 && w.width % 2 != 0;
  if (size_t(line.length) == bytes && (!halfByte || (line.buffer[bytes - 1] & 0x0F) == 0)) return line.buffer;
  if (!grow(g_w.work2, g_w.work2Size, bytes)) return nullptr;
  const size_t n = std::min(bytes, size_t(line.length));
  std::memmove(g_w.work2, line.buffer, n);
  std::memset(g_w.work2 + n, padByte(), bytes - n);
  if (halfByte) g_w.work2[bytes - 1] &= 0xF0;
  return g_w.work2;
}

// Starts the image with its first line `line` (as prepared). The width
// stated is the image's own (ci_image_width): a packed bilevel line or a
// line of 4-bit indexes may hold a few pixels more than the image has.
int begin(const ci_io* io, const ci_line& line, int height) {
  Writer& w = g_w;
  w.pos = 0;
  const int32_t* o = ci_options(CI_TYPE_TIFF);
  w.rowsPerStrip = o ? o[0] : 512;
  w.selector = o ? o[1] : 1;
  w.forced = o ? o[2] : -1;
  w.tiled = o && o[3] == 1;
  w.tileWidth = o ? o[4] : 256;
  w.tileLength = o ? o[5] : 256;
  w.big = o && o[6] != 0;
  w.printer = ci_printer_sink != 0;
  if (w.printer) w.tiled = false;  // one strip in one pass
  if (w.tiled && (w.tileWidth < 16 || w.tileLength < 16)) return ci_err(CI_E_HEADER);
  w.desc = line.pixdesc;
  w.kind = line.pixdesc.kind;
  w.palkind = w.kind == CI_KIND_COLOUR ? line.pixdesc.palkind : CI_PAL_NONE;
  w.resolution = line.resolution;
  w.expected = height >= 1 ? height : -2;
  int64_t linePixels;
  if (w.kind == CI_KIND_BILEVEL) {
    w.scheme = w.printer ? kT6 : (w.selector >= 0 && w.selector <= 4 ? w.selector : kPacked);
    linePixels = im_width_line(&line);
  } else {
    w.scheme = w.kind == CI_KIND_GREY ? kGrey : kColour;
    linePixels = w.kind == CI_KIND_GREY || w.palkind == CI_PAL_256 ? int64_t(line.length)
                 : w.palkind == CI_PAL_16                           ? int64_t(line.length) * 2
                                                                    : int64_t(line.length) / 3;
  }
  w.width = int(std::min<int64_t>(ci_image_width(io, linePixels), INT32_MAX));
  static const uint16_t kCompression[] = {1, 2, 4, 32773, 5};
  w.compression = isBilevel() ? kCompression[w.scheme] : uint16_t(w.selector == 3 ? 32773 : w.selector == 4 ? 5 : 1);
  // White is zero exactly where the coder's white runs are zero bits.
  w.photometric = w.scheme == kMH || w.scheme == kT6 ? 0
                  : w.kind == CI_KIND_COLOUR        ? (w.palkind == CI_PAL_NONE ? 2 : 3)
                                                    : 1;
  w.samples = w.kind == CI_KIND_COLOUR && w.palkind == CI_PAL_NONE ? 3 : 1;
  w.bitsPerSample = isBilevel() ? 1 : w.palkind == CI_PAL_16 ? 4 : 8;
  w.active = true;

  if (!w.printer) {
    for (int i = 0; i < 2; ++i) {
      w.tables[i] = ci_tmpfile(w.names[i], int(sizeof w.names[i]));
      if (!w.tables[i]) return ci_err(CI_E_TMPFILE);
    }
  }
  // Header, directory, rationals, BitsPerSample or ColorMap.
  const bool palette = w.palkind != CI_PAL_NONE;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(8 + 2 + 12 * 21 + 4 + 16 + 6 + 6 * 256));
  if (!block) return ci_err(CI_E_MEMORY);
  block[0] = block[1] = w.big ? 'M' : 'I';
  put16(block + 2, 42);
  put32(block + 4, 8);
  const int n = palette ? 21 : 20;
  const int64_t dataStart = 8 + 2 + 12 * n + 4 + 16 + (w.samples == 3 ? 6 : 0) + (palette ? (w.palkind == CI_PAL_16 ? 96 : 1536) : 0);
  const uint32_t length = w.printer ? uint32_t(w.expected >= 1 ? w.expected : 0xFFFFFFFE)
                                    : uint32_t(w.expected >= 1 ? w.expected : 0);
  const uint32_t rows = w.printer || w.rowsPerStrip <= 0 ? 0xFFFFFFFF : uint32_t(w.rowsPerStrip);
  size_t size = 8 + directory(block + 8, length, uint32_t(dataStart), 1, 0, rows);
  if (palette) size += colorMap(block + size);
  int result = emit(block, size);
  std::free(block);
  if (result != 0) return result;
  w.dataStart = w.pos;

  // Encoders.
  w.encCount = w.tiled ? int((int64_t(w.width) + w.tileWidth - 1) / w.tileWidth) : 1;
  w.enc = new (std::nothrow) Encoder[size_t(w.encCount)];
  if (!w.enc) {
    w.encCount = 0;
    return ci_err(CI_E_MEMORY);
  }
  for (int i = 0; i < w.encCount; ++i)
    if (!encoderStart(w.enc[i], w.tiled ? w.tileWidth : w.width)) return ci_err(CI_E_MEMORY);
  w.elements = 0;
  if (!w.tiled && !w.printer) {
    result = tableAppend(0, w.pos);
    w.stripStart = w.pos;
    w.elements = 1;
  }
  return result;
}

int endStrip() {
  Writer& w = g_w;
  Encoder& e = w.enc[0];
  if (!encoderFinish(e)) return ci_err(CI_E_MEMORY);
  int result = emitEncoder(e);
  if (result == 0) result = tableAppend(0, w.pos);
  if (result == 0) result = tableAppend(1, w.pos - w.stripStart);
  w.stripStart = w.pos;
  ++w.elements;
  if (result == 0 && !encoderStart(e, w.width)) result = ci_err(CI_E_MEMORY);
  return result;
}

// Ends the row of tiles and writes it, column after column.
int writeTileRow() {
  Writer& w = g_w;
  for (int c = 0; c < w.encCount; ++c) {
    Encoder& e = w.enc[c];
    if (!encoderFinish(e)) return ci_err(CI_E_MEMORY);
    const int64_t at = w.pos;
    int result = tableAppend(0, at);
    if (result == 0) result = emitEncoder(e);
    if (result == 0) result = tableAppend(1, w.pos - at);
    if (result != 0) return result;
    ++w.elements;
    if (!encoderStart(e, w.tileWidth)) return ci_err(CI_E_MEMORY);
  }
  return 0;
}

// Codes one line into the tile columns (bytes null: a white line).
int tileLine(const ci_line* line) {
  Writer& w = g_w;
  if (isBilevel()) {
    const bool ok = line ? g4_line_from_runs(w.line, line->buffer, line->length, w.width) : g4_line_white(w.line, w.width);
    if (!ok) return ci_err(CI_E_MEMORY);
  }
  const size_t total = lineBytes();
  const uint8_t* bytes = nullptr;
  if (!isBilevel() && line && !(bytes = fullLine(*line, total))) return ci_err(CI_E_MEMORY);
  const size_t pieceBytes = w.kind == CI_KIND_GREY || w.palkind == CI_PAL_256 ? size_t(w.tileWidth)
                            : w.palkind == CI_PAL_16                           ? size_t(w.tileWidth) / 2
                                                                               : size_t(w.tileWidth) * 3;
  for (int c = 0; c < w.encCount; ++c) {
    int result;
    if (isBilevel()) {
      if (!g4_line_slice(w.piece, w.line, c * w.tileWidth, w.tileWidth)) return ci_err(CI_E_MEMORY);
      result = encodePiece(w.enc[c], &w.piece, nullptr, 0);
    } else {
      // The piece, completed with padByte() past the image.
      if (!grow(w.work3, w.work3Size, pieceBytes)) return ci_err(CI_E_MEMORY);
      const size_t from = size_t(c) * pieceBytes;
      const size_t have = bytes && from < total ? std::min(pieceBytes, total - from) : 0;
      if (have) std::memcpy(w.work3, bytes + from, have);
      std::memset(w.work3 + have, padByte(), pieceBytes - have);
      result = encodePiece(w.enc[c], nullptr, w.work3, pieceBytes);
    }
    if (result != 0) return result;
  }
  return 0;
}

int stripLine(const ci_line& line) {
  Writer& w = g_w;
  Encoder& e = w.enc[0];
  int result;
  if (w.scheme == kPacked || w.scheme == kPackBits || w.scheme == kLzw) {
    // Packed bits straight from the runs; uncompressed they go out as they
    // are.
    const size_t n = (size_t(w.width) + 7) / 8;
    if (!grow(w.work2, w.work2Size, n)) return ci_err(CI_E_MEMORY);
    g4_runs_packed(line.buffer, line.length, w.work2, n);
    // The bits past the image's width are white, whatever the line held.
    if (w.width % 8 != 0) w.work2[n - 1] |= uint8_t(0xFF >> (w.width % 8));
    if (w.scheme == kPacked) return emit(w.work2, n);
    result = encodePiece(e, nullptr, w.work2, n);
  } else if (isBilevel()) {
    if (!g4_line_from_runs(w.line, line.buffer, line.length, w.width)) return ci_err(CI_E_MEMORY);
    result = encodePiece(e, &w.line, nullptr, 0);
  } else {
    const size_t total = lineBytes();
    const uint8_t* bytes = fullLine(line, total);
    result = bytes ? encodePiece(e, nullptr, bytes, total) : ci_err(CI_E_MEMORY);
  }
  return result != 0 ? result : emitEncoder(e);
}

// Copies a table file to the output.
int copyTable(int which) {
  std::FILE* t = g_w.tables[which];
  if (std::fflush(t) != 0 || std::fseek(t, 0, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  uint8_t buffer[16384];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, t);
    if (n == 0) break;
    const int result = emit(buffer, n);
    if (result != 0) return result;
  }
  return std::ferror(t) ? ci_err(CI_E_DISK_FULL) : 0;
}

// The single value of a table file.
int firstOfTable(int which, uint32_t& value) {
  std::FILE* t = g_w.tables[which];
  uint8_t b[4];
  if (std::fflush(t) != 0 || std::fseek(t, 0, SEEK_SET) != 0 || std::fread(b, 1, 4, t) != 4)
    return ci_err(CI_E_DISK_FULL);
  value = g_w.big ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                  : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
  return 0;
}

int complete(ci_chan* chan) {
  Writer& w = g_w;
  const int lines = chan->lines_done;
  int result = 0;
  if (w.tiled) {
    if (lines % w.tileLength != 0) {
      for (int i = lines; result == 0 && i % w.tileLength != 0; ++i) result = tileLine(nullptr);
      if (result == 0) result = writeTileRow();
    }
  } else {
    if (!encoderFinish(w.enc[0])) return ci_err(CI_E_MEMORY);
    result = emitEncoder(w.enc[0]);
    if (result != 0 || w.printer) return result == 0 ? flushOut() : result;
    result = tableAppend(1, w.pos - w.stripStart);
  }
  if (result != 0) return result;
  // The tables: a single value stays in its entry; more go to arrays
  // behind the data, the offsets first.
  uint32_t offsets = 0, counts = 0;
  if (w.elements > 1) {
    offsets = uint32_t(w.pos);
    result = copyTable(0);
    counts = uint32_t(w.pos);
    if (result == 0) result = copyTable(1);
  } else {
    result = firstOfTable(0, offsets);
    if (result == 0) result = firstOfTable(1, counts);
  }
  if (result != 0) return result;
  if (!w.tiled && w.rowsPerStrip <= 0) counts = uint32_t(w.pos - w.dataStart);
  freeTables();
  uint8_t block[2 + 12 * 21 + 4 + 16 + 6];
  const uint32_t rows = w.rowsPerStrip <= 0 ? 0xFFFFFFFF : uint32_t(w.rowsPerStrip);
  const size_t size = directory(block, uint32_t(lines), offsets, uint32_t(w.elements > 0 ? w.elements : 1), counts, rows);
  result = flushOut();
  if (result != 0) return result;
  if (ci_fseek(chan->stream, 8, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  return sinkWrite(block, size);
}

}  // namespace

int tiff_write(ci_io* io, int height) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  Writer& w = g_w;
  if (line->length <= 0 || !line->buffer) {
    if (!w.active) return 0;
    const int result = complete(chan);
    freeAll();
    return result;
  }
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) freeAll();  // what an earlier image left
  ci_line use;
  int result = prepare(line, use, chan->lines_done <= 0 ? (ci_options(CI_TYPE_TIFF) ? ci_options(CI_TYPE_TIFF)[2] : -1) : w.forced);
  if (result != 0) return result;
  if (chan->lines_done <= 0) {
    result = begin(io, use, height);
    if (result != 0) {
      freeAll();
      return result;
    }
  } else if (!w.active) {
    return ci_err(CI_E_FORMAT);  // the image's start failed
  }
  if (w.tiled) {
    result = tileLine(&use);
    if (result == 0 && chan->lines_done > 0 && (chan->lines_done + 1) % w.tileLength == 0) result = writeTileRow();
  } else {
    if (!w.printer && w.rowsPerStrip > 0 && chan->lines_done > 0 && chan->lines_done % w.rowsPerStrip == 0)
      result = endStrip();
    if (result == 0) result = stripLine(use);
  }
  return result != 0 ? result : line->length;
}
