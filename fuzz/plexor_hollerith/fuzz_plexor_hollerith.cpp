// Input: one byte of switches (bit 0 the row-order flag, bit 1 the method),
// then the raw card data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hollerith.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kHollerithRawBytes + 1) return 0;
  const int flag = data[0] & 1;
  const bool oversampled = (data[0] & 2) != 0;
  const std::vector<unsigned char> raw(data + 1, data + size);
  char text[kHollerithColumns + 1];
  std::memset(text, 0x55, sizeof text);
  if (oversampled) {
    std::string listing;
    DecodeHollerithSamples(raw.data(), static_cast<int>(raw.size()), flag, text, &listing);
  } else {
    DecodeHollerithColumns(raw.data(), static_cast<int>(raw.size()), flag, text);
  }
  // Always 80 printable characters and the end.
  if (std::strlen(text) != kHollerithColumns) __builtin_trap();
  for (int i = 0; i < kHollerithColumns; ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) __builtin_trap();
  return 0;
}
