// The layout of the debug dump (CI_TYPE_BXL_DEBUG, ".bxd"), shared by its
// writer (bxldf.cpp) and its reader (bxldffr): records of a tag byte, the
// data's byte length (32 bits, little-endian) and the data.
#pragma once

namespace bxldf_format {

inline constexpr int kRecordHead = 5;  // the tag and the length
inline constexpr int kWordBytes = 4;   // the data of a number record (little-endian)

// Line records: the line's bytes as the core held it.
inline constexpr char kPacked = 'B';  // bilevel, 8 pixels a byte
inline constexpr char kRuns = 'R';    // bilevel run-length bytes, without the closing 0
inline constexpr char kGrey = 'G';    // a byte a pixel
inline constexpr char kColour = 'C';  // red, green, blue
// Number records.
inline constexpr char kResolution = 'D';       // dots per inch, stated
inline constexpr char kPlainResolution = 'E';  // dots per inch, not stated as known (may be empty)
inline constexpr char kWidth = 'W';            // pixels
inline constexpr char kHeader = 'H';           // the lines to come: not used by the reader

}  // namespace bxldf_format
