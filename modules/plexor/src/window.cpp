// The window parameters and the SET WINDOW block.
#include "plexor_window.h"

#include <cstring>

#include "device_bytes.h"

namespace {

// Defaults of the stored values s0 to s26.
constexpr LONG kDefaults[27] = {
    100,    // s0  parameter 0, X resolution
    100,    // s1  parameter 1, Y resolution
    0,      // s2  parameter 3, upper-left X
    0,      // s3  parameter 4, upper-left Y
    42000,  // s4  parameter 5, width (35 inches)
    0,      // s5  parameter 6, length
    151,    // s6  parameter 7, threshold
    0,      // s7  parameter 8, image composition
    1,      // s8  parameter 9, bits per pixel
    0,      // s9  parameter 10, reverse image
    128,    // s10 parameter 11, compression
    0,      // s11 parameter 12
    0,      // s12 parameter 13
    5000,   // s13 parameter 14, line limit
    0,      // s14 parameter 15, scan direction
    0,      // s15 parameter 16
    92160,  // s16 parameter 17, buffer limit
    0,      // s17 parameter 18
    0,      // s18 parameter 19
    0,      // s19 parameter 20
    3,      // s20 parameter 21
    0,      // s21 parameter 22, scan speed
    0,      // s22 parameter 23
    1,      // s23 parameter 24, blur
    0,      // s24 parameter 25
    0,      // s25 parameter 26
    0,      // s26 parameter 27, sharpen
};

// Where each parameter goes in the block: offset and width in bytes.
struct Field {
  int offset;
  int width;
};
constexpr Field kFields[28] = {
    {10, 2}, {12, 2}, {0, 0},  {14, 4}, {18, 4}, {22, 4}, {26, 4}, {31, 1}, {33, 1}, {34, 1},
    {37, 1}, {40, 1}, {48, 1}, {49, 1}, {52, 4}, {50, 1}, {51, 1}, {56, 4}, {60, 1}, {64, 1},
    {65, 1}, {66, 1}, {68, 1}, {69, 1}, {70, 1}, {72, 1}, {73, 1}, {74, 1},
};

}  // namespace

CSWindowParameters::CSWindowParameters() {
  for (int i = 0; i < kStored; ++i) m_values[i].store(kDefaults[i], std::memory_order_relaxed);
}

void CSWindowParameters::Set(int parameter, LONG value) {
  if (parameter < 0 || parameter >= kParameterCount) return;
  if (parameter == 10) value = value != 0 ? 128 : 0;
  if (parameter == 2) {
    m_values[0].store(value, std::memory_order_relaxed);
    m_values[1].store(value, std::memory_order_relaxed);
    return;
  }
  const int index = parameter < 2 ? parameter : parameter - 1;
  m_values[index].store(value, std::memory_order_relaxed);
}

LONG CSWindowParameters::Get(int parameter) const {
  if (parameter < 0 || parameter >= kParameterCount) return -1;
  const int index = parameter < 2 ? parameter : parameter == 2 ? 0 : parameter - 1;
  return m_values[index].load(std::memory_order_relaxed);
}

int CSWindowParameters::WindowBlockLength(int generation) { return generation < 5 ? 71 : 75; }

int CSWindowParameters::BuildWindowBlock(int generation, BYTE* block) const {
  std::memset(block, 0, kBlockCapacity);
  const int length = WindowBlockLength(generation);
  plexor_bytes::PutBe16(block + 6, static_cast<std::uint32_t>(length - 8));
  for (int parameter = 0; parameter < kParameterCount; ++parameter) {
    const Field& f = kFields[parameter];
    if (f.width == 0) continue;
    const auto v = static_cast<std::uint32_t>(Get(parameter));
    if (f.width == 1) block[f.offset] = static_cast<BYTE>(v);
    else if (f.width == 2) plexor_bytes::PutBe16(block + f.offset, v);
    else plexor_bytes::PutBe32(block + f.offset, v);
  }
  return length;
}
