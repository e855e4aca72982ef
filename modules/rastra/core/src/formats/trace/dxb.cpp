// DXB trace writer: traces the image at a fixed 300 dots per inch and writes
// one trace item per trapezoid. While tracing, y counts lines from the top;
// the completing call turns every trace item's y values into distances from
// the bottom (number of lines - y) in place. Works on the channel's file
// directly and reads it back at the close.
#include "formats/trace/dxb.h"

#include <cstdio>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "formats/trace/trace.h"

CI_MODULE_ID("dxb.cpp 1.0");

namespace {

constexpr char kSentinel[] = "AutoCAD DXB 1.0\r\n\x1a";  // and its terminating zero: 19 bytes
constexpr int kSentinelBytes = 19;
constexpr uint8_t kTrace = 9;
constexpr uint8_t kScale = 128;
constexpr uint8_t kLayer = 129;
constexpr uint8_t kBlockBase = 132;

// Module state: one DXB file is written at a time.
struct Writer {
  trace_state tracer;
  std::FILE* file;
  int64_t start;
};

Writer g_writer;

bool EmitTrace(const trace_segment& s, void* context) {
  std::FILE* f = static_cast<std::FILE*>(context);
  const int32_t v[8] = {s.top_right, s.top_y, s.top_left, s.top_y, s.bottom_right, s.bottom_y, s.bottom_left,
                        s.bottom_y};
  uint8_t item[17];
  item[0] = kTrace;
  for (int i = 0; i < 8; ++i) raster::put_le16(item + 1 + 2 * i, static_cast<uint32_t>(v[i]));
  return raster::write_exact(f, item, sizeof item);
}

bool WriteHead(std::FILE* f, int layer, bool millimetres) {
  uint8_t head[64];
  size_t n = 0;
  std::memcpy(head, kSentinel, kSentinelBytes);
  n += kSentinelBytes;
  head[n++] = kBlockBase;
  for (int i = 0; i < 4; ++i) head[n++] = 0;
  head[n++] = kLayer;
  n += static_cast<size_t>(std::snprintf(reinterpret_cast<char*>(head + n), 16, "%d", layer));
  head[n++] = 0;
  head[n++] = kScale;
  // Inches per unit: one pixel at 300 dots per inch, or millimetres.
  const double scale = millimetres ? 25.4 / 300 : 1.0 / 300;
  uint64_t bits;
  std::memcpy(&bits, &scale, sizeof bits);
  for (int i = 0; i < 8; ++i) head[n++] = static_cast<uint8_t>(bits >> (8 * i));
  return raster::write_exact(f, head, n);
}

// Turns the y values of every trace item into (lines - y).
bool Rewrite(Writer& w, int lines) {
  std::FILE* f = w.file;
  trace_rewrite rw;
  if (!trace_rewrite_begin(rw, f, w.tracer.block, w.start + kSentinelBytes)) return false;
  uint8_t item[32];
  for (;;) {
    const int code = std::fgetc(f);
    if (code == EOF) return false;
    item[0] = static_cast<uint8_t>(code);
    size_t n = 1;
    switch (code) {
      case 0:
        trace_rewrite_put(rw, item, 1);
        return trace_rewrite_finish(rw);
      case kTrace:
        if (!raster::read_exact(f, item + 1, 16)) return false;
        for (int i = 1; i < 8; i += 2) {
          const int16_t y = static_cast<int16_t>(raster::le16(item + 1 + 2 * i));
          raster::put_le16(item + 1 + 2 * i, static_cast<uint32_t>(lines - y));
        }
        n = 17;
        break;
      case kScale:
        if (!raster::read_exact(f, item + 1, 8)) return false;
        n = 9;
        break;
      case kLayer:
        for (int c; (c = std::fgetc(f)) != 0;) {
          if (c == EOF || n >= sizeof item) return false;
          item[n++] = static_cast<uint8_t>(c);
        }
        item[n++] = 0;
        break;
      case kBlockBase:
        if (!raster::read_exact(f, item + 1, 4)) return false;
        n = 5;
        break;
      default: return false;
    }
    if (!trace_rewrite_put(rw, item, n)) return false;
  }
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  const uint8_t end = 0;
  return trace_complete(w.tracer, w.file, &end, 1, [&] { return Rewrite(w, io->chan->lines_done); });
}

}  // namespace

int dxb_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done <= 0) {
    const int32_t* words = ci_options(CI_TYPE_DXB);
    const int32_t layer = words ? words[0] : 0;
    const bool millimetres = words && words[1] == 1;
    const int speckle = words ? words[2] : 4;
    const int error = words ? words[3] : 4;
    w.file = chan->stream;
    if (!trace_begin(w.tracer, speckle, error, EmitTrace, w.file)) return ci_err(CI_E_MEMORY);
    w.start = ftello(w.file);
    if (w.start < 0) w.start = 0;
    if (!WriteHead(w.file, layer, millimetres)) return ci_err(CI_E_DISK_FULL);
  }
  const int traced = trace_write_line(w.tracer, line, chan->lines_done);
  if (traced < 0) return traced;
  if (std::ferror(w.file)) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
