// DXF trace writer: empty HEADER, TABLES and BLOCKS sections, then an
// ENTITIES section of TRACE entities, one per trapezoid of the tracer. The
// corners are written as pixel numbers in ten-character fields while
// tracing; the completing call reads the file back and writes every value
// anew, in place and in the same ten characters, as a real number: x times
// the unit and (lines - y) times the unit, the unit being one pixel at 300
// dots per inch in inches or millimetres.
#include "formats/trace/dxf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "formats/trace/trace.h"

CI_MODULE_ID("dxf.cpp 1.0");

namespace {

constexpr char kHead[] =
    "0\r\nSECTION\r\n2\r\nHEADER\r\n0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nBLOCKS\r\n0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
constexpr char kTail[] = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
constexpr int kLineMax = 255;

struct Writer {
  trace_state tracer;
  std::FILE* file;
  int64_t start;
  int layer;
  double unit;
};

Writer g_writer;

bool EmitTrace(const trace_segment& s, void* context) {
  const Writer& w = *static_cast<const Writer*>(context);
  char text[256];
  const int n = std::snprintf(text, sizeof text,
                              "0\r\nTRACE\r\n8\r\n%d\r\n"
                              "10\r\n%-10d\r\n20\r\n%-10d\r\n11\r\n%-10d\r\n21\r\n%-10d\r\n"
                              "12\r\n%-10d\r\n22\r\n%-10d\r\n13\r\n%-10d\r\n23\r\n%-10d\r\n",
                              w.layer, s.top_right, s.top_y, s.top_left, s.top_y, s.bottom_right, s.bottom_y,
                              s.bottom_left, s.bottom_y);
  return n > 0 && raster::write_exact(w.file, text, static_cast<size_t>(n));
}

// Reads one line (at most 254 characters and its end); false at the end of
// the file.
bool ReadLine(std::FILE* f, char* line) { return std::fgets(line, kLineMax, f) != nullptr; }

bool Starts(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

// Writes the ten-character value line that replaces one pixel value.
bool PutValue(trace_rewrite& rw, double value) {
  char text[13];
  dxf_format_value(value, text);
  text[10] = '\r';
  text[11] = '\n';
  return trace_rewrite_put(rw, text, 12);
}

bool Rewrite(Writer& w, int lines) {
  std::FILE* f = w.file;
  trace_rewrite rw;
  if (!trace_rewrite_begin(rw, f, w.tracer.block, w.start)) return false;
  char line[kLineMax];
  auto take = [&](char* into) {
    if (!ReadLine(f, into)) return false;
    return trace_rewrite_put(rw, into, std::strlen(into));
  };
  for (;;) {
    if (!ReadLine(f, line)) return false;
    if (!trace_rewrite_put(rw, line, std::strlen(line))) return false;
    if (Starts(line, "EOF")) return trace_rewrite_finish(rw);
    if (!Starts(line, "TRACE")) continue;
    // The layer group, then the next group code (a colour group too).
    char code[kLineMax];
    if (!take(line) || !take(line) || !take(code)) return false;
    if (std::atoi(code) == 62 && (!take(line) || !take(code))) return false;
    long values[8];
    for (int i = 0; i < 8; ++i) {
      if (i > 0 && !take(code)) return false;
      if (!ReadLine(f, line)) return false;
      values[i] = std::strtol(line, nullptr, 10);
      // x values, then y: the first and third y serve both corners of
      // their edge.
      const long y = i < 4 ? values[1] : values[5];
      const double v = (i & 1) ? double(lines - y) * w.unit : double(values[i]) * w.unit;
      if (!PutValue(rw, v)) return false;
    }
  }
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  return trace_complete(w.tracer, w.file, kTail, sizeof kTail - 1, [&] { return Rewrite(w, io->chan->lines_done); });
}

}  // namespace

void dxf_format_value(double value, char out[11]) {
  int digits = 1;
  for (double m = 10; std::fabs(value) >= m && digits < 10; m *= 10) ++digits;
  int precision = digits <= 3 ? 6 : 9 - digits;
  if (precision < 0) precision = 0;
  char text[64];
  int n = std::snprintf(text, sizeof text, "%-10.*f", precision, value);
  // Rounding may add a digit before the point: one less after it.
  while (n > 10 && precision > 0) n = std::snprintf(text, sizeof text, "%-10.*f", --precision, value);
  std::memcpy(out, text, 10);
  out[10] = 0;
}

int dxf_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done <= 0) {
    const int32_t* words = ci_options(CI_TYPE_DXF);
    w.layer = words ? words[0] : 0;
    w.unit = (words && words[1] == 1) ? 25.4 / 300 : 1.0 / 300;
    const int speckle = words ? words[2] : 4;
    const int error = words ? words[3] : 4;
    w.file = chan->stream;
    if (!trace_begin(w.tracer, speckle, error, EmitTrace, &w)) return ci_err(CI_E_MEMORY);
    w.start = ftello(w.file);
    if (w.start < 0) w.start = 0;
    if (!raster::write_exact(w.file, kHead, sizeof kHead - 1)) return ci_err(CI_E_DISK_FULL);
  }
  const int traced = trace_write_line(w.tracer, line, chan->lines_done);
  if (traced < 0) return traced;
  if (std::ferror(w.file)) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
