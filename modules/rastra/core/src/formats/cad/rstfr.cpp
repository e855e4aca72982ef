// Indigo raster reader: the 8-byte big-endian header (width, lines), then
// each line as groups of a flag byte and three item slots (see rst.cpp).
//
// The file is not trusted: a row is as long as the header's width says
// (checked against the caller's buffer before anything is written), a run
// or repeat that goes past it, a repeat before any literal of its line, a
// run of 0 bytes and a group whose end mark is missing are core error 8. A
// line that ends before its row is full is padded with white. Data that end
// before the header's last line, or an end-of-image group that comes before
// it, are core error 8 at the first line that cannot be delivered, never a
// shorter image; so is anything but the end-of-image group after the last
// line (a file cut inside that group, or one that holds more lines than its
// header states), at the read after that line. The code cannot be resynchronised, so every read after such
// an error fails the same way until the image is rewound.
#include "formats/cad/rstfr.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("rstfr.cpp 1.0");

namespace {

constexpr int kHeader = 8;
constexpr int kResolution = 300;
constexpr uint8_t kEndOfLine = 2;
constexpr uint8_t kEndOfImageGroup[4] = {0x00, 0x00, 0x00, 0x01};
constexpr int kFullGroup = 3;

// Module state: one image is read at a time.
struct Reader {
  int64_t width;
  int64_t height;
  int64_t row_bytes;
  int64_t lines;   // lines expanded so far
  bool damaged;    // a line failed on the data: no line after it
  bool ended;      // the end-of-image group was read after the last line
};

Reader g_reader;

uint8_t Reversed(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

// Expands one line into `out` (row_bytes bytes; null: skips). 0, or core
// error 8.
int Expand(const Reader& r, std::FILE* f, uint8_t* out) {
  int64_t p = 0;
  int literal = -1;  // the line's last literal byte, as the core has it
  for (;;) {
    uint8_t g[4];
    if (!raster::read_exact(f, g, sizeof g)) return ci_err(CI_E_CORRUPT);
    const int top = g[0] >> 6;
    const int items = top == kFullGroup ? 3 : top;
    for (int slot = 0; slot < items; ++slot) {
      const bool run = (g[0] >> slot) & 1;
      const bool other = (g[0] >> (slot + 3)) & 1;
      const uint8_t value = g[3 - slot];
      int64_t count = 1;
      uint8_t fill = 0;
      if (run) {
        if (value == 0) return ci_err(CI_E_CORRUPT);
        count = value;
        fill = other ? 0x00 : 0xFF;
      } else if (other) {
        if (literal < 0) return ci_err(CI_E_CORRUPT);
        count = value;
        fill = static_cast<uint8_t>(literal);
      } else {
        literal = static_cast<uint8_t>(~Reversed(value));
        fill = static_cast<uint8_t>(literal);
      }
      if (count > r.row_bytes - p) return ci_err(CI_E_CORRUPT);
      if (out) std::memset(out + p, fill, static_cast<size_t>(count));
      p += count;
    }
    if (top == kFullGroup) continue;
    // The line's last group: the end mark in the slot after its items.
    if (g[3 - items] != kEndOfLine) return ci_err(CI_E_CORRUPT);
    if (out) std::memset(out + p, 0xFF, static_cast<size_t>(r.row_bytes - p));
    return 0;
  }
}

// Reads the next line into `out` (null: skips): 0, -1 after the last line,
// or core error 8.
int NextLine(Reader& r, std::FILE* f, uint8_t* out) {
  if (r.damaged) return ci_err(CI_E_CORRUPT);
  if (r.ended) return -1;
  if (r.lines >= r.height) {
    // The image ends with its end-of-image group: a file cut inside it, or
    // with a line where it should be, was cut or is longer than its header.
    uint8_t g[4];
    r.damaged = !raster::read_exact(f, g, sizeof g) || std::memcmp(g, kEndOfImageGroup, sizeof g) != 0;
    r.ended = !r.damaged;
    return r.damaged ? ci_err(CI_E_CORRUPT) : -1;
  }
  // An end-of-image group where a line should begin has no end mark: error 8.
  const int result = Expand(r, f, out);
  if (result < 0) {
    r.damaged = true;
    return result;
  }
  ++r.lines;
  return 0;
}

}  // namespace

int rstfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t h[kHeader];
  if (!raster::read_exact(stream, h, sizeof h)) return ci_err(CI_E_CORRUPT);
  r.width = raster::be32(h);
  r.height = raster::be32(h + 4);
  if (r.width <= 0 || r.width > INT32_MAX || r.height > INT32_MAX) return ci_err(CI_E_CORRUPT);
  r.row_bytes = (r.width + 7) / 8;
  return kHeader;
}

int rstfr_valid() { return 1; }

void rstfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = static_cast<int32_t>(r.width);
  request->height = static_cast<int32_t>(r.height);
  request->resolution = kResolution;
  request->res_known = 0;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_PACKED;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int rstfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (!skip && r.row_bytes > line->capacity) return ci_err(CI_E_COMPLEX);
  const int result = NextLine(r, io->chan->stream, skip ? nullptr : line->buffer);
  if (result < 0) return result;
  if (skip) return static_cast<int>(r.row_bytes);
  // Bits past the width are white.
  if (r.width % 8) line->buffer[r.row_bytes - 1] |= static_cast<uint8_t>(0xFF >> (r.width % 8));
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_PACKED;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = static_cast<int32_t>(r.row_bytes);
  return static_cast<int>(r.row_bytes);
}

int rstfr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  Reader& r = g_reader;
  while (r.lines < target) {
    const int result = NextLine(r, io->chan->stream, nullptr);
    if (result < 0) return result;
  }
  return 0;
}

void rstfr_free() {}
