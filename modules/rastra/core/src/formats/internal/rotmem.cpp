// Rotation spool in memory strips. Each line is mapped into a ring of
// turned rows with the sine and cosine in fixed point (x 8192): a grey or
// colour line pixel by pixel (the centre of each pixel), a bilevel line run
// by run, each black run as the straight segments that the quarter points of
// its pixels make (the centres alone at right angles, where the mapping is
// exact). Rows that no line can reach any more are coded, written and made
// white again, and the ring moves on; at angles from 90 to 270 degrees the
// first lines land in the last rows, so the ring holds every row and writes
// them at the close.
#include "formats/internal/rotmem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("rotmem.cpp 1.0");

namespace {

// Sine and cosine in fixed point; points in quarter pixels.
constexpr int64_t kFixedOne = 8192;
constexpr int kQuarters = 4;
constexpr int kPointShift = 15;  // log2(kFixedOne * kQuarters)
constexpr int32_t kRightAngle = 90000;
constexpr int32_t kFullTurn = 360000;
// The byte code of grey and colour rows.
constexpr int kLongestRun = rotmem_longest_run;
constexpr uint8_t kRunMark = rotmem_run_mark;
constexpr uint8_t kWhiteSample = 255;
constexpr uint8_t kNearlyWhite = 224;
// The most memory the ring may take; a larger image is spooled to a file.
constexpr int64_t kRingLimit = int64_t(512) << 20;

enum Kind : int { kBilevel = rotmem_kind_bilevel, kGrey = rotmem_kind_grey, kColour = rotmem_kind_colour };

// Module state: one spool is turned at a time.
struct Writer {
  std::FILE* stream = nullptr;  // none until the first line
  int64_t start = 0;            // file offset of the header
  int kind = kBilevel;
  ci_pixdesc plain{};           // the form the lines are turned in
  int32_t angle = 0;
  int64_t sine = 0, cosine = 0;  // x kFixedOne
  int64_t width = 0;            // input pixels
  int32_t turned_width = 0, turned_height = 0;
  int32_t x_offset = 0, y_offset = 0;
  int32_t resolution = 0;
  int64_t row_bytes = 0;        // bytes of a ring row
  int64_t ring_rows = 0;
  bool keep_all = false;        // the ring holds every turned row
  int64_t next = 0;             // the next turned row to write: the ring's first
  uint8_t* ring = nullptr;
  ci_buf convert;               // a line in the turning form
  ci_buf code;                  // one coded row
};

Writer g_w;

void rotmem_release() {
  std::free(g_w.ring);
  ci_buf_free(g_w.convert);
  ci_buf_free(g_w.code);
  g_w = Writer{};
}

int FileWrite(const void* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, g_w.stream) == n ? 0 : ci_err(CI_E_DISK_FULL);
}

uint8_t* RowAt(int64_t v) { return g_w.ring + (v % g_w.ring_rows) * g_w.row_bytes; }

void WhiteRow(uint8_t* row) { std::memset(row, 0xFF, size_t(g_w.row_bytes)); }

int rotmem_header(int rows) {
  uint8_t header[rotmem_header_size];
  int32_t numbers[rotmem_header_words];
  numbers[rotmem_turned_width] = g_w.turned_width;
  numbers[rotmem_turned_height] = rows;
  numbers[rotmem_resolution] = g_w.resolution;
  numbers[rotmem_x_offset] = g_w.x_offset;
  numbers[rotmem_y_offset] = g_w.y_offset;
  numbers[rotmem_angle] = g_w.angle;
  numbers[rotmem_kind] = g_w.kind;
  for (int i = 0; i < rotmem_header_words; ++i) raster::put_le32(header + 4 * i, uint32_t(numbers[i]));
  return FileWrite(header, sizeof header);
}

// Sine and cosine of an angle in thousandths of a degree (0 to 359999),
// exact at right angles.
void Trig(int32_t angle, double& sine, double& cosine) {
  static const double kRight[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  if (angle % kRightAngle == 0) {
    sine = kRight[angle / kRightAngle][0];
    cosine = kRight[angle / kRightAngle][1];
    return;
  }
  const double radians = angle / 1000.0 * M_PI / 180.0;
  sine = std::sin(radians);
  cosine = std::cos(radians);
}

// The turned size, the offsets and the ring for the first line.
int rotmem_alloc(int64_t width, int64_t lines) {
  double s, c;
  Trig(g_w.angle, s, c);
  g_w.sine = std::llround(s * kFixedOne);
  g_w.cosine = std::llround(c * kFixedOne);
  const double w = double(width), h = double(lines);
  double turnedWidth = std::round(std::fabs(h * s) + std::fabs(w * c));
  const double turnedHeight = std::round(std::fabs(h * c) + std::fabs(w * s));
  if (g_w.kind == kBilevel) turnedWidth = std::ceil(turnedWidth / 8) * 8;
  if (turnedWidth > INT32_MAX - 8 || turnedHeight > INT32_MAX) return ci_err(CI_E_MEMORY);
  g_w.turned_width = int32_t(turnedWidth);
  g_w.turned_height = int32_t(turnedHeight);
  // The offsets by quadrant: where the turned image begins.
  double x, y;
  if (g_w.angle <= kRightAngle) {
    x = 0;
    y = -w * s;
  } else if (g_w.angle <= 2 * kRightAngle) {
    x = -w * c;
    y = h * c - w * s;
  } else if (g_w.angle <= 3 * kRightAngle) {
    x = -w * c - h * s;
    y = h * c;
  } else {
    x = -h * s;
    y = 0;
  }
  g_w.x_offset = int32_t(std::lround(x));
  g_w.y_offset = int32_t(std::lround(y));
  // While the cosine is positive, a line reaches the rows from its first
  // one down over its width times the sine; otherwise later lines come back
  // to earlier rows.
  g_w.keep_all = g_w.cosine <= 0;
  const int64_t reach = int64_t(std::ceil(w * std::fabs(s))) + 4;
  g_w.ring_rows = std::max<int64_t>(1, g_w.keep_all ? g_w.turned_height : std::min<int64_t>(reach, g_w.turned_height));
  const int64_t samples = g_w.kind == kBilevel ? 1 : g_w.kind;
  g_w.row_bytes = g_w.kind == kBilevel ? (int64_t(g_w.turned_width) + 7) / 8 + 1
                                       : samples * (int64_t(g_w.turned_width) + 1);
  if (g_w.ring_rows > kRingLimit / g_w.row_bytes) return ci_err(CI_E_MEMORY);
  g_w.ring = static_cast<uint8_t*>(std::malloc(size_t(g_w.ring_rows * g_w.row_bytes)));
  if (!g_w.ring) return ci_err(CI_E_MEMORY);
  std::memset(g_w.ring, 0xFF, size_t(g_w.ring_rows * g_w.row_bytes));
  // A coded row: runs of a bilevel row, or two bytes a sample at most.
  const int64_t code = g_w.kind == kBilevel ? int64_t(g_w.turned_width) + 16 : 2 * g_w.row_bytes + 16;
  if (!ci_buf_reserve(g_w.code, size_t(code))) return ci_err(CI_E_MEMORY);
  return 0;
}

// Codes and writes turned row v, then makes it white again.
int rotmem_put_row(int64_t v) {
  uint8_t* row = RowAt(v);
  uint8_t* out = g_w.code.data;
  int result;
  if (g_w.kind == kBilevel) {
    ci_pixdesc packed{};
    packed.kind = CI_KIND_BILEVEL;
    packed.form = CI_FORM_PACKED;
    ci_pixdesc runs{};
    runs.kind = CI_KIND_BILEVEL;
    runs.form = CI_FORM_RUNS;
    const int n = im_convert(out + rotmem_record_head, int(g_w.code.size) - rotmem_record_head, &runs, row,
                             g_w.turned_width / 8, &packed);
    if (n < 0) return n;
    raster::put_le32(out, uint32_t(n));
    raster::put_le32(out + 4, uint32_t(g_w.turned_width));
    result = FileWrite(out, size_t(n) + rotmem_record_head);
  } else if (g_w.kind == kGrey) {
    rotmem_smooth_grey(row, g_w.turned_width);
    result = FileWrite(out, size_t(rotmem_code_plane(row, g_w.turned_width, 1, out)));
  } else {
    rotmem_smooth_colour(row, g_w.turned_width);
    size_t n = 0;
    for (int plane = 0; plane < 3; ++plane) n += size_t(rotmem_code_plane(row + plane, g_w.turned_width, 3, out + n));
    result = FileWrite(out, n);
  }
  WhiteRow(row);
  return result;
}

// Writes the rows before `limit` (at most up to the turned height).
int rotmem_flush(int64_t limit) {
  limit = std::min<int64_t>(limit, g_w.turned_height);
  while (g_w.next < limit) {
    const int result = rotmem_put_row(g_w.next);
    if (result < 0) return result;
    ++g_w.next;
  }
  return 0;
}

// The turned row and column of a point (quarter pixels); false outside the
// turned image or the rows the ring holds.
inline bool Place(int64_t un, int64_t vn, int64_t& u, int64_t& v) {
  u = (un >> kPointShift) + g_w.x_offset;
  v = (vn >> kPointShift) - g_w.y_offset;
  return u >= 0 && u < g_w.turned_width && v >= g_w.next && v < g_w.turned_height && v < g_w.next + g_w.ring_rows;
}

void rotmem_line_bilevel(const uint8_t* runs, int length, int64_t y) {
  const bool right = g_w.sine == 0 || g_w.cosine == 0;
  // The points of a pixel: its centre at right angles, else its four
  // quarter points.
  static const int kCentre[] = {2};
  static const int kQuarter[] = {1, 3};
  const int* const points = right ? kCentre : kQuarter;
  const int count = right ? 1 : 2;
  const int64_t S = g_w.sine, C = g_w.cosine;
  int64_t x = 0;
  for (int i = 0; i < length && runs[i] != 0; ++i) {
    const int n = runs[i] & 0x7F;
    if (runs[i] & 0x80) {
      x += n;
      continue;
    }
    for (int a = 0; a < count; ++a) {
      const int64_t py = kQuarters * y + points[a];
      for (int b = 0; b < count; ++b) {
        int64_t px = kQuarters * x + points[b];
        int64_t un = px * C + py * S;
        int64_t vn = py * C - px * S;
        for (int k = 0; k < n; ++k, un += kQuarters * C, vn -= kQuarters * S) {
          int64_t u, v;
          if (Place(un, vn, u, v)) RowAt(v)[u >> 3] &= uint8_t(~(0x80 >> (u & 7)));
        }
      }
    }
    x += n;
  }
}

void rotmem_line_grey(const uint8_t* samples, int64_t pixels, int64_t y, int bytes) {
  const int64_t S = g_w.sine, C = g_w.cosine;
  const int64_t py = kQuarters * y + 2;
  int64_t un = 2 * C + py * S;
  int64_t vn = py * C - 2 * S;
  for (int64_t x = 0; x < pixels; ++x, un += kQuarters * C, vn -= kQuarters * S) {
    int64_t u, v;
    if (Place(un, vn, u, v)) std::memcpy(RowAt(v) + u * bytes, samples + x * bytes, size_t(bytes));
  }
}

// The turning form of a line's kind; false for one that cannot be turned.
bool PlainFor(const ci_pixdesc& d, int& kind, ci_pixdesc& plain) {
  plain = ci_pixdesc{};
  switch (d.kind) {
    case CI_KIND_BILEVEL:
      kind = kBilevel;
      plain.kind = CI_KIND_BILEVEL;
      plain.form = CI_FORM_RUNS;
      return true;
    case CI_KIND_GREY:
      kind = kGrey;
      plain.kind = CI_KIND_GREY;
      return true;
    case CI_KIND_COLOUR:
      kind = kColour;
      plain.kind = CI_KIND_COLOUR;
      plain.form = CI_FORM_RGB;
      return true;
    default: return false;
  }
}

// The line in the turning form: its own bytes, or a conversion.
int Plain(const ci_line* line, const uint8_t*& bytes) {
  const ci_pixdesc& d = line->pixdesc;
  if (d.kind == g_w.plain.kind && d.form == g_w.plain.form && d.palkind == CI_PAL_NONE) {
    bytes = line->buffer;
    return line->length;
  }
  ci_pixdesc target = g_w.plain;
  const int need = im_convert_size(&target, line->buffer, line->length, &d);
  if (need <= 0 || !ci_buf_reserve(g_w.convert, size_t(need))) return ci_err(CI_E_MEMORY);
  const int n = im_convert(g_w.convert.data, int(g_w.convert.size), &target, line->buffer, line->length, &d);
  if (n <= 0) return n < 0 ? n : ci_err(CI_E_FORMAT);
  bytes = g_w.convert.data;
  return n;
}

int rotmem_start(ci_io* io, int rotation, int lines) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  rotmem_release();
  if (!chan->stream) return ci_err(CI_E_SEEK);
  if (lines <= 0 || !PlainFor(line->pixdesc, g_w.kind, g_w.plain)) return ci_err(CI_E_MEMORY);
  g_w.angle = rotation % kFullTurn;
  if (g_w.angle < 0) g_w.angle += kFullTurn;
  g_w.resolution = line->resolution;
  const uint8_t* bytes = nullptr;
  const int n = Plain(line, bytes);
  if (n < 0) return n;
  int64_t pixels = n;
  if (g_w.kind == kBilevel) pixels = im_width(bytes, n, &g_w.plain);
  if (g_w.kind == kColour) pixels = n / 3;
  g_w.width = ci_image_width(io, pixels);
  int result = rotmem_alloc(g_w.width, lines);
  if (result < 0) return result;
  g_w.stream = chan->stream;
  const off_t at = ftello(g_w.stream);
  g_w.start = at < 0 ? 0 : at;
  result = rotmem_header(g_w.turned_height);
  if (result < 0) g_w.stream = nullptr;
  return result;
}

int rotmem_line(ci_io* io) {
  const ci_line* line = io->line;
  const int64_t y = io->chan->lines_done;
  if (!g_w.keep_all) {
    // Rows above the lowest one this line can reach are complete.
    const int64_t lowest = ((kQuarters * y * g_w.cosine - kQuarters * g_w.width * std::max<int64_t>(g_w.sine, 0)) >>
                            kPointShift) - g_w.y_offset - 1;
    const int result = rotmem_flush(lowest);
    if (result < 0) return result;
  }
  const uint8_t* bytes = nullptr;
  const int n = Plain(line, bytes);
  if (n < 0) return n;
  if (g_w.kind == kBilevel)
    rotmem_line_bilevel(bytes, n, y);
  else if (g_w.kind == kGrey)
    rotmem_line_grey(bytes, n, y, 1);
  else
    rotmem_line_grey(bytes, n / 3, y, 3);
  return line->length;
}

int rotmem_finish() {
  int result = rotmem_flush(g_w.turned_height);
  if (result < 0) return result;
  if (fseeko(g_w.stream, g_w.start, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  result = rotmem_header(int32_t(g_w.next));
  if (result < 0) return result;
  if (fseeko(g_w.stream, 0, SEEK_END) != 0 || std::fflush(g_w.stream) != 0 || std::ferror(g_w.stream))
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

void rotmem_free() { rotmem_release(); }

void rotmem_smooth_grey(uint8_t* row, int count) {
  for (int i = 1; i + 1 < count; ++i)
    if (row[i] == kWhiteSample && row[i - 1] < kNearlyWhite && row[i + 1] < kNearlyWhite)
      row[i] = uint8_t((row[i - 1] + row[i + 1]) / 2);
}

void rotmem_smooth_colour(uint8_t* row, int count) {
  auto white = [](const uint8_t* p) { return p[0] == kWhiteSample && p[1] == kWhiteSample && p[2] == kWhiteSample; };
  auto nearlyWhite = [](const uint8_t* p) {
    return p[0] >= kNearlyWhite && p[1] >= kNearlyWhite && p[2] >= kNearlyWhite;
  };
  for (int i = 1; i + 1 < count; ++i) {
    uint8_t* p = row + 3 * i;
    if (white(p) && !nearlyWhite(p - 3) && !nearlyWhite(p + 3))
      for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c - 3] + p[c + 3]) / 2);
  }
}

int rotmem_code_plane(const uint8_t* samples, int count, int stride, uint8_t* out) {
  uint8_t* p = out;
  int i = 0;
  while (i < count) {
    const uint8_t value = samples[int64_t(i) * stride];
    int n = 1;
    while (i + n < count && n < kLongestRun && samples[int64_t(i + n) * stride] == value) ++n;
    // A single sample below the run mark stands for itself; anything else
    // is a run, so that a value of 192 or more is never read as a count.
    if (n > 1 || value >= kRunMark) *p++ = uint8_t(kRunMark + n);
    *p++ = value;
    i += n;
  }
  return int(p - out);
}

int rotmem_write(ci_io* io, int rotation, int lines) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  if (!line->buffer) {
    // Closing call.
    const int result = g_w.stream ? rotmem_finish() : 0;
    rotmem_release();
    return result;
  }
  // An empty line is not taken (and so does not count).
  if (line->length <= 0) return 0;
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int result = rotmem_start(io, rotation, lines);
    if (result < 0) {
      rotmem_release();
      return result;
    }
  }
  return rotmem_line(io);
}
