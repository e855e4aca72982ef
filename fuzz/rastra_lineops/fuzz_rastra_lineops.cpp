// Feeds arbitrary lines to the line operations and run-length helpers, each
// with a buffer of a chosen capacity that ends on an unmapped guard (the
// sanitizer's heap bounds): nothing may be written or read past it, results
// never exceed the capacity, and packed bits to runs and back is lossless.
//
// Input: byte 0 the operation, byte 1 the descriptor, bytes 2-3 the
// capacity, bytes 4-7 two parameters (first/last pixel, scale), the rest the
// line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"
#include "rastra_im.h"

namespace {

ci_pixdesc Descriptor(uint8_t pick) {
  static const int32_t kForms[][3] = {
      {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {4, 4, 0}, {4, 8, 0},
      {4, 8, 1}, {4, 4, 2}, {8, 0, 0}, {0, 0, 0},
  };
  return rastra_fuzz::PickDescriptor(kForms, pick);
}

bool IsRuns(const ci_pixdesc& d) { return d.kind == 1 && d.form == 2; }

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t op = data[0];
  ci_pixdesc d = Descriptor(data[1]);
  const int capacity = (data[2] | (data[3] << 8)) % 4096;
  const int a = data[4] | (data[5] << 8);
  const int b = data[6] | (data[7] << 8);
  // The line, with a terminator after it for the run-length helpers that
  // read up to it.
  std::vector<uint8_t> line(data + 8, data + size);
  const int length = static_cast<int>(line.size());
  line.push_back(0);
  // Exactly `capacity` bytes: any write past them is caught.
  uint8_t* out = static_cast<uint8_t*>(std::malloc(capacity > 0 ? capacity : 1));
  int result = 0;
  switch (op % 12) {
    case 0: {
      ci_pixdesc target = Descriptor(static_cast<uint8_t>(a));
      result = im_convert(out, capacity, &target, line.data(), length, &d);
      if (result > 0) Check(result + (IsRuns(target) ? 1 : 0) <= capacity);
      const int need = im_convert_size(&target, line.data(), length, &d);
      if (result > 0) Check(result + (IsRuns(target) ? 1 : 0) <= need);
      break;
    }
    case 1: {
      // Packed bits to runs and back give the same bits.
      ci_pixdesc packed = Descriptor(0), runs = Descriptor(1);
      result = im_convert(out, capacity, &runs, line.data(), length, &packed);
      if (result >= 0) {
        Check(out[result] == 0);
        std::vector<uint8_t> back(static_cast<size_t>(length) + 1);
        const int n = im_convert(back.data(), static_cast<int>(back.size()), &packed, out, result, &runs);
        Check(n == length);
        Check(std::memcmp(back.data(), line.data(), static_cast<size_t>(length)) == 0);
      }
      break;
    }
    case 2: {
      const int copy = std::min(length, capacity);
      std::memcpy(out, line.data(), static_cast<size_t>(copy));
      if (IsRuns(d) && copy < capacity) out[copy] = 0;
      if (IsRuns(d) && copy == capacity) break;
      result = im_window(out, capacity, copy, &d, a % 2048, b % 2048);
      Check(result <= capacity);
      break;
    }
    case 3: {
      const int copy = std::min(length, capacity);
      std::memcpy(out, line.data(), static_cast<size_t>(copy));
      if (IsRuns(d) && copy == capacity) break;
      if (IsRuns(d)) out[copy] = 0;
      result = im_scale(out, capacity, copy, &d, 1 + a % 40000);
      Check(result <= capacity);
      break;
    }
    case 4:
      im_mirror(line.data(), length, &d);
      im_invert(line.data(), length, &d);
      result = im_width(line.data(), length, &d);
      Check(result >= 0);
      break;
    case 5: {
      // Both lines run-length, split at a.
      const int split = length > 0 ? a % (length + 1) : 0;
      std::vector<uint8_t> first(line.begin(), line.begin() + split);
      first.push_back(0);
      result = rlc_merge(out, capacity, first.data(), line.data() + split);
      if (result >= 0) Check(result < capacity && out[result] == 0);
      break;
    }
    case 6: {
      const int split = length > 0 ? a % (length + 1) : 0;
      std::vector<uint8_t> first(line.begin(), line.begin() + split);
      first.push_back(0);
      result = rlc_merge_scaled(out, capacity, first.data(), line.data() + split, 1 + b % 30000, 1 + a % 30000);
      if (result >= 0) Check(result < capacity && out[result] == 0);
      break;
    }
    case 7: {
      std::vector<uint8_t> work(static_cast<size_t>(b % 4096) + 1);
      if (capacity > 0) out[0] = 0;
      result = rlc_scale_merge(out, capacity, line.data(), work.data(), static_cast<int>(work.size()),
                               1 + a % 30000, 0);
      if (result >= 0) Check(result < capacity && out[result] == 0);
      break;
    }
    case 8:
      result = rlc_scale_packed(out, capacity, line.data(), length, 1 + a % 30000, b & 3);
      Check(result <= capacity);
      break;
    case 9:
      result = rlc_scale_grey(out, capacity, line.data(), length, 1 + a % 30000);
      Check(result <= capacity);
      break;
    case 10:
      result = rlc_scale_rgb(out, capacity, line.data(), length, 1 + a % 30000);
      Check(result <= capacity);
      break;
    case 11: {
      // The inserted line holds at least the pixels asked for.
      const int half = length / 2;
      const int pixels = im_width(line.data() + half, length - half, &d);
      const int count = pixels > 0 ? (b % 2048) % (pixels + 1) : 0;
      const int copy = std::min(half, capacity);
      std::memcpy(out, line.data(), static_cast<size_t>(copy));
      if (IsRuns(d) && copy == capacity) break;
      if (IsRuns(d)) out[copy] = 0;
      result = im_paste(out, capacity, line.data() + half, &d, a % 2048, count);
      Check(result <= capacity);
      break;
    }
  }
  std::free(out);
  return 0;
}
