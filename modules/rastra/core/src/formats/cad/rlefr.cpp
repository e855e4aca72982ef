// Intergraph RLE reader. Every count of a record is checked before it is
// used: the words to follow must hold the line number and the offset, the
// record must be in the file, and the offset and runs must stay within the
// header's width (core error 8 otherwise). Run words are read in small
// blocks, so that no buffer is sized from a count of the file.
#include "formats/cad/rlefr.h"

#include <algorithm>

#include "formats/cad/intergraph_header.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("rlefr 01.02");

namespace {

constexpr int kHeadBytes = 8;
constexpr int kCountedHead = 2;  // line number and offset
constexpr int kBlockWords = 256;
constexpr int kLongestRun = 127;

// Module state: one RLE file is read at a time.
struct Reader {
  intergraph::header header;
  int32_t lines = 0;  // records read (delivered or failed)
};
Reader g_reader;

// Run bytes of a colour, joined to the last run byte when it has the colour
// and room; false when they do not fit `capacity` (the terminator's byte
// kept free).
struct RunOut {
  uint8_t* out;
  int capacity;
  int length = 0;
  bool Add(bool white, int64_t pixels) {
    const uint8_t colour = white ? 0x80 : 0x00;
    if (pixels > 0 && length > 0 && (out[length - 1] & 0x80) == colour) {
      const int take = static_cast<int>(std::min<int64_t>(kLongestRun - (out[length - 1] & 0x7F), pixels));
      out[length - 1] = static_cast<uint8_t>(out[length - 1] + take);
      pixels -= take;
    }
    while (pixels > 0) {
      if (length + 1 >= capacity) return false;
      const int take = static_cast<int>(std::min<int64_t>(kLongestRun, pixels));
      out[length++] = static_cast<uint8_t>(colour | take);
      pixels -= take;
    }
    return true;
  }
};

// Reads one record; builds its line into `out` unless it is null. The run
// bytes' count (0 when not built), or an error.
int Record(std::FILE* f, int width, RunOut* out) {
  uint8_t head[kHeadBytes];
  if (!raster::read_exact(f, head, sizeof head)) return ci_err(CI_E_CORRUPT);
  const int words = raster::le16(head + 2);
  if (words < kCountedHead) return ci_err(CI_E_CORRUPT);
  const int64_t offset = raster::le16(head + 6);
  if (offset > width) return ci_err(CI_E_CORRUPT);
  if (out && !out->Add(false, offset)) return ci_err(CI_E_COMPLEX);
  int64_t x = offset;
  bool white = true;
  uint8_t block[2 * kBlockWords];
  for (int left = words - kCountedHead; left > 0;) {
    const int n = std::min(left, kBlockWords);
    if (!raster::read_exact(f, block, 2 * static_cast<size_t>(n))) return ci_err(CI_E_CORRUPT);
    left -= n;
    for (int k = 0; k < n; ++k) {
      const int run = raster::le16(block + 2 * k);
      x += run;
      if (x > width) return ci_err(CI_E_CORRUPT);
      if (out && !out->Add(white, run)) return ci_err(CI_E_COMPLEX);
      white = !white;
    }
  }
  if (!out) return 0;
  if (!out->Add(true, (int64_t{width} + 7) / 8 * 8 - x)) return ci_err(CI_E_COMPLEX);
  out->out[out->length] = 0;
  return out->length;
}

}  // namespace

int rlefr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r.lines = 0;
  const int read = intergraph::read_header(stream, r.header);
  if (read != 0) return read;
  if (fseeko(stream, r.header.data_start, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  return static_cast<int>(r.header.data_start);
}

int rlefr_valid() { return intergraph::header_valid(g_reader.header, intergraph::kTypeRle) ? 1 : 0; }

void rlefr_info(o_i* request) { intergraph::header_info(g_reader.header, request); }

int rlefr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  // An image without pixels has no lines (its records would give empty ones).
  if (r.lines >= r.header.lines || r.header.width <= 0) return -1;
  ++r.lines;
  const int width = r.header.width;
  if (skip) {
    const int result = Record(io->chan->stream, width, nullptr);
    return result < 0 ? result : static_cast<int>((int64_t{width} + 7) / 8);
  }
  if (!line->buffer || line->capacity <= 0) return ci_err(CI_E_COMPLEX);
  RunOut out{line->buffer, line->capacity};
  const int n = Record(io->chan->stream, width, &out);
  if (n < 0) return n;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_RUNS;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = n;
  return n;
}

int rlefr_seek(ci_io* io, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  while (r.lines < target) {
    const int result = rlefr_line(io, 1);
    if (result < 0) return result;
  }
  return 0;
}

void rlefr_free() { g_reader = Reader{}; }
