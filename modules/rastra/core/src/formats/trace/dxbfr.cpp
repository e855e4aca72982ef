// DXB trace reader and the trace window of the DXB and DXF readers.
//
// Opening a drawing writes one control record per trace (where its values
// lie in the file, its top and bottom y) into a temporary control file,
// made in the temporary folder under a name of its own and deleted when the
// reader is released. Lines are then composed from a window of at most
// 1024 traces loaded from the control file: the window is reloaded whenever
// the line passes the last line it serves, from the first record that may
// still matter; when more traces cover the window's lines than it holds,
// the window is narrowed, and a single line that needs more of them is
// refused (core error 19) instead of ending the image early.
//
// Trace y values count from the bottom; line c (from 1) of the image is
// Ymax - y, with Ymax the largest y of the drawing. The image is the
// largest x + 1 pixels wide (x values are inclusive pixel positions) and
// Ymax - 1 lines high; the lines below the last trace are white, so that
// every one of them is delivered. The drawing ends at its end item: a file
// that ends before it, or inside an item, is refused as damaged (core error
// 8) instead of being read as the drawing of the items before the cut.
#include "formats/trace/dxbfr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("dxbfr.cpp 1.0");

namespace {

constexpr int kRecordBytes = 16;
constexpr size_t kCacheBytes = 65536;

struct Span {
  int64_t left, right;
};
Span g_spans[1024];

bool Identify(std::FILE* stream, struct stat& st) { return fstat(fileno(stream), &st) == 0; }

int64_t MtimeNs(const struct stat& st) { return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec; }

void ResetReading(trace_reader& r) {
  r.line = 0;
  r.top = 0;
  r.bottom = 0;
  r.resume = 0;
  r.loaded = 0;
  r.cache_at = 0;
  r.cache_len = 0;
}

int32_t Height(const trace_reader& r) { return r.max_y > 0 ? r.max_y - 1 : 0; }
int32_t Width(const trace_reader& r) { return r.max_x + 1; }

bool ReadRecord(trace_reader& r, int64_t& offset, int32_t& y1, int32_t& y3) {
  uint8_t rec[kRecordBytes];
  if (!raster::read_exact(r.ctl, rec, sizeof rec)) return false;
  offset = static_cast<int64_t>(uint64_t{raster::le32(rec)} | (uint64_t{raster::le32(rec + 4)} << 32));
  y1 = static_cast<int32_t>(raster::le32(rec + 8));
  y3 = static_cast<int32_t>(raster::le32(rec + 12));
  return true;
}

// Loads the traces that serve line c and the lines after it; 0, or a core
// error. When no trace lies at or below line c the window is empty and
// serves every line left: they are white up to the image's height.
int Reload(trace_reader& r, ci_chan* chan, int32_t c) {
  r.loaded = 0;
  r.top = c;
  int64_t a = c;
  int64_t limit = INT32_MAX;
  int64_t minY1 = INT32_MAX;
  if (fseeko(r.ctl, r.resume * kRecordBytes, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  bool prefix = true;  // every record so far lies wholly above line c
  for (int64_t j = r.resume; j < r.records; ++j) {
    int64_t offset;
    int32_t y1, y3;
    if (!ReadRecord(r, offset, y1, y3)) return ci_err(CI_E_CORRUPT);
    const int64_t Y1 = int64_t{r.max_y} - y1;
    const int64_t Y3 = int64_t{r.max_y} - y3;
    if (Y3 < c) {
      if (prefix) r.resume = j + 1;
      continue;
    }
    prefix = false;
    if (Y1 > limit) continue;
    int32_t x[4];
    if (!r.fetch(r, chan, offset, x)) return ci_err(CI_E_CORRUPT);
    for (;;) {
      if (Y1 > limit) break;
      if (r.loaded < 1024) {
        r.table[r.loaded++] = {x[0], static_cast<int32_t>(Y1), x[1], x[2], static_cast<int32_t>(Y3), x[3]};
        minY1 = std::min(minY1, Y1);
        a = std::max(a, Y3);
        break;
      }
      // Full: serve fewer lines, dropping the traces that begin below.
      a = std::min(a, limit);
      limit = a - (a - std::max<int64_t>(c, minY1)) / 2;
      minY1 = INT32_MAX;
      for (int k = 0; k < r.loaded;) {
        if (r.table[k].y1 > limit) {
          r.table[k] = r.table[--r.loaded];
          continue;
        }
        minY1 = std::min<int64_t>(minY1, r.table[k].y1);
        ++k;
      }
      if (r.loaded >= 1024) return ci_err(CI_E_COMPLEX);
    }
  }
  if (r.loaded == 0) {
    r.top = c;
    r.bottom = INT32_MAX;
    return 0;
  }
  r.top = static_cast<int32_t>(minY1);
  r.bottom = static_cast<int32_t>(std::min(a, limit));
  return 0;
}

bool PutRun(uint8_t* out, int capacity, int& length, bool white, int64_t n) {
  while (n > 0) {
    const int run = static_cast<int>(std::min<int64_t>(n, 127));
    if (length + 1 >= capacity) return false;
    out[length++] = static_cast<uint8_t>((white ? 0x80 : 0) | run);
    n -= run;
  }
  return true;
}

}  // namespace

bool trace_reader_reuse(trace_reader& r, std::FILE* stream) {
  struct stat st;
  if (!r.ctl || !Identify(stream, st)) return false;
  if (st.st_dev != r.dev || st.st_ino != r.ino || st.st_size != r.size || MtimeNs(st) != r.mtime_ns) return false;
  std::rewind(stream);
  ResetReading(r);
  return true;
}

int trace_reader_begin(trace_reader& r, std::FILE* stream, trace_fetch fetch) {
  trace_reader_free(r);
  struct stat st;
  if (!Identify(stream, st)) return ci_err(CI_E_HEADER);
  r.ctl = ci_tmpfile(r.ctl_name, sizeof r.ctl_name);
  if (!r.ctl) return ci_err(CI_E_TMPFILE);
  r.dev = st.st_dev;
  r.ino = st.st_ino;
  r.size = st.st_size;
  r.mtime_ns = MtimeNs(st);
  r.records = 0;
  r.max_x = -1;
  r.max_y = 0;
  r.fetch = fetch;
  ResetReading(r);
  return 0;
}

bool trace_reader_add(trace_reader& r, int64_t offset, const int32_t x[4], int32_t y1, int32_t y3, int32_t top) {
  uint8_t rec[kRecordBytes];
  raster::put_le32(rec, static_cast<uint32_t>(offset));
  raster::put_le32(rec + 4, static_cast<uint32_t>(static_cast<uint64_t>(offset) >> 32));
  raster::put_le32(rec + 8, static_cast<uint32_t>(y1));
  raster::put_le32(rec + 12, static_cast<uint32_t>(y3));
  if (!raster::write_exact(r.ctl, rec, sizeof rec)) return false;
  ++r.records;
  for (int i = 0; i < 4; ++i) r.max_x = std::max(r.max_x, x[i]);
  r.max_y = std::max(r.max_y, top);
  return true;
}

void trace_reader_finish(trace_reader& r, std::FILE* stream) {
  std::fflush(r.ctl);
  std::rewind(r.ctl);
  std::rewind(stream);
  ResetReading(r);
}

void trace_reader_free(trace_reader& r) {
  if (r.ctl) ci_tmpclose(r.ctl, r.ctl_name);
  r.ctl = nullptr;
  r.ctl_name[0] = 0;
  r.records = 0;
  ResetReading(r);
}

void trace_reader_info(const trace_reader& r, o_i* request) {
  request->width = std::max(Width(r), 0);
  request->height = Height(r);
  request->resolution = 300;
  request->res_known = 0;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_RUNS;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int trace_reader_line(trace_reader& r, ci_io* io) {
  ci_rline* line = io->rline;
  const int32_t c = r.line + 1;
  if (!r.ctl || c > Height(r)) return -1;
  if (r.bottom < c) {
    const int loaded = Reload(r, io->chan, c);
    if (loaded < 0) return loaded;
  }
  const int64_t width = Width(r) > 0 ? (int64_t{Width(r)} + 7) / 8 * 8 : 0;
  int length = 0;
  uint8_t* out = line->buffer;
  const int capacity = line->capacity;
  bool room = true;
  if (r.top < c) {
    int n = 0;
    for (int k = 0; k < r.loaded; ++k) {
      const trace_window_entry& e = r.table[k];
      if (!(e.y1 < c && c <= e.y3)) continue;
      int64_t f = int64_t{e.y3} - e.y1;
      if (f <= 0) f = 1;
      const int64_t d = int64_t{c} - e.y1;
      const int64_t left = e.top_left + d * (int64_t{e.bottom_left} - e.top_left) / f;
      const int64_t right = e.top_right + (int64_t{e.bottom_right} - e.top_right) * d / f;
      g_spans[n++] = {left, right};
    }
    std::stable_sort(g_spans, g_spans + n, [](const Span& a, const Span& b) { return a.left < b.left; });
    int64_t x = 0;
    for (int k = 0; k < n && room; ++k) {
      const Span& s = g_spans[k];
      if (s.left > x) {
        room = PutRun(out, capacity, length, true, s.left - x);
        x = s.left;
      }
      if (s.right >= x) {
        room = room && PutRun(out, capacity, length, false, s.right - x + 1);
        x = s.right + 1;
      }
    }
    if (room && width > x) room = PutRun(out, capacity, length, true, width - x);
  } else {
    room = PutRun(out, capacity, length, true, width);
  }
  if (!room || length >= capacity) return ci_err(CI_E_COMPLEX);
  out[length] = 0;
  r.line = c;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_RUNS;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = length;
  return length;
}

int trace_reader_seek(trace_reader& r, int linesDone, int target) {
  r.line = target;
  r.top = target;
  r.bottom = linesDone;
  r.resume = 0;
  r.loaded = 0;
  return 0;
}

size_t trace_reader_bytes(trace_reader& r, ci_chan* chan, int64_t offset, size_t count, const uint8_t** bytes) {
  ci_buf& cache = chan->slot_b.buf;
  if (r.cache_len > 0 && offset >= r.cache_at && offset + int64_t(count) <= r.cache_at + int64_t(r.cache_len)) {
    *bytes = cache.data + (offset - r.cache_at);
    return count;
  }
  if (!ci_buf_reserve(cache, kCacheBytes) || fseeko(chan->stream, offset, SEEK_SET) != 0) return 0;
  r.cache_at = offset;
  r.cache_len = std::fread(cache.data, 1, kCacheBytes, chan->stream);
  *bytes = cache.data;
  return std::min(count, r.cache_len);
}

// ---------------------------------------------------------------------------
// The DXB reader.

namespace {

constexpr char kSentinel[] = "AutoCAD DXB 1.0";
constexpr int kSentinelBytes = 19;

trace_reader g_dxb;

bool FetchDxb(trace_reader& r, ci_chan* chan, int64_t offset, int32_t x[4]) {
  const uint8_t* v;
  if (trace_reader_bytes(r, chan, offset, 16, &v) < 16) return false;
  for (int i = 0; i < 4; ++i) x[i] = static_cast<int16_t>(raster::le16(v + 4 * i));
  return true;
}

bool Skip(std::FILE* f, int n) {
  uint8_t b[8];
  return raster::read_exact(f, b, static_cast<size_t>(n));
}

int Index(std::FILE* f) {
  trace_reader& r = g_dxb;
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  const int begun = trace_reader_begin(r, f, FetchDxb);
  if (begun < 0) return begun;
  std::rewind(f);
  char sentinel[kSentinelBytes];
  if (!raster::read_exact(f, sentinel, sizeof sentinel) ||
      std::memcmp(sentinel, kSentinel, sizeof kSentinel - 1) != 0)
    return ci_err(CI_E_HEADER);
  // Items up to the end item (a 0 byte); a file that ends before it, or
  // inside an item, is damaged.
  int items = 0;
  for (;;) {
    const int code = std::fgetc(f);
    if (code == EOF) return ci_err(CI_E_CORRUPT);
    if (code == 0) break;
    ++items;
    switch (code) {
      case 9: {
        const int64_t offset = ftello(f);
        uint8_t v[16];
        if (!raster::read_exact(f, v, sizeof v)) break;
        int32_t x[4], y[4];
        for (int i = 0; i < 4; ++i) {
          x[i] = static_cast<int16_t>(raster::le16(v + 4 * i));
          y[i] = static_cast<int16_t>(raster::le16(v + 4 * i + 2));
        }
        const int32_t top = std::max(std::max(y[0], y[1]), std::max(y[2], y[3]));
        if (!trace_reader_add(r, offset, x, y[0], y[2], top)) return ci_err(CI_E_TMPFILE);
        continue;
      }
      case 128:
        if (!Skip(f, 8)) break;
        continue;
      case 129: {
        int c;
        while ((c = std::fgetc(f)) != 0 && c != EOF) {
        }
        if (c == EOF) break;
        continue;
      }
      case 132:
        if (!Skip(f, 4)) break;
        continue;
      case 136:
        if (!Skip(f, 2)) break;
        continue;
      default: return ci_err(CI_E_HEADER);
    }
    return ci_err(CI_E_CORRUPT);  // the file ends inside the item
  }
  if (items == 0) return ci_err(CI_E_HEADER);
  trace_reader_finish(r, f);
  return 0;
}

}  // namespace

int dxbfr_open(std::FILE* stream) {
  if (trace_reader_reuse(g_dxb, stream)) return 0;
  const int indexed = Index(stream);
  if (indexed < 0) trace_reader_free(g_dxb);
  return indexed;
}

int dxbfr_valid() { return 1; }

void dxbfr_info(o_i* request) { trace_reader_info(g_dxb, request); }

int dxbfr_line(ci_io* io) { return trace_reader_line(g_dxb, io); }

int dxbfr_seek(ci_io* io, int linesDone, int target) { return trace_reader_seek(g_dxb, linesDone, target); }

void dxbfr_free() { trace_reader_free(g_dxb); }
