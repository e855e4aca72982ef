// Zmkp plot file reader. A row's runs are taken up to its 0 byte, cut at the
// base width (runs of 0 pixels dropped), widened with white to it, and, at a
// resolution other than the base one, scaled by im_scale and fitted to the
// image width. The work lines are the channel's two slots, sized from the
// rows as they come: the raw row in slot B, the scaled one in slot A.
//
// Data that end before a row's 0 byte are a corrupted image (core error 8),
// never a white row: the row cannot be told from the next one, so every read
// after it fails the same way until the image is rewound.
#include "formats/runlength/zmkpfr.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/raster_bytes.h"
#include "rastra_im.h"
#include "formats/runlength/run_fit.h"
#include "formats/runlength/zmkp.h"

CI_MODULE_ID("zmkpfr.cpp 1.0");

namespace {

constexpr int64_t kFullScale = 10000;
// The widest row (pixels, before and after scaling) the reader takes: its
// run-length work lines keep their sizes in an int whatever the runs.
constexpr int64_t kMostPixels = int64_t{1} << 28;
constexpr int kLongestRun = 127;
constexpr uint8_t kWhite = 0x80;

// Module state: one plot file is read at a time.
struct Reader {
  int header_read = 0;
  bool usable = false;          // the header passed zmkpfr_valid
  int64_t base_resolution = 0;  // 1/100 dpi
  int64_t resolution = 0;       // 1/100 dpi
  int64_t base_pixels = 0;      // pixels a row at the base resolution
  int64_t rows = 0;
  int64_t scale = kFullScale;  // resolution x 10000 / base resolution
  int64_t width = 0;           // the image width
  int64_t base_width = 0;      // a row before scaling: base pixels up to a multiple of 8
  int64_t line_width = 0;      // a delivered row: the width up to a multiple of 8
  int64_t done = 0;            // rows delivered or passed over
  bool damaged = false;        // the data ended inside a row
  bool pending = false;        // a row taken from the file waits in `row` for a larger buffer
  const uint8_t* row = nullptr;
  int row_length = 0;
};

Reader g_r;

int64_t UpTo8(int64_t pixels) { return (pixels + 7) / 8 * 8; }

// Takes the next row's runs from the file into `out` (cut at the base
// width, runs of 0 pixels dropped; null: the row is only passed over) up to
// its 0 byte. 0 with the run bytes' count in `length`, or a core error.
int TakeRow(std::FILE* f, ci_buf* out, int& length) {
  length = 0;
  int64_t x = 0;
  for (;;) {
    const int c = getc_unlocked(f);
    if (c == EOF) return ci_err(CI_E_CORRUPT);
    if (c == 0) return 0;
    const int64_t n = std::min<int64_t>(c & 0x7F, g_r.base_width - x);
    if (!out || n <= 0) continue;
    // Each run kept covers a pixel at least: a row holds at most base width
    // run bytes, and room for its terminator.
    if (!ci_buf_reserve(*out, static_cast<size_t>(length) + 2)) return ci_err(CI_E_MEMORY);
    out->data[length++] = static_cast<uint8_t>((c & kWhite) | n);
    x += n;
  }
}

// Reads the next row into the channel's work lines; 0, or a core error.
int MakeRow(ci_chan* chan) {
  ci_buf& raw = chan->slot_b.buf;
  int length = 0;
  const int taken = TakeRow(chan->stream, &raw, length);
  if (taken < 0) {
    g_r.damaged = taken == ci_err(CI_E_CORRUPT);
    return taken;
  }
  // Widened to the base width: white runs of 127 pixels at most.
  const int64_t room = int64_t{length} + run_fit::FitRoom(g_r.base_width);
  if (!ci_buf_reserve(raw, static_cast<size_t>(room))) return ci_err(CI_E_MEMORY);
  length = run_fit::Fit(raw.data, length, g_r.base_width, static_cast<int>(room));
  if (length < 0) return length;
  if (g_r.scale == kFullScale) {
    g_r.row = raw.data;
    g_r.row_length = length;
    return 0;
  }
  // Scaling keeps a run for each run of the row, adds a black pixel where a
  // run would vanish, and splits the runs longer than 127 pixels.
  ci_buf& scaled = chan->slot_a.buf;
  const int64_t room2 = 2 * int64_t{length} + 2 * (g_r.line_width / kLongestRun) + 32;
  if (room2 > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(scaled, static_cast<size_t>(room2))) return ci_err(CI_E_MEMORY);
  std::memcpy(scaled.data, raw.data, static_cast<size_t>(length));
  ci_pixdesc runs{};
  runs.kind = CI_KIND_BILEVEL;
  runs.form = CI_FORM_RUNS;
  length = im_scale(scaled.data, static_cast<int>(room2), length, &runs, static_cast<int>(g_r.scale));
  if (length < 0) return length;
  length = run_fit::Fit(scaled.data, length, g_r.line_width, static_cast<int>(room2));
  if (length < 0) return length;
  g_r.row = scaled.data;
  g_r.row_length = length;
  return 0;
}

}  // namespace

int zmkpfr_open(std::FILE* stream) {
  g_r = Reader{};
  uint8_t h[zmkp_header_size] = {};
  g_r.header_read = static_cast<int>(std::fread(h, 1, sizeof h, stream));
  if (g_r.header_read < zmkp_header_size) return ci_err(CI_E_CORRUPT);
  bool usable = true;
  for (int i = 0; i < zmkp_magic_size; ++i) usable = usable && h[i] == zmkp_magic_byte;
  const int signature = static_cast<int>(sizeof zmkp_signature);  // with its closing 0
  usable = usable && std::memcmp(h + zmkp_signature_at, zmkp_signature, static_cast<size_t>(signature)) == 0;
  usable = usable && h[zmkp_flag_at] <= 1;
  usable = usable && raster::le32(h + zmkp_size_at) == uint32_t(zmkp_header_size);
  usable = usable && raster::le32(h + zmkp_unit_at) == zmkp_unit;
  // Signed 32-bit numbers: a resolution or width of 0 or less cannot be
  // divided by or scaled to.
  auto number = [&](int at) { return static_cast<int64_t>(static_cast<int32_t>(raster::le32(h + at))); };
  g_r.base_resolution = number(zmkp_base_resolution_at);
  g_r.resolution = number(zmkp_resolution_at);
  g_r.base_pixels = number(zmkp_width_at);
  g_r.rows = number(zmkp_rows_at);
  usable = usable && g_r.base_resolution > 0 && g_r.resolution > 0 && g_r.base_pixels > 0 && g_r.rows >= 0;
  if (usable) {
    g_r.scale = g_r.resolution * kFullScale / g_r.base_resolution;
    g_r.width = g_r.base_pixels * g_r.resolution / g_r.base_resolution;
    g_r.base_width = UpTo8(g_r.base_pixels);
    g_r.line_width = g_r.scale == kFullScale ? g_r.base_width : UpTo8(g_r.width);
    usable = g_r.scale >= 1 && g_r.scale <= INT32_MAX && g_r.width >= 1 && g_r.base_width <= kMostPixels &&
             g_r.line_width <= kMostPixels;
  }
  g_r.usable = usable;
  return zmkp_header_size;
}

int zmkpfr_valid() { return g_r.usable ? 1 : 0; }

void zmkpfr_info(o_i* request) {
  request->width = static_cast<int32_t>(g_r.width);
  request->height = static_cast<int32_t>(g_r.rows);
  request->resolution = static_cast<int32_t>(g_r.resolution / zmkp_unit);
  request->res_known = 1;
  if (request->resolution <= 0) {
    request->resolution = 300;
    request->res_known = 0;
  }
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_RUNS;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int zmkpfr_line(ci_io* io, int skip) {
  ci_rline* line = io->rline;
  if (g_r.damaged) return ci_err(CI_E_CORRUPT);
  if (!g_r.pending) {
    if (g_r.done >= g_r.rows) return -1;
    if (skip) {
      int length = 0;
      const int taken = TakeRow(io->chan->stream, nullptr, length);
      if (taken < 0) {
        g_r.damaged = true;
        return taken;
      }
      ++g_r.done;
      return 1;
    }
    const int made = MakeRow(io->chan);
    if (made < 0) return made;
    g_r.pending = true;
  }
  if (skip) {
    g_r.pending = false;
    ++g_r.done;
    return 1;
  }
  if (int64_t{g_r.row_length} + 1 > line->capacity || !line->buffer) return ci_err(CI_E_COMPLEX);
  std::memcpy(line->buffer, g_r.row, static_cast<size_t>(g_r.row_length));
  line->buffer[g_r.row_length] = 0;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_RUNS;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = g_r.row_length;
  g_r.pending = false;
  ++g_r.done;
  return g_r.row_length;
}

int zmkpfr_seek(ci_io* io, int /*linesDone*/, int target) {
  while (g_r.done < target) {
    if (!g_r.pending && g_r.done >= g_r.rows) return -1;
    const int result = zmkpfr_line(io, 1);
    if (result < 0) return result;
  }
  return 0;
}

void zmkpfr_free() {
  g_r.pending = false;
  g_r.row = nullptr;
}
