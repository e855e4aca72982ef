// GTX raster reader: run records, Group 3 and Group 4 variants.
#include "formats/cad/gtxfr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codecs/grp4fr.h"
#include "formats/cad/gtx.h"

CI_MODULE_ID("gtxfr 01.00");

namespace {

constexpr uint32_t kEndOfImage = 0x80000000u;
constexpr uint32_t kEndOfLine = 0x8000u;

struct GtxReader {
  gtx_header header;
  bool haveHeader = false;
  std::FILE* file = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t lines = 0;     // lines delivered (variants 0 and 1)
  bool ended = false;    // variant 0: the end-of-image record was read
  bool ready = false;    // variant 1: the bit source is set up
  g4_source src;         // variant 1
  g4_line line;          // variant 1
  // The position before every 256th line (variant 0 a byte offset, variant
  // 1 a bit position; -1 unknown), kept across rewinds.
  int64_t* offsets = nullptr;
  int32_t offsetCount = 0;
  g4_file_reader g4;  // variant 2
} g_gtxr;

void storeOffset(int line, int64_t position) {
  GtxReader& r = g_gtxr;
  const int slot = line / 256;
  if (slot >= r.offsetCount) {
    const int count = slot + 16;
    auto* offsets = static_cast<int64_t*>(std::realloc(r.offsets, size_t(count) * sizeof(int64_t)));
    if (!offsets) return;  // work on without it
    for (int i = r.offsetCount; i < count; ++i) offsets[i] = -1;
    r.offsets = offsets;
    r.offsetCount = count;
  }
  if (r.offsets[slot] < 0) r.offsets[slot] = position;
}

int64_t storedOffset(int line) {
  const int slot = line / 256;
  return slot < g_gtxr.offsetCount ? g_gtxr.offsets[slot] : -1;
}

// Appends a run of n pixels (white when `white`) to `out` as run bytes;
// false when they do not fit (the terminator kept in mind).
bool emitRun(uint8_t* out, int capacity, int& used, int64_t n, bool white) {
  const uint8_t colour = white ? 0x80 : 0x00;
  while (n > 0) {
    if (used + 2 > capacity) return false;
    const int piece = n > 127 ? 127 : int(n);
    out[used++] = uint8_t(colour | piece);
    n -= piece;
  }
  return true;
}

// Variant 0: the records of one line as run bytes into `out` (null: the
// line is passed over): for each record the white run up to its black run
// and the black run, at the line end white up to the width rounded up to 8.
// The byte count, -1 past the last line, or an error: records that end, or
// an end-of-image record, before the header's last line are a damaged image.
int recordLine(uint8_t* out, int capacity) {
  GtxReader& r = g_gtxr;
  if (r.lines >= r.height) return -1;
  if (r.ended) return ci_err(CI_E_CORRUPT);
  if (r.lines % 256 == 0) storeOffset(r.lines, std::ftell(r.file));
  const int64_t width = (int64_t(r.width) + 7) / 8 * 8;
  int used = 0;
  bool fits = true;
  int64_t previous = 0;
  for (;;) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, r.file) != 4) return ci_err(CI_E_CORRUPT);
    const uint32_t record = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    const int64_t end = (record >> 16) & 0x7FFF, length = record & 0x7FFF;
    if (end - length < previous) return ci_err(CI_E_RUNLENGTH);
    const int64_t start = std::min(end - length, width), stop = std::min(end, width);
    if (out) fits = fits && emitRun(out, capacity, used, start - previous, true) &&
                    emitRun(out, capacity, used, stop - start, false);
    previous = std::max(previous, stop);
    if (record & kEndOfImage) r.ended = true;
    if (record & (kEndOfImage | kEndOfLine)) break;
  }
  if (out) fits = fits && emitRun(out, capacity, used, width - previous, true);
  ++r.lines;
  if (!out) return 0;
  if (!fits) return ci_err(CI_E_COMPLEX);
  out[used] = 0;
  return used;
}

int group3Start() {
  GtxReader& r = g_gtxr;
  if (r.ready) return 0;
  if (!g4_source_file(r.src, r.file, r.header.data_offset, -1, r.header.bitorder != 0)) return ci_err(CI_E_MEMORY);
  r.lines = 0;
  r.ready = true;
  return 0;
}

// Variant 1: one line into r.line; -1 past the last line, core error 8 when
// the data ends inside a line before it.
int group3Line() {
  GtxReader& r = g_gtxr;
  int result = group3Start();
  if (result != 0) return result;
  if (r.lines >= r.height) return -1;
  if (r.lines % 256 == 0) storeOffset(r.lines, g4_source_tell(r.src));
  if (r.header.align == 1) g4_source_align(r.src);
  result = g4_decode_1d(r.src, r.line, r.width, true);
  if (result == -1) return ci_err(CI_E_CORRUPT);
  if (result != 0) return result;
  g4_source_find_eol(r.src);  // the line's end of line (absent at a cut end)
  ++r.lines;
  return 0;
}

int deliver(ci_rline* out, int pad) {
  const int n = g4_line_runs(g_gtxr.line, pad, out->buffer, out->capacity);
  if (n < 0) return n;
  g4_runs_desc(out->pixdesc);
  out->length = n;
  return n;
}

}  // namespace

int gtxfr_open(std::FILE* file) {
  GtxReader& r = g_gtxr;
  r.file = file;
  r.haveHeader = false;
  r.lines = 0;
  r.ended = false;
  r.ready = false;
  uint8_t bytes[gtx_header_size];
  const size_t n = std::fread(bytes, 1, sizeof bytes, file);
  if (n < sizeof bytes) return int(n);
  r.header = gtx_header_read(bytes);
  r.haveHeader = true;
  if (!gtxfr_valid()) return int(n);
  // Sizes and the data offset must fit the file and the line records.
  const int64_t size = g4_stream_size(file);
  if (r.header.width > INT32_MAX || r.header.lines > INT32_MAX || r.header.data_offset < gtx_header_size ||
      (size >= 0 && int64_t(r.header.data_offset) > size))
    return ci_err(CI_E_CORRUPT);
  r.width = int32_t(r.header.width);
  r.height = int32_t(r.header.lines);
  if (std::fseek(file, long(r.header.data_offset), SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  g4_file_reset(r.g4, file, r.header.data_offset, r.width, r.height, r.header.bitorder != 0);
  return int(n);
}

int gtxfr_valid() {
  const GtxReader& r = g_gtxr;
  if (!r.haveHeader) return 0;
  const gtx_header& h = r.header;
  bool ok;
  switch (h.variant) {
    case 0: ok = h.byte5 == 1; break;
    case 1: ok = h.word50 == 1 && (h.byte6 == 2 || h.byte6 == 3); break;
    case 2: ok = h.byte6 == 2 || h.byte6 == 3; break;
    default: ok = false; break;
  }
  return ok && h.byte7 == 2 && (h.word36 == 0 || h.word36 == 1) ? 1 : 0;
}

void gtxfr_info(o_i* request) {
  const GtxReader& r = g_gtxr;
  g4_runs_info(request, r.width, r.height,
               int32_t(r.header.xres10 / 10 > INT32_MAX ? INT32_MAX : r.header.xres10 / 10));
}

int gtxfr_line(ci_io* io) {
  GtxReader& r = g_gtxr;
  if (r.width <= 0) return -1;  // an image without pixels has no lines
  int result;
  switch (r.header.variant) {
    case 0:
      result = recordLine(io->rline->buffer, io->rline->capacity);
      if (result >= 0) {
        g4_runs_desc(io->rline->pixdesc);
        io->rline->length = result;
      }
      return result;
    case 1:
      result = group3Line();
      return result != 0 ? result : deliver(io->rline, (8 - r.width % 8) % 8);
    case 2: return g4_file_line(r.g4, io->rline);
    default: return ci_err(CI_E_HEADER);
  }
}

int gtxfr_seek(ci_io* io, int current, int target) {
  GtxReader& r = g_gtxr;
  const int variant = r.header.variant;
  if (variant == 2) return g4_file_seek(r.g4, io->rline, current, target);
  if (variant != 0 && variant != 1) return ci_err(CI_E_HEADER);
  if (variant == 1) {
    const int started = group3Start();
    if (started != 0) return started;
  }
  const int block = target / 256 * 256;
  const int64_t offset = storedOffset(block);
  if (r.lines < block && offset >= 0) {
    const bool moved = variant == 0 ? std::fseek(r.file, long(offset), SEEK_SET) == 0 : g4_source_seek(r.src, offset);
    if (moved) r.lines = block;
  }
  while (r.lines < target) {
    const int result = variant == 0 ? recordLine(nullptr, 0) : group3Line();
    if (result != 0) return result;
  }
  return 0;
}

void gtxfr_free() {
  GtxReader& r = g_gtxr;
  g4_source_free(r.src);
  g4_line_free(r.line);
  g4_file_free(r.g4);
  std::free(r.offsets);
  r = GtxReader{};
}
