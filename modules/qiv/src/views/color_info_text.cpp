/*
 * Builds one line of text about a colour: Field formats each number with its label, and
 * ColorInfoText joins the parts.
 */
#include "views/color_info_text.h"

#include <cstdio>

namespace qiv {

namespace {

// `value` in `format`, padded or cut to the field `width`.
std::string Field(const char* format, int value, std::size_t width) {
  char part[64];
  std::snprintf(part, sizeof part, format, value);
  std::string text(part);
  // Cutting drops the last digits: intensity 12345 at width 4 reads 1234.
  if (text.size() >= width) return text.substr(0, width);
  std::string padded;
  for (std::size_t i = text.size(); i < width; ++i) padded += "  ";
  return padded + text;
}

}  // namespace

std::string ColorInfoText(int x, int y, int z, int intensity, int count, int status) {
  std::string line = "I:";
  line += Field("%3d", intensity, 4);
  line += Field("  R:%3d", x, 8);
  line += Field("  G:%3d", y, 8);
  line += Field("  B:%3d", z, 8);
  line += Field("  No:%6d", count, 12);
  // The status is compared whole, not as bit flags; other values add no word.
  if (status == kColorProtected) line += "  Protected";
  if (status == kColorSelected) line += "  Selected";
  return line;
}

}  // namespace qiv
