// Feeds arbitrary bytes to the hive file reader. Whatever it reads must be
// written and read again to the same tree: the text the writer makes from it
// reads back to exactly that text and those counts.
#include "hive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pf::registry;
  const Hive first = ParseHive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (first.key_count() > kMaxHiveKeys || first.value_count() > kMaxHiveValues) std::abort();
  const std::string text = WriteHive(first, "HKEY_CURRENT_USER");
  const Hive second = ParseHive(text);
  if (second.key_count() != first.key_count() || second.value_count() != first.value_count()) std::abort();
  if (WriteHive(second, "HKEY_CURRENT_USER") != text) std::abort();
  return 0;
}
