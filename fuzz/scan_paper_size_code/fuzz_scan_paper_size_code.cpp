// Input: one byte of switches (bit 0: a fallback code is given), then lines:
// the card text, the fallback code, and the size codes of further formats
// of the operator. The list holds the standard formats of an aperture-card
// scanner and those formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input_lines.h"
#include "paper_format_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const bool withFallback = (data[0] & 1) != 0;
  const std::vector<std::string> lines = FuzzInputLines(data + 1, size - 1);
  CPaperFormatList list;
  list.SetScannerType(kApertureCardScanner);
  list.Initialize("");
  for (std::size_t i = 2; i < lines.size(); ++i) {
    list.AddFormat(10.0, 10.0, 0.0, 0.0, 16.0, CXValue::Inch, CPaperFormatList::kFirstUserId + static_cast<int>(i),
                   "own", lines[i].c_str(), 1);
  }
  const char* fallback = withFallback && lines.size() > 1 ? lines[1].c_str() : nullptr;
  const int id = list.FindIdBySizeCode(lines[0].c_str(), fallback);
  // The result is -1 or the id of a format in the list.
  if (id != -1 && list.FindIndexById(id) < 0) __builtin_trap();
  return 0;
}
