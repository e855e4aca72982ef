// Input: lines: the name template, the card text, the fallback extension
// and the counter's base name. Whatever they hold, a card name lies below
// the batch folder (no part climbs out, none is empty, no card character
// that a path reads survives), and a counter name is the base name with
// three digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan_batch_naming.h"

namespace {

constexpr std::string_view kFolder = "/batch/folder";

std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  lines.resize(4);
  return lines;
}

void CheckInsideFolder(const std::string& path) {
  if (path.compare(0, kFolder.size() + 1, std::string(kFolder) + "/") != 0) __builtin_trap();
  std::string_view rest(path);
  rest.remove_prefix(kFolder.size() + 1);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty() || part.find_first_not_of('.') == std::string_view::npos) __builtin_trap();
    for (const char c : part) {
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string> lines = SplitLines(data, size);
  if (const auto filled = FillCardTemplate(lines[0], lines[1])) {
    if (const auto path = CardPathInFolder(kFolder, *filled)) CheckInsideFolder(*path);
  }
  if (const auto fallback = FallbackCardPath(kFolder, lines[2], [](const std::string&) { return false; })) {
    CheckInsideFolder(*fallback);
  }
  for (const int counter : {0, 7, 999}) {
    const auto name = CounterBatchName(lines[3], counter);
    if (!name || name->size() != lines[3].size() + 3) __builtin_trap();
  }
  if (CounterBatchName(lines[3], 1000)) __builtin_trap();
  return 0;
}
