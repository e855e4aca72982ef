// The window parameters and the SET WINDOW block.
#include "plexor_window.h"

#include <cstring>

#include "device_bytes.h"
#include "plexor_vocabulary.h"

namespace {

// The window takes the ring's direction as it is.
static_assert(dirForward == 0 && dirBackward == 1, "the scan direction byte holds an eDirection");

// Defaults of the stored values s0 to s26.
constexpr LONG kDefaults[27] = {
    100,                 // s0  wpXResolution
    100,                 // s1  wpYResolution
    0,                   // s2  wpUpperLeftX
    0,                   // s3  wpUpperLeftY
    42000,               // s4  wpWidth (35 inches)
    0,                   // s5  wpLength
    151,                 // s6  wpThreshold
    icBilevel,           // s7  wpImageComposition
    bppBilevel,          // s8  wpBitsPerPixel
    riOff,               // s9  wpReverseImage
    wcRunLength,         // s10 wpCompression
    0,                   // s11 wpVendor48
    0,                   // s12 wpVendor49
    5000,                // s13 wpLineLimit
    dirForward,          // s14 wpScanDirection
    wsOff,               // s15 wpAdaptiveThreshold
    92160,               // s16 wpBufferLimit
    0,                   // s17 wpColorOutput
    0,                   // s18 wpBackgroundLevel
    0,                   // s19 wpAdaptiveLevel
    gmBelowGeneration5,  // s20 wpGenerationMode
    0,                   // s21 wpScanSpeed
    wsOff,               // s22 wpFeatureGray
    1,                   // s23 wpBlur
    akNone,              // s24 wpAdaptiveKind
    0,                   // s25 wpAdaptiveLevel5
    0,                   // s26 wpSharpen
};

// The stored value of a parameter: s0 and s1 for the resolutions (both
// resolutions read as the X resolution), s(k - 1) for every later k.
int StoredIndex(int parameter) {
  if (parameter == wpResolution) return wpXResolution;
  return parameter < wpResolution ? parameter : parameter - 1;
}

}  // namespace

CSWindowParameters::CSWindowParameters() {
  for (int i = 0; i < kStored; ++i) m_values[i].store(kDefaults[i], std::memory_order_relaxed);
}

void CSWindowParameters::Set(int parameter, LONG value) {
  if (parameter < 0 || parameter >= kParameterCount) return;
  if (parameter == wpReverseImage) value = value != 0 ? riOn : riOff;
  if (parameter == wpResolution) {
    m_values[StoredIndex(wpXResolution)].store(value, std::memory_order_relaxed);
    m_values[StoredIndex(wpYResolution)].store(value, std::memory_order_relaxed);
    return;
  }
  m_values[StoredIndex(parameter)].store(value, std::memory_order_relaxed);
}

LONG CSWindowParameters::Get(int parameter) const {
  if (parameter < 0 || parameter >= kParameterCount) return -1;
  return m_values[StoredIndex(parameter)].load(std::memory_order_relaxed);
}

int CSWindowParameters::WindowBlockLength(int generation) {
  return generation < 5 ? kShortBlockLength : kLongBlockLength;
}

int CSWindowParameters::BuildWindowBlock(int generation, BYTE* block) const {
  std::memset(block, 0, kBlockCapacity);
  const int length = WindowBlockLength(generation);
  plexor_bytes::PutBe16(block + 6, static_cast<std::uint32_t>(length - kBlockHeaderLength));
  for (int parameter = 0; parameter < kParameterCount; ++parameter) {
    const Field f = BlockField(parameter);
    if (f.width == 0) continue;
    const auto v = static_cast<std::uint32_t>(Get(parameter));
    if (f.width == 1) block[f.offset] = static_cast<BYTE>(v);
    else if (f.width == 2) plexor_bytes::PutBe16(block + f.offset, v);
    else plexor_bytes::PutBe32(block + f.offset, v);
  }
  return length;
}
