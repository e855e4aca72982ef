// Truncation of an outside double (a dialog value, a colour channel) to an
// integer without leaving the integer's range.
#pragma once

#include <cmath>
#include <limits>

// Toward zero; NaN gives 0 and values beyond the range give its ends.
inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// A channel 0 to 255 truncated to its low byte, as a colour byte is stored.
inline int TruncateToByte(double value) { return TruncateToInt(value) & 0xFF; }
