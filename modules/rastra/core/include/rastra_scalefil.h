// The scaling module: enlarges or reduces a stream of image lines by a
// horizontal and a vertical factor, in 1/100 percent (10000 = 100 %).
// Vertically it passes a line on several times (enlargement) or drops it
// (reduction); horizontally it scales the line it passes on with im_scale.
//
// Each scaling job works in a numbered slot: slot 0 is always in use and is
// shared (im_filters_reset/close with bit 0x08 put it back to its start);
// slots 1 to 99 are handed out by scalefil_open. A slot keeps its line in an
// accumulator that is sized from the scaled line and grows when a wider one
// comes; nothing is allocated per line.
//
// Vertical rule: with t lines taken before a line, the line is passed on
// round(v, t + 1) - round(v, t) times (round as rlc_round). At 5000 lines
// 0, 2, 4, ... (from 0) pass once and the others are dropped; at 20000 every
// line passes twice; at 3333 line 0 is dropped and line 1 passes once.
//
// The slot table is process-wide and not locked: a slot is driven from one
// thread at a time.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

inline constexpr int scalefil_slots = 100;

// A free slot 1 to 99, or -1 when every one is in use.
RASTRA_API int scalefil_open();
// Frees the slot's accumulator and hands the slot back: 0, or -1 when the
// slot is not 1 to 99 or not in use.
RASTRA_API int scalefil_close(int slot);

// Takes one line (`length` bytes of `line`, described by `desc`; a
// run-length line's length without its terminator) into the slot.
//
// When the line is passed on, it goes into `out` (`capacity` bytes), scaled
// horizontally by `hscale`, with the terminator after a run-length line
// only, and *repeat is the number of times to pass it on (1 or more); the
// result is the scaled line's length. A dropped line gives *repeat 0 and the
// line's own length, and leaves `out` alone.
//
// Without a line (null or a length of 0 or less) nothing is pending: -1 with
// *repeat 0.
//
// Errors: ci_err(CI_E_JOB_ID) for a slot that is not 0 or handed out (the
// slot and *repeat are left as they were); ci_err(CI_E_COMPLEX) when the
// scaled line does not fit `capacity` (or a line at all); ci_err(CI_E_MEMORY)
// when the accumulator cannot grow; ci_err(CI_E_MAX_LINES) once the slot has
// taken INT32_MAX lines or a line would be repeated more than INT32_MAX
// times. After an error the slot is as it was before the call (*repeat 0),
// so the line may be given again with a larger output.
RASTRA_API int scalefil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length,
                             int hscale, int vscale, int* repeat, int slot);

// Bit 0x08 of im_filters_reset and im_filters_close: slot 0 back to no line
// taken, its accumulator freed.
void scalefil_reset_shared();
