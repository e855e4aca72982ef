// Drives the fit, border and crop modules with a sequence of calls read
// from the input: lines of any form, length, stated width and room, target
// sizes, borders and rectangles that change between calls, calls without a
// line, border slots opened and closed, resets. No byte may be read or
// written past a buffer, every line made fits its room, and the results are
// the modules' own.
//
// Input: one byte per call (its low 3 bits the operation) and the call's
// fields after it.
#include <cstddef>
#include <cstdint>

#include "line_stream.h"
#include "rastra_cropfil.h"
#include "rastra_fitfil.h"
#include "rastra_im.h"

using namespace filter_fuzz;

namespace {

// A size from the input: -8 to 4087 pixels.
int Pixels(Stream& in) { return in.U16() % 4096 - 8; }

// A made line of `result` bytes fits its room (a run-length line with its
// terminator).
void CheckMade(int result, const ci_pixdesc& desc, int capacity, const uint8_t* out) {
  if (result < 0) return;
  Check(result + (IsRuns(desc) ? 1 : 0) <= capacity);
  if (IsRuns(desc) && result > 0) Check(out[result] == 0);
}

bool Known(int result) {
  return result >= -1 || result == ci_err(CI_E_HEADER) || result == ci_err(CI_E_JOB_ID) ||
         result == ci_err(CI_E_COMPLEX) || result == ci_err(CI_E_MEMORY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stream in(data, size);
  im_filters_reset(0x10 | 0x20 | 0x80);
  int border = fitfil_border_open();
  for (int calls = 0; calls < 256 && !in.Done(); ++calls) {
    const uint8_t op = in.Byte();
    if ((op & 7) == 0) {
      im_filters_reset(in.Byte() & (0x10 | 0x20 | 0x80));
      continue;
    }
    if ((op & 7) == 1) {
      if (border > 0) {
        Check(fitfil_border_close(border) == 0);
        border = -1;
      } else {
        border = fitfil_border_open();
      }
      continue;
    }
    const ci_pixdesc desc = Descriptor(in.Byte());
    const bool hasLine = (op & 0x80) == 0;
    const int length = in.U16() % 2048;
    const int width = Pixels(in);
    const int capacity = in.U16() % 16384;
    const uint8_t colour[3] = {in.Byte(), in.Byte(), in.Byte()};
    const std::vector<uint8_t> bytes = hasLine ? in.Bytes(static_cast<size_t>(length)) : std::vector<uint8_t>();
    const int lineLength = static_cast<int>(bytes.size());
    switch (op & 7) {
      case 2:
      case 3: {
        // Fit works in place: the line at the front of its room.
        const int tw = Pixels(in), th = in.Byte() % 16;
        const int room = capacity > lineLength ? capacity : lineLength;
        Exact line(static_cast<size_t>(room));
        if (lineLength > 0) std::memcpy(line.data(), bytes.data(), bytes.size());
        const int result =
            fitfil_line(line.data(), room, &desc, lineLength, width, tw, th, (op & 8) ? colour : nullptr);
        Check(Known(result));
        // A fill line is made in the form of the image's first line.
        if (lineLength > 0) {
          CheckMade(result, desc, room, line.data());
        } else {
          Check(result <= room);
        }
        break;
      }
      case 4:
      case 5: {
        const int top = in.Byte() % 8 - 1, left = Pixels(in) / 16, bottom = in.Byte() % 8 - 1, right = Pixels(in) / 16;
        const int slot = (op & 0x40) ? 0 : border;
        Exact line(bytes.size());
        if (lineLength > 0) std::memcpy(line.data(), bytes.data(), bytes.size());
        Exact out(static_cast<size_t>(capacity));
        int repeat = -7;
        const int result =
            fitfil_border_line(out.data(), capacity, hasLine ? line.data() : nullptr, &desc, lineLength, width, &repeat,
                               top, left, bottom, right, (op & 8) ? colour : nullptr, slot);
        Check(Known(result));
        if (result == ci_err(CI_E_JOB_ID)) break;
        Check(repeat >= 0);
        if (result > 0) {
          // Lines are made in the form of the image's first line.
          Check(result <= capacity);
        }
        break;
      }
      default: {
        const int x = Pixels(in), first = in.Byte() % 8, cropWidth = Pixels(in), count = in.Byte() % 4;
        Exact line(bytes.size());
        if (lineLength > 0) std::memcpy(line.data(), bytes.data(), bytes.size());
        Exact out(static_cast<size_t>(capacity));
        int pass = 7;
        const int result = cropfil_line(out.data(), capacity, hasLine ? line.data() : nullptr, &desc, lineLength, &pass,
                                        x, first, cropWidth, count);
        Check(Known(result));
        Check(pass == 0 || pass == 1);
        if (pass) CheckMade(result, desc, capacity, out.data());
        break;
      }
    }
  }
  if (border > 0) fitfil_border_close(border);
  im_filters_close(0x10 | 0x20 | 0x80);
  return 0;
}
