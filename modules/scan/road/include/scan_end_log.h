// The batch log's columns of a finished sheet: the scan status (OK,
// interrupted, or no image from the scanner) always and, as the log options
// ask, file size, image format, scan mode, resolution and the adjustments
// (invert, mirror, rotation).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ScanEndLogInput {
  bool aborted = false;
  bool noImage = false;          // the scanner's data ended before a line came
  bool toFile = false;           // the destination is a file
  std::int64_t fileSize = 0;     // bytes of the written file
  bool logFileSize = false;
  bool logImageFormat = false;
  bool logScanMode = false;
  bool logDpi = false;
  bool logAdjustments = false;
  std::string imageFormat;       // the format's description
  std::string scanMode;          // the scan mode's name
  int resolution = 0;
  bool invert = false;
  bool mirror = false;
  int rotation = 0;              // thousandths of a degree
};

// Calls `column` (column number, text) for each column of the sheet's line;
// `text` gives the text of a string id.
void FillScanEndLog(const ScanEndLogInput& input, const std::function<std::string(int)>& text,
                    const std::function<void(int, const std::string&)>& column);
