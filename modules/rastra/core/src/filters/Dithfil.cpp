// Error-diffusion dither with the Floyd-Steinberg weights over grey lines,
// serpentine: the first line runs left to right, then the direction turns
// at every line.
//
// Each error row has a spare cell at either end that takes the shares which
// fall outside the line; those cells are never read, and are cleared at every
// line so that they do not pile up over a long image. The distribution
// 7e/16, 3e/16 and 5e/16 is computed directly (C++ division truncates toward
// zero, as the tables of the shares do), so no error value can index past a
// table.
//
// A wide line without a mask is walked as lanes (dither_lanes.h), which
// gives the same bits and carried errors many times faster; the carried
// errors move between the two walks' rows when a line takes the other walk.
#include <algorithm>
#include <cstring>
#include <memory>

#include "channel/ci_channel.h"
#include "filters/dither_lanes.h"
#include "filters/dither_tones.h"
#include "filters/filter_probe.h"
#include "rastra_Dithfil.h"
#include "rastra_im.h"

CI_MODULE_ID("Dithfil.cpp 1.0");

namespace {

using dither_tones::kBlack;
using dither_tones::kThreshold;
using dither_tones::kToneStep;
using dither_tones::kWhite;
constexpr int kMaskedError = 160;  // error set around a masked pixel

// Module state: one image at a time.
struct Dither {
  int width = 0;                 // W; 0 until the first line
  std::unique_ptr<int[]> cells;  // the two error rows, W + 2 cells each
  int* current = nullptr;        // errors carried to this line (cell 0 is the spare before pixel 0)
  int* next = nullptr;           // errors for the next line
  bool left_to_right = true;
  ci_buf grey;  // a line converted to grey
  // Wide lines without a mask are walked as lanes; while `lanes_carry` the
  // carried errors live in the lane walk, not in `current`.
  dither_lanes::LaneWalk lanes;
  bool lanes_carry = false;
};

Dither g_dither;

int OutputBytes(int width) { return static_cast<int>((int64_t{width} + 7) / 8); }

// The first line's rows; false when memory is short (the module stays empty).
bool Start(Dither& d, int width) {
  auto cells = filter_probe::Allocate<int>(2 * (static_cast<std::size_t>(width) + 2));
  if (!cells) return false;
  d.cells = std::move(cells);
  d.current = d.cells.get();
  d.next = d.cells.get() + width + 2;
  d.width = width;
  d.left_to_right = true;
  d.lanes.Release();
  d.lanes_carry = false;
  return true;
}

// Whether the line is walked as lanes: a wide line without a mask, on a
// processor that can, unless a test asks for the plain walk or memory for
// the lanes is short.
bool WalksLanes(Dither& d, const uint8_t* mask) {
  if (mask || filter_probe::g_plain_dither || d.width < dither_lanes::kMinWidth || !dither_lanes::Available())
    return false;
  return d.lanes.Holds() || d.lanes.Start(d.width);
}

// The carried errors into the rows of the walk about to run.
void HandCarry(Dither& d, bool toLanes) {
  if (toLanes == d.lanes_carry) return;
  if (toLanes) {
    d.lanes.LoadCarry(d.current + 1);
  } else {
    d.lanes.StoreCarry(d.current + 1);
  }
  d.lanes_carry = toLanes;
}

void Walk(Dither& d, uint8_t* out, const uint8_t* grey, int pixels, const uint8_t* mask) {
  const int w = d.width;
  // Pixel i is cell i + 1; the spare cells are -1 and w here.
  int* e = d.current + 1;
  int* n = d.next + 1;
  e[-1] = e[w] = n[-1] = n[w] = 0;

  const int bytes = OutputBytes(w);
  std::memset(out, 0, static_cast<std::size_t>(bytes));
  if (w % 8) out[bytes - 1] = static_cast<uint8_t>(0xFF >> (w % 8));

  const int step = d.left_to_right ? 1 : -1;
  const int first = d.left_to_right ? 0 : w - 1;
  n[first] = 0;
  for (int k = 0, i = first; k < w; ++k, i += step) {
    const int ahead = i + step;
    const int behind = i - step;
    if (mask && i < pixels && mask[i]) {
      out[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
      e[ahead] = n[behind] = n[i] = n[ahead] = kMaskedError;
      continue;
    }
    const int value = i < pixels ? grey[i] : kWhite;
    const int dark = kBlack - kToneStep * value + e[i];
    int error;
    if (dark < kThreshold) {
      out[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
      error = dark;
    } else {
      error = dark - kBlack;
    }
    e[ahead] += 7 * error / 16;
    n[behind] += 3 * error / 16;
    n[i] += 5 * error / 16;
    n[ahead] = error >> 4;  // assigned: the cell still holds the errors of two lines before
  }
  std::swap(d.current, d.next);
  d.left_to_right = !d.left_to_right;
}

}  // namespace

int dithfil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                 const uint8_t* mask) {
  if (!line || length <= 0 || !desc) return -1;
  Dither& d = g_dither;

  const uint8_t* grey = line;
  int pixels = length;
  if (desc->kind != CI_KIND_GREY || desc->palkind != CI_PAL_NONE) {
    ci_pixdesc target{};
    target.kind = CI_KIND_GREY;
    const int need = im_convert_size(&target, line, length, desc);
    if (filter_probe::ShortOfMemory() || !ci_buf_reserve(d.grey, static_cast<std::size_t>(std::max(need, 1))))
      return ci_err(CI_E_MEMORY);
    pixels = im_convert(d.grey.data, static_cast<int>(d.grey.size), &target, line, length, desc);
    if (pixels <= 0) return pixels;
    grey = d.grey.data;
  }

  const int width = d.width > 0 ? d.width : pixels;
  if (!out || capacity < OutputBytes(width)) return ci_err(CI_E_COMPLEX);
  if (d.width == 0 && !Start(d, width)) return ci_err(CI_E_MEMORY);
  const bool lanes = WalksLanes(d, mask);
  HandCarry(d, lanes);
  if (lanes) {
    d.lanes.Walk(out, grey, std::min(pixels, width), d.left_to_right);
    d.left_to_right = !d.left_to_right;
  } else {
    Walk(d, out, grey, std::min(pixels, width), mask);
  }
  return OutputBytes(width);
}

void dithfil_release() {
  Dither& d = g_dither;
  d.cells.reset();
  d.current = d.next = nullptr;
  d.width = 0;
  d.left_to_right = true;
  d.lanes.Release();
  d.lanes_carry = false;
  ci_buf_free(d.grey);
}

int dithfil_carried_error(int pixel) {
  const Dither& d = g_dither;
  if (d.width == 0 || pixel < 0 || pixel >= d.width) return 0;
  return d.lanes_carry ? d.lanes.Carry(pixel) : d.current[pixel + 1];
}
