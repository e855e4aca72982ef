// The status block readers.
#include "device_status.h"

#include "device_bytes.h"
#include "plexor_window.h"

namespace {

// Positions of the aperture-card scanner count in 1/178758 of its travel.
constexpr std::uint32_t kCardPositionUnits = 178758;

}  // namespace

CSBufferStatus ReadBufferStatus(const unsigned char* status) {
  CSBufferStatus s;
  s.lines = plexor_bytes::Be16(status + 7);
  s.bytes = plexor_bytes::Be24(status + 9);
  // Overlaps the 24-bit count above, so it is that count modulo 65536: 70000 bytes give 4464 here.
  s.lineBytes = plexor_bytes::Be16(status + 10);
  s.position = plexor_bytes::Be32(status + 12);
  return s;
}

std::uint32_t LineOfPosition(std::uint32_t position, std::int32_t resolution, bool card) {
  const std::uint32_t units = card ? kCardPositionUnits : static_cast<std::uint32_t>(kWindowUnitsPerInch);
  return position * static_cast<std::uint32_t>(resolution) / units;
}

void ReadStitchOffsets(const unsigned char* block, int* ab, int* bc, int* cd) {
  // A null output is skipped below, so a caller may ask for only some offsets.
  int* outputs[] = {ab, bc, cd};
  for (int i = 0; i < 3; ++i)
    if (outputs[i]) *outputs[i] = static_cast<signed char>(block[15 + i]) - static_cast<signed char>(block[i]);
}

void WriteStitchOffsets(unsigned char* block, int ab, int bc, int cd) {
  const int offsets[] = {ab, bc, cd};
  // Modulo 256 the unsigned base works like a signed one: base 250 (-6) plus 10 stores 4, and
  // ReadStitchOffsets gets 4 - (-6) = 10 back.
  for (int i = 0; i < 3; ++i) block[15 + i] = static_cast<unsigned char>(block[i] + offsets[i]);
}
