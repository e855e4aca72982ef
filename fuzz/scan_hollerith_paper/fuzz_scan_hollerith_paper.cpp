// Input: one byte of start column (as a signed number), one byte of
// switches (bit 0: the aperture-card scanner's paper formats, else the
// wide-format scanner's; bits 1-2: the handling of a card without a usable
// size code), then lines: the card text and the default size code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input_lines.h"
#include "so_page_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const int column = static_cast<std::int8_t>(data[0]);
  const bool card = (data[1] & 1) != 0;
  const int handling = (data[1] >> 1) & 3;
  const std::vector<std::string> lines = FuzzInputLines(data + 2, size - 2);
  CSOPageSettings page;
  CPaperFormatList& list = page.GetPaperFormats();
  list.SetScannerType(card ? kApertureCardScanner : kWideFormatScanner);
  list.Initialize("");
  page.SetHollerithColumn(column);
  page.SetHandling(handling, lines.size() > 1 ? lines[1].c_str() : "");
  int given = -1;
  const int found = page.SetHollerithPaper(lines[0].c_str(), given);
  // The handling is always the page's; a found format is one of the list.
  if (given != handling) __builtin_trap();
  if (found && list.FindIndexById(page.GetPaperFormatId()) < 0) __builtin_trap();
  if (page.GetHollerithColumn() < 1 || page.GetHollerithColumn() > 120) __builtin_trap();
  return 0;
}
