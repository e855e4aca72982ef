// Helpers shared by the line operations and the run-length module.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "rastra_ci.h"

namespace ci_lines {

inline constexpr int kTooLong = ci_err(CI_E_COMPLEX);

// Eight bytes of a packed line as a word, the first in the most significant
// byte, and back.
inline uint64_t LoadHighFirst(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  return x;
}
inline void StoreHighFirst(uint8_t* p, uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  std::memcpy(p, &x, 8);
}

// Writes a run-length line into a buffer of `capacity` bytes, splitting runs
// longer than 127 pixels; finish() adds the terminator.
struct RunWriter {
  uint8_t* out;
  int capacity;
  int count = 0;
  bool overflow = false;
  int last = -1;  // colour of the last run byte written: -1 none, 0 black, 1 white

  RunWriter(uint8_t* buffer, int cap) : out(buffer), capacity(cap) {}

  void Byte(uint8_t b) {
    if (count + 1 >= capacity) {
      overflow = true;
      return;
    }
    out[count++] = b;
    last = (b & 0x80) ? 1 : 0;
  }
  void Put(bool white, int64_t pixels) {
    while (pixels > 0 && !overflow) {
      const int n = pixels > 127 ? 127 : static_cast<int>(pixels);
      Byte(static_cast<uint8_t>((white ? 0x80 : 0x00) | n));
      pixels -= n;
    }
  }
  // The run byte count, or kTooLong.
  int Finish() {
    if (overflow || count >= capacity) return kTooLong;
    out[count] = 0;
    return count;
  }
};

// The number of run bytes of a run-length line: up to its terminator, at
// most `length` when length >= 0.
int RunBytes(const uint8_t* runs, int length);
// Sum of the run lengths.
int64_t RunWidth(const uint8_t* runs, int length);

// Packed bits of `pixels` pixels as a run-length line into out (capacity
// bytes, terminator included): its length, or kTooLong.
int BitsToRuns(uint8_t* out, int capacity, const uint8_t* bits, int64_t pixels);
// Packed bits (nbytes bytes, all 8 bits of each counted) to runs.
int PackedToRuns(uint8_t* out, int capacity, const uint8_t* in, int nbytes);
// Runs to packed bits: ceil(width / 8) bytes, white where no black run is.
int RunsToPacked(uint8_t* out, int capacity, const uint8_t* runs, int length);

}  // namespace ci_lines
