// Reader of the rotation spool in a file. The records are fed to the turning
// module one a call until it hands a line out (the 90-degree module collects
// the whole image first, the alignment module hands lines out as soon as no
// later line reaches them), then the module is flushed. Each record is read
// into the channel's slot B (its length checked against the file first) and
// taken to the spool's width in slot A.
#include "formats/internal/rotatefr.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/raster_bytes.h"
#include "filters/rot90fil.h"
#include "formats/internal/rotate.h"
#include "filters/rotmfil.h"
#include "formats/runlength/run_fit.h"

CI_MODULE_ID("rotatefr.cpp 1.0");

namespace {

constexpr int kFullTurn = 360000;
constexpr int kDefaultResolution = 300;
// The longest line (bytes, stored or turned) the reader takes: the stored
// and turned lines of any real spool are far shorter.
constexpr int64_t kMostLineBytes = int64_t{1} << 28;

enum class Phase { Lines, Flush, Done };

// Module state: one spool is read at a time.
struct Reader {
  bool usable = false;
  ci_pixdesc desc{};
  int32_t resolution = 0;
  int32_t lines = 0;
  int32_t width = 0;
  int32_t angle = 0;   // 0 to 359999
  bool right = false;  // 90, 180 or 270 degrees: the 90-degree module
  int64_t out_width = 0, out_height = 0;
  int64_t file_size = 0;
  int64_t next = 0;  // file offset of the next record
  int32_t fed = 0;   // records given to the module
  Phase phase = Phase::Lines;
  bool damaged = false;
};

Reader g_r;

bool ValidDesc(const ci_pixdesc& d) {
  switch (d.kind) {
    case CI_KIND_BILEVEL: return (d.form == CI_FORM_PACKED || d.form == CI_FORM_RUNS) && d.palkind == CI_PAL_NONE;
    case CI_KIND_GREY: return d.palkind == CI_PAL_NONE || d.palkind == CI_PAL_16 || d.palkind == CI_PAL_256;
    case CI_KIND_COLOUR:
      return (d.form == CI_FORM_RGB || d.form == CI_FORM_BGR) &&
             (d.palkind == CI_PAL_NONE || d.palkind == CI_PAL_16 || d.palkind == CI_PAL_256);
    default: return false;
  }
}

// The bytes of a line of `pixels` pixels in the form of `d` (a run-length
// line: at most, one byte a pixel).
int64_t LineBytes(const ci_pixdesc& d, int64_t pixels) {
  if (d.kind == CI_KIND_BILEVEL) return d.form == CI_FORM_PACKED ? (pixels + 7) / 8 : pixels;
  if (d.palkind == CI_PAL_16) return (pixels + 1) / 2;
  if (d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_NONE) return 3 * pixels;
  return pixels;
}

// The pixels the alignment module takes from a line of the spool's width:
// a packed line 8 a byte, a 4-bit line 2 a byte.
int64_t ModulePixels(const ci_pixdesc& d, int64_t width) {
  if (d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_PACKED) return (width + 7) / 8 * 8;
  if (d.palkind == CI_PAL_16) return (width + 1) / 2 * 2;
  return width;
}

// Takes the record of `length` bytes in `in` to exactly the spool's width
// in `out`: cut, or widened with white (0xFF bytes, white runs; the padding
// bits of a packed line white). Its length, or a core error.
int ToWidth(const uint8_t* in, int length, ci_buf& out) {
  const ci_pixdesc& d = g_r.desc;
  if (d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS) {
    const int64_t room = int64_t{length} + run_fit::FitRoom(g_r.width);
    if (room > INT32_MAX) return ci_err(CI_E_COMPLEX);
    if (!ci_buf_reserve(out, static_cast<size_t>(room))) return ci_err(CI_E_MEMORY);
    std::memcpy(out.data, in, static_cast<size_t>(length));
    return run_fit::Fit(out.data, length, g_r.width, static_cast<int>(room));
  }
  const int64_t need = LineBytes(d, g_r.width);
  if (!ci_buf_reserve(out, static_cast<size_t>(need))) return ci_err(CI_E_MEMORY);
  const int64_t copied = std::min<int64_t>(length, need);
  std::memcpy(out.data, in, static_cast<size_t>(copied));
  std::memset(out.data + copied, 0xFF, static_cast<size_t>(need - copied));
  if (d.kind == CI_KIND_BILEVEL && g_r.width % 8 != 0)
    out.data[need - 1] |= static_cast<uint8_t>(0xFF >> (g_r.width % 8));
  return static_cast<int>(need);
}

// Gives a line (null: flushes) to the turning module; its result.
int Turn(ci_rline* line, const uint8_t* bytes, int length) {
  return g_r.right
             ? rot90fil_line(line->buffer, line->capacity, bytes, &g_r.desc, length, g_r.angle, g_r.lines, g_r.width)
             : rotmfil_line(line->buffer, line->capacity, bytes, &g_r.desc, length, g_r.angle, g_r.lines);
}

void ResetModules() {
  rot90fil_reset();
  rotmfil_reset();
}

// Reads the next record into slot B and takes it to the spool's width in
// slot A: its length there, or core error 8 where the records end.
int NextRecord(ci_chan* chan) {
  std::FILE* f = chan->stream;
  uint8_t head[rotate_record_head];
  if (fseeko(f, g_r.next, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, f) != sizeof head)
    return ci_err(CI_E_CORRUPT);
  const int64_t length = raster::le32(head);
  const int64_t data = g_r.next + rotate_record_head;
  if (length == 0 || length > g_r.file_size - data || length > INT32_MAX - 16) return ci_err(CI_E_CORRUPT);
  ci_buf& raw = chan->slot_b.buf;
  if (!ci_buf_reserve(raw, static_cast<size_t>(length))) return ci_err(CI_E_MEMORY);
  if (std::fread(raw.data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length))
    return ci_err(CI_E_CORRUPT);
  g_r.next = data + length;
  return ToWidth(raw.data, static_cast<int>(length), chan->slot_a.buf);
}

}  // namespace

int rotatefr_open(std::FILE* stream) {
  ResetModules();
  g_r = Reader{};
  uint8_t h[rotate_head_size];
  if (std::fread(h, 1, sizeof h, stream) != sizeof h) return ci_err(CI_E_CORRUPT);
  auto number = [&](int at) { return static_cast<int32_t>(raster::le32(h + at)); };
  ci_pixdesc& d = g_r.desc;
  d.kind = number(rotate_kind_at);
  d.form = number(rotate_form_at);
  d.palkind = number(rotate_palkind_at);
  std::memcpy(d.palette, h + rotate_palette_at, sizeof d.palette);
  g_r.resolution = number(rotate_resolution_at);
  g_r.lines = number(rotate_lines_at);
  g_r.width = number(rotate_width_at);
  g_r.angle = ((number(rotate_rotation_at) % kFullTurn) + kFullTurn) % kFullTurn;
  g_r.right = g_r.angle == ROT90FIL_90 || g_r.angle == ROT90FIL_180 || g_r.angle == ROT90FIL_270;
  g_r.next = rotate_head_size;
  g_r.file_size = fseeko(stream, 0, SEEK_END) == 0 ? ftello(stream) : 0;
  fseeko(stream, rotate_head_size, SEEK_SET);
  bool usable = ValidDesc(d) && g_r.lines > 0 && g_r.width > 0 && LineBytes(d, g_r.width) <= kMostLineBytes;
  if (usable) {
    if (g_r.angle == ROT90FIL_90 || g_r.angle == ROT90FIL_270) {
      g_r.out_width = g_r.lines;
      g_r.out_height = g_r.width;
    } else if (g_r.angle == ROT90FIL_180) {
      g_r.out_width = g_r.width;
      g_r.out_height = g_r.lines;
    } else {
      rotmfil_size(g_r.angle, ModulePixels(d, g_r.width), g_r.lines, &g_r.out_width, &g_r.out_height);
    }
    usable = g_r.out_height <= INT32_MAX && LineBytes(d, g_r.out_width) <= kMostLineBytes;
  }
  g_r.usable = usable;
  return rotate_head_size;
}

int rotatefr_valid() { return g_r.usable ? 1 : 0; }

void rotatefr_info(o_i* request) {
  request->width = static_cast<int32_t>(g_r.out_width);
  request->height = static_cast<int32_t>(g_r.out_height);
  request->resolution = g_r.resolution > 0 ? g_r.resolution : kDefaultResolution;
  request->res_known = g_r.resolution > 0 ? 1 : 0;
  request->image_class = g_r.desc.kind == CI_KIND_GREY     ? CI_CLASS_GREY
                         : g_r.desc.kind == CI_KIND_COLOUR ? CI_CLASS_COLOUR
                                                           : CI_CLASS_BILEVEL;
  request->pixdesc = g_r.desc;
}

int rotatefr_line(ci_io* io) {
  ci_rline* line = io->rline;
  if (g_r.damaged) return ci_err(CI_E_CORRUPT);
  while (g_r.phase == Phase::Lines) {
    if (g_r.fed >= g_r.lines) {
      g_r.phase = Phase::Flush;
      break;
    }
    const int length = NextRecord(io->chan);
    if (length < 0) {
      g_r.damaged = length == ci_err(CI_E_CORRUPT);
      ResetModules();
      return length;
    }
    ++g_r.fed;
    const int turned = Turn(line, io->chan->slot_a.buf.data, length);
    if (turned == 0) continue;
    if (turned > 0) line->pixdesc = g_r.desc;
    return turned;
  }
  if (g_r.phase == Phase::Done) return -1;
  const int turned = Turn(line, nullptr, 0);
  if (turned > 0) {
    line->pixdesc = g_r.desc;
    return turned;
  }
  // The 90-degree module ends with -1, the alignment module with 0 once it
  // has released the image.
  if (turned == 0 || turned == -1) {
    g_r.phase = Phase::Done;
    return -1;
  }
  return turned;
}

int rotatefr_seek(ci_io* io, int linesDone, int target) {
  for (int at = linesDone; at < target; ++at) {
    const int result = rotatefr_line(io);
    if (result < 0) return result;
  }
  return 0;
}

void rotatefr_free() {
  ResetModules();
  g_r.phase = Phase::Lines;
}
