// The chart file's lines and the patch table they fill.
#pragma once

#include <cstdint>
#include <string_view>

namespace pixtool_chart {

// Rows of the table: 0 to 11 the patch rows "A" to "L", 12 the grey scale.
constexpr int kTableRows = 13;
constexpr int kGreyScaleRow = 12;
constexpr int kTableColumns = 24;
// Per patch: X, Y, Z and three further numbers that are kept, never read.
constexpr int kValuesPerPatch = 6;

struct PatchTable {
  double patch[kTableRows][kTableColumns][kValuesPerPatch];
};

// Where the reading of a file stands between lines.
struct LineParser {
  bool inData = false;  // "BEGIN_DATA" seen and no "END_DATA" since
};

// Handles one line (without its line end): outside a data block only the
// exact line "BEGIN_DATA" matters; inside, a line beginning with "END_DATA"
// ends the block and any other line is a data line. A data line is stored
// when it reads: after any leading blanks a row letter "A" to "L" (with "S"
// after it: the grey scale), a column 0 to 23 and at least X, Y and Z;
// otherwise it is skipped.
void ParseLine(LineParser& parser, std::string_view line, PatchTable& table);

// Splits text at every CR and LF byte and hands each non-empty line to the
// parser.
void ParseText(std::string_view text, PatchTable& table);

}  // namespace pixtool_chart
