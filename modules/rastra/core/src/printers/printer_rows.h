// What the printer and plotter writers (PCL, raster transfer language,
// HP-GL) share: writes to their stream, the command texts they format, the
// plain forms their rows are held in and the conversion of a line into one
// of them, and the scaling of a line into the pending row.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "channel/ci_dispatch.h"
#include "rastra_im.h"

namespace prn {


// Writes `count` bytes (none when 0 or less): 0, or error CI_E_DISK_FULL (23) on a short write.
inline int put(std::FILE* stream, const void* bytes, int64_t count) {
  if (count <= 0) return 0;
  return ci_fwrite(bytes, 1, count, stream) == count ? 0 : ci_err(CI_E_DISK_FULL);
}
inline int put(std::FILE* stream, const std::string& text) {
  return put(stream, text.data(), static_cast<int64_t>(text.size()));
}

// A command with one number, e.g. format("\x1B*b%lldW", n).
inline std::string format(const char* pattern, long long a) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, pattern, a);
  return std::string(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

// An escape sequence: ESC followed by `rest`.
inline std::string esc(const char* rest) { return std::string(1, '\x1B') + rest; }

// The closing call's last step: a full disk shows when the buffered rest
// goes out. `result` stays when it is an error already.
inline int flush_end(std::FILE* stream, int result) {
  if (result == 0 && stream && std::fflush(stream) != 0) return ci_err(CI_E_DISK_FULL);
  return result;
}

// A raw line's bytes as they are, counted in `lines`: the byte count, 1 for
// an empty line.
inline int raw_counted(std::FILE* stream, const ci_line& line, int64_t& lines) {
  ++lines;
  if (line.length <= 0) return 1;
  const int r = put(stream, line.buffer, line.length);
  return r < 0 ? r : line.length;
}

// The calls of a writer's entry: the closing call (an empty line without a
// kind or without bytes) answers close(); at INT32_MAX lines the call is
// refused; the first line of an image releases whatever an image before it
// left (release()) and answers start(line), releasing again when it fails;
// every later line answers next(line). `line` is the caller's line with a
// negative length taken as 0.
template <class Close, class Release, class Start, class Next>
int write_call(ci_io* io, Close&& close, Release&& release, Start&& start, Next&& next) {
  const ci_chan* chan = io->chan;
  const ci_line* given = io->line;
  if (!given->buffer || (given->length <= 0 && given->pixdesc.kind == CI_KIND_NONE)) return close();
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  ci_line line = *given;
  if (line.length < 0) line.length = 0;
  if (chan->lines_done <= 0) {
    release();
    const int r = start(line);
    if (r < 0) release();
    return r;
  }
  return next(line);
}

// A pixel descriptor of a kind and form, without a palette.
inline ci_pixdesc plain(int kind, int form) {
  ci_pixdesc d{};
  d.kind = kind;
  d.form = form;
  return d;
}

// The forms rows are held in: packed bits, bilevel runs, grey bytes without
// a value table, red-green-blue.
enum class RowKind { Packed, Runs, Grey, Rgb };

inline ci_pixdesc row_desc(RowKind kind) {
  switch (kind) {
    case RowKind::Packed: return plain(CI_KIND_BILEVEL, CI_FORM_PACKED);
    case RowKind::Runs: return plain(CI_KIND_BILEVEL, CI_FORM_RUNS);
    case RowKind::Grey: return plain(CI_KIND_GREY, 0);
    case RowKind::Rgb: return plain(CI_KIND_COLOUR, CI_FORM_RGB);
  }
  return plain(0, 0);
}

// Whether a line of `a` is already in form `b` (grey has no forms).
inline bool same_form(const ci_pixdesc& a, const ci_pixdesc& b) {
  if (a.kind != b.kind || a.palkind != b.palkind) return false;
  return a.kind == CI_KIND_GREY || a.form == b.form;
}

inline bool is_palette_line(const ci_pixdesc& d) {
  return (d.kind == CI_KIND_GREY || d.kind == CI_KIND_COLOUR) && d.palkind != CI_PAL_NONE;
}

// Converts a line into `target` in `into`, which it then points at: the
// converted length, or an error (CI_E_FORMAT (27) for a line that does not convert, CI_E_MEMORY (17)
// when memory is short).
inline int convert_to(ci_line& line, const ci_pixdesc& target, ci_buf& into) {
  ci_pixdesc out = target;
  const int need = im_convert_size(&out, line.buffer, line.length, &line.pixdesc);
  if (need <= 0) return ci_err(CI_E_FORMAT);
  if (!ci_buf_reserve(into, static_cast<size_t>(need))) return ci_err(CI_E_MEMORY);
  const int n = im_convert(into.data, static_cast<int>(into.size), &out, line.buffer, line.length, &line.pixdesc);
  if (n <= 0) return n < 0 ? n : ci_err(CI_E_FORMAT);
  line.pixdesc = out;
  line.length = n;
  line.buffer = into.data;
  return n;
}

// Pixels that a line of n pixels gives after scaling: packed bits and runs
// stretch to ci_print_row(n); averaged grey and colour pixels run from 0 to
// ci_print_row(n - 1) inclusive.
inline int64_t scaled_runs(int64_t n, int32_t scale) { return ci_print_row(n, scale); }
inline int64_t scaled_averaged(int64_t n, int32_t scale) { return n > 0 ? ci_print_row(n - 1, scale) + 1 : 0; }

// Scales a line of packed bits (merged, 1 = ink wins), grey or colour into
// the pending row of `room` bytes: the row's length in bytes (pixels for
// grey), or an error.
inline int64_t scale_into(RowKind kind, uint8_t* pending, int room, const ci_line& line, int32_t scale) {
  switch (kind) {
    case RowKind::Packed: return rlc_scale_packed(pending, room, line.buffer, line.length, scale, 1);
    case RowKind::Grey: {
      const int last = rlc_scale_grey(pending, room, line.buffer, line.length, scale);
      return last < 0 ? last : scaled_averaged(line.length, scale);
    }
    case RowKind::Rgb: return rlc_scale_rgb(pending, room, line.buffer, line.length, scale);
    case RowKind::Runs: break;
  }
  return ci_err(CI_E_FORMAT);
}

}  // namespace prn
