// Drives the scaling module with a sequence of calls read from the input:
// lines of any form, length and output room, scales from shrinking to 400 %
// (and 0 or below), calls without a line, slots opened and closed. No byte
// may be read or written past a buffer, a line passed on fits its room, and
// the results are the module's own.
//
// Input: one byte per call (its low 3 bits the operation) and the call's
// fields after it.
#include <cstddef>
#include <cstdint>

#include "line_stream.h"
#include "rastra_im.h"
#include "rastra_scalefil.h"

using namespace filter_fuzz;

namespace {

// A scale from the input: -100 to 40000, 1/100 percent.
int Scale(Stream& in) { return in.U16() % 40101 - 100; }

bool Known(int result) {
  return result >= -1 || result == ci_err(CI_E_JOB_ID) || result == ci_err(CI_E_COMPLEX) ||
         result == ci_err(CI_E_MEMORY) || result == ci_err(CI_E_MAX_LINES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stream in(data, size);
  im_filters_reset(0x08);
  int slots[3] = {0, scalefil_open(), 0};
  int hscale = 10000, vscale = 10000;
  for (int calls = 0; calls < 256 && !in.Done(); ++calls) {
    const uint8_t op = in.Byte();
    const int slot = slots[(op >> 3) % 3];
    switch (op & 7) {
      case 0:
        hscale = Scale(in);
        vscale = Scale(in);
        break;
      case 1: {
        // A call without a line.
        uint8_t out[4];
        int repeat = 9;
        const int result = scalefil_line(out, sizeof out, nullptr, nullptr, 0, hscale, vscale, &repeat, slot);
        Check(result == -1 || result == ci_err(CI_E_JOB_ID));
        if (result == -1) Check(repeat == 0);
        break;
      }
      case 2:
        // Slot 2 of the table: a slot opened, or closed again.
        if (slots[2] > 0) {
          Check(scalefil_close(slots[2]) == 0);
          Check(scalefil_close(slots[2]) == -1);
          slots[2] = 0;
        } else {
          slots[2] = scalefil_open();
        }
        break;
      default: {
        const ci_pixdesc desc = Descriptor(in.Byte());
        const int length = in.U16() % 2048;
        const int capacity = in.U16() % 16384;
        const std::vector<uint8_t> bytes = in.Bytes(static_cast<size_t>(length));
        Exact line(bytes.size());
        if (!bytes.empty()) std::memcpy(line.data(), bytes.data(), bytes.size());
        Exact out(static_cast<size_t>(capacity));
        int repeat = -7;
        const int result =
            scalefil_line(out.data(), capacity, line.data(), &desc, line.size(), hscale, vscale, &repeat, slot);
        Check(Known(result));
        if (result == ci_err(CI_E_JOB_ID)) break;
        Check(repeat >= 0);
        if (repeat > 0) {
          Check(result >= 0 && result + (IsRuns(desc) ? 1 : 0) <= capacity);
          if (IsRuns(desc)) Check(out.data()[result] == 0);
        }
        if (result < -1) Check(repeat == 0);
        break;
      }
    }
  }
  for (int slot : slots)
    if (slot > 0) scalefil_close(slot);
  im_filters_close(0x08);
  return 0;
}
