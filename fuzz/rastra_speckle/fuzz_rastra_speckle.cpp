// Drives the speckle removal module with a sequence of calls read from the
// input: bilevel lines (and now and then another kind) of any length and
// output room, speckle sizes and flags that change, flush calls, resets.
// No byte may be read or written past a buffer, a line handed out fits its
// room, every line taken comes out once (a refused line changes nothing)
// unless a reset ends the image, and a flush ends.
//
// Input: one byte per call (its low 2 bits the operation) and the call's
// fields after it.
#include <cstddef>
#include <cstdint>

#include "line_stream.h"
#include "rastra_im.h"
#include "rastra_speckle_1pass.h"

using namespace filter_fuzz;

namespace {

// Lines are packed or run-length, one in eight of another kind.
ci_pixdesc LineDescriptor(uint8_t pick) {
  if (pick % 8 == 7) return Descriptor(static_cast<uint8_t>(2 + pick / 8));
  return Descriptor(pick & 1);
}

bool Known(int result) {
  return result >= -1 || result == ci_err(CI_E_HEADER) || result == ci_err(CI_E_RUNLENGTH) ||
         result == ci_err(CI_E_COMPLEX) || result == ci_err(CI_E_MEMORY);
}

// Sizes up to 24, and now and then one past the largest the module takes.
int Size(uint8_t pick) { return pick == 255 ? 5000 : pick % 25 - 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stream in(data, size);
  im_filters_reset(0x01);
  int speckle = 1, flags = SPECKLE_REMOVE;
  ci_pixdesc last = Descriptor(0);
  // Lines taken and handed out in the current image.
  int64_t given = 0, handed = 0;
  for (int calls = 0; calls < 256 && !in.Done(); ++calls) {
    const uint8_t op = in.Byte();
    switch (op & 3) {
      case 0:
        speckle = Size(in.Byte());
        flags = in.Byte() % 4;
        break;
      case 1: {
        // Flush: each call hands a held line out until -1.
        const int capacity = in.U16() % 16384;
        Exact out(static_cast<size_t>(capacity));
        for (int k = 0;; ++k) {
          Check(k < 100000);
          const int result = speckle_line(out.data(), capacity, nullptr, &last, 0, speckle, flags);
          Check(Known(result) && result != 0);
          if (result < 0) {
            if (result == -1) {
              Check(handed == given);
              given = handed = 0;
            }
            break;
          }
          Check(result + (IsRuns(last) ? 1 : 0) <= capacity);
          if (IsRuns(last)) Check(out.data()[result] == 0);
          ++handed;
        }
        break;
      }
      case 2:
        im_filters_reset(0x01);
        given = handed = 0;
        break;
      default: {
        const ci_pixdesc desc = LineDescriptor(in.Byte());
        const int length = in.U16() % 2048;
        const int capacity = in.U16() % 16384;
        const std::vector<uint8_t> bytes = in.Bytes(static_cast<size_t>(length));
        if (bytes.empty()) break;  // an empty line would be a flush call
        Exact line(bytes.size());
        if (!bytes.empty()) std::memcpy(line.data(), bytes.data(), bytes.size());
        Exact out(static_cast<size_t>(capacity));
        const int result = speckle_line(out.data(), capacity, line.data(), &desc, line.size(), speckle, flags);
        Check(Known(result));
        if (result > 0) Check(result + (IsRuns(desc) ? 1 : 0) <= capacity);
        if (flags == 0 || result < 0) break;  // copied through, or refused
        last = desc;
        ++given;
        if (result > 0) ++handed;
        break;
      }
    }
  }
  im_filters_close(0x01);
  return 0;
}
