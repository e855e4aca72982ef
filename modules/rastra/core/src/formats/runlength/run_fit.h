// Run-length lines fitted to a width, for the readers of the suite's own
// run-length files (the Zmkp plot file, the rotation spools): runs cut at the
// width, runs of 0 pixels dropped, white added up to it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "channel/im_internal.h"

namespace run_fit {

// Fits the run-length line of `length` bytes (or up to a 0 byte) in place to
// exactly `width` pixels, its terminator behind it; the new length, or
// ci_err(CI_E_COMPLEX) when the buffer of `capacity` bytes cannot hold it.
// Widening takes a byte for each 127 white pixels (and one more).
inline int Fit(uint8_t* runs, int length, int64_t width, int capacity) {
  int n = 0;
  int64_t x = 0;
  for (int i = 0; i < length && runs[i] != 0 && x < width; ++i) {
    const int64_t take = std::min<int64_t>(runs[i] & 0x7F, width - x);
    if (take == 0) continue;
    runs[n++] = static_cast<uint8_t>((runs[i] & 0x80) | take);
    x += take;
  }
  ci_lines::RunWriter w(runs + n, capacity - n);
  w.Put(true, width - x);
  const int added = w.Finish();
  return added < 0 ? added : n + added;
}

// The bytes Fit may need beyond the line's own: the white runs and the
// terminator.
inline int64_t FitRoom(int64_t width) { return width / 127 + 2; }

}  // namespace run_fit
