// Whether a text has the form of a class id in braces, as a dialog template
// names a control hosted by class id: "{" then 8-4-4-4-12 hexadecimal digits
// separated by '-', then "}" ("{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB001}").
// Header-only: the resource compiler, a build tool, uses it as well.
#pragma once

#include <string_view>

constexpr bool PfIsBracedClassId(std::string_view text) {
  constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (kShape[i] != 'x') {
      if (c != kShape[i]) return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}
