// Drives the rotation modules with arbitrary line sequences: lines of any
// descriptor, length and width, changing between calls, flush calls in the
// middle (a later line starts a new image), any angle, line count, memory
// budget and output capacity, the output in its own buffer or in the line's.
// The output buffer holds exactly its capacity (the sanitizer's heap bounds
// catch a write past it); every result must be a line that fits (a
// run-length one with its terminator), 0, -1 or one of the modules' core
// errors, and every image must end.
//
// Input: byte 0 the module (bit 0: alignment) and the in-place flag (bit 1),
// byte 1 the right angle of the 90-degree module (a fourth choice is not
// one), bytes 2-3 the alignment angle (x 37, signed), bytes 4-5 the line
// count or height, bytes 6-7 the budget, bytes 8-9 the capacity, bytes 10-11
// the width; then lines, each a descriptor byte (bit 7: a flush call
// before the line), a 2-byte length and the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rastra_ci.h"
#include "filters/rot90fil.h"
#include "filters/rotmfil.h"

namespace {

// The longest line the target gives: wider images make the alignment's ring
// (a whole turned image between 90 and 270 degrees) larger than a fuzz run
// should allocate.
constexpr int kMostLine = 512;
// More flush calls than any image of these sizes has lines.
constexpr int kMostFlushCalls = 1 << 17;

ci_pixdesc Descriptor(uint8_t pick) {
  static const int32_t kForms[][3] = {
      {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {4, 4, 0},
      {4, 8, 0}, {4, 8, 1}, {4, 4, 2}, {8, 0, 0}, {0, 0, 0}, {3, 0, 0},
  };
  const auto& f = kForms[pick % (sizeof kForms / sizeof kForms[0])];
  ci_pixdesc d{};
  d.kind = f[0];
  d.form = f[1];
  d.palkind = f[2];
  return d;
}

bool HasPixels(const ci_pixdesc& d) {
  return d.kind == CI_KIND_BILEVEL || d.kind == CI_KIND_GREY || d.kind == CI_KIND_COLOUR;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

bool CoreError(int r) {
  for (int n : {CI_E_TMPFILE, CI_E_MAX_LINES, CI_E_MEMORY, CI_E_COMPLEX, CI_E_DISK_FULL, CI_E_FORMAT})
    if (r == ci_err(n)) return true;
  return false;
}

// The module's state as its results show it.
enum class State { Idle, Collecting, HandingOut };

struct Driver {
  bool align = false;
  int angle = 0, lines = 0, width = 0, capacity = 0;
  State state = State::Idle;
  bool runs = false;  // the image's lines are run-length lines

  int Call(uint8_t* out, const uint8_t* line, const ci_pixdesc* d, int length) const {
    return align ? rotmfil_line(out, capacity, line, d, length, angle, lines)
                 : rot90fil_line(out, capacity, line, d, length, angle, lines, width);
  }
  void Result(const uint8_t* out, int r) const {
    if (r > 0) {
      Check(state != State::Idle);
      Check(r + (runs ? 1 : 0) <= capacity);
      if (runs) Check(out[r] == 0);
      return;
    }
    Check(r == 0 || r == -1 || CoreError(r));
  }
  // A line: a new image begins unless the module is collecting one, and
  // unless the line is refused before it begins (no pixels, not a right
  // angle); errors that release the image end it.
  void Line(uint8_t* out, const uint8_t* line, const ci_pixdesc& d, int length) {
    const bool begins = state != State::Collecting && length > 0;
    const int r = Call(out, line, &d, length);
    if (begins) {
      // The 90-degree module checks the angle first.
      if (!align && angle % 90000 != 0) {
        Check(r == ci_err(CI_E_DISK_FULL));
        return;
      }
      if (!HasPixels(d)) {
        Check(r == ci_err(CI_E_FORMAT));
        return;
      }
      state = State::Collecting;
      runs = d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS;
    }
    Result(out, r);
    if (length <= 0) {
      // A line of no bytes is a flush call.
      Flushed(r);
      return;
    }
    if (r == ci_err(CI_E_MEMORY) || r == ci_err(CI_E_TMPFILE) || r == ci_err(CI_E_DISK_FULL)) state = State::Idle;
  }
  void Flushed(int r) {
    if (state == State::Collecting) state = State::HandingOut;
    if (r <= 0 && r != ci_err(CI_E_COMPLEX)) state = State::Idle;
  }
  void Flush(uint8_t* out) {
    for (int calls = 0; state != State::Idle; ++calls) {
      Check(calls < kMostFlushCalls);
      const int r = Call(out, nullptr, nullptr, 0);
      Result(out, r);
      Flushed(r);
      if (r == ci_err(CI_E_COMPLEX)) return;  // the line stays for a larger buffer
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  static const int kRightAngles[] = {90000, 180000, 270000, 45000};
  Driver driver;
  driver.align = data[0] & 1;
  const bool inPlace = data[0] & 2;
  driver.angle = driver.align ? static_cast<int16_t>(data[2] | (data[3] << 8)) * 37 : kRightAngles[data[1] % 4];
  driver.lines = (data[4] | (data[5] << 8)) % 1024;
  rot90fil_set_budget(1 + (data[6] | (data[7] << 8)));
  driver.capacity = (data[8] | (data[9] << 8)) % 8192;
  driver.width = (data[10] | (data[11] << 8)) % 4096;

  // Exactly `capacity` bytes.
  uint8_t* own = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max(driver.capacity, 1))));
  size_t at = 12;
  while (at + 3 <= size) {
    const uint8_t pick = data[at];
    const int asked = (data[at + 1] | (data[at + 2] << 8)) % (kMostLine + 1);
    at += 3;
    const int length = static_cast<int>(std::min(static_cast<size_t>(asked), size - at));
    if (pick & 0x80) driver.Flush(own);
    // The line with a terminator after it; in place, in a buffer of the
    // capacity, or of the line when that is larger (the capacity still
    // bounds what is written).
    const size_t room = static_cast<size_t>(length) + 1;
    const size_t bytes = inPlace ? std::max(room, static_cast<size_t>(std::max(driver.capacity, 1))) : room;
    uint8_t* line = static_cast<uint8_t*>(std::malloc(bytes));
    std::memset(line, 0, bytes);
    std::memcpy(line, data + at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    driver.Line(inPlace ? line : own, line, Descriptor(pick & 0x7F), length);
    std::free(line);
  }
  driver.Flush(own);
  std::free(own);
  rot90fil_reset();
  rotmfil_reset();
  rot90fil_set_budget(0);
  return 0;
}
