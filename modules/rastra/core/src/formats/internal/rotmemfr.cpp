// Reader of the rotation spool in memory strips. A bilevel record is read
// into the channel's slot B after its length was checked against the file;
// grey and colour rows are decoded byte by byte from the stream straight
// into the caller's buffer, whose room is checked before a byte is taken.
#include "formats/internal/rotmemfr.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/im_internal.h"
#include "channel/raster_bytes.h"
#include "formats/internal/rotmem.h"
#include "formats/runlength/run_fit.h"

CI_MODULE_ID("rotmemfr.cpp 1.0");

namespace {

constexpr int kDefaultResolution = 300;
// The longest row (bytes) the reader takes: the rows of any real spool are
// far shorter.
constexpr int64_t kMostLineBytes = int64_t{1} << 28;

// Module state: one spool is read at a time.
struct Reader {
  bool usable = false;
  int32_t width = 0, height = 0, resolution = 0, kind = 0;
  int planes = 0;  // grey 1, colour 3; bilevel 0
  int64_t file_size = 0;
  int32_t done = 0;  // rows delivered
  bool damaged = false;
};

Reader g_r;

ci_pixdesc DescOf() {
  ci_pixdesc d{};
  if (g_r.kind == rotmem_kind_grey) {
    d.kind = CI_KIND_GREY;
  } else if (g_r.kind == rotmem_kind_colour) {
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
  } else {
    d.kind = CI_KIND_BILEVEL;
    d.form = CI_FORM_RUNS;
  }
  return d;
}

int Damaged() {
  g_r.damaged = true;
  return ci_err(CI_E_CORRUPT);
}

// A bilevel row: the record's runs (the pixel count it states is not
// needed), widened with white to the width.
int BilevelRow(ci_chan* chan, ci_rline* line) {
  std::FILE* f = chan->stream;
  const off_t at = ftello(f);
  uint8_t head[rotmem_record_head];
  if (at < 0 || std::fread(head, 1, sizeof head, f) != sizeof head) return Damaged();
  const int64_t length = raster::le32(head);
  if (length > g_r.file_size - (at + rotmem_record_head) || length > INT32_MAX - 16) return Damaged();
  ci_buf& raw = chan->slot_b.buf;
  const int64_t room = length + run_fit::FitRoom(g_r.width);
  if (!ci_buf_reserve(raw, static_cast<size_t>(room))) return ci_err(CI_E_MEMORY);
  if (std::fread(raw.data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) return Damaged();
  const int bytes = ci_lines::RunBytes(raw.data, static_cast<int>(length));
  if (ci_lines::RunWidth(raw.data, bytes) > g_r.width) return Damaged();
  const int n = run_fit::Fit(raw.data, bytes, g_r.width, static_cast<int>(room));
  if (n < 0) return n;
  if (!line->buffer || int64_t{n} + 1 > line->capacity) {
    // Read again by the next call.
    fseeko(f, at, SEEK_SET);
    return ci_err(CI_E_COMPLEX);
  }
  std::memcpy(line->buffer, raw.data, static_cast<size_t>(n) + 1);
  return n;
}

// A grey or colour row: each plane's samples from the byte code, into every
// planes-th byte of the line.
int CodedRow(std::FILE* f, ci_rline* line) {
  const int64_t bytes = int64_t{g_r.width} * g_r.planes;
  if (!line->buffer || bytes > line->capacity) return ci_err(CI_E_COMPLEX);
  for (int plane = 0; plane < g_r.planes; ++plane) {
    uint8_t* out = line->buffer + plane;
    int64_t x = 0;
    while (x < g_r.width) {
      const int c = getc_unlocked(f);
      if (c == EOF) return Damaged();
      if ((c & rotmem_run_mark) != rotmem_run_mark) {
        out[x++ * g_r.planes] = static_cast<uint8_t>(c);
        continue;
      }
      const int count = c & ~rotmem_run_mark;
      const int value = getc_unlocked(f);
      if (value == EOF || x + count > g_r.width) return Damaged();
      for (int k = 0; k < count; ++k) out[x++ * g_r.planes] = static_cast<uint8_t>(value);
    }
  }
  return static_cast<int>(bytes);
}

}  // namespace

int rotmemfr_open(std::FILE* stream) {
  g_r = Reader{};
  uint8_t h[rotmem_header_size];
  if (std::fread(h, 1, sizeof h, stream) != sizeof h) return ci_err(CI_E_CORRUPT);
  auto word = [&](int i) { return static_cast<int32_t>(raster::le32(h + 4 * i)); };
  g_r.width = word(rotmem_turned_width);
  g_r.height = word(rotmem_turned_height);
  g_r.resolution = word(rotmem_resolution);
  g_r.kind = word(rotmem_kind);
  g_r.planes = g_r.kind == rotmem_kind_grey ? 1 : g_r.kind == rotmem_kind_colour ? 3 : 0;
  g_r.file_size = fseeko(stream, 0, SEEK_END) == 0 ? ftello(stream) : 0;
  fseeko(stream, rotmem_header_size, SEEK_SET);
  const bool known = g_r.kind == rotmem_kind_bilevel || g_r.planes > 0;
  g_r.usable =
      known && g_r.width > 0 && g_r.height >= 0 && int64_t{g_r.width} * std::max(g_r.planes, 1) <= kMostLineBytes;
  return rotmem_header_size;
}

int rotmemfr_valid() { return g_r.usable ? 1 : 0; }

void rotmemfr_info(o_i* request) {
  request->width = g_r.width;
  request->height = g_r.height;
  request->resolution = g_r.resolution > 0 ? g_r.resolution : kDefaultResolution;
  request->res_known = g_r.resolution > 0 ? 1 : 0;
  const ci_pixdesc d = DescOf();
  request->image_class = d.kind == CI_KIND_GREY     ? CI_CLASS_GREY
                         : d.kind == CI_KIND_COLOUR ? CI_CLASS_COLOUR
                                                    : CI_CLASS_BILEVEL;
  request->pixdesc.kind = d.kind;
  request->pixdesc.form = d.form;
  request->pixdesc.palkind = d.palkind;
}

int rotmemfr_line(ci_io* io) {
  ci_rline* line = io->rline;
  if (g_r.damaged) return ci_err(CI_E_CORRUPT);
  if (g_r.done >= g_r.height) return -1;
  const int n = g_r.planes == 0 ? BilevelRow(io->chan, line) : CodedRow(io->chan->stream, line);
  if (n < 0) return n;
  const ci_pixdesc d = DescOf();
  line->pixdesc.kind = d.kind;
  line->pixdesc.form = d.form;
  line->pixdesc.palkind = d.palkind;
  ++g_r.done;
  return n;
}

int rotmemfr_seek(ci_io* io, int /*linesDone*/, int target) {
  while (g_r.done < target) {
    if (g_r.done >= g_r.height) return -1;
    const int result = rotmemfr_line(io);
    if (result < 0) return result;
  }
  return 0;
}

void rotmemfr_free() { g_r.damaged = false; }
