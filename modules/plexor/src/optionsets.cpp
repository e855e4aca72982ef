// The option sets: their constructed state, setters and copies. Apply lives
// with the scanner interface, whose ApplyOptionSet it calls.
#include <new>

#include "plexor_optionsets.h"

namespace {

// The largest value of a 32-bit signed int, so the upper limit of a length is in effect no limit.
constexpr int kLargest = 2147483647;

// A window length: 0 to 2147483647 inches, range flag set.
CXRestricted<CXValue> Length() { return CXRestricted<CXValue>(CXValue(0), CXValue(0), CXValue(0), CXValue(kLargest), false); }
// Value, lower and upper limit -1, default 0, range flag set.
CXRestricted<int> Unset() { return CXRestricted<int>(-1, 0, -1, -1, false); }
// All 0, range flag set.
CXRestricted<int> Zero() { return CXRestricted<int>(false, true); }

}  // namespace

// ---------------------------------------------------------------------------
// CSBasicOptionSet

CSBasicOptionSet::CSBasicOptionSet()
    : m_X(Length()),
      m_Y(Length()),
      m_Width(Length()),
      m_Length(Length()),
      m_XResolution(true, true),
      m_YResolution(true, true),
      m_LineLimit(-1, 100, 5, 5000, false),
      m_BufferLimit(Unset()),
      m_PreScanLineLimit(Unset()),
      m_PreScanBufferLimit(Unset()),
      m_Inverse(0, 0, 0, 1, false),
      m_Blur(Zero()),
      m_Sharpen(Zero()) {}

// The default constructor runs first, so every member has its constructed state before the copy
// assigns to it. The other option sets build their copies in the same way.
CSBasicOptionSet::CSBasicOptionSet(const CSBasicOptionSet& other) : CSBasicOptionSet() {
  CopyBasicOptions(other);
}

CSBasicOptionSet& CSBasicOptionSet::operator=(const CSBasicOptionSet& other) {
  CopyBasicOptions(other);
  return *this;
}

CSBasicOptionSet::~CSBasicOptionSet() = default;

// The base set belongs to no scan mode, so there is nothing to apply: the scanner is not touched
// and the result is 0.
int CSBasicOptionSet::Apply(CSScannerInterface*) { return 0; }

// Both axes are tested before either is changed, so a refused value cannot leave the two
// different. If 300 is allowed for X but not for Y, both keep their old values and the result is
// 0.
int CSBasicOptionSet::SetResolution(int value) {
  if (!m_XResolution.IsAllowed(value) || !m_YResolution.IsAllowed(value)) return 0;
  m_XResolution.m_Value = value;
  m_YResolution.m_Value = value;
  return 1;
}

// Every kind of option set copies its shared part through this method. A member added to
// CSBasicOptionSet must be added here too, or copies silently keep their own value for it.
void CSBasicOptionSet::CopyBasicOptions(const CSBasicOptionSet& other) {
  m_X = other.m_X;
  m_Y = other.m_Y;
  m_Width = other.m_Width;
  m_Length = other.m_Length;
  m_XResolution = other.m_XResolution;
  m_YResolution = other.m_YResolution;
  m_LineLimit = other.m_LineLimit;
  m_BufferLimit = other.m_BufferLimit;
  m_PreScanLineLimit = other.m_PreScanLineLimit;
  m_PreScanBufferLimit = other.m_PreScanBufferLimit;
  m_Inverse = other.m_Inverse;
  m_Blur = other.m_Blur;
  m_Sharpen = other.m_Sharpen;
}

// ---------------------------------------------------------------------------
// Threshold

CSBWThresholdOptionSet::CSBWThresholdOptionSet() : m_Threshold(Zero()) {}

CSBWThresholdOptionSet::CSBWThresholdOptionSet(const CSBWThresholdOptionSet& other)
    : CSBWThresholdOptionSet() {
  CopyOptions(other);
}

CSBWThresholdOptionSet& CSBWThresholdOptionSet::operator=(const CSBWThresholdOptionSet& other) {
  CopyOptions(other);
  return *this;
}

CSBWThresholdOptionSet::~CSBWThresholdOptionSet() = default;

// The shared part and the set's own member are copied separately; the copy constructor and the
// assignment both come here, so they cannot drift apart.
void CSBWThresholdOptionSet::CopyOptions(const CSBWThresholdOptionSet& other) {
  CopyBasicOptions(other);
  m_Threshold = other.m_Threshold;
}

// ---------------------------------------------------------------------------
// Adaptive

CSBasicAdaptiveOptionSet::CSBasicAdaptiveOptionSet(int adaptiveBase)
    : AdaptiveLevel(0, 0, -3, 6, false), AdaptiveBase(adaptiveBase) {}

// The base value from the delegated constructor is only a placeholder: CopyAdaptiveOptions
// replaces it with the other set's.
CSBasicAdaptiveOptionSet::CSBasicAdaptiveOptionSet(const CSBasicAdaptiveOptionSet& other)
    : CSBasicAdaptiveOptionSet() {
  CopyAdaptiveOptions(other);
}

CSBasicAdaptiveOptionSet& CSBasicAdaptiveOptionSet::operator=(const CSBasicAdaptiveOptionSet& other) {
  CopyAdaptiveOptions(other);
  return *this;
}

CSBasicAdaptiveOptionSet::~CSBasicAdaptiveOptionSet() = default;

int CSBasicAdaptiveOptionSet::Apply(CSScannerInterface*) { return 0; }

// Tests against the limits AdaptiveLevel holds at the time, which start as -3 to 6, and does not
// change the level.
int CSBasicAdaptiveOptionSet::IsAdaptiveLevelAllowed(int value) { return AdaptiveLevel.IsAllowed(value) ? 1 : 0; }

// AdaptiveBase is copied along with the level. An assignment through CSBasicAdaptiveOptionSet
// references would therefore give a set with base 13 the base 23 of a photo set; the derived
// assignments take only their own kind and so keep their base.
void CSBasicAdaptiveOptionSet::CopyAdaptiveOptions(const CSBasicAdaptiveOptionSet& other) {
  CopyBasicOptions(other);
  AdaptiveLevel = other.AdaptiveLevel;
  AdaptiveBase = other.AdaptiveBase;
}

// The bases of this set and the next two, 3, 13 and 23, lie 10 apart, and the starting level range
// of -3 to 6 has 10 values. Base plus level thus falls in 0 to 9, 10 to 19 and 20 to 29, without
// overlap.
CSBWAdaptiveOptionSet::CSBWAdaptiveOptionSet() : CSBasicAdaptiveOptionSet(3) {}
CSBWAdaptiveOptionSet::CSBWAdaptiveOptionSet(const CSBWAdaptiveOptionSet& other) : CSBWAdaptiveOptionSet() {
  CopyAdaptiveOptions(other);
}
CSBWAdaptiveOptionSet& CSBWAdaptiveOptionSet::operator=(const CSBWAdaptiveOptionSet& other) {
  CopyAdaptiveOptions(other);
  return *this;
}
CSBWAdaptiveOptionSet::~CSBWAdaptiveOptionSet() = default;

CSBWAdaptiveGrayOptionSet::CSBWAdaptiveGrayOptionSet() : CSBasicAdaptiveOptionSet(13) {}
CSBWAdaptiveGrayOptionSet::CSBWAdaptiveGrayOptionSet(const CSBWAdaptiveGrayOptionSet& other)
    : CSBWAdaptiveGrayOptionSet() {
  CopyAdaptiveOptions(other);
}
CSBWAdaptiveGrayOptionSet& CSBWAdaptiveGrayOptionSet::operator=(const CSBWAdaptiveGrayOptionSet& other) {
  CopyAdaptiveOptions(other);
  return *this;
}
CSBWAdaptiveGrayOptionSet::~CSBWAdaptiveGrayOptionSet() = default;

CSBWAdaptivePhotoOptionSet::CSBWAdaptivePhotoOptionSet() : CSBasicAdaptiveOptionSet(23) {}
CSBWAdaptivePhotoOptionSet::CSBWAdaptivePhotoOptionSet(const CSBWAdaptivePhotoOptionSet& other)
    : CSBWAdaptivePhotoOptionSet() {
  CopyAdaptiveOptions(other);
}
CSBWAdaptivePhotoOptionSet& CSBWAdaptivePhotoOptionSet::operator=(const CSBWAdaptivePhotoOptionSet& other) {
  CopyAdaptiveOptions(other);
  return *this;
}
CSBWAdaptivePhotoOptionSet::~CSBWAdaptivePhotoOptionSet() = default;

// This kind has a member beyond the adaptive ones, so its copies go through CopyOptions;
// CopyAdaptiveOptions alone would leave m_BackgroundLevel behind.
CSBWAdaptiveBSOptionSet::CSBWAdaptiveBSOptionSet() : CSBasicAdaptiveOptionSet(0), m_BackgroundLevel(Zero()) {}
CSBWAdaptiveBSOptionSet::CSBWAdaptiveBSOptionSet(const CSBWAdaptiveBSOptionSet& other)
    : CSBWAdaptiveBSOptionSet() {
  CopyOptions(other);
}
CSBWAdaptiveBSOptionSet& CSBWAdaptiveBSOptionSet::operator=(const CSBWAdaptiveBSOptionSet& other) {
  CopyOptions(other);
  return *this;
}
CSBWAdaptiveBSOptionSet::~CSBWAdaptiveBSOptionSet() = default;

void CSBWAdaptiveBSOptionSet::CopyOptions(const CSBWAdaptiveBSOptionSet& other) {
  CopyAdaptiveOptions(other);
  m_BackgroundLevel = other.m_BackgroundLevel;
}

// ---------------------------------------------------------------------------
// Grey tone

CSGraytoneOptionSet::CSGraytoneOptionSet() = default;

CSGraytoneOptionSet::CSGraytoneOptionSet(const CSGraytoneOptionSet& other) : CSGraytoneOptionSet() {
  *this = other;
}

CSGraytoneOptionSet& CSGraytoneOptionSet::operator=(const CSGraytoneOptionSet& other) {
  CopyBasicOptions(other);
  m_Gamma = other.m_Gamma;
  return *this;
}

CSGraytoneOptionSet::~CSGraytoneOptionSet() = default;

// ---------------------------------------------------------------------------
// RGB

CSRGBOptionSet::CSRGBOptionSet()
    : BWPointChanged(1), BlackPoint{0, 0, 0}, WhitePoint{255, 255, 255}, m_Saturation(1.0) {}

// BWPointChanged is always 1 in a fresh copy: the default constructor sets it and CopyRGBOptions
// never takes a 1 back.
CSRGBOptionSet::CSRGBOptionSet(const CSRGBOptionSet& other) : CSRGBOptionSet() { CopyRGBOptions(other); }

CSRGBOptionSet& CSRGBOptionSet::operator=(const CSRGBOptionSet& other) {
  CopyRGBOptions(other);
  return *this;
}

CSRGBOptionSet::~CSRGBOptionSet() = default;

void CSRGBOptionSet::SetGammaChanged() {
  m_Red.SetChanged();
  m_Green.SetChanged();
  m_Blue.SetChanged();
}

// Covers the three curves only; BWPointChanged is a separate flag and stays as it is.
void CSRGBOptionSet::ClearGammaChanged() {
  m_Red.ClearChanged();
  m_Green.ClearChanged();
  m_Blue.ClearChanged();
}

// The comparison has to come before the points are overwritten. The flag is sticky: a 1 that is
// already set survives a copy of equal points, so a change not yet dealt with is not forgotten.
// With the flag at 0, copying a white point of 250 over 255 sets it to 1, and copying equal points
// leaves it 0. The other set's own flag is not consulted.
void CSRGBOptionSet::CopyRGBOptions(const CSRGBOptionSet& other) {
  CopyBasicOptions(other);
  bool differs = false;
  for (int i = 0; i < 3; ++i)
    differs = differs || BlackPoint[i] != other.BlackPoint[i] || WhitePoint[i] != other.WhitePoint[i];
  BWPointChanged = (BWPointChanged == 1 || differs) ? 1 : 0;
  for (int i = 0; i < 3; ++i) {
    BlackPoint[i] = other.BlackPoint[i];
    WhitePoint[i] = other.WhitePoint[i];
  }
  m_Saturation = other.m_Saturation;
  m_Red = other.m_Red;
  m_Green = other.m_Green;
  m_Blue = other.m_Blue;
}

// ---------------------------------------------------------------------------
// RGB indexed

CSRGBIndexedOptionSet::CSRGBIndexedOptionSet() : m_LUTSize(0), m_PaletteSize(256), m_LUTChanged(0) {}

CSRGBIndexedOptionSet::CSRGBIndexedOptionSet(const CSRGBIndexedOptionSet& other) : CSRGBIndexedOptionSet() {
  CopyOptions(other);
}

CSRGBIndexedOptionSet& CSRGBIndexedOptionSet::operator=(const CSRGBIndexedOptionSet& other) {
  CopyOptions(other);
  return *this;
}

CSRGBIndexedOptionSet::~CSRGBIndexedOptionSet() = default;

// The old table goes first, so a call that fails leaves the set with no table, size 0 and a
// cleared change flag, while m_PaletteSize keeps its value. Because of this, data must not point
// into the set's own table. The bytes are copied, and the caller keeps its buffer.
int CSRGBIndexedOptionSet::SetLUT(const unsigned char* data, int size, int paletteSize) {
  DeleteLUT();
  if (size < 0 || (size > 0 && !data)) return 0;
  // The extra byte gives a table of size 0 an array of its own, so m_LUT is not null after any
  // successful call. It is not counted in m_LUTSize.
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[static_cast<std::size_t>(size) + 1]);
  if (!copy) return 0;
  for (int i = 0; i < size; ++i) copy[static_cast<std::size_t>(i)] = data[i];
  m_LUT = std::move(copy);
  m_LUTSize = size;
  m_PaletteSize = paletteSize;
  m_LUTChanged = 1;
  return 1;
}

void CSRGBIndexedOptionSet::DeleteLUT() {
  m_LUT.reset();
  m_LUTSize = 0;
  m_LUTChanged = 0;
}

void CSRGBIndexedOptionSet::CopyOptions(const CSRGBIndexedOptionSet& other) {
  CopyRGBOptions(other);
  // Without this test a self-assignment would reach SetLUT, which frees the table before reading
  // from it.
  if (this == &other) return;
  // A source without a table does not wipe out one that is already here: a set with a 768-byte
  // table keeps it, with its palette size and change flag, although the RGB options above have
  // been copied.
  if (m_LUTSize != 0 && other.m_LUTSize == 0) return;
  m_PaletteSize = other.m_PaletteSize;
  if (other.m_LUT) {
    // SetLUT sets m_LUTChanged to 1, so a copied table counts as new here even if the source's
    // flag was already cleared.
    SetLUT(other.m_LUT.get(), other.m_LUTSize, other.m_PaletteSize);
  } else {
    m_LUT.reset();
    m_LUTSize = other.m_LUTSize;
    m_LUTChanged = other.m_LUTChanged;
  }
}
