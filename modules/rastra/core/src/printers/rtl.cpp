// Raster transfer language writer for wide-format inkjet plotters: an
// HP-GL/2 frame around raster rows that are sent uncompressed, run-length,
// PackBits or delta-row coded, or spooled as one CCITT Group 4 block; bilevel
// and colour rows as they are, grey rows as three bit planes of an
// eight-grey palette, and colour screened here into four ink planes when the
// render word is -1.
//
// Rows follow the common print scale: input line n goes to output row
// ci_print_row(n), a row that several lines reach holds them merged, a row
// that the scale skips repeats the one before. The pending row and the work
// rows are sized at the first line from its scaled width (a later, longer
// line is cut to the first one's bytes), so no line allocates.
//
// Bilevel rows are held with 1 = ink, as the plotter takes them.
#include "printers/rtl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "printers/ccitt.h"
#include "channel/ci_dispatch.h"
#include "printers/cicommon.h"
#include "printers/printer_rows.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("rtl.cpp 1.0");

namespace {

// The byte 26 ends a file for some spoolers, so coded data never holds it.
constexpr uint8_t kEofByte = 26;
constexpr uint8_t kEofStand = 24;          // sent in its place by methods 0, 1 and 3
constexpr uint8_t kEofStandPackBits = 25;  // and by method 2

constexpr int kMethodNone = 0;
constexpr int kMethodRle = 1;
constexpr int kMethodPackBits = 2;
constexpr int kMethodDelta = 3;
constexpr int kMethodCcitt = 8;

constexpr int kRleLongest = 256;      // bytes one pair repeats
constexpr int kRleAvoided = 27;       // the run whose count byte would be 26
constexpr int kPackLongest = 128;     // bytes of one PackBits group
constexpr int kPackAvoided = 27;      // the literal whose count byte would be 26
constexpr int kPackAvoidedHead = 19;  // and the first part it is split into
constexpr int kDeltaLongest = 8;      // bytes one delta command replaces
constexpr int kDeltaOffsetBits = 31;  // offset field value that says "more offset bytes follow"
constexpr int kDeltaOffsetByte = 255;

constexpr int kRenderScreen = -1;
constexpr int kUnknownResolution = 300;
constexpr int64_t kPlotterUnits = 1016;  // plotter units an inch
constexpr double kScreenGamma = 1.8;
constexpr double kScreenInk = 1.0;
constexpr int kGreyPlanes = 3;
constexpr int kScreenPlanes = 4;
constexpr int kGreyLevels = 8;
constexpr int kGreyStep = 36;
// CCITT mode: the encoder's tile sizes, two-dimensional coding, untiled,
// one block, no end-of-line codes, an end of facsimile block.
constexpr int kCcittTile = 256;
constexpr int kCcittType = 2;
constexpr int kSpoolBlock = 1000;  // bytes of the spool a write sends
// Coded bytes of a Group 4 row of W pixels are at most 4 W + kCcittSlack.
constexpr int64_t kCcittPerPixel = 4;
constexpr int64_t kCcittSlack = 64;

// The widest row held, in bytes or pixels (64 Mi: some 40 metres of
// bilevel pixels at 1200 dpi): the buffers derived from it stay within
// memory and every coder's worst case within 32-bit counts. A screened row
// keeps two error rows of 32 bytes a pixel: it is held to 2 Mi pixels.
constexpr int64_t kMostRow = int64_t{1} << 26;
constexpr int64_t kMostScreened = int64_t{1} << 21;

using prn::RowKind;

// Module state: one image is written at a time.
struct Writer {
  bool active = false;
  bool raw = false;
  std::FILE* stream = nullptr;
  RowKind kind = RowKind::Packed;
  bool grey_image = false;
  bool screening = false;
  int method = kMethodNone;
  int render = 0;
  int resolution = kUnknownResolution;
  int line_resolution = kUnknownResolution;
  int32_t scale = 10000;
  int64_t width = 0;         // the width the header states
  int32_t first_length = 0;  // bytes of the first line; later lines are cut to it
  int64_t first_pixels = 0;  // pixels of the first line (run-length rows)
  int64_t lines = 0;         // lines taken
  int64_t emitted = 0;       // output rows done
  int merged = 0;            // lines in the pending row
  // The pending row.
  ci_buf pending;
  int64_t pending_room = 0;
  int64_t pending_length = 0;  // bytes (pixels for grey)
  int64_t row_pixels = 0;      // pixels of a full scaled row (grey, colour, run-length)
  // Conversion of a line, and the cut copy of a run-length line.
  ci_buf convert[2];
  ci_buf cut;
  // Planes of a row, the delta seeds and the coded planes.
  int planes = 0;
  int64_t plane_bytes = 0;
  ci_buf plane;
  ci_buf seed;
  ci_buf coded;
  // CCITT mode: the spool, the exact-width runs of a row, the coded bytes.
  std::FILE* spool = nullptr;
  char spool_name[4096] = {};
  int64_t spool_rows = 0;
  ci_buf runs;
  ci_buf scale_work;
  ci_buf ccitt_out;
};

Writer g_rtl;

int Put(const void* bytes, int64_t count) { return prn::put(g_rtl.stream, bytes, count); }
int Put(const std::string& text) { return prn::put(g_rtl.stream, text); }
using prn::esc;
using prn::format;

void Free() {
  Writer& w = g_rtl;
  for (ci_buf* b : {&w.pending, &w.convert[0], &w.convert[1], &w.cut, &w.plane, &w.seed, &w.coded, &w.runs,
                    &w.scale_work, &w.ccitt_out})
    ci_buf_free(*b);
  if (w.screening) ci_ed_free();
  if (w.spool) {
    // Releases the encoder's state of an image that did not end.
    uint8_t none[1];
    ccitt_encode(none, 0, nullptr, 0);
    ci_tmpclose(w.spool, w.spool_name);
  }
  w = Writer{};
}

// ---------------------------------------------------------------------------
// Lines.

// The line steps before the image kind is known: a run-length line becomes
// packed bits unless the rows are coded by CCITT, a palette line becomes RGB.
int Expand(ci_line& line, int& slot) {
  if (line.length <= 0) return 0;
  if (line.pixdesc.kind == CI_KIND_BILEVEL && line.pixdesc.form == CI_FORM_RUNS && g_rtl.method != kMethodCcitt) {
    const int n = prn::convert_to(line, prn::plain(CI_KIND_BILEVEL, CI_FORM_PACKED), g_rtl.convert[slot]);
    if (n < 0) return n;
    slot ^= 1;
  }
  if (prn::is_palette_line(line.pixdesc)) {
    const int n = prn::convert_to(line, prn::plain(CI_KIND_COLOUR, CI_FORM_RGB), g_rtl.convert[slot]);
    if (n < 0) return n;
    slot ^= 1;
  }
  return 0;
}

// A line in the rows' form, cut to the first line's size.
int Fit(ci_line& line, int& slot) {
  const ci_pixdesc want = prn::row_desc(g_rtl.kind);
  if (!prn::same_form(line.pixdesc, want)) {
    const int n = prn::convert_to(line, want, g_rtl.convert[slot]);
    if (n < 0) return n;
    slot ^= 1;
  }
  if (g_rtl.kind != RowKind::Runs) {
    line.length = std::min(line.length, g_rtl.first_length);
    if (g_rtl.kind == RowKind::Rgb) line.length -= line.length % 3;
    return line.length > 0 ? 0 : ci_err(CI_E_COMPLEX);
  }
  // A run-length line is copied with its terminator (the run scaler reads up
  // to it), cut at the first line's width.
  Writer& w = g_rtl;
  uint8_t* out = w.cut.data;
  const int64_t room = static_cast<int64_t>(w.cut.size) - 1;
  int64_t n = 0;
  int64_t x = 0;
  for (int i = 0; i < line.length && line.buffer[i] != 0 && x < w.first_pixels && n < room; ++i) {
    const int64_t run = std::min<int64_t>(line.buffer[i] & 0x7F, w.first_pixels - x);
    if (run == 0) continue;
    out[n++] = static_cast<uint8_t>((line.buffer[i] & 0x80) | run);
    x += run;
  }
  out[n] = 0;
  line.buffer = out;
  line.length = static_cast<int32_t>(n);
  return 0;
}

// a x b / c (c above 0), rounded down or, with `up`, up for positive
// results; saturated to the 64-bit range.
int64_t MulDiv(int64_t a, int64_t b, int64_t c, bool up = false) {
  const __int128 v = (static_cast<__int128>(a) * b + (up ? c - 1 : 0)) / c;
  return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : static_cast<int64_t>(v);
}

// ---------------------------------------------------------------------------
// Row coders.

}  // namespace

int rtl_rle(const uint8_t* row, int count, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    const uint8_t b = row[i];
    int run = 1;
    while (i + run < count && row[i + run] == b) ++run;
    i += run;
    const uint8_t sent = b == kEofByte ? kEofStand : b;
    while (run > 0) {
      int chunk = std::min(run, kRleLongest);
      if (chunk == kRleAvoided) chunk = 1;  // then a run of 26
      *o++ = static_cast<uint8_t>(chunk - 1);
      *o++ = sent;
      run -= chunk;
    }
  }
  return static_cast<int>(o - out);
}

int rtl_packbits(const uint8_t* row, int count, uint8_t* out) {
  uint8_t* o = out;
  int literal = 0;  // first byte of the literal bytes not yet coded
  auto flush = [&](int end) {
    int n = end - literal;
    while (n > 0) {
      int chunk = std::min(n, kPackLongest);
      if (chunk == kPackAvoided) chunk = kPackAvoidedHead;
      *o++ = static_cast<uint8_t>(chunk - 1);
      for (int k = 0; k < chunk; ++k) {
        const uint8_t b = row[literal + k];
        *o++ = b == kEofByte ? kEofStandPackBits : b;
      }
      literal += chunk;
      n -= chunk;
    }
  };
  int i = 0;
  while (i < count) {
    const uint8_t b = row[i];
    int run = 1;
    while (i + run < count && run < kPackLongest && row[i + run] == b) ++run;
    // Two equal bytes are a repeat group only before more equal bytes or at
    // the end of the row; inside a literal they cost less as literal bytes.
    const bool repeat = run >= 3 || (run == 2 && (i + 2 == count || (i + 3 < count && row[i + 2] == row[i + 3])));
    if (repeat) {
      flush(i);
      *o++ = static_cast<uint8_t>(257 - run);  // 1 - run as a signed byte
      *o++ = b == kEofByte ? kEofStandPackBits : b;
      literal = i + run;
    }
    i += run;
  }
  flush(count);
  return static_cast<int>(o - out);
}

int rtl_delta(const uint8_t* row, uint8_t* seed, int count, uint8_t* out) {
  auto value = [row](int k) { return row[k] == kEofByte ? kEofStand : row[k]; };
  uint8_t* o = out;
  int done = 0;  // the byte after the last one replaced: offsets count from it
  int i = 0;
  while (i < count) {
    if (value(i) == seed[i]) {
      ++i;
      continue;
    }
    int end = i + 1;
    while (end < count && value(end) != seed[end]) ++end;
    int start = i;
    while (start < end) {
      int offset = start - done;
      // A command byte of 26 (one byte at offset 26) or a last offset byte
      // of 26: start one unchanged byte earlier instead.
      const bool command26 = offset == 26 && end - start == 1;
      const bool offset26 = offset >= kDeltaOffsetBits && (offset - kDeltaOffsetBits) % kDeltaOffsetByte == 26;
      if (command26 || offset26) {
        --start;
        --offset;
      }
      const int n = std::min(kDeltaLongest, end - start);
      *o++ = static_cast<uint8_t>(((n - 1) << 5) | std::min(offset, kDeltaOffsetBits));
      if (offset >= kDeltaOffsetBits) {
        int rest = offset - kDeltaOffsetBits;
        for (; rest >= kDeltaOffsetByte; rest -= kDeltaOffsetByte) *o++ = kDeltaOffsetByte;
        *o++ = static_cast<uint8_t>(rest);
      }
      for (int k = start; k < start + n; ++k) {
        const uint8_t v = value(k);
        *o++ = v;
        seed[k] = v;
      }
      start += n;
      done = start;
    }
    i = end;
  }
  return static_cast<int>(o - out);
}

namespace {

// Codes one plane by the method into `out`; the coded length.
int64_t CodePlane(const uint8_t* data, int64_t count, uint8_t* seed, uint8_t* out) {
  const int n = static_cast<int>(count);
  switch (g_rtl.method) {
    case kMethodRle: return rtl_rle(data, n, out);
    case kMethodPackBits: return rtl_packbits(data, n, out);
    case kMethodDelta: return rtl_delta(data, seed, n, out);
    default:
      // Uncoded: only the screened planes go out untouched.
      if (g_rtl.screening) {
        std::memcpy(out, data, static_cast<size_t>(count));
      } else {
        for (int64_t k = 0; k < count; ++k) out[k] = data[k] == kEofByte ? kEofStand : data[k];
      }
      return count;
  }
}

// Sends a plane: ESC *b count V, or W for the last plane of the row.
int SendPlane(const uint8_t* data, int64_t count, bool last) {
  const int r = Put(format(last ? "\x1B*b%lldW" : "\x1B*b%lldV", count));
  return r < 0 ? r : Put(data, count);
}

int64_t TrimZeros(const uint8_t* p, int64_t n) {
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

// Plane `index` (0 = bit 7, 1 = bit 6, 2 = bit 5) of a grey row.
void GreyPlane(const uint8_t* grey, int64_t pixels, int index, uint8_t* out, int64_t bytes) {
  std::memset(out, 0, static_cast<size_t>(bytes));
  const uint8_t mask = static_cast<uint8_t>(0x80 >> index);
  for (int64_t x = 0; x < pixels; ++x)
    if (grey[x] & mask) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

uint8_t* PlaneAt(int p) { return g_rtl.plane.data + p * g_rtl.plane_bytes; }
uint8_t* SeedAt(int p) { return g_rtl.seed.data ? g_rtl.seed.data + p * g_rtl.plane_bytes : nullptr; }
uint8_t* CodedAt(int p) { return g_rtl.coded.data + p * rtl_coded_room(g_rtl.plane_bytes); }

// Sends the pending row `times` times (methods 0 to 3, no screening).
int SendRow(int64_t times) {
  Writer& w = g_rtl;
  const bool delta = w.method == kMethodDelta;
  const uint8_t* row = w.pending.data;
  // The planes and their lengths.
  const uint8_t* planes[kGreyPlanes] = {};
  int64_t lengths[kGreyPlanes] = {};
  int count = 1;
  switch (w.kind) {
    case RowKind::Packed:
      planes[0] = row;
      lengths[0] = delta ? w.plane_bytes : TrimZeros(row, w.pending_length);
      break;
    case RowKind::Grey: {
      const int64_t pixels = delta ? w.row_pixels : TrimZeros(row, w.pending_length);
      if (w.method == kMethodNone) {
        planes[0] = row;
        lengths[0] = pixels;
        break;
      }
      count = kGreyPlanes;
      for (int p = 0; p < count; ++p) {
        lengths[p] = delta ? w.plane_bytes : (pixels + 7) / 8;
        GreyPlane(row, pixels, p, PlaneAt(p), lengths[p]);
        planes[p] = PlaneAt(p);
      }
      break;
    }
    case RowKind::Rgb:
      planes[0] = row;
      lengths[0] = delta ? w.plane_bytes : w.pending_length;
      break;
    case RowKind::Runs: return ci_err(CI_E_FORMAT);
  }
  int64_t coded[kGreyPlanes] = {};
  for (int p = 0; p < count; ++p) coded[p] = CodePlane(planes[p], lengths[p], SeedAt(p), CodedAt(p));
  for (int64_t t = 0; t < times; ++t) {
    for (int p = 0; p < count; ++p) {
      // A delta row sent again is an empty transfer: the seed row repeats.
      const bool again = delta && t > 0;
      const int r = SendPlane(CodedAt(p), again ? 0 : coded[p], p == count - 1);
      if (r < 0) return r;
    }
  }
  return 0;
}

// Screens the pending colour row into the four ink planes (as many output
// rows as the change of resolution gives) and sends black, yellow, magenta,
// cyan, each coded by the method.
int ScreenRow() {
  Writer& w = g_rtl;
  for (;;) {
    int emit = 0;
    int again = 0;
    const int bytes = ci_ed_line(w.pending.data, static_cast<int>(w.pending_length), PlaneAt(0), PlaneAt(1), PlaneAt(2),
                                 PlaneAt(3), &emit, &again);
    if (emit) {
      for (int p = kScreenPlanes - 1; p >= 0; --p) {
        const int64_t n = CodePlane(PlaneAt(p), bytes, SeedAt(p), CodedAt(p));
        const int r = SendPlane(CodedAt(p), n, p == 0);
        if (r < 0) return r;
      }
    }
    if (!again) return 0;
  }
}

// Appends a run of `count` pixels to run bytes.
int64_t PutRun(uint8_t* out, int64_t n, bool white, int64_t count) {
  for (; count > 0; count -= 127) out[n++] = static_cast<uint8_t>((white ? 0x80 : 0) | std::min<int64_t>(count, 127));
  return n;
}

// The pending row as run bytes of exactly `width` pixels (terminated).
int64_t ExactRuns(int64_t width, uint8_t* out) {
  Writer& w = g_rtl;
  int64_t n = 0;
  int64_t x = 0;
  if (w.kind == RowKind::Runs) {
    for (int64_t i = 0; i < w.pending_length && w.pending.data[i] != 0 && x < width; ++i) {
      const int64_t run = std::min<int64_t>(w.pending.data[i] & 0x7F, width - x);
      n = PutRun(out, n, (w.pending.data[i] & 0x80) != 0, run);
      x += run;
    }
  } else {
    // Packed bits, 1 = ink.
    const uint8_t* bits = w.pending.data;
    const int64_t have = std::min<int64_t>(width, w.pending_length * 8);
    while (x < have) {
      const bool ink = (bits[x >> 3] >> (7 - (x & 7))) & 1;
      int64_t end = x + 1;
      const uint8_t whole = ink ? 0xFF : 0x00;
      while (end < have) {
        if ((end & 7) == 0 && end + 8 <= have && bits[end >> 3] == whole) {
          end += 8;
          continue;
        }
        if ((((bits[end >> 3] >> (7 - (end & 7))) & 1) != 0) != ink) break;
        ++end;
      }
      n = PutRun(out, n, !ink, end - x);
      x = end;
    }
  }
  n = PutRun(out, n, true, width - x);
  out[n] = 0;
  return n;
}

// Codes the pending row into the spool.
int SpoolRow() {
  Writer& w = g_rtl;
  const int64_t n = ExactRuns(w.width, w.runs.data);
  ci_line line{};
  line.pixdesc = prn::plain(CI_KIND_BILEVEL, CI_FORM_RUNS);
  line.length = static_cast<int32_t>(n);
  line.buffer = w.runs.data;
  line.capacity = static_cast<int32_t>(w.runs.size);
  const int coded = ccitt_encode(w.ccitt_out.data, static_cast<int>(w.ccitt_out.size), &line,
                                 static_cast<int>(std::min<int64_t>(w.spool_rows, INT32_MAX)));
  if (coded < 0) return coded;
  if (coded > 0 && std::fwrite(w.ccitt_out.data, 1, static_cast<size_t>(coded), w.spool) != static_cast<size_t>(coded))
    return ci_err(CI_E_DISK_FULL);
  ++w.spool_rows;
  return 0;
}

// rtl_emit: sends the pending row until `upTo` rows are done.
int Emit(int64_t upTo) {
  Writer& w = g_rtl;
  const int64_t times = upTo - w.emitted;
  if (times <= 0) return 0;
  int r = 0;
  if (w.screening) {
    for (int64_t t = 0; t < times && r == 0; ++t) r = ScreenRow();
  } else if (w.method == kMethodCcitt) {
    for (int64_t t = 0; t < times && r == 0; ++t) r = SpoolRow();
  } else {
    r = SendRow(times);
  }
  if (r < 0) return r;
  w.emitted = upTo;
  return 0;
}

void ClearPending() {
  Writer& w = g_rtl;
  if (w.kind == RowKind::Runs) {
    w.pending.data[0] = 0;
  } else {
    std::memset(w.pending.data, 0, static_cast<size_t>(w.pending_length));
  }
  w.pending_length = 0;
  w.merged = 0;
}

// rtl_line: input line `index` into the rows.
int TakeLine(const ci_line& line, int64_t index) {
  Writer& w = g_rtl;
  const int64_t row = ci_print_row(index, w.scale);
  if (w.emitted < row) {
    const int r = Emit(row);
    if (r < 0) return r;
    ClearPending();
  }
  const int room = static_cast<int>(w.pending_room);
  int64_t length = 0;
  // An empty line leaves its row white.
  if (line.length > 0) {
    if (w.kind == RowKind::Runs)
      length = rlc_scale_merge(w.pending.data, room, line.buffer, w.scale_work.data,
                               static_cast<int>(w.scale_work.size), w.scale, 1);
    else
      length = prn::scale_into(w.kind, w.pending.data, room, line, w.scale);
    if (length < 0) return static_cast<int>(length);
  }
  w.pending_length = std::max(w.pending_length, length);
  ++w.merged;
  return 0;
}

// ---------------------------------------------------------------------------
// Set-up, header and end.

bool Reserve(ci_buf& b, int64_t bytes, bool clear) {
  if (bytes <= 0) bytes = 1;
  if (!ci_buf_reserve(b, static_cast<size_t>(bytes))) return false;
  if (clear) std::memset(b.data, 0, b.size);
  return true;
}

// rtl_alloc: the rows, planes, seeds and coders for the first line.
int Alloc(const ci_line& line) {
  Writer& w = g_rtl;
  const int64_t s = w.scale;
  switch (w.kind) {
    case RowKind::Packed:
      w.plane_bytes = (prn::scaled_runs(int64_t{line.length} * 8, s) + 7) / 8;
      w.row_pixels = w.plane_bytes * 8;
      w.pending_room = w.plane_bytes + 1;
      w.planes = 1;
      break;
    case RowKind::Runs:
      w.row_pixels = prn::scaled_runs(w.first_pixels, s);
      // A run byte holds at least one pixel; a thin black run the scaler
      // keeps may add one.
      w.pending_room = w.row_pixels + 16;
      w.planes = 0;
      break;
    case RowKind::Grey:
      w.row_pixels = prn::scaled_averaged(line.length, s);
      w.pending_room = w.row_pixels;
      w.planes = w.method == kMethodNone ? 1 : kGreyPlanes;
      w.plane_bytes = w.method == kMethodNone ? w.row_pixels : (w.row_pixels + 7) / 8;
      break;
    case RowKind::Rgb:
      w.row_pixels = prn::scaled_averaged(line.length / 3, s);
      w.pending_room = 3 * w.row_pixels;
      if (w.row_pixels > kMostRow) return ci_err(CI_E_COMPLEX);
      if (w.screening) {
        w.planes = kScreenPlanes;
        // The screen's width, reckoned as it reckons it (in reals) and in
        // integers, whichever is wider.
        const int64_t exact = w.row_pixels * w.resolution / w.line_resolution;
        const auto real = static_cast<int64_t>(w.row_pixels * (double(w.resolution) / w.line_resolution));
        if (std::max(exact, real) > kMostScreened) return ci_err(CI_E_COMPLEX);
        w.plane_bytes = (std::max(exact, real) + 7) / 8;
      } else {
        w.planes = 1;
        w.plane_bytes = w.pending_room;
      }
      break;
  }
  if (w.row_pixels <= 0 || w.width <= 0) return ci_err(CI_E_COMPLEX);
  if (w.row_pixels > kMostRow || w.pending_room > kMostRow || w.plane_bytes > kMostRow || w.width > kMostRow)
    return ci_err(CI_E_COMPLEX);
  if (!Reserve(w.pending, w.pending_room + 1, true)) return ci_err(CI_E_MEMORY);
  if (w.kind == RowKind::Runs) {
    if (!Reserve(w.cut, w.first_pixels + 2, false) || !Reserve(w.scale_work, w.pending_room + 1, false))
      return ci_err(CI_E_MEMORY);
  }
  if (w.planes > 0) {
    const int64_t all = w.planes * w.plane_bytes;
    if (!Reserve(w.plane, all, true) || !Reserve(w.coded, w.planes * rtl_coded_room(w.plane_bytes), false))
      return ci_err(CI_E_MEMORY);
    // The seeds start white, as the printer's do when the raster starts.
    if (w.method == kMethodDelta && !Reserve(w.seed, all, true)) return ci_err(CI_E_MEMORY);
  }
  if (w.method == kMethodCcitt) {
    if (!Reserve(w.runs, w.width + 2, false) || !Reserve(w.ccitt_out, kCcittPerPixel * w.width + kCcittSlack, false))
      return ci_err(CI_E_MEMORY);
    w.spool = ci_tmpfile(w.spool_name, sizeof w.spool_name);
    if (!w.spool) return ci_err(CI_E_TMPFILE);
    uint8_t head[4];
    raster::put_be32(head, static_cast<uint32_t>(w.width));
    if (std::fwrite(head, 1, 4, w.spool) != 4) return ci_err(CI_E_DISK_FULL);
    ccitt_setup(kCcittTile, kCcittTile, kCcittType, 0, 0, 0, 1);
  }
  if (w.screening) {
    if (!ci_ed_init(static_cast<int>(w.row_pixels), w.line_resolution, w.resolution, kScreenGamma, kScreenInk)) {
      w.screening = false;
      return ci_err(CI_E_MEMORY);
    }
  }
  return 0;
}

// The header, in one write: reset, HP-GL/2 frame, page size, quality, the
// raster configuration, and for a grey image its eight-grey palette.
int Header(int64_t height, int quality, bool bilevel) {
  Writer& w = g_rtl;
  std::string h = esc("E") + esc("%0B") + "BP5,1";
  if (height > 0 && (!bilevel || height > w.width)) {
    const int64_t r = w.resolution;
    // Plotter units, rounded up.
    h += format("PS%lld", MulDiv(height, kPlotterUnits, r, true));
    h += format(",%lld", MulDiv(w.width, kPlotterUnits, r, true));
  }
  if (quality != 0) h += format("QL%lld", quality == 1 ? 0 : quality == 2 ? 50 : 100);
  h += "PUPA0,0" + esc("%1A") + esc("&a1N");
  if (w.render == kRenderScreen) {
    h += format("\x1B*r%lldS", w.width) + format("\x1B*b%lldM", w.method) + format("\x1B*t%lldR", w.resolution);
    h += esc("*r-4U");
  } else {
    h += esc("*v6W");
    const uint8_t config[6] = {0, static_cast<uint8_t>(bilevel ? 0 : 3), static_cast<uint8_t>(bilevel ? 1 : 8), 8, 8,
                               8};
    h.append(reinterpret_cast<const char*>(config), sizeof config);
    h += format("\x1B*r%lldS", w.width) + format("\x1B*b%lldM", w.method) + format("\x1B*t%lldR", w.resolution);
    h += format("\x1B*t%lldJ", w.render);
    if (w.method != kMethodCcitt) h += esc("*r1A");
  }
  if (w.grey_image) {
    // rtl_grey_palette: black, six greys 36 apart, white.
    for (int i = 0; i < kGreyLevels; ++i) {
      const int v = i == kGreyLevels - 1 ? 255 : kGreyStep * i;
      char entry[48];
      std::snprintf(entry, sizeof entry, "\x1B*v%da%db%dc%dI", v, v, v, i);
      h += entry;
    }
  }
  return Put(h);
}

// Sends the CCITT spool: its row count, the start of the raster, one
// transfer of the whole file, which is then deleted.
int SendSpool() {
  Writer& w = g_rtl;
  const int flushed = ccitt_encode(w.ccitt_out.data, static_cast<int>(w.ccitt_out.size), nullptr,
                                   static_cast<int>(std::min<int64_t>(w.spool_rows, INT32_MAX)));
  if (flushed < 0) return flushed;
  if (flushed > 0 && std::fwrite(w.ccitt_out.data, 1, static_cast<size_t>(flushed), w.spool) != size_t(flushed))
    return ci_err(CI_E_DISK_FULL);
  if (std::fflush(w.spool) != 0 || fseeko(w.spool, 0, SEEK_END) != 0) return ci_err(CI_E_DISK_FULL);
  const int64_t size = ftello(w.spool);
  if (size < 0 || fseeko(w.spool, 0, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  int r = Put(format("\x1B*r%lldT", w.spool_rows) + esc("*r1A") + format("\x1B*b%lldW", size));
  uint8_t block[kSpoolBlock];
  for (int64_t left = size; r == 0 && left > 0;) {
    const size_t n = std::fread(block, 1, static_cast<size_t>(std::min<int64_t>(left, kSpoolBlock)), w.spool);
    if (n == 0) return ci_err(CI_E_DISK_FULL);
    r = Put(block, static_cast<int64_t>(n));
    left -= static_cast<int64_t>(n);
  }
  return r;
}

// The last row carries a mark in its first pixel so that the plotter keeps
// the page's full length.
void MarkLastRow() {
  Writer& w = g_rtl;
  switch (w.kind) {
    case RowKind::Packed:
      w.pending.data[0] |= 0x80;
      w.pending_length = std::max<int64_t>(w.pending_length, 1);
      break;
    case RowKind::Runs:
      if (w.pending_length > 0 && w.pending.data[0] != 0) w.pending.data[0] |= 0x80;
      break;
    case RowKind::Rgb:
      w.pending.data[0] = 255;
      w.pending.data[1] = 255;
      w.pending.data[2] = 0;
      w.pending_length = std::max<int64_t>(w.pending_length, 3);
      break;
    case RowKind::Grey: break;
  }
}

int Close() {
  Writer& w = g_rtl;
  if (!w.active) return 0;
  int r = 0;
  if (!w.raw) {
    if (w.merged > 0) {
      MarkLastRow();
      r = Emit(w.emitted + 1);
    }
    if (r == 0 && w.method == kMethodCcitt) r = SendSpool();
    if (r == 0 && w.lines > 0) r = Put(esc("*rC") + esc("%0B") + ";PG;");
  }
  r = prn::flush_end(w.stream, r);
  Free();
  return r;
}

// rtl_raw: the line's bytes as they are.
int Raw(const ci_line& line) {
  const int r = Put(line.buffer, line.length);
  if (r < 0) return r;
  ++g_rtl.lines;
  return 1;
}

int Method(int32_t word) {
  switch (word) {
    case kMethodRle:
    case kMethodPackBits:
    case kMethodDelta:
    case kMethodCcitt: return word;
    default: return kMethodNone;
  }
}

// The render number of a bilevel image.
int BilevelRender(int r) {
  switch (r) {
    case 0: return 5;
    case 7: return 8;
    case 11: return 12;
    case 13: return 14;
    case kRenderScreen: return 5;
    default: return r;
  }
}

int Start(ci_io* io, int height, ci_line& line) {
  Writer& w = g_rtl;
  const int32_t* words = ci_options(CI_TYPE_RTL);
  w.active = true;
  w.stream = io->chan->stream;
  w.method = Method(words[2]);
  w.render = words[3];
  const int quality = words[4];
  w.resolution = words[1] > 0 ? words[1] : kUnknownResolution;
  w.line_resolution = line.resolution > 0 ? line.resolution : kUnknownResolution;
  w.scale = ci_print_scale();

  int slot = 0;
  int r = Expand(line, slot);
  if (r < 0) return r;
  if (line.pixdesc.kind == CI_KIND_RAW) {
    w.raw = true;
    return Raw(line);
  }
  const int kind = line.pixdesc.kind;
  if (kind != CI_KIND_BILEVEL && kind != CI_KIND_GREY && kind != CI_KIND_COLOUR) return ci_err(CI_E_FORMAT);
  if (line.length <= 0) return ci_err(CI_E_COMPLEX);
  const bool bilevel = kind == CI_KIND_BILEVEL;
  w.grey_image = kind == CI_KIND_GREY;
  if (w.method == kMethodCcitt)
    w.kind = bilevel && line.pixdesc.form == CI_FORM_PACKED ? RowKind::Packed : RowKind::Runs;
  else
    w.kind = bilevel ? RowKind::Packed : kind == CI_KIND_GREY ? RowKind::Grey : RowKind::Rgb;
  if (bilevel) {
    if (w.render == kRenderScreen) w.resolution = w.line_resolution;
    w.render = BilevelRender(w.render);
  }
  w.screening = w.render == kRenderScreen && w.kind == RowKind::Rgb;

  // The first line sizes every row.
  const ci_pixdesc want = prn::row_desc(w.kind);
  if (!prn::same_form(line.pixdesc, want)) {
    r = prn::convert_to(line, want, w.convert[slot]);
    if (r < 0) return r;
    slot ^= 1;
  }
  w.first_length = line.length;
  // Held rows are at most kMostRow bytes; a longer first line would only
  // grow with the scale.
  if (w.first_length > kMostRow) return ci_err(CI_E_COMPLEX);
  int64_t height64 = height;
  switch (w.kind) {
    case RowKind::Packed: w.width = prn::scaled_runs(ci_image_width(io, int64_t{line.length} * 8), w.scale); break;
    case RowKind::Runs:
      w.first_pixels = im_width_line(&line);
      w.width = prn::scaled_runs(ci_image_width(io, w.first_pixels), w.scale);
      break;
    case RowKind::Grey: w.width = prn::scaled_averaged(ci_image_width(io, line.length), w.scale); break;
    case RowKind::Rgb: w.width = prn::scaled_averaged(ci_image_width(io, line.length / 3), w.scale); break;
  }
  height64 = ci_print_row(height64, w.scale);
  if (w.render == kRenderScreen) {
    w.width = MulDiv(w.width, w.resolution, w.line_resolution);
    height64 = MulDiv(height64, w.resolution, w.line_resolution);
  }
  r = Alloc(line);
  if (r < 0) return r;
  r = Header(height64, quality, bilevel);
  if (r < 0) return r;
  if (w.kind == RowKind::Runs) {
    r = Fit(line, slot);
    if (r < 0) return r;
  }
  r = TakeLine(line, 0);
  if (r < 0) return r;
  w.lines = 1;
  return 1;
}

}  // namespace

int rtl_write(ci_io* io, int height) {
  const auto start = [io, height](ci_line& line) { return Start(io, height, line); };
  const auto next = [io](ci_line& line) {
    Writer& w = g_rtl;
    if (!w.active) return ci_err(CI_E_FORMAT);
    if (w.raw) return Raw(line);
    int slot = 0;
    int r = Expand(line, slot);
    if (r < 0) return r;
    if (line.length > 0) r = Fit(line, slot);
    if (r < 0) return r;
    r = TakeLine(line, io->chan->lines_done);
    if (r < 0) return r;
    ++w.lines;
    return 1;
  };
  return prn::write_call(io, Close, Free, start, next);
}
