// Scaling module: line streams enlarged or reduced by a horizontal and a
// vertical factor, one job per numbered slot.
//
// A slot keeps only its latest line: each line is merged into an emptied
// accumulator (which copies it), and when the vertical rule passes it on it
// is scaled there in place with im_scale and copied to the caller. So a
// vertical reduction drops lines instead of combining them. The accumulator
// is sized from the line and its scaled form, so an RGB line of any width
// or an enlarging scale fits it; it grows and is kept.
#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/im_internal.h"
#include "rastra_im.h"
#include "rastra_scalefil.h"

CI_MODULE_ID("scalefil.cpp 1.0");

using ci_lines::RunBytes;
using ci_lines::RunWidth;

namespace {

constexpr int kNoScale = 10000;
// Room kept beyond the computed size of a scaled line: the terminator of a
// run-length line and the rounding of the last output group.
constexpr int64_t kSlack = 16;

struct Slot {
  bool in_use = false;
  ci_buf acc;         // the latest line, scaled in place when it is passed on
  int32_t taken = 0;  // input lines taken
};

Slot g_slots[scalefil_slots];

bool IsRuns(const ci_pixdesc& d) { return d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS; }

// The bytes the accumulator needs to hold a line of `length` bytes, merged,
// and then scaled by `scale` in place, terminator included.
int64_t AccumulatorBytes(const uint8_t* line, const ci_pixdesc& d, int length, int scale) {
  const int64_t whole = int64_t{length} + kSlack;
  if (scale == kNoScale || scale <= 0) return whole;
  int64_t scaled = whole;
  switch (d.kind) {
    case CI_KIND_BILEVEL:
      if (d.form == CI_FORM_RUNS) {
        // Each run byte read writes at most one run, of at most 127 pixels a
        // byte; each black run that would vanish keeps one pixel more. So the
        // bytes follow the runs and the scaled width over 127, never the
        // scaled width itself.
        constexpr int64_t kPixelsPerRunByte = 127;
        const int bytes = RunBytes(line, length);
        scaled = (rlc_round(scale, RunWidth(line, bytes)) + bytes) / kPixelsPerRunByte + bytes + 1;
      } else {
        // rlc_scale_packed fills round(s, n) + 1 bytes, its result is the
        // bytes of round(s, 8n) bits.
        scaled = std::max(rlc_round(scale, length) + 1, (rlc_round(scale, int64_t{length} * 8) + 7) / 8);
      }
      break;
    case CI_KIND_GREY:
    case CI_KIND_COLOUR:
      if (d.palkind == CI_PAL_16) {
        scaled = rlc_round(scale, int64_t{length} * 2) / 2 + 1;
      } else if (d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_NONE) {
        scaled = 3 * (rlc_round(scale, length / 3) + 1);
      } else {
        scaled = rlc_round(scale, length) + 1;
      }
      break;
    default: break;
  }
  return std::max(whole, scaled + kSlack);
}

Slot* SlotOf(int slot) {
  if (slot < 0 || slot >= scalefil_slots) return nullptr;
  Slot& s = g_slots[slot];
  return (slot == 0 || s.in_use) ? &s : nullptr;
}

void Clear(Slot& s) {
  ci_buf_free(s.acc);
  s.taken = 0;
}

}  // namespace

int scalefil_open() {
  for (int slot = 1; slot < scalefil_slots; ++slot) {
    Slot& s = g_slots[slot];
    if (s.in_use) continue;
    Clear(s);
    s.in_use = true;
    return slot;
  }
  return -1;
}

int scalefil_close(int slot) {
  if (slot < 1 || slot >= scalefil_slots || !g_slots[slot].in_use) return -1;
  Clear(g_slots[slot]);
  g_slots[slot].in_use = false;
  return 0;
}

void scalefil_reset_shared() { Clear(g_slots[0]); }

int scalefil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length, int hscale,
                  int vscale, int* repeat, int slot) {
  Slot* s = SlotOf(slot);
  if (!s) return ci_err(CI_E_JOB_ID);
  int ignored = 0;
  if (!repeat) repeat = &ignored;
  *repeat = 0;
  // Every line is passed on as it comes, so nothing is ever pending.
  if (!line || length <= 0 || !desc) return -1;
  if (s->taken == INT32_MAX) return ci_err(CI_E_MAX_LINES);

  const int64_t need = AccumulatorBytes(line, *desc, length, hscale);
  if (need > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(s->acc, static_cast<size_t>(need))) return ci_err(CI_E_MEMORY);
  const int room = static_cast<int>(s->acc.size);

  // The line's own descriptor: a merge into an empty accumulator copies the
  // line and leaves it alone, and a later line may change the form.
  ci_pixdesc d = *desc;
  const int merged = im_merge(s->acc.data, room, 0, line, length, &d);
  if (merged < 0) return merged;

  // The output rows before and after this line: it is passed on as many
  // times as it adds rows.
  const int64_t before = rlc_round(vscale, s->taken);
  const int64_t after = rlc_round(vscale, int64_t{s->taken} + 1);
  int result = merged;
  int64_t times = 0;
  if (after > before && merged > 0) {
    times = after - before;
    if (times > INT32_MAX) return ci_err(CI_E_MAX_LINES);
    const int scaled = im_scale(s->acc.data, room, merged, &d, hscale);
    if (scaled < 0) return scaled;
    // A factor of 0 or less scales to nothing and writes no terminator.
    if (IsRuns(d)) s->acc.data[scaled] = 0;
    const int64_t bytes = int64_t{scaled} + (IsRuns(d) ? 1 : 0);
    if (!out || bytes > capacity) return ci_err(CI_E_COMPLEX);
    if (bytes > 0) std::memcpy(out, s->acc.data, static_cast<size_t>(bytes));
    result = scaled;
  }
  ++s->taken;
  *repeat = static_cast<int>(times);
  return result;
}
