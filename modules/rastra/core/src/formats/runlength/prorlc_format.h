// The Pro Scan RLC header, shared by its writer and reader: 24 bytes,
// big-endian, followed by the run-pair records (see run_pairs.h).
#pragma once

#include <cstdint>

namespace prorlc_format {

constexpr uint8_t kMagic[4] = {'R', 'L', 'C', 0};
constexpr uint32_t kVersion = 1;
constexpr int kHead = 16;        // magic, version, lines, width, resolution
constexpr int kVersionAt = 4;
constexpr int kLinesAt = 8;
constexpr int kWidthAt = 10;
constexpr int kResolutionAt = 12;
constexpr int kCountBytes = 4;   // the number of extension records
constexpr int kExtension = 8;    // bytes of one extension record
constexpr int kLastBytes = 4;    // the word after them
constexpr int kHeader = kHead + kCountBytes + kLastBytes;  // as written, without extensions

}  // namespace prorlc_format
