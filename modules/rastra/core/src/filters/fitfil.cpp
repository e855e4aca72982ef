// Fit and border modules: lines padded or cut to a fixed width and images to
// a fixed height; borders of a colour around an image.
//
// The fill buffer of the fit module and the held line of each border slot
// are sized from the lines and grow; every line is built in the caller's
// buffer within its capacity.
#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/im_internal.h"
#include "rastra_fitfil.h"
#include "rastra_im.h"

CI_MODULE_ID("fitfil.cpp 1.0");

using ci_lines::RunBytes;
using ci_lines::RunWriter;

namespace {

constexpr int kTooLong = ci_err(CI_E_COMPLEX);
constexpr uint8_t kWhiteColour[3] = {0xFF, 0xFF, 0xFF};
constexpr int kFirstBorderSlot = 2;

bool IsRuns(const ci_pixdesc& d) { return d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS; }
bool IsNibbles(const ci_pixdesc& d) {
  return (d.kind == CI_KIND_GREY || d.kind == CI_KIND_COLOUR) && d.palkind == CI_PAL_16;
}
bool IsRgb(const ci_pixdesc& d) { return d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_NONE; }
bool HasFill(const ci_pixdesc& d) {
  return d.kind == CI_KIND_BILEVEL || d.kind == CI_KIND_GREY || d.kind == CI_KIND_COLOUR;
}

// The bytes of a fill line of n pixels (run-length: the most, terminator
// included).
int64_t FillBytes(const ci_pixdesc& d, int64_t n) {
  if (d.kind == CI_KIND_BILEVEL) return IsRuns(d) ? n / 127 + 2 : (n + 7) / 8;
  if (IsNibbles(d)) return (n + 1) / 2;
  return IsRgb(d) ? 3 * n : n;
}

// A fill line of n pixels into `buffer`: its length (run-length: without the
// terminator, which follows), 0 for a kind without fill, or kTooLong.
int Fill(uint8_t* buffer, int capacity, const ci_pixdesc& d, int64_t n, const uint8_t* colour) {
  if (n < 0) n = 0;
  if (!HasFill(d)) return 0;
  if (IsRuns(d)) {
    RunWriter w(buffer, capacity);
    w.Put(colour[0] != 0, n);
    return w.Finish();
  }
  const int64_t bytes = FillBytes(d, n);
  if (bytes > capacity) return kTooLong;
  if (d.kind == CI_KIND_BILEVEL) {
    std::memset(buffer, colour[0] != 0 ? 0xFF : 0x00, static_cast<size_t>(bytes));
    // The bits past the width are white, as in every packed line.
    if (n % 8 != 0) buffer[bytes - 1] |= static_cast<uint8_t>(0xFF >> (n % 8));
  } else if (IsRgb(d)) {
    const bool rgb = d.form == CI_FORM_RGB;
    const uint8_t pixel[3] = {colour[rgb ? 0 : 2], colour[1], colour[rgb ? 2 : 0]};
    for (int64_t i = 0; i < n; ++i) std::memcpy(buffer + i * 3, pixel, 3);
  } else {
    std::memset(buffer, colour[0], static_cast<size_t>(bytes));
  }
  return static_cast<int>(bytes);
}

// The width of a line: the caller's, but no more than the line holds (a
// caller's width of 0 or less: what it holds).
int64_t LineWidth(const uint8_t* line, int length, const ci_pixdesc& d, int width) {
  const int64_t holds = im_width(line, length, &d);
  return width > 0 ? std::min<int64_t>(width, holds) : holds;
}

// Cuts a line to exactly w pixels, in place; the new length.
int CutTo(uint8_t* line, int capacity, int length, const ci_pixdesc& d, int64_t w) {
  if (IsRuns(d)) {
    const int bytes = RunBytes(line, length);
    int n = 0;
    int64_t x = 0;
    while (n < bytes && x < w) {
      const int len = line[n] & 0x7F;
      if (x + len > w) line[n] = static_cast<uint8_t>((line[n] & 0x80) | (w - x));
      x += std::min<int64_t>(len, w - x);
      ++n;
    }
    if (n >= capacity) return kTooLong;
    line[n] = 0;
    return n;
  }
  if (d.kind == CI_KIND_BILEVEL) return im_window(line, capacity, length, &d, 0, static_cast<int>(w));
  if (IsNibbles(d)) {
    const int64_t bytes = (w + 1) / 2;
    if (w % 2 != 0) line[bytes - 1] |= 0x0F;
    return static_cast<int>(bytes);
  }
  return static_cast<int>(IsRgb(d) ? 3 * w : w);
}

// Writes the terminator after a run-length line's runs, where im_paste and
// the cut look for it.
bool Terminate(uint8_t* line, int capacity, int length, const ci_pixdesc& d) {
  if (!IsRuns(d)) return true;
  const int bytes = RunBytes(line, length);
  if (bytes >= capacity) return false;
  line[bytes] = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Fit module state: one image at a time.

struct Fit {
  int64_t lines = 0;  // lines done
  ci_pixdesc desc{};  // of the first line
  uint8_t colour[3] = {0xFF, 0xFF, 0xFF};
  ci_buf fill;  // the fill pixels appended to a narrow line
};

Fit g_fit;

// ---------------------------------------------------------------------------
// Border slots.

struct Border {
  bool in_use = false;
  int64_t lines = 0;
  bool bottom_done = false;
  ci_pixdesc desc{};
  uint8_t colour[3] = {0xFF, 0xFF, 0xFF};
  int64_t width = 0;  // W
  ci_buf held;        // the held line, a 0 byte after it
  bool holding = false;
  int held_length = 0;
  int64_t held_width = 0;
  ci_buf fill;  // fill pixels pasted beside and after the held line
};

Border g_borders[fitfil_border_slots];

Border* BorderOf(int slot) {
  if (slot < 0 || slot >= fitfil_border_slots) return nullptr;
  Border& b = g_borders[slot];
  return (slot == 0 || b.in_use) ? &b : nullptr;
}

void ClearBorder(Border& b) {
  ci_buf_free(b.held);
  ci_buf_free(b.fill);
  const bool inUse = b.in_use;
  b = Border{};
  b.in_use = inUse;
}

// Keeps a copy of a line, with a 0 byte after it, so that a run-length line
// is terminated whatever its caller's buffer held.
bool Hold(Border& b, const uint8_t* line, int length, int64_t width) {
  if (!ci_buf_reserve(b.held, static_cast<size_t>(length) + 1)) return false;
  std::memcpy(b.held.data, line, static_cast<size_t>(length));
  b.held.data[length] = 0;
  b.held_length = length;
  b.held_width = width;
  b.holding = true;
  return true;
}

// The held line with its side borders: left fill, the held line cut or
// filled to W pixels, right fill. Its length or kTooLong.
int Bordered(Border& b, uint8_t* out, int capacity, int64_t left, int64_t right) {
  const ci_pixdesc& d = b.desc;
  const int64_t total = left + b.width + right;
  if (total > INT32_MAX || !HasFill(d)) return kTooLong;
  const int64_t shown = std::min(b.width, b.held_width);
  const int64_t gap = std::max(b.width - shown, right);
  const int64_t fillBytes = FillBytes(d, gap) + 1;
  if (fillBytes > INT32_MAX || !ci_buf_reserve(b.fill, static_cast<size_t>(fillBytes))) return ci_err(CI_E_MEMORY);
  if (Fill(b.fill.data, static_cast<int>(b.fill.size), d, gap, b.colour) < 0) return kTooLong;
  int n = Fill(out, capacity, d, left, b.colour);
  if (n < 0) return n;
  if (shown > 0) n = im_paste(out, capacity, b.held.data, &d, static_cast<int>(left), static_cast<int>(shown));
  if (n >= 0 && shown < b.width)
    n = im_paste(out, capacity, b.fill.data, &d, static_cast<int>(left + shown), static_cast<int>(b.width - shown));
  if (n >= 0 && right > 0)
    n = im_paste(out, capacity, b.fill.data, &d, static_cast<int>(left + b.width), static_cast<int>(right));
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Fit.

void fitfil_reset() {
  ci_buf_free(g_fit.fill);
  g_fit = Fit{};
}

int fitfil_line(uint8_t* line, int capacity, const ci_pixdesc* desc, int length, int width, int targetWidth,
                int targetHeight, const uint8_t* colour) {
  Fit& f = g_fit;
  if (!desc && f.lines == 0) return -1;
  if (f.lines == 0) {
    f.desc = *desc;
    std::memcpy(f.colour, colour ? colour : kWhiteColour, 3);
  }
  const int64_t tw = std::max(targetWidth, 0);
  const int64_t th = std::max(targetHeight, 0);
  if (th != 0 && f.lines >= th) return -1;
  if (!line || length <= 0 || !desc) {
    if (th == 0 || !line) return -1;
    const int n = Fill(line, capacity, f.desc, tw, f.colour);
    if (n < 0) return n;
    ++f.lines;
    return n;
  }
  const ci_pixdesc& d = *desc;
  int n = length;
  if (HasFill(d)) {
    if (!Terminate(line, capacity, length, d)) return kTooLong;
    const int64_t w = LineWidth(line, length, d, width);
    if (w < tw) {
      const int64_t pad = tw - w;
      const int64_t bytes = FillBytes(d, pad) + 1;
      if (tw > INT32_MAX || bytes > INT32_MAX) return kTooLong;
      if (!ci_buf_reserve(f.fill, static_cast<size_t>(bytes))) return ci_err(CI_E_MEMORY);
      const int made = Fill(f.fill.data, static_cast<int>(f.fill.size), d, pad, f.colour);
      if (made < 0) return made;
      n = im_paste(line, capacity, f.fill.data, &d, static_cast<int>(w), static_cast<int>(pad));
    } else if (tw != 0) {
      n = CutTo(line, capacity, length, d, tw);
    } else if (IsRuns(d)) {
      n = RunBytes(line, length);
    }
    if (n < 0) return n;
  }
  ++f.lines;
  return n;
}

// ---------------------------------------------------------------------------
// Border.

void fitfil_border_reset_shared() { ClearBorder(g_borders[0]); }

int fitfil_border_open() {
  for (int slot = kFirstBorderSlot; slot < fitfil_border_slots; ++slot) {
    Border& b = g_borders[slot];
    if (b.in_use) continue;
    ClearBorder(b);
    b.in_use = true;
    return slot;
  }
  return -1;
}

int fitfil_border_close(int slot) {
  if (slot < 1 || slot >= fitfil_border_slots || !g_borders[slot].in_use) return -1;
  ClearBorder(g_borders[slot]);
  g_borders[slot].in_use = false;
  return 0;
}

int fitfil_border_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length, int width,
                       int* repeat, int top, int left, int bottom, int right, const uint8_t* colour, int slot) {
  Border* b = BorderOf(slot);
  if (!b) return ci_err(CI_E_JOB_ID);
  int ignored = 0;
  if (!repeat) repeat = &ignored;
  *repeat = 1;
  const int64_t l = std::max(left, 0);
  const int64_t r = std::max(right, 0);
  if (!out) capacity = 0;
  const bool hasLine = line && desc && length > 0;

  if (hasLine && (b->lines == 0 || b->bottom_done)) {
    // The first line of an image: the top border now, the line held.
    const ci_pixdesc d = *desc;
    if (!HasFill(d)) {
      *repeat = 0;
      return ci_err(CI_E_HEADER);
    }
    const uint8_t* fill = colour ? colour : kWhiteColour;
    const int64_t w = LineWidth(line, length, d, width);
    const int n = Fill(out, capacity, d, l + w + r, fill);
    if (n < 0) {
      *repeat = 0;
      return n;
    }
    ClearBorder(*b);
    b->desc = d;
    std::memcpy(b->colour, fill, 3);
    b->width = w;
    if (!Hold(*b, line, length, w)) {
      ClearBorder(*b);
      *repeat = 0;
      return ci_err(CI_E_MEMORY);
    }
    b->lines = 1;
    *repeat = std::max(top, 0);
    return n;
  }
  if (hasLine) {
    // The held line with its sides; the new line held in its place. The
    // held buffer may not change before the line is made, so it grows first.
    if (!ci_buf_reserve(b->held, std::max<size_t>(static_cast<size_t>(length) + 1, b->held.size))) {
      *repeat = 0;
      return ci_err(CI_E_MEMORY);
    }
    const int n = b->holding ? Bordered(*b, out, capacity, l, r) : kTooLong;
    if (n < 0) {
      *repeat = 0;
      return n;
    }
    Hold(*b, line, length, LineWidth(line, length, b->desc, width));
    ++b->lines;
    return n;
  }
  // Without a line: the held line, then the bottom border, then nothing.
  if (b->bottom_done) {
    *repeat = 0;
    return -1;
  }
  if (b->holding) {
    const int n = Bordered(*b, out, capacity, l, r);
    if (n < 0) {
      *repeat = 0;
      return n;
    }
    ci_buf_free(b->held);
    b->holding = false;
    return n;
  }
  if (b->lines == 0) {
    if (!desc) {
      *repeat = 0;
      return -1;
    }
    b->desc = *desc;
    std::memcpy(b->colour, colour ? colour : kWhiteColour, 3);
  }
  const int n = Fill(out, capacity, b->desc, l + b->width + r, b->colour);
  if (n < 0) {
    *repeat = 0;
    return n;
  }
  *repeat = std::max(bottom, 0);
  b->bottom_done = true;
  return n;
}
