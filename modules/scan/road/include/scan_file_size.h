// File sizes of the scanning road in 64 bits: the real size of a scanned
// file and the estimate of a coming scan, shown in kilobytes.
#pragma once

#include <cstdint>
#include <string>

// The size of the file in bytes; -1 when it cannot be read.
std::int64_t ScannedFileSize(const std::string& path);
// "<bytes / 1024> Kb".
std::string KilobyteText(std::int64_t bytes);
