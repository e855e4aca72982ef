// The scan data file of a colour test as a 24-bit BMP: one row per scanned
// line, the first line at the top, pixels as scanned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A scan data file shorter than this holds no chart scan.
inline constexpr std::size_t kScanDataMinimumSize = 8192;
// The BMP: file header, information header and 4 zero bytes before the rows.
inline constexpr std::uint32_t kScanBmpPixelOffset = 58;
inline constexpr std::int32_t kScanBmpResolution = 100;

// The BMP of a scan data file's bytes: every line record (payload n bytes,
// n / 3 pixels) as a row padded to 4 bytes, last record first, red and blue
// exchanged, then one zero row. Nothing when the data is shorter than
// kScanDataMinimumSize, its first header is not a record header, or its
// payload is not a positive multiple of 3 that fits the data.
std::optional<std::vector<std::uint8_t>> ScanDataToBmp(const std::uint8_t* data, std::size_t size);

// ScanDataToBmp of a file, written to `bitmapPath` (created or emptied);
// false when the scan data cannot be read or converted, or the BMP cannot
// be written.
bool ConvertScanDataFile(const char* scanDataPath, const char* bitmapPath);
