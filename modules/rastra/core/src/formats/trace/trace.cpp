// The raster tracer of the DXB and DXF writers. Each line's stretches of
// black runs become candidate segments; a candidate continues an open
// segment that ended on the line before when its edges stay within Error
// pixels of that segment's straight edges and the accumulated deviation
// stays small against the segment's area; otherwise it opens a segment of
// its own. Segments that do not go on are written as trapezoids, except
// one-line stretches narrower than Speckle pixels, which are dropped.
#include "formats/trace/trace.h"

#include <cstdlib>
#include <cstring>

#include "channel/ci_channel.h"

CI_MODULE_ID("trace.cpp 1.0");

namespace {

trace_segment* Segments(trace_state& t) { return reinterpret_cast<trace_segment*>(t.block); }

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// Offers candidate c to segment s; true when s takes it.
bool Merge(trace_segment& s, const trace_segment& c, int error) {
  const int64_t h = int64_t{s.bottom_y} - s.top_y;
  const int64_t dL = int64_t{s.bottom_left} - s.top_left;
  const int64_t dR = int64_t{s.bottom_right} - s.top_right;
  if (Abs(c.bottom_left - dL / h - s.bottom_left) > error) return false;
  if (Abs(c.bottom_right - dR / h - s.bottom_right) > error) return false;
  const int64_t eL = dL - (int64_t{c.bottom_left} - s.bottom_left) * h;
  const int64_t eR = dR - (int64_t{c.bottom_right} - s.bottom_right) * h;
  int64_t w = (int64_t{s.top_right} - s.top_left + s.bottom_right - s.bottom_left) * h;
  if (w == 0) w = h;
  const int64_t left = s.left_sum + eL;
  const int64_t right = s.right_sum + eR;
  const int64_t dev = Abs(left) + Abs(right);
  if (dev != 0 && w != 0 && dev * 100 / w > int64_t{error} * 10 + 5) return false;
  // Sums that no longer fit end the segment instead of wrapping.
  if (left != int32_t(left) || right != int32_t(right)) return false;
  s.left_sum = static_cast<int32_t>(left);
  s.right_sum = static_cast<int32_t>(right);
  return true;
}

bool Add(trace_state& t, const trace_segment& c, int y) {
  trace_segment* segs = Segments(t);
  int tallest = -1;
  int64_t tallestHeight = -1;
  for (int k = 0; k < t.open; ++k) {
    trace_segment& s = segs[k];
    const int64_t height = int64_t{s.bottom_y} - s.top_y;
    if (height > tallestHeight) {
      tallestHeight = height;
      tallest = k;
    }
    if (s.bottom_y == y - 1 && Merge(s, c, t.error)) {
      s.bottom_right = c.bottom_right;
      s.bottom_y = c.bottom_y;
      s.bottom_left = c.bottom_left;
      return true;
    }
  }
  if (t.open < trace_max_open) {
    segs[t.open++] = c;
    return true;
  }
  // The table is full: the tallest open segment is written early.
  const bool written = t.emit(segs[tallest], t.context);
  segs[tallest] = c;
  return written;
}

// Closes a segment: written, or dropped as a speck.
bool Close(trace_state& t, const trace_segment& s) {
  const bool oneLine = s.bottom_y == s.top_y + 1;
  if (oneLine && std::abs(s.bottom_right - s.bottom_left) < t.speckle) return true;
  return t.emit(s, t.context);
}

}  // namespace

bool trace_begin(trace_state& t, int speckle, int error, trace_emit emit, void* context) {
  trace_end(t);
  t.block = static_cast<uint8_t*>(std::malloc(trace_block_bytes));
  if (!t.block) return false;
  t.open = 0;
  t.speckle = speckle;
  t.error = error;
  t.emit = emit;
  t.context = context;
  return true;
}

int trace_line(trace_state& t, const uint8_t* runs, int length, int y) {
  // Every x position must fit 16 signed bits.
  int64_t width = 0;
  for (int i = 0; i < length && runs[i] != 0; ++i) width += runs[i] & 0x7F;
  if (width > trace_max_coordinate) return ci_err(CI_E_COMPLEX);
  bool ok = true;
  int x = 0;
  int i = 0;
  while (i < length && runs[i] != 0) {
    if (runs[i] & 0x80) {
      x += runs[i++] & 0x7F;
      continue;
    }
    // A stretch of black runs; empty white runs do not break it.
    const int xs = x;
    while (i < length && runs[i] != 0 && (!(runs[i] & 0x80) || (runs[i] & 0x7F) == 0)) x += runs[i++] & 0x7F;
    if (x == xs) continue;
    const int xe = x - 1;
    const trace_segment c{xe, y - 1, xs, xe, y, xs, 0, 0};
    ok = Add(t, c, y) && ok;
  }
  trace_segment* segs = Segments(t);
  for (int k = 0; k < t.open;) {
    if (segs[k].bottom_y != y) {
      ok = Close(t, segs[k]) && ok;
      segs[k] = segs[--t.open];
      continue;
    }
    ++k;
  }
  return ok ? 0 : ci_err(CI_E_DISK_FULL);
}

bool trace_close_all(trace_state& t) {
  bool ok = true;
  trace_segment* segs = Segments(t);
  for (int k = 0; k < t.open; ++k) ok = Close(t, segs[k]) && ok;
  t.open = 0;
  return ok;
}

void trace_end(trace_state& t) {
  std::free(t.block);
  t.block = nullptr;
  t.open = 0;
}

int trace_complete(trace_state& t, std::FILE* file, const void* tail, size_t bytes,
                   const std::function<bool()>& rewrite) {
  if (!t.block) return ci_err(CI_E_MEMORY);
  bool ok = trace_close_all(t);
  ok = (bytes == 0 || std::fwrite(tail, 1, bytes, file) == bytes) && ok;
  ok = ok && rewrite();
  trace_end(t);
  return ok && !std::ferror(file) ? 0 : ci_err(CI_E_DISK_FULL);
}

int trace_write_line(trace_state& t, const ci_line& line, int linesDone) {
  if (linesDone >= 65535) return ci_err(CI_E_MAX_LINES);
  if (linesDone >= trace_max_lines) return ci_err(CI_E_COMPLEX);
  if (!t.block) return ci_err(CI_E_MEMORY);
  return trace_line(t, line.buffer, line.length, linesDone);
}

namespace {

constexpr size_t kFlushAbove = 15360;

bool Flush(trace_rewrite& rw) {
  if (rw.gathered == 0) return rw.ok;
  const int64_t resume = ftello(rw.file);
  if (resume < 0 || fseeko(rw.file, rw.gather_at, SEEK_SET) != 0 ||
      std::fwrite(rw.block, 1, rw.gathered, rw.file) != rw.gathered || fseeko(rw.file, resume, SEEK_SET) != 0)
    rw.ok = false;
  rw.gather_at += static_cast<int64_t>(rw.gathered);
  rw.gathered = 0;
  return rw.ok;
}

}  // namespace

bool trace_rewrite_begin(trace_rewrite& rw, std::FILE* file, uint8_t* block, int64_t at) {
  rw.file = file;
  rw.block = block;
  rw.gathered = 0;
  rw.gather_at = at;
  rw.ok = std::fflush(file) == 0 && fseeko(file, at, SEEK_SET) == 0;
  return rw.ok;
}

bool trace_rewrite_put(trace_rewrite& rw, const void* bytes, size_t count) {
  if (rw.gathered + count > trace_block_bytes && !Flush(rw)) return false;
  if (count > trace_block_bytes) return rw.ok = false;
  std::memcpy(rw.block + rw.gathered, bytes, count);
  rw.gathered += count;
  if (rw.gathered > kFlushAbove) Flush(rw);
  return rw.ok;
}

bool trace_rewrite_finish(trace_rewrite& rw) {
  Flush(rw);
  if (std::fflush(rw.file) != 0 || fseeko(rw.file, 0, SEEK_END) != 0) rw.ok = false;
  return rw.ok;
}
