// Inserts arbitrary run-length lines through a converter manager for
// run-length images. The first bytes choose the width (1 to 4096), the row
// (0 to 3) and the end column; the rest is the line, ended with a 0 byte here
// so that a line never runs past the input. The decoded row must equal the
// runs decoded here, cut at the width, as a packed 1-bit image shows them;
// a row beyond the image is refused and changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vengine_convert.h"
#include "vengine_store.h"

namespace {

// The packed bits of the runs (bit 7 the colour, bits 0-6 the length, 0 ends).
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& runs, std::size_t width) {
  std::vector<std::uint8_t> bits((width + 7) / 8, 0);
  std::size_t x = 0;
  for (std::uint8_t run : runs) {
    if ((run & 0x7f) == 0 || x >= width) break;
    for (std::size_t i = 0; i < (run & 0x7fu) && x < width; ++i, ++x)
      if (run & 0x80) bits[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  }
  return bits;
}

struct Image {
  OCHANDLE data = nullptr;
  OCHANDLE converter = nullptr;
  Image(std::int32_t type, std::int32_t width, std::int32_t height) {
    OCHANDLE dmClass = InitDataManagerClass();
    data = ocMethodAs<OcDataManagerCreateFn>(dmClass, "mCreate")(dmClass, 0, type, width, height);
    OCHANDLE cmClass = InitConverterManagerClass();
    converter = ocMethodAs<OcConverterManagerCreateFn>(cmClass, "mCreate")(cmClass, 0, data, type, width, height);
    if (!data || !converter) std::abort();
  }
  ~Image() {
    ocDestroy(converter);
    ocDestroy(data);
  }
  std::int32_t Insert(std::int32_t y, std::int32_t end, const std::uint8_t* line) {
    return ocMethodAs<OcStoreInsertFn>(converter, "mInsert")(converter, y, end, 0, line, nullptr, nullptr);
  }
  std::vector<std::uint8_t> Row(std::int32_t y, std::int32_t width) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width), 0);
    std::int32_t first = 0, count = 0;
    ocMethodAs<OcDataManagerGetLineFn>(data, "mGetLine")(data, samples.data(), width, &first, &count, 0, y, width, y);
    return samples;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::int32_t width = 1 + ((data[0] | data[1] << 8) & 0xfff);
  const std::int32_t row = data[2] % 5;  // 4 is beyond the image
  const std::int32_t end = (data[3] & 0x80) ? width : 1 + (data[3] & 0x7f) * width / 128;
  std::vector<std::uint8_t> runs(data + 4, data + size);
  runs.push_back(0);
  constexpr std::int32_t kHeight = 4;

  Image decoded(OC_DATA_RUN_LENGTH, width, kHeight);
  Image packed(OC_DATA_1BPP, width, kHeight);
  const std::vector<std::uint8_t> bits = Decode(runs, static_cast<std::size_t>(width));
  const std::int32_t a = decoded.Insert(row, end, runs.data());
  const std::int32_t b = packed.Insert(row, end, bits.data());
  if (a != b) std::abort();
  for (std::int32_t y = 0; y < kHeight; ++y)
    if (decoded.Row(y, width) != packed.Row(y, width)) std::abort();
  return 0;
}
