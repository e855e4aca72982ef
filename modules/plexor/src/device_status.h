// Readers of the scanner's status blocks: GET DATA BUFFER STATUS and the
// stitch block (READ / WRITE BUFFER 1).
#pragma once

#include <cstdint>

constexpr int kBufferStatusLength = 17;
constexpr int kStitchBlockLength = 20;

// The fields of a GET DATA BUFFER STATUS answer (17 bytes, big-endian).
struct CSBufferStatus {
  std::uint32_t lines;      // bytes 7-8: lines the scanner holds
  std::uint32_t bytes;      // bytes 9-11: bytes the scanner holds
  std::uint32_t lineBytes;  // bytes 10-11: the byte count as GetLineWidth reads it
  std::uint32_t position;   // bytes 12-15: the scan position
};
CSBufferStatus ReadBufferStatus(const unsigned char* status);

// The line of a scan position at Y resolution `resolution`, in 32 bits as
// the scanner counts: 1/1200 inch, or 1/178758 of the travel of an
// aperture-card scanner.
std::uint32_t LineOfPosition(std::uint32_t position, std::int32_t resolution, bool card);

// The camera offsets of a stitch block: bytes 15, 16, 17 less bytes 0, 1, 2,
// all bytes signed.
void ReadStitchOffsets(const unsigned char* block, int* ab, int* bc, int* cd);
// Bytes 15, 16, 17 = bytes 0, 1, 2 plus the offsets, in 8 bits; the other
// bytes stay.
void WriteStitchOffsets(unsigned char* block, int ab, int bc, int cd);
