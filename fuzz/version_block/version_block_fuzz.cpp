// VerQueryValueA over arbitrary version data: the input is the tree as
// GetFileVersionInfoA would copy it from a module file, behind the header
// that records its length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pf/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> block(8 + size);
  std::memcpy(block.data(), "PFVI", 4);
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<BYTE>(size >> (8 * i));
  if (size > 0) std::memcpy(block.data() + 8, data, size);

  static const char* const kQueries[] = {
      "\\",
      "\\StringFileInfo",
      "\\StringFileInfo\\040904b0\\CompanyName",
      "\\StringFileInfo\\040904E4\\FileVersion",
      "\\VarFileInfo\\Translation",
  };
  for (const char* query : kQueries) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), query, &value, &length)) continue;
    // What is returned must lie inside the block: touch every byte of it.
    const auto* bytes = static_cast<const BYTE*>(value);
    volatile BYTE sum = 0;
    for (UINT i = 0; i < length; ++i) sum = static_cast<BYTE>(sum + bytes[i]);
    if (length > 0 && bytes + length > block.data() + block.size()) __builtin_trap();
  }
  return 0;
}
