// Crop module: the lines of a rectangle of the image, each cut with
// im_window in the caller's buffer.
#include <algorithm>
#include <climits>
#include <cstring>

#include "channel/ci_channel.h"
#include "rastra_cropfil.h"
#include "rastra_im.h"

CI_MODULE_ID("cropfil.cpp 1.0");

namespace {

// Calls counted since the last reset: one crop at a time in a process.
int64_t g_calls = 0;

}  // namespace

void cropfil_reset() { g_calls = 0; }

int cropfil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length, int* pass, int x,
                 int firstLine, int width, int count) {
  int ignored = 0;
  if (!pass) pass = &ignored;
  *pass = 0;
  const int64_t n = g_calls;
  if (!line || !desc || length <= 0) {
    ++g_calls;
    return -1;
  }
  if (n < firstLine || (count != 0 && n >= int64_t{firstLine} + count)) {
    ++g_calls;
    return 0;
  }
  // The line and, after a run-length line, its terminator: no byte more.
  const bool runs = desc->kind == CI_KIND_BILEVEL && desc->form == CI_FORM_RUNS;
  if (!out || int64_t{length} + (runs ? 1 : 0) > capacity) return ci_err(CI_E_COMPLEX);
  std::memmove(out, line, static_cast<size_t>(length));
  if (runs) out[length] = 0;
  const int64_t last = std::clamp<int64_t>(int64_t{x} + width, 0, INT32_MAX);
  const int cut = im_window(out, capacity, length, desc, x, static_cast<int>(last));
  if (cut < 0) return cut;
  *pass = 1;
  ++g_calls;
  return cut;
}
