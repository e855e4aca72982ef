// Group 4 and one-dimensional coding of run-length lines; the CALS type 1
// writer.
#include "codecs/grp4.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "rastra_im.h"

CI_MODULE_ID("grp4 01.00");

// ---------------------------------------------------------------------------
// Lines of changing elements.

void g4_line_free(g4_line& line) {
  std::free(line.pos);
  line = g4_line{};
}

bool g4_line_reserve(g4_line& line, int64_t entries) {
  if (entries <= line.capacity) return true;
  int64_t capacity = line.capacity > 0 ? line.capacity : 64;
  while (capacity < entries) capacity *= 2;
  if (capacity > INT32_MAX) return false;
  auto* pos = static_cast<int32_t*>(std::realloc(line.pos, size_t(capacity) * sizeof(int32_t)));
  if (!pos) return false;
  line.pos = pos;
  line.capacity = int32_t(capacity);
  return true;
}

void g4_line_close(g4_line& line) {
  if (line.count == 0 || line.pos[line.count - 1] != line.width) line.pos[line.count++] = line.width;
  for (int i = 0; i < 3; ++i) line.pos[line.count + i] = line.width;
}

bool g4_line_white(g4_line& line, int width) {
  if (!g4_line_reserve(line, 4)) return false;
  line.width = width < 0 ? 0 : width;
  line.count = 0;
  g4_line_close(line);
  return true;
}

bool g4_line_from_runs(g4_line& line, const uint8_t* runs, int length, int width) {
  if (width < 0) width = 0;
  // One element a run byte at most, and the closing ones.
  if (!g4_line_reserve(line, int64_t(length > 0 ? length : 0) + 6)) return false;
  line.width = width;
  line.count = 0;
  int32_t* pos = line.pos;
  int32_t count = 0;
  int64_t x = 0;
  uint8_t white = 0x80;  // colour of the run being gathered
  if (width > 0) {
    for (int i = 0; i < length; ++i) {
      const uint8_t b = runs[i];
      if (b == 0) break;
      // A change of colour (an empty run changes nothing).
      if ((b & 0x80) != white && (b & 0x7F)) {
        pos[count++] = int32_t(x);
        white = b & 0x80;
      }
      x += b & 0x7F;
      if (x >= width) break;  // the rest lies past the width
    }
  }
  line.count = count;
  if (x > width) x = width;
  if (x < width && !white) line.pos[line.count++] = int32_t(x);  // completed with white
  g4_line_close(line);
  return true;
}

bool g4_line_copy(g4_line& to, const g4_line& from) {
  if (!g4_line_reserve(to, int64_t(from.count) + 4)) return false;
  std::memcpy(to.pos, from.pos, size_t(from.count + 3) * sizeof(int32_t));
  to.count = from.count;
  to.width = from.width;
  return true;
}

bool g4_line_slice(g4_line& piece, const g4_line& line, int from, int width) {
  if (!g4_line_reserve(piece, int64_t(line.count) + 6)) return false;
  piece.width = width < 0 ? 0 : width;
  piece.count = 0;
  // Run k holds pixel `from`: the first element right of it.
  const int32_t* first = line.pos;
  int k = int(std::upper_bound(first, first + line.count, int32_t(from)) - first);
  if (k < line.count && (k & 1)) g4_line_push(piece, 0);  // the piece begins black
  for (; k < line.count; ++k) {
    const int64_t x = int64_t(line.pos[k]) - from;
    if (x >= piece.width) break;
    // The end of a white last run is no change: the white padding goes on.
    if (k == line.count - 1 && (k & 1) == 0) break;
    g4_line_push(piece, int32_t(x));
  }
  g4_line_close(piece);
  return true;
}

bool g4_line_append(g4_line& line, const g4_line& piece, int64_t x0) {
  if (!g4_line_reserve(line, int64_t(line.count) + piece.count + 8)) return false;
  int32_t start = 0;
  for (int k = 0; k < piece.count; ++k) {
    const int32_t end = piece.pos[k];
    // Run k is black for odd k; the line's colour is the parity of its count.
    if (end > start && x0 + start < line.width && int(k & 1) != (line.count & 1))
      g4_line_push(line, int32_t(x0 + start));
    start = end;
  }
  return true;
}

bool g4_line_finish(g4_line& line, int64_t end) {
  if (!g4_line_reserve(line, int64_t(line.count) + 6)) return false;
  if (line.count & 1) g4_line_push(line, int32_t(std::min<int64_t>(end, line.width)));
  g4_line_close(line);
  return true;
}

int g4_line_runs(const g4_line& line, int pad, uint8_t* out, int capacity) {
  // Every run takes its length / 127 bytes and one more at most; only a
  // buffer short of that bound needs the exact count.
  const int64_t bound = int64_t(line.count) + line.width / 127 + (pad > 0 ? pad / 127 + 1 : 0) + 1;
  if (bound > capacity) {
    int64_t need = 1;
    int32_t start = 0;
    for (int k = 0; k < line.count; ++k) {
      need += (int64_t(line.pos[k]) - start + 126) / 127;
      start = line.pos[k];
    }
    if (pad > 0) need += (pad + 126) / 127;
    if (need > capacity) return ci_err(CI_E_COMPLEX);
  }
  uint8_t* p = out;
  auto emit = [&p](int32_t n, uint8_t colour) {
    if (n > 127) {
      const int32_t whole = n / 127;
      std::memset(p, colour | 127, size_t(whole));
      p += whole;
      n -= whole * 127;
    }
    if (n > 0) *p++ = uint8_t(colour | n);
  };
  int32_t start = 0;
  for (int k = 0; k < line.count; ++k) {
    emit(line.pos[k] - start, (k & 1) ? 0x00 : 0x80);
    start = line.pos[k];
  }
  if (pad > 0) emit(pad, 0x80);
  *p = 0;
  return int(p - out);
}

namespace {

// Clears pixels a .. b - 1 of packed bits (a < b).
inline void clearBits(uint8_t* out, int64_t a, int64_t b) {
  const int64_t first = a >> 3, last = (b - 1) >> 3;
  const uint8_t head = uint8_t(0xFF >> (a & 7)), tail = uint8_t(0xFF << (7 - ((b - 1) & 7)));
  if (first == last) {
    out[first] &= uint8_t(~(head & tail));
  } else {
    out[first] &= uint8_t(~head);
    // Whole bytes between: a run byte spans at most 15 of them.
    for (int64_t i = first + 1; i < last; ++i) out[i] = 0;
    out[last] &= uint8_t(~tail);
  }
}

}  // namespace

void g4_line_packed(const g4_line& line, uint8_t* out, size_t bytes) {
  std::memset(out, 0xFF, bytes);
  const int64_t limit = int64_t(bytes) * 8;
  // Clear the black runs (odd k).
  for (int k = 1; k < line.count; k += 2) {
    const int64_t a = line.pos[k - 1];
    const int64_t b = std::min<int64_t>(line.pos[k], limit);
    if (a < b) clearBits(out, a, b);
  }
}

void g4_runs_packed(const uint8_t* runs, int length, uint8_t* out, size_t bytes) {
  std::memset(out, 0xFF, bytes);
  const int64_t limit = int64_t(bytes) * 8;
  const uint8_t* p = runs;
  const uint8_t* const end = runs + (length > 0 ? length : 0);
  int64_t x = 0;
  while (p < end) {
    uint8_t b = *p++;
    if (b & 0x80) {  // white: the paper stays
      x += b & 0x7F;
      continue;
    }
    if (b == 0) break;
    // A black stretch: its run bytes together, then one clear.
    int64_t stop = x + b;
    while (p < end && *p && !(*p & 0x80)) stop += *p++;
    if (x < limit) clearBits(out, x, std::min(stop, limit));
    x = stop;
  }
}

bool g4_line_from_packed(g4_line& line, const uint8_t* packed, int width) {
  if (width < 0) width = 0;
  line.width = width;
  line.count = 0;
  int colour = 1;  // white
  int64_t entries = 64;
  if (!g4_line_reserve(line, entries)) return false;
  for (int x = 0; x < width;) {
    const uint8_t b = packed[x >> 3];
    // Whole bytes of the current colour pass at once.
    if ((x & 7) == 0 && x + 8 <= width && b == (colour ? 0xFF : 0x00)) {
      x += 8;
      continue;
    }
    const int bit = (b >> (7 - (x & 7))) & 1;
    if (bit != colour) {
      if (line.count + 5 > line.capacity && !g4_line_reserve(line, int64_t(line.capacity) * 2)) return false;
      line.pos[line.count++] = x;
      colour = bit;
    }
    ++x;
  }
  if (!g4_line_reserve(line, int64_t(line.count) + 4)) return false;
  g4_line_close(line);
  return true;
}

// ---------------------------------------------------------------------------
// Bit output.

void g4_bits_free(g4_bits& bits) {
  std::free(bits.data);
  bits = g4_bits{};
}

bool g4_bits_reserve(g4_bits& bits, size_t bytes) {
  // Whole bytes of the pending bits and one 32-bit store of margin.
  const size_t need = bits.size + bytes + 16;
  if (need <= bits.capacity) return true;
  size_t capacity = bits.capacity > 0 ? bits.capacity : 4096;
  while (capacity < need) capacity *= 2;
  auto* data = static_cast<uint8_t*>(std::realloc(bits.data, capacity));
  if (!data) return false;
  bits.data = data;
  bits.capacity = capacity;
  return true;
}

void g4_bits_drain(g4_bits& bits) {
  while (bits.pending >= 8) {
    bits.pending -= 8;
    bits.data[bits.size++] = uint8_t(bits.acc >> bits.pending);
  }
}

void g4_bits_align(g4_bits& bits) {
  const int fill = (8 - bits.pending % 8) % 8;
  bits.acc <<= fill;
  bits.pending += fill;
  g4_bits_drain(bits);
}

size_t g4_bits_take(g4_bits& bits) {
  g4_bits_drain(bits);
  const size_t n = bits.size;
  bits.size = 0;
  return n;
}

void g4_bits_reverse(g4_bits& bits, size_t from) {
  for (size_t i = from; i < bits.size; ++i) bits.data[i] = ci_bitrev[bits.data[i]];
}

void g4_put_run(g4_bits& bits, bool white, int64_t run, g4_longrun rule) {
  const ci_code* makeup = white ? ci_white_makeup : ci_black_makeup;
  const ci_code* terminating = white ? ci_white_term : ci_black_term;
  int64_t rest = run;
  if (rule == G4_LONG_2560 ? rest > 2623 : rest >= 2560) {
    const int64_t step = rule == G4_LONG_2560 ? 2560 : 2496;
    const ci_code longCode = makeup[step / 64];
    for (int64_t n = (rest - 64) / step; n > 0; --n) g4_put(bits, longCode);
    rest = (rest - 64) % step + 64;
  }
  const int up = int(rest >> 6);
  if (up > 0) g4_put(bits, makeup[up]);
  g4_put(bits, terminating[int(rest & 63)]);
}

size_t g4_line_bound(const g4_line& line) {
  // Per changing element a mode code and up to two make-up and terminating
  // pairs (under 8 bytes); per 2496 pixels one long make-up code.
  return size_t(line.count + 4) * 8 + size_t(line.width / 2496 + 2) * 4 + 16;
}

bool g4_encode_1d(g4_bits& bits, const g4_line& line, g4_longrun rule) {
  if (!g4_bits_reserve(bits, g4_line_bound(line))) return false;
  int32_t start = 0;
  for (int k = 0; k < line.count; ++k) {
    g4_put_run(bits, (k & 1) == 0, line.pos[k] - start, rule);
    start = line.pos[k];
  }
  return true;
}

bool g4_encode_2d(g4_bits& bits, const g4_line& reference, const g4_line& line, g4_longrun rule) {
  if (!g4_bits_reserve(bits, g4_line_bound(line))) return false;
  const int32_t width = line.width;
  const int32_t* b = reference.pos;
  const int32_t* a = line.pos;
  int32_t a0 = -1;
  int colour = 0;  // 0 white, 1 black: the colour at a0
  int ia = 0;      // a[ia] is the first changing element right of a0
  int jb = 0;      // b[jb] is the first reference element right of a0
  while (a0 < width) {
    while (b[jb] <= a0) ++jb;
    // b1 has the colour opposite to a0's: black-starting elements have
    // even indexes.
    const int j = jb + ((jb & 1) != colour);
    const int32_t b1 = b[j];
    const int32_t b2 = b[j + 1];
    const int32_t a1 = a[ia];
    if (b2 < a1) {
      g4_put(bits, ci_pass);
      a0 = b2;
      continue;
    }
    const int32_t d = a1 - b1;
    if (d >= -3 && d <= 3) {
      g4_put(bits, ci_vertical[d + 3]);
      a0 = a1;
      colour ^= 1;
      ++ia;
      continue;
    }
    const int32_t a2 = a[ia + 1];
    g4_put(bits, ci_horizontal);
    g4_put_run(bits, colour == 0, a1 - (a0 < 0 ? 0 : a0), rule);
    g4_put_run(bits, colour != 0, a2 - a1, rule);
    a0 = a2;
    ia += 2;
  }
  return true;
}

bool g4_encode_eofb(g4_bits& bits) {
  if (!g4_bits_reserve(bits, 8)) return false;
  g4_put(bits, ci_eol);
  g4_put(bits, ci_eol);
  g4_bits_align(bits);
  return true;
}

bool g4_coder_start(g4_coder& coder, int width) {
  coder.width = width < 0 ? 0 : width;
  coder.bits.size = 0;
  coder.bits.pending = 0;
  coder.bits.acc = 0;
  return g4_line_white(coder.reference, coder.width);
}

int g4_coder_line(g4_coder& coder, const uint8_t* runs, int length, g4_longrun rule) {
  if (!g4_line_from_runs(coder.line, runs, length, coder.width) ||
      !g4_encode_2d(coder.bits, coder.reference, coder.line, rule))
    return ci_err(CI_E_MEMORY);
  std::swap(coder.reference, coder.line);  // the coded line is the next reference
  return 0;
}

void g4_coder_free(g4_coder& coder) {
  g4_line_free(coder.reference);
  g4_line_free(coder.line);
  g4_bits_free(coder.bits);
  coder.width = 0;
}

int g4_write_all(std::FILE* f, const void* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, f) == n ? 0 : ci_err(CI_E_DISK_FULL);
}

int64_t g4_image_start(std::FILE* f) {
  const off_t at = ftello(f);
  return at < 0 ? 0 : at;
}

// ---------------------------------------------------------------------------
// CALS header.

void cals_header(uint8_t out[cals_header_size], int rtype, int orientation, int width, int lines, int resolution) {
  static const char* const kOrient[4] = {"rorient: 000,270", "rorient: 090,270", "rorient: 180,270",
                                         "rorient: 270,270"};
  std::memset(out, ' ', cals_header_size);
  char text[128];
  auto record = [&](int index, const char* s) {
    const size_t n = std::strlen(s);
    std::memcpy(out + index * 128, s, n < 128 ? n : 128);
  };
  record(0, "srcdocid: SL13100622");
  record(1, "dstdocid: SL13200622");
  record(2, "txtfilid: NONE");
  record(3, "figid: NONE");
  record(4, "srcgph: NONE");
  record(5, "doccls: UNCLASS");
  record(6, rtype == 1 ? "rtype: 1" : "rtype: 2");
  record(7, kOrient[orientation >= 0 && orientation <= 3 ? orientation : 0]);
  std::snprintf(text, sizeof text, "rpelcnt: %06d,%06d", width, lines);
  record(8, text);
  std::snprintf(text, sizeof text, "rdensty: %04d", resolution);
  record(9, text);
  record(10, "notes: NONE");
}

// ---------------------------------------------------------------------------
// CALS type 1 writer.

namespace {

struct Grp4Writer {
  g4_coder coder;
  int32_t resolution = 0;
  int32_t orientation = 0;
  int64_t start = 0;     // file offset of the header
  bool started = false;  // the header of this image is written
} g_writer;

int writeHeader(std::FILE* f, int width, int lines) {
  uint8_t header[cals_header_size];
  cals_header(header, 1, g_writer.orientation, width, lines, g_writer.resolution);
  return g4_write_all(f, header, sizeof header);
}

}  // namespace

int cals1_write(ci_io* io, int orientation) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;
  Grp4Writer& w = g_writer;

  if (line->length <= 0 || !line->buffer) {
    // Closing call: end of block, then the header with the line count.
    int result = 0;
    if (!w.started) {
      // Nothing written yet: the header, then an empty image.
      w.orientation = orientation;
      w.resolution = line->resolution;
      w.start = g4_image_start(f);
      if (!g4_coder_start(w.coder, 0)) return ci_err(CI_E_MEMORY);
      result = writeHeader(f, 0, 0);
    }
    w.started = false;
    if (result == 0) result = g4_encode_eofb(w.coder.bits) ? 0 : ci_err(CI_E_MEMORY);
    if (result == 0) result = g4_write_all(f, w.coder.bits.data, g4_bits_take(w.coder.bits));
    const int width = w.coder.width;
    g4_coder_free(w.coder);
    if (result != 0) return result;
    if (fseeko(f, w.start, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
    result = writeHeader(f, width, chan->lines_done);
    if (result == 0 && (std::fflush(f) != 0 || std::ferror(f))) result = ci_err(CI_E_DISK_FULL);
    return result;
  }
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);

  if (chan->lines_done <= 0) {
    w.orientation = orientation;
    w.resolution = line->resolution;
    w.start = g4_image_start(f);
    // The image's own width (the caller's when the line holds it), not the
    // whole bytes of a packed line.
    const int width = static_cast<int>(ci_image_width(io, im_width_line(line)));
    if (!g4_coder_start(w.coder, width)) return ci_err(CI_E_MEMORY);
    const int result = writeHeader(f, width, 0);
    if (result != 0) return result;
    w.started = true;
  }
  int result = g4_coder_line(w.coder, line->buffer, line->length, G4_LONG_2496);
  if (result != 0) return result;
  result = g4_write_all(f, w.coder.bits.data, g4_bits_take(w.coder.bits));
  return result != 0 ? result : line->length;
}

int grp4_write(ci_io* io) {
  const int32_t* options = ci_options(CI_TYPE_CAL);
  return cals1_write(io, options ? options[0] : 0);
}
