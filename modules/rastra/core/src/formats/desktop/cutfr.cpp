// HALO CUT reader. A record's packets are checked against the record and
// the width: a packet whose value byte or literal bytes lie past the record,
// or pixels past the header's width, make the line an error (core error 8),
// as does a record missing or cut short before the header's height is
// reached. Lines are delivered as run bytes, with white up to the width
// rounded up to a multiple of 8 pixels.
#include "formats/desktop/cutfr.h"

#include <algorithm>

#include "channel/raster_bytes.h"

CI_MODULE_ID("cutfr.cpp 01.02");

namespace {

constexpr int kHeader = 6;
constexpr int kLongestRun = 127;
constexpr int kRunMark = 0x80;

// Module state: one CUT file is read at a time.
struct Reader {
  int header_read;
  int width;
  int height;
  int lines;  // delivered or failed
};

Reader g_reader;

void RunsDesc(ci_pixdesc& d) {
  d.kind = CI_KIND_BILEVEL;
  d.form = CI_FORM_RUNS;
  d.palkind = CI_PAL_NONE;
}

// Run bytes of `pixels` pixels of one colour, joined to the last run byte
// when it has the colour and room; false when they do not fit `capacity`
// (the terminator's byte kept free).
struct RunOut {
  uint8_t* out;
  int capacity;
  int length = 0;
  bool Add(bool white, int64_t pixels) {
    const uint8_t colour = white ? 0x80 : 0x00;
    while (pixels > 0) {
      if (length > 0 && (out[length - 1] & 0x80) == colour && (out[length - 1] & 0x7F) < kLongestRun) {
        const int room = kLongestRun - (out[length - 1] & 0x7F);
        const int take = static_cast<int>(std::min<int64_t>(room, pixels));
        out[length - 1] = static_cast<uint8_t>(out[length - 1] + take);
        pixels -= take;
        continue;
      }
      if (length + 1 >= capacity) return false;
      const int take = static_cast<int>(std::min<int64_t>(kLongestRun, pixels));
      out[length++] = static_cast<uint8_t>(colour | take);
      pixels -= take;
    }
    return true;
  }
};

// Reads the next record into the work buffer: its byte count, or core
// error 8 when it is missing or cut.
int ReadRecord(std::FILE* f, ci_buf& work) {
  uint8_t c[2];
  if (!raster::read_exact(f, c, 2)) return ci_err(CI_E_CORRUPT);
  const int count = raster::le16(c);
  if (!ci_buf_reserve(work, static_cast<size_t>(count) + 1)) return ci_err(CI_E_MEMORY);
  if (!raster::read_exact(f, work.data, static_cast<size_t>(count))) return ci_err(CI_E_CORRUPT);
  return count;
}

// Decodes one record into run bytes: their length, core error 8 for packets
// past the record or the width, 19 when they do not fit.
int Decode(const Reader& r, const uint8_t* rec, int count, RunOut& out) {
  int64_t x = 0;
  int i = 0;
  while (i < count) {
    const int b = rec[i++];
    if (b == 0 || b == kRunMark) break;  // the end mark
    const int n = b & 0x7F;
    if (x + n > r.width) return ci_err(CI_E_CORRUPT);
    if (b & kRunMark) {
      if (i >= count) return ci_err(CI_E_CORRUPT);
      if (!out.Add(rec[i++] != 0, n)) return ci_err(CI_E_COMPLEX);
    } else {
      if (i + n > count) return ci_err(CI_E_CORRUPT);
      for (int k = 0; k < n; ++k)
        if (!out.Add(rec[i++] != 0, 1)) return ci_err(CI_E_COMPLEX);
    }
    x += n;
  }
  const int64_t rounded = (int64_t{r.width} + 7) / 8 * 8;
  if (!out.Add(true, rounded - x)) return ci_err(CI_E_COMPLEX);
  out.out[out.length] = 0;
  return out.length;
}

}  // namespace

int cutfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t h[kHeader] = {};
  r.header_read = static_cast<int>(std::fread(h, 1, sizeof h, stream));
  r.width = raster::le16(h);
  r.height = raster::le16(h + 2);
  return r.header_read;
}

int cutfr_valid() { return g_reader.header_read == kHeader ? 1 : 0; }

void cutfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = r.width;
  request->height = r.height;
  request->resolution = 300;
  request->res_known = 0;
  request->image_class = CI_CLASS_BILEVEL;
  RunsDesc(request->pixdesc);
}

int cutfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.lines >= r.height) return -1;
  ++r.lines;
  ci_buf& work = io->chan->slot_a.buf;
  const int count = ReadRecord(io->chan->stream, work);
  if (count < 0) return count;
  if (!line->buffer || line->capacity <= 0) return ci_err(CI_E_COMPLEX);
  RunOut out{line->buffer, line->capacity};
  int n;
  if (skip) {
    if (!out.Add(true, (int64_t{r.width} + 7) / 8 * 8)) return ci_err(CI_E_COMPLEX);
    out.out[out.length] = 0;
    n = out.length;
  } else {
    n = Decode(r, work.data, count, out);
    if (n < 0) return n;
  }
  RunsDesc(line->pixdesc);
  line->length = n;
  return n;
}

int cutfr_seek(ci_io* io, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  ci_buf& work = io->chan->slot_a.buf;
  while (r.lines < target) {
    if (r.lines >= r.height) return -1;
    ++r.lines;
    const int count = ReadRecord(io->chan->stream, work);
    if (count < 0) return count;
  }
  return 0;
}

void cutfr_free() { g_reader.lines = 0; }
