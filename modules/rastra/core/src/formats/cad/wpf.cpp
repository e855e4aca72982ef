// Wicks & Wilson WPF writer. The header is 20 text lines ending CR LF:
// "W&WSOH", "RB1", the data size (W x H / 8, nine characters), two empty
// lines, "9", the resolution (four), "*", the paper code (two), the width
// and the line count (five each), "0", "0", two empty lines, "1", "0", "0",
// the data offset "0" and "W&WEOH". The rows follow, one bit a pixel, 1 for
// black, each an even number of bytes.
//
// The header is written with 0 lines first and rewritten in place at the
// end, so its length may not change: the line count and the data size are
// rewritten in the widths they were first written in (five and nine
// characters), and the line that would need more is refused with core error
// 7, leaving a header that still fits and the rows written so far. The
// sizes are computed in 64 bits; a resolution of 0 is taken as 300.
#include "formats/cad/wpf.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("wpf.cpp 1.02");

namespace {

constexpr int kDefaultResolution = 300;
constexpr int64_t kMostLines = 99999;        // "%5d"
constexpr int64_t kMostDataBytes = 999999999;  // "%9d"
constexpr int64_t kMostWidth = INT32_MAX;    // what a reader takes

// Module state: one image is written at a time.
struct Writer {
  int64_t start;       // file offset of the header
  int64_t width;       // pixels: 8 x the row bytes
  int64_t row_bytes;   // even
  int64_t resolution;
  size_t header_length;
};

Writer g_writer;

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  const std::string header = wpf_header(w.width, io->chan->lines_done, w.resolution);
  if (header.size() != w.header_length) return ci_err(CI_E_MAX_LINES);  // kept from happening by wpf_write
  if (fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, header.data(), header.size()) ||
      raster::file_end(f) < 0 || std::fflush(f) != 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int wpf_paper_code(int64_t width, int64_t height, int64_t resolution) {
  if (resolution <= 0) resolution = kDefaultResolution;
  // Thousandths of an inch.
  const int64_t w = width * 1000 / resolution;
  const int64_t h = height * 1000 / resolution;
  int a, b;
  if (w <= 0 || h * 100 / w < 130) {
    a = w <= 16999 ? 16 : w > 21999 ? 30 : 24;
    b = h <= 21999 ? 16 : h > 33999 ? 30 : 24;
  } else {
    a = w <= 16534 ? 15 : w > 23385 ? 30 : 21;
    b = h <= 23385 ? 15 : h > 33109 ? 30 : 21;
  }
  return std::max(a, b);
}

std::string wpf_header(int64_t width, int64_t height, int64_t resolution) {
  const int64_t r = resolution > 0 ? resolution : kDefaultResolution;
  const long long size = static_cast<long long>(width * height / 8);
  char text[512];
  const int n = std::snprintf(text, sizeof text,
                              "W&WSOH\r\nRB1\r\n%9lld\r\n\r\n\r\n9\r\n%4lld\r\n*\r\n%2d\r\n%5lld\r\n%5lld\r\n0\r\n0\r\n"
                              "\r\n\r\n1\r\n0\r\n0\r\n0\r\nW&WEOH\r\n",
                              size, static_cast<long long>(r), wpf_paper_code(width, height, r),
                              static_cast<long long>(width), static_cast<long long>(height));
  return std::string(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

int wpf_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done <= 0) {
    w.row_bytes = (int64_t{line.length} + 1) / 2 * 2;
    w.width = 8 * w.row_bytes;
    if (w.width > kMostWidth) return ci_err(CI_E_COMPLEX);
    w.resolution = line.resolution > 0 ? line.resolution : kDefaultResolution;
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    const std::string header = wpf_header(w.width, 0, w.resolution);
    w.header_length = header.size();
    if (!raster::write_exact(f, header.data(), header.size())) return ci_err(CI_E_DISK_FULL);
  }
  // The line count and the data size the header will state with this line.
  const int64_t lines = int64_t{chan->lines_done} + 1;
  if (lines > kMostLines || w.width * lines / 8 > kMostDataBytes) return ci_err(CI_E_MAX_LINES);
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, static_cast<size_t>(w.row_bytes))) return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  const int64_t take = std::min<int64_t>(line.length, w.row_bytes);
  // 1 is black in the file: the row inverted, the padding white.
  for (int64_t i = 0; i < take; ++i) row[i] = static_cast<uint8_t>(~line.buffer[i]);
  std::memset(row + take, 0x00, static_cast<size_t>(w.row_bytes - take));
  if (!raster::write_exact(f, row, static_cast<size_t>(w.row_bytes))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
