// Reading the lines of a chart reference file into the patch table.
#include "chart/it8_data_lines.h"

#include <charconv>
#include <system_error>

namespace pixtool_chart {

namespace {

constexpr std::string_view kBeginData = "BEGIN_DATA";
constexpr std::string_view kEndData = "END_DATA";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// A number as a C scanner reads it, without regard to the locale: leading
// blanks skipped, an optional sign.
template <typename Number>
bool ReadNumber(std::string_view& text, Number& value) {
  SkipBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

void StoreDataLine(std::string_view line, PatchTable& table) {
  // Writers of the layout may indent the data lines.
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty() || line.front() < 'A' || line.front() > 'L') return;
  int row = line.front() - 'A';
  line.remove_prefix(1);
  if (!line.empty() && line.front() == 'S') {
    row = kGreyScaleRow;
    line.remove_prefix(1);
  }
  int column = 0;
  if (!ReadNumber(line, column) || column < 0 || column >= kTableColumns) return;
  double values[kValuesPerPatch] = {};
  for (int i = 0; i < 3; ++i) {
    if (!ReadNumber(line, values[i])) return;
  }
  // The further three numbers are optional: what does not read stays 0.
  for (int i = 3; i < kValuesPerPatch; ++i) {
    if (!ReadNumber(line, values[i])) break;
  }
  for (int i = 0; i < kValuesPerPatch; ++i) table.patch[row][column][i] = values[i];
}

}  // namespace

void ParseLine(LineParser& parser, std::string_view line, PatchTable& table) {
  if (!parser.inData) {
    if (line == kBeginData) parser.inData = true;
    return;
  }
  if (line.substr(0, kEndData.size()) == kEndData) {
    parser.inData = false;
    return;
  }
  StoreDataLine(line, table);
}

void ParseText(std::string_view text, PatchTable& table) {
  LineParser parser;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    // A zero byte ends the line's text, as it would for a C string.
    line = line.substr(0, line.find('\0'));
    if (!line.empty()) ParseLine(parser, line, table);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace pixtool_chart
