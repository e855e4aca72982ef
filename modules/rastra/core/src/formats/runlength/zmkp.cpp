// Zmkp plot file writer. The lines that fall on one output row are merged
// (black wins) into the pending row, scaled horizontally by the print scale
// times 2032 / 2000 (2032 / 4000 at high resolution); the pending row is
// written once for every output row it covers when the next row begins.
// The header goes out with 0 rows first and is written again with the row
// count at the close.
#include "formats/runlength/zmkp.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "printers/plot_runs.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("zmkp.cpp 1.0");

namespace {

constexpr int32_t kFullScale = 10000;
using plotruns::kLongestRun;
// The plotter's base resolution: 2032 dots in 10 inches, in 1/100 dpi.
constexpr int kBaseResolution = 20320;
constexpr int kPlotterDots = 2032;
constexpr int kLowResolution = 200;
constexpr int kHighResolution = 400;
constexpr int kResolutionUnit = int(zmkp_unit);

// Module state: one plot file is written at a time.
struct Writer {
  std::FILE* stream = nullptr;
  int64_t start = 0;        // file offset of the header
  int32_t scale = kFullScale;
  int32_t hscale = kFullScale;  // horizontal factor of the rows
  int32_t width = 0;        // the header's width
  int64_t rows = 0;         // rows written
  int32_t merged = 0;       // input lines in the pending row
  ci_buf work;              // merging work row
};

Writer g_w;

void zmkp_release() {
  ci_buf_free(g_w.work);
  g_w = Writer{};
}

int FileWrite(const void* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, g_w.stream) == n ? 0 : ci_err(CI_E_DISK_FULL);
}

using plotruns::RunLine;

bool HighResolution() { return ci_options(CI_TYPE_ZMKP)[3] == 1; }

// Writes the pending row until `target` rows are written.
int zmkp_rows(const ci_slot& pending, int64_t target) {
  while (g_w.rows < target) {
    if (g_w.rows >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
    // The runs and their closing 0.
    const int result = FileWrite(pending.buf.data, size_t(pending.length) + 1);
    if (result < 0) return result;
    ++g_w.rows;
  }
  return 0;
}

int zmkp_start(ci_io* io, const RunLine& line) {
  zmkp_release();
  g_w.stream = io->chan->stream;
  if (!g_w.stream) return ci_err(CI_E_SEEK);
  g_w.scale = ci_print_scale();
  const int divisor = HighResolution() ? kHighResolution * 10 : kLowResolution * 10;
  const int64_t hscale = int64_t(g_w.scale) * kPlotterDots / divisor;
  if (hscale > INT32_MAX) return ci_err(CI_E_COMPLEX);
  g_w.hscale = int32_t(hscale);
  const int64_t scaled = ci_print_row(ci_image_width(io, plotruns::run_width(line)), g_w.scale) * kPlotterDots / divisor;
  g_w.width = int32_t(std::min<int64_t>((scaled + 7) / 8 * 8, zmkp_width_limit));
  const off_t at = ftello(g_w.stream);
  g_w.start = at < 0 ? 0 : at;
  // The pending row holds a scaled line's runs: about one byte a run of the
  // line and one for each 127 pixels of its scaled width.
  ci_slot& pending = io->chan->slot_b;
  pending.length = 0;
  const int64_t room = int64_t(line.length) * 2 + ci_print_row(plotruns::run_width(line), g_w.hscale) / kLongestRun + 16;
  if (room > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(pending.buf, size_t(room)) || !ci_buf_reserve(g_w.work, size_t(room)))
    return ci_err(CI_E_MEMORY);
  const int result = zmkp_header(g_w.stream, g_w.start, g_w.width, 0);
  return result < 0 ? result : 0;
}

int zmkp_line(ci_io* io, const RunLine& line) {
  ci_slot& pending = io->chan->slot_b;
  const int64_t target = ci_print_row(io->chan->lines_done, g_w.scale);
  if (g_w.merged > 0 && g_w.rows < target) {
    const int result = zmkp_rows(pending, target);
    if (result < 0) return result;
    g_w.merged = 0;
  }
  const int64_t scaled = ci_print_row(plotruns::run_width(line), g_w.hscale);
  const int result = plotruns::merge_scaled(pending, g_w.work, line, g_w.hscale, g_w.merged, scaled);
  if (result < 0) return result;
  ++g_w.merged;
  return 1;
}

int zmkp_finish(ci_io* io) {
  int result = g_w.merged > 0 ? zmkp_rows(io->chan->slot_b, g_w.rows + 1) : 0;
  if (result < 0) return result;
  result = zmkp_header(g_w.stream, g_w.start, g_w.width, int(g_w.rows));
  if (result < 0) return result;
  return std::fflush(g_w.stream) != 0 || std::ferror(g_w.stream) ? ci_err(CI_E_DISK_FULL) : 0;
}

}  // namespace

int zmkp_header(std::FILE* stream, int64_t start, int width, int rows) {
  const int32_t* options = ci_options(CI_TYPE_ZMKP);
  uint8_t out[zmkp_header_size] = {};
  std::memset(out, zmkp_magic_byte, zmkp_magic_size);
  std::memcpy(out + zmkp_signature_at, zmkp_signature, sizeof zmkp_signature - 1);
  raster::put_le32(out + zmkp_size_at, zmkp_header_size);
  raster::put_le32(out + zmkp_unit_at, zmkp_unit);
  raster::put_le32(out + zmkp_base_resolution_at, kBaseResolution);
  raster::put_le32(out + zmkp_resolution_at,
                   uint32_t((options[3] == 1 ? kHighResolution : kLowResolution) * kResolutionUnit));
  raster::put_le32(out + zmkp_width_at, uint32_t(width));
  raster::put_le32(out + zmkp_rows_at, uint32_t(rows));
  raster::put_le32(out + zmkp_one_at, 1);
  raster::put_le32(out + zmkp_word2_at, uint32_t(options[1]));
  raster::put_le32(out + zmkp_word3_at, uint32_t(options[2]));
  if (!stream || fseeko(stream, start, SEEK_SET) != 0 || std::fwrite(out, 1, sizeof out, stream) != sizeof out ||
      fseeko(stream, 0, SEEK_END) != 0)
    return ci_err(CI_E_DISK_FULL);
  return zmkp_header_size;
}

int zmkp_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  if (!line->buffer) {
    // Closing call.
    const int result = g_w.stream ? zmkp_finish(io) : 0;
    zmkp_release();
    return result;
  }
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  RunLine runs;
  if (!plotruns::runs_of(line, runs)) return ci_err(CI_E_FORMAT);
  if (chan->lines_done <= 0) {
    const int result = zmkp_start(io, runs);
    if (result < 0) {
      zmkp_release();
      return result;
    }
  }
  return zmkp_line(io, runs);
}
