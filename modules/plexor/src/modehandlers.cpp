// The scan-mode handlers.
#include "modehandlers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "device_bytes.h"

namespace {

// SEND data type codes and qualifiers of the downloads.
constexpr int kTypeFeature = 1;
// Under kTypeFeature the qualifier tells the two downloads apart: the LUT of RGB indexed and the
// grey curve. The gamma tables have a type of their own and go out with qualifier 0.
constexpr int kQualifierLUT = 16;
constexpr int kQualifierGrey = 32;
constexpr int kTypeGamma = 3;
// A SEND carries at most a 24-bit length.
constexpr std::int64_t kLargestSend = 0xFFFFFF;

constexpr BYTE kBufferMode = 1;
// The matrix is read from one buffer id and written to another, both in the same buffer mode.
constexpr BYTE kMatrixReadBuffer = 4;
constexpr BYTE kMatrixWriteBuffer = 7;
// Only the first 18 bytes, nine 16-bit entries, are changed by the saturation; the other 36 go
// back as they were read.
constexpr int kMatrixBlockLength = 54;

int Generation(const CSBasicScanner* device) { return device->GetAttribute(naGeneration); }

// The generation mode of every mode's window.
LONG GenerationMode(const CSBasicScanner* device) {
  // Generation 4 still gets gmBelowGeneration5; the change comes at 5.
  return Generation(device) > 4 ? gmFromGeneration5 : gmBelowGeneration5;
}

// T is deduced from the field and from all three values, so the limits must have exactly the
// field's type. The value is not checked against the limits, so callers pass one that lies inside
// them.
template <class T>
void SetLimits(CXRestricted<T>& field, T lower, T upper, T value) {
  field.m_Min = lower;
  field.m_Max = upper;
  field.m_bRange = true;
  field.m_Default = value;
  field.m_Value = value;
}

// Sharpen of the bilevel modes: -1 to 1 on scanners that sharpen at all.
void BilevelSharpen(CSBasicOptionSet* set) {
  // A minimum of 0 is taken to mean that the scanner does not sharpen, and the field is left
  // alone. The test needs the scanner's limits in the set, so it runs after NewSet.
  if (set->GetSharpen().GetMin() != 0) SetLimits(set->GetSharpen(), -1, 1, 0);
}

// A new set of the mode's class with the scanner's basic options.
template <class Set>
Set* NewSet(CSGenericScanner* scanner) {
  // With nothrow, running out of memory gives null instead of an exception; callers test for it
  // before they set limits, and Created turns it into a return of 0.
  Set* set = new (std::nothrow) Set();
  if (set) scanner->InitializeBasicOptions(set);
  return set;
}

// Ends every CreateOptions. The caller owns the set it receives through `set`. With no place to
// put it the set is deleted here, so it does not leak; when none could be made, the caller's
// pointer becomes null and the result is 0.
template <class Set>
int Created(Set* made, Set** set) {
  if (!set) {
    delete made;
    return 0;
  }
  *set = made;
  return made ? 1 : 0;
}

// Sharpen is written only when the scanner has that filter in the current mode. Blur follows the
// same rule for the bilevel modes, while the colour scanner modes pass blurAlways and write it
// without asking.
void WriteFilters(CSScannerInterface* scanner, const CSBasicOptionSet& set, bool blurAlways) {
  const eScanMode mode = scanner->GetCurrentScanMode();
  if (blurAlways || scanner->IsBlurFilterAvailable(mode)) scanner->SetWindowParm(wpBlur, set.GetBlur().GetValue());
  if (scanner->IsSharpenFilterAvailable(mode)) scanner->SetWindowParm(wpSharpen, set.GetSharpen().GetValue());
}

// The image size in pixels to the client.
void ModeChanged(CSScannerInterface* scanner, const CSBasicOptionSet& set, eDataType type) {
  // Width is converted at the X resolution and length at the Y resolution, so the two pixel counts
  // can differ in scale.
  const int width = set.GetWidth().GetValue().GetPixels(set.GetXResolution().GetValue());
  const int length = set.GetLength().GetValue().GetPixels(set.GetYResolution().GetValue());
  scanner->OnModeChanged(width, length, type);
}

// A download buffer of `parts` curves of n entries each, or null when none
// can be had (n not positive, beyond a SEND, or no memory).
std::unique_ptr<unsigned char[]> CurveBuffer(int n, int parts) {
  // The product is taken in 64 bits so that it cannot overflow before the test. With 3 parts the
  // largest n that passes is 5592405, and so the 3 * n of the callers fits an int as well as a
  // SEND.
  const std::int64_t size = std::int64_t{n} * parts;
  if (n <= 0 || size > kLargestSend) return nullptr;
  return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]);
}

// Writes the mode parameters shared by the bilevel modes.
void WriteBilevelWindow(CSBasicScanner* device) {
  device->SetWindowParm(wpCompression, wcRunLength);
  device->SetWindowParm(wpImageComposition, icBilevel);
  device->SetWindowParm(wpBitsPerPixel, bppBilevel);
}

}  // namespace

// ---------------------------------------------------------------------------
// Threshold

int CSBWThresholdMode::CreateOptions(CSGenericScanner* scanner, CSBWThresholdOptionSet** set) const {
  // The set may be null here; the limits are then skipped and Created reports the failure.
  CSBWThresholdOptionSet* made = NewSet<CSBWThresholdOptionSet>(scanner);
  if (made) {
    SetLimits(made->GetThreshold(), 0, 255, 151);
    BilevelSharpen(made);
  }
  return Created(made, set);
}

int CSBWThresholdMode::TakeOptions(const CSBWThresholdOptionSet& set) {
  m_set.CopyOptions(set);
  return 1;
}

void CSBWThresholdMode::WriteModeWindow(CSBasicScanner* device) const {
  WriteBilevelWindow(device);
  // Mode 3 turns the adaptive threshold on and writes both levels, so a change from it to this
  // mode has to put them back here.
  device->SetWindowParm(wpFeatureGray, wsOff);
  device->SetWindowParm(wpAdaptiveThreshold, wsOff);
  device->SetWindowParm(wpAdaptiveLevel, 0);
  device->SetWindowParm(wpBackgroundLevel, 0);
  device->SetWindowParm(wpAdaptiveKind, akNone);
  device->SetWindowParm(wpGenerationMode, GenerationMode(device));
}

// The order matters: the client learns the image size first, then the gamma table is reset and the
// basic options go into the window, and the mode's own values are written last so that they stand.
// preScan only concerns the basic options.
void CSBWThresholdMode::ApplyOptions(CSScannerInterface* scanner, int preScan, int further) {
  ModeChanged(scanner, m_set, dtRunLength);
  scanner->ResetGammaTable();
  scanner->ApplyBasicOptions(&m_set, preScan);
  WriteAdjustments(scanner, further);
}

void CSBWThresholdMode::WriteAdjustments(CSScannerInterface* scanner, int) {
  scanner->SetWindowParm(wpThreshold, m_set.GetThreshold().GetValue());
  WriteFilters(scanner, m_set, false);
}

// ---------------------------------------------------------------------------
// Adaptive

template <class Set>
int CSBWAdaptiveMode::Create(CSGenericScanner* scanner, Set** set) const {
  Set* made = NewSet<Set>(scanner);
  if (made) {
    BilevelSharpen(made);
    // From generation 5 the level runs from -3 to 6 with a base of 0, so WriteAdjustments sends
    // the level itself. On older scanners the range and the base of the new set stay as they came.
    if (Generation(scanner) > 4) {
      made->AdaptiveLevel.SetRange(-3, 6);
      made->AdaptiveBase = 0;
    }
  }
  return Created(made, set);
}

int CSBWAdaptiveMode::CreateOptions(CSGenericScanner* scanner, CSBWAdaptiveOptionSet** set) const {
  return Create(scanner, set);
}
int CSBWAdaptiveMode::CreateOptions(CSGenericScanner* scanner, CSBWAdaptiveGrayOptionSet** set) const {
  return Create(scanner, set);
}
int CSBWAdaptiveMode::CreateOptions(CSGenericScanner* scanner, CSBWAdaptivePhotoOptionSet** set) const {
  return Create(scanner, set);
}

// The three adaptive kinds share m_set, so taking one kind replaces what was stored for another.
int CSBWAdaptiveMode::TakeOptions(const CSBasicAdaptiveOptionSet& set) {
  m_set.CopyAdaptiveOptions(set);
  return 1;
}

void CSBWAdaptiveMode::WriteModeWindow(CSBasicScanner* device, eScanMode mode) const {
  WriteBilevelWindow(device);
  device->SetWindowParm(wpFeatureGray, wsOff);
  device->SetWindowParm(wpBackgroundLevel, 0);
  if (Generation(device) > 4) {
    device->SetWindowParm(wpGenerationMode, gmFromGeneration5);
    // From generation 5 the kind is chosen by wpAdaptiveKind, and the older switch and level are
    // put to rest. Any mode that is neither plain nor gray adaptive is written as akPhoto.
    device->SetWindowParm(wpAdaptiveThreshold, wsOff);
    device->SetWindowParm(wpAdaptiveLevel, 0);
    device->SetWindowParm(wpAdaptiveKind, mode == smBWAdaptive       ? akPlain
                                          : mode == smBWAdaptiveGray ? akGray
                                                                     : akPhoto);
  } else {
    // Older scanners get only the switch here, for all three kinds alike. What differs between the
    // kinds reaches them through the base that WriteAdjustments adds to the level.
    device->SetWindowParm(wpGenerationMode, gmBelowGeneration5);
    device->SetWindowParm(wpAdaptiveThreshold, wsOn);
  }
}

void CSBWAdaptiveMode::ApplyOptions(CSScannerInterface* scanner, int preScan, int further) {
  ModeChanged(scanner, m_set, dtRunLength);
  scanner->ResetGammaTable();
  scanner->ApplyBasicOptions(&m_set, preScan);
  WriteAdjustments(scanner, further);
}

void CSBWAdaptiveMode::WriteAdjustments(CSScannerInterface* scanner, int) {
  // Splits the generations as WriteModeWindow does: 4 and below use wpAdaptiveLevel, 5 and above
  // wpAdaptiveLevel5. The sum needs no mode, because the base is stored with the level: base 0 and
  // level -2 send -2.
  scanner->SetWindowParm(Generation(scanner) < 5 ? wpAdaptiveLevel : wpAdaptiveLevel5,
                         m_set.AdaptiveBase + m_set.AdaptiveLevel.GetValue());
  WriteFilters(scanner, m_set, false);
}

// ---------------------------------------------------------------------------
// Adaptive with background suppression

int CSBWAdaptiveBSMode::CreateOptions(CSGenericScanner* scanner, CSBWAdaptiveBSOptionSet** set) const {
  CSBWAdaptiveBSOptionSet* made = NewSet<CSBWAdaptiveBSOptionSet>(scanner);
  if (made) {
    made->AdaptiveBase = 0;
    // The limits were fixed when the handler was constructed. Aperture cards start at level 30 of
    // 60 and background 7, the others at level 10 of 40 and background 0.
    if (m_limits == kApertureCard) {
      SetLimits(made->AdaptiveLevel, 0, 60, 30);
      SetLimits(made->GetBackgroundLevel(), 0, 18, 7);
    } else {
      SetLimits(made->AdaptiveLevel, 0, 40, 10);
      SetLimits(made->GetBackgroundLevel(), 0, 18, 0);
    }
  }
  return Created(made, set);
}

int CSBWAdaptiveBSMode::TakeOptions(const CSBWAdaptiveBSOptionSet& set) {
  m_set.CopyOptions(set);
  return 1;
}

// Neither level is written here; both come from WriteAdjustments, which therefore has to run
// before a scan.
void CSBWAdaptiveBSMode::WriteModeWindow(CSBasicScanner* device) const {
  WriteBilevelWindow(device);
  device->SetWindowParm(wpAdaptiveThreshold, wsOn);
  device->SetWindowParm(wpFeatureGray, wsOff);
  device->SetWindowParm(wpGenerationMode, GenerationMode(device));
}

void CSBWAdaptiveBSMode::ApplyOptions(CSScannerInterface* scanner, int preScan, int further) {
  ModeChanged(scanner, m_set, dtRunLength);
  scanner->ResetGammaTable();
  scanner->ApplyBasicOptions(&m_set, preScan);
  WriteAdjustments(scanner, further);
}

void CSBWAdaptiveBSMode::WriteAdjustments(CSScannerInterface* scanner, int) {
  // Unlike the other adaptive modes this one adds no AdaptiveBase, which CreateOptions sets to 0.
  scanner->SetWindowParm(wpAdaptiveLevel, m_set.AdaptiveLevel.GetValue());
  scanner->SetWindowParm(wpBackgroundLevel, m_set.GetBackgroundLevel().GetValue());
  WriteFilters(scanner, m_set, false);
}

// ---------------------------------------------------------------------------
// Grey tone

int CSGraytoneModeBase::CreateOptions(CSGenericScanner* scanner, CSGraytoneOptionSet** set) const {
  return Created(NewSet<CSGraytoneOptionSet>(scanner), set);
}

int CSGraytoneModeBase::TakeOptions(CSGraytoneOptionSet& set) {
  // An unchanged stored curve keeps its mark off when the client's curve is
  // the same.
  if (!m_set.IsGammaChanged()) set.ClearGammaChanged();
  // Assigned last, because the test above needs the mark of the set that is being replaced.
  m_set = set;
  return 1;
}

void CSGraytoneModeBase::ApplyOptions(CSScannerInterface* scanner, int preScan, int further) {
  ModeChanged(scanner, m_set, dtGray);
  // Marks the curve before each scan, so WriteAdjustments downloads it even if it was sent before.
  // A call of WriteAdjustments on its own sends the curve only while the mark is still set.
  m_set.SetGammaChanged();
  scanner->ApplyBasicOptions(&m_set, preScan);
  WriteAdjustments(scanner, further);
}

void CSGraytoneMode::WriteModeWindow(CSBasicScanner* device) const {
  device->SetWindowParm(wpCompression, wcNone);
  device->SetWindowParm(wpBitsPerPixel, bppByte);
  device->SetWindowParm(wpFeatureGray, wsOn);
  device->SetWindowParm(wpAdaptiveThreshold, wsOff);
  device->SetWindowParm(wpAdaptiveLevel, 0);
  device->SetWindowParm(wpBackgroundLevel, 0);
  // Scanners below generation 4 are given the halftone composition for grey data, still with 8
  // bits per pixel.
  device->SetWindowParm(wpImageComposition, Generation(device) >= 4 ? icGray : icHalftone);
  device->SetWindowParm(wpGenerationMode, GenerationMode(device));
}

// The scanner says how many entries its feature RAM holds, and the curve is produced at that size.
// If there is no buffer or the SEND returns anything but 0, the mark stays and a later call tries
// again.
void CSGraytoneMode::WriteAdjustments(CSScannerInterface* scanner, int) {
  if (!m_set.IsGammaChanged()) return;
  const int n = scanner->GetAttribute(naSizeOfFeatureRAM);
  std::unique_ptr<unsigned char[]> buffer = CurveBuffer(n, 1);
  if (!buffer) return;
  m_set.GetGammaTable(buffer.get(), n);
  if (scanner->Send(buffer.get(), n, kTypeFeature, kQualifierGrey) == 0) m_set.ClearGammaChanged();
}

void CSColorGraytoneMode::WriteModeWindow(CSBasicScanner* device) const {
  device->SetWindowParm(wpCompression, wcNone);
  device->SetWindowParm(wpImageComposition, icGray);
  device->SetWindowParm(wpBitsPerPixel, bppByte);
  // Feature gray stays off here because the curve goes to the gamma tables and not to the feature
  // RAM.
  device->SetWindowParm(wpFeatureGray, wsOff);
  device->SetWindowParm(wpAdaptiveThreshold, wsOff);
  device->SetWindowParm(wpAdaptiveLevel, 0);
  device->SetWindowParm(wpBackgroundLevel, 0);
  device->SetWindowParm(wpGenerationMode, GenerationMode(device));
}

void CSColorGraytoneMode::WriteAdjustments(CSScannerInterface* scanner, int) {
  // Written before the test of the mark, so that changed filters reach the scanner even when the
  // curve did not change.
  WriteFilters(scanner, m_set, true);
  if (!m_set.IsGammaChanged()) return;
  const int n = scanner->GetAttribute(naSizeOfGammaTable);
  std::unique_ptr<unsigned char[]> buffer = CurveBuffer(n, 3);
  if (!buffer) return;
  // The same grey curve fills all three colour tables, one after another. With n = 256 they start
  // at bytes 0, 256 and 512, and 768 bytes are sent.
  for (int part = 0; part < 3; ++part) m_set.GetGammaTable(buffer.get() + part * n, n);
  if (scanner->Send(buffer.get(), 3 * n, kTypeGamma, 0) == 0) m_set.ClearGammaChanged();
}

// ---------------------------------------------------------------------------
// RGB and RGB indexed

int CSRGBMode::CreateOptions(CSGenericScanner* scanner, CSRGBOptionSet** set) const {
  return Created(NewSet<CSRGBOptionSet>(scanner), set);
}

int CSRGBMode::CreateOptions(CSGenericScanner* scanner, CSRGBIndexedOptionSet** set) const {
  return Created(NewSet<CSRGBIndexedOptionSet>(scanner), set);
}

int CSRGBMode::TakeOptions(CSRGBOptionSet& set) {
  m_rgb.CopyRGBOptions(set);
  if (m_rgb.BWPointChanged == 0) set.BWPointChanged = 0;
  if (!m_rgb.IsGammaChanged()) set.ClearGammaChanged();
  return 1;
}

int CSRGBMode::TakeOptions(CSRGBIndexedOptionSet& set) {
  if (m_indexed.BWPointChanged == 0) set.BWPointChanged = 0;
  if (!m_indexed.IsGammaChanged()) set.ClearGammaChanged();
  m_indexed.CopyOptions(set);
  return 1;
}

void CSRGBMode::WriteModeWindow(CSBasicScanner* device, eScanMode mode) const {
  if (mode == smRGBIndexed) {
    device->SetWindowParm(wpImageComposition, icRGB);
    device->SetWindowParm(wpColorOutput, coIndexed);
    // Packing needs both the environment variable, whatever its value, and a palette of at most 16
    // entries, since indexes 0 to 15 are all that 4 bits can hold. The palette is that of the
    // stored set, so the client's set has to be taken before the window is written.
    const bool packed = std::getenv("USE_4BIT_PACKED") != nullptr && m_indexed.GetPaletteSize() <= 16;
    device->SetWindowParm(wpCompression, packed ? wcPacked : wcNone);
    device->SetWindowParm(wpBitsPerPixel, packed ? bppPacked : bppByte);
  } else {
    device->SetWindowParm(wpCompression, wcNone);
    device->SetWindowParm(wpImageComposition, icRGB);
    device->SetWindowParm(wpColorOutput, coRGB);
    device->SetWindowParm(wpBitsPerPixel, bppRGB);
  }
  device->SetWindowParm(wpFeatureGray, wsOff);
  device->SetWindowParm(wpAdaptiveThreshold, wsOff);
  device->SetWindowParm(wpAdaptiveLevel, 0);
  device->SetWindowParm(wpBackgroundLevel, 0);
  device->SetWindowParm(wpGenerationMode, GenerationMode(device));
}

void CSRGBMode::ApplyOptions(CSScannerInterface* scanner, eScanMode mode, int preScan, int further) {
  // A reference to the stored set of the mode, not a copy: the marks cleared below must still be
  // clear at the next call.
  CSRGBOptionSet& set = Stored(mode);
  // Plain RGB has a fixed data type; for indexed scans the scanner is asked.
  ModeChanged(scanner, set, mode == smRGBIndexed ? scanner->GetPlexorDataType() : dtRGB);
  set.SetGammaChanged();
  scanner->ApplyBasicOptions(&set, preScan);
  WriteAdjustments(scanner, mode, further);

  ApplyColourMatrix(scanner, set.GetSaturation());
  // The points are sent only while the mark is exactly 1, and a result other than 0 leaves it set
  // for the next scan.
  if (set.BWPointChanged == 1 &&
      scanner->SetBWPoint(set.BlackPoint[0], set.BlackPoint[1], set.BlackPoint[2], set.WhitePoint[0],
                          set.WhitePoint[1], set.WhitePoint[2]) == 0)
    set.BWPointChanged = 0;

  if (mode == smRGBIndexed && m_indexed.IsLUTChanged()) {
    // The LUT is sent once; a set taken later brings it back.
    if (scanner->Send(m_indexed.GetLUTBuffer(), m_indexed.GetLUTSize(), kTypeFeature, kQualifierLUT) == 0)
      m_indexed.DeleteLUT();
  }
}

void CSRGBMode::WriteAdjustments(CSScannerInterface* scanner, eScanMode mode, int) {
  CSRGBOptionSet& set = Stored(mode);
  WriteFilters(scanner, set, true);
  if (!set.IsGammaChanged()) return;
  const int n = scanner->GetAttribute(naSizeOfGammaTable);
  std::unique_ptr<unsigned char[]> buffer = CurveBuffer(n, 3);
  if (!buffer) return;
  // Each colour has its own curve; the buffer holds red, green and blue in that order, n entries
  // each.
  set.GetRedGammaTable(buffer.get(), n);
  set.GetGreenGammaTable(buffer.get() + n, n);
  set.GetBlueGammaTable(buffer.get() + 2 * n, n);
  if (scanner->Send(buffer.get(), 3 * n, kTypeGamma, 0) == 0) set.ClearGammaChanged();
}

// ---------------------------------------------------------------------------
// Colour matrix

void SaturateColourMatrix(unsigned char* block, double saturation) {
  // All nine entries are read before any is written back, because each row's mean needs its old
  // values. Entries are 2 bytes and rows 6, so row 1, column 2 is at byte 10; the bytes 01 80 are
  // 384 / 256 = 1.5.
  double m[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = plexor_bytes::BeS16(block + 6 * r + 2 * c) / 256.0;
  for (int r = 0; r < 3; ++r) {
    // Adding this share keeps the row's sum, apart from truncation. The row 1.5, -0.25, -0.25 at
    // saturation 0.5 has a share of 1 * 0.5 / 3 = 0.1667 and becomes 0.9167, 0.0417, 0.0417,
    // stored as 234, 10, 10. Saturation 1 changes nothing, 0 makes all three equal to the mean,
    // and above 1 they move away from it.
    const double mean = (m[r][0] + m[r][1] + m[r][2]) * (1.0 - saturation) / 3.0;
    for (int c = 0; c < 3; ++c) {
      double v = std::trunc((saturation * m[r][c] + mean) * 256.0);
      // Entries beyond 16 bits (or not numbers, from a wild saturation)
      // are held at the ends of the range.
      v = std::isnan(v) ? 0.0 : std::clamp(v, -32768.0, 32767.0);
      // The value passes through int because converting a negative double directly to an unsigned
      // type is undefined. As an int, -2 becomes 0xFFFFFFFE, whose low 16 bits are the signed
      // entry.
      plexor_bytes::PutBe16(block + 6 * r + 2 * c, static_cast<std::uint32_t>(static_cast<int>(v)));
    }
  }
}

void ApplyColourMatrix(CSBasicScanner* device, double saturation) {
  unsigned char block[kMatrixBlockLength] = {};
  // A result other than 0 means the matrix was not read; returning here keeps the zeroed block
  // from being written as a matrix.
  if (device->ReadBuffer(block, kBufferMode, kMatrixReadBuffer, 0, kMatrixBlockLength) != 0) return;
  SaturateColourMatrix(block, saturation);
  device->WriteBuffer(block, kBufferMode, kMatrixWriteBuffer, 0, kMatrixBlockLength);
}
