// The generic scanner: commands as events, option support and the device
// settings and status reads.
#include "plexor_genericscanner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "device_bytes.h"
#include "device_status.h"
#include "hollerith.h"
#include "plexor_gamma.h"
#include "plexor_optionsets.h"

namespace {

// READ / WRITE BUFFER ids of the device settings; always mode 1, offset 0.
constexpr BYTE kBufferMode = 1;
constexpr BYTE kVerticalAdjustmentBuffer = 0;
constexpr BYTE kStitchBuffer = 1;
constexpr BYTE kCardOffsetsBuffer = 3;
constexpr BYTE kPaperEdgesBuffer = 8;
constexpr BYTE kPaperHandlingBuffer = 9;

// READ / SEND data type codes.
constexpr int kTypeGamma = 3;
constexpr int kTypeStitchMode = 6;
constexpr int kTypeStatus = 128;
constexpr int kTypeStitch = 255;

// The value becomes both default and current value without being compared with the limits. A
// device reading of 1500 in GetVerticalAdjustment is thus stored as 1500 beside a maximum of 1000.
template <class T>
void SetLimits(CXRestricted<T>& field, const T& lower, const T& upper, const T& value) {
  field.m_Min = lower;
  field.m_Max = upper;
  field.m_bRange = true;
  field.m_Default = value;
  field.m_Value = value;
}

// Takes 64 bits so that callers can add or multiply first and narrow once at the end, without
// overflow on the way.
LONG ClampToLong(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

CSGenericScanner::CSGenericScanner() : m_threadHandle(INVALID_HANDLE_VALUE) {
  m_readThread.SetScanner(this);
}

CSGenericScanner::~CSGenericScanner() = default;

// ---------------------------------------------------------------------------
// Virtual operations with a base behaviour.

eScanMode CSGenericScanner::GetCurrentScanMode() { return smNone; }
int CSGenericScanner::IsBlurFilterAvailable(eScanMode) { return 0; }
int CSGenericScanner::IsSharpenFilterAvailable(eScanMode) { return 0; }

int CSGenericScanner::SetBWThresholdOptions(CSBWThresholdOptionSet*) { return 0; }
int CSGenericScanner::SetBWAdaptiveOptions(CSBWAdaptiveOptionSet*) { return 0; }
int CSGenericScanner::SetBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet*) { return 0; }
int CSGenericScanner::SetBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet*) { return 0; }
int CSGenericScanner::SetBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet*) { return 0; }
int CSGenericScanner::SetGraytoneOptions(CSGraytoneOptionSet*) { return 0; }
int CSGenericScanner::SetRGBOptions(CSRGBOptionSet*) { return 0; }
int CSGenericScanner::SetRGBIndexedOptions(CSRGBIndexedOptionSet*) { return 0; }

// Clearing the caller's pointer keeps it from being used uninitialised when the 0 result is
// ignored. A null argument is accepted.
#define PLEXOR_NO_SET(function, type) \
  int CSGenericScanner::function(type** set) { \
    if (set) *set = nullptr;                     \
    return 0;                                    \
  }
PLEXOR_NO_SET(CreateBWThresholdOptions, CSBWThresholdOptionSet)
PLEXOR_NO_SET(CreateBWAdaptiveOptions, CSBWAdaptiveOptionSet)
PLEXOR_NO_SET(CreateBWAdaptiveBSOptions, CSBWAdaptiveBSOptionSet)
PLEXOR_NO_SET(CreateBWAdaptiveGrayOptions, CSBWAdaptiveGrayOptionSet)
PLEXOR_NO_SET(CreateBWAdaptivePhotoOptions, CSBWAdaptivePhotoOptionSet)
PLEXOR_NO_SET(CreateGraytoneOptions, CSGraytoneOptionSet)
PLEXOR_NO_SET(CreateRGBOptions, CSRGBOptionSet)
PLEXOR_NO_SET(CreateRGBIndexedOptions, CSRGBIndexedOptionSet)
#undef PLEXOR_NO_SET

// ---------------------------------------------------------------------------
// Commands.

int CSGenericScanner::CmdInitialize() {
  // The state is put back before the event goes out, so E_CMD_INIT is handled from S_START
  // whatever state an earlier command left.
  SetState(S_START);
  return SendEvent(E_CMD_INIT, 0);
}
int CSGenericScanner::CmdLoad() { return SendEvent(E_CMD_LOAD, 0); }
int CSGenericScanner::CmdUnload() { return SendEvent(E_CMD_UNLOAD, 0); }
int CSGenericScanner::CmdEject() { return SendEvent(E_CMD_EJECT, 0); }
int CSGenericScanner::CmdLoadCard() { return SendEvent(E_CMD_LOAD_ACS_CARD, 0); }

int CSGenericScanner::CmdStartPreScan() {
  // CmdStartScan sends the same event with the same argument. The pre-scan flag tells the two
  // apart, so it has to be set before SendEvent.
  m_actionInfo.SetPreScan(1);
  m_actionInfo.SetHaltScan(0);
  return SendEvent(E_CMD_SCAN, 0);
}

int CSGenericScanner::CmdStartScan() {
  // Clears the flag that an earlier CmdStartPreScan or CmdContinuePreScan left set; otherwise this
  // scan would start as a pre-scan.
  m_actionInfo.SetPreScan(0);
  m_actionInfo.SetHaltScan(0);
  return SendEvent(E_CMD_SCAN, 0);
}

int CSGenericScanner::CmdContinuePreScan(int value) {
  m_actionInfo.SetPreScan(1);
  m_actionInfo.SetHaltScan(0);
  return SendEvent(E_CMD_CONT_PRESCAN, value);
}

int CSGenericScanner::CmdScanFromLine(CSScanFromLineRecord* record) {
  // Ownership passes to m_actionInfo here, whatever SendEvent returns later. The record must come
  // from new, and the caller must not delete it.
  m_actionInfo.SetScanFromLineRequest(std::unique_ptr<CSScanFromLineRecord>(record));
  return SendEvent(E_CMD_SCAN_FROM_LINE, 0);
}

int CSGenericScanner::CmdForward() { return SendEvent(E_CMD_FORWARD, 0); }
int CSGenericScanner::CmdBackward() { return SendEvent(E_CMD_BACKWARD, 0); }
int CSGenericScanner::CmdWaitForMediaPresent() { return SendEvent(E_CMD_WAIT_FOR_MEDIA, 0); }

// ---------------------------------------------------------------------------
// Scan data.

int CSGenericScanner::GetBitsPerPixel() const {
  switch (GetPlexorDataType()) {
    case dtBitmap: return bppBilevel;
    case dtRGB: return bppRGB;
    case dtIndexed4: return bppPacked;
    case dtIndexed8:
    case dtGray: return bppByte;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Option support.

void CSGenericScanner::InitializeBasicOptions(CSBasicOptionSet* set) {
  if (!set) return;
  const LONG n = GetAttribute(naBufferSize);
  const LONG width = GetAttribute(naMaxScanWidth);
  const int generation = GetAttribute(naGeneration);

  // X may be negative because ApplyBasicOptions can add a centring offset to it before the window
  // is set.
  SetLimits(set->GetX(), CXValue::From1200(-width), CXValue::From1200(width), CXValue::From1200(0));
  SetLimits(set->GetY(), CXValue(0), CXValue(2147483647), CXValue(0));
  SetLimits(set->GetWidth(), CXValue::From1200(0), CXValue::From1200(width), CXValue::From1200(width));
  SetLimits(set->GetLength(), CXValue(0), CXValue(2147483647), CXValue(0));

  // Below generation 4 the first and last entries serve as the limits, so the resolutions must be
  // in ascending order and there must be at least one.
  const int count = NumberOfResolutions();
  const LONG first = GetResolution(0);
  const LONG last = GetResolution(count - 1);
  struct Axis {
    CXRestricted<int>& field;
    const CSNumericAttribute& minimum;
    const CSNumericAttribute& maximum;
  } axes[] = {{set->GetXResolution(), naMinDpiX, naMaxDpiX}, {set->GetYResolution(), naMinDpiY, naMaxDpiY}};
  for (Axis& axis : axes) {
    // Without this, a second call on the same set would append the resolutions again.
    axis.field.m_Allowed.clear();
    for (int i = 0; i < count; ++i) axis.field.AddAllowedValue(GetResolution(i));
    int lower, upper;
    if (generation >= 4) {
      lower = GetAttribute(axis.minimum);
      upper = GetAttribute(axis.maximum);
    } else {
      lower = first;
      // For type 2 the upper limit is 37 times the last resolution, so 600 gives 22200. The
      // product is formed in 64 bits and clamped before it is stored as an int.
      upper = GetAttribute(naType) == 2 ? ClampToLong(std::int64_t{37} * last) : last;
    }
    SetLimits(axis.field, lower, upper, 300);
  }

  SetLimits(set->GetLineLimit(), 1, 5000, 5000);
  // Dividing before multiplying keeps the product below n, so it cannot overflow, at the price of
  // rounding down: n = 65536 gives 6553 * 8 = 52424.
  SetLimits(set->GetBufferLimit(), 32768, static_cast<int>(n), 8 * (n / 10));
  SetLimits(set->GetPreScanLineLimit(), 1, 5000, 300);
  SetLimits(set->GetPreScanBufferLimit(), 32768, static_cast<int>(n), 8 * (n / 10));
  if (generation <= 4) SetLimits(set->GetBlur(), 1, 8, 1);
  else SetLimits(set->GetBlur(), 0, 15, 0);
  SetLimits(set->GetSharpen(), GetAttribute(naMinSharpenSoften), GetAttribute(naMaxSharpenSoften), 0);
}

// Copies the set into the window parameters. wpImageComposition must already be set when this
// runs, because the card branch reads it back. Returns 0 for a null set and 1 otherwise; the
// outcome of the single SetWindowParm calls is not reported.
int CSGenericScanner::ApplyBasicOptions(CSBasicOptionSet* set, int preScan) {
  if (!set) return 0;
  const bool card = GetAttribute(naType) == 2;
  std::int64_t x = set->GetX().GetValue().To1200();
  std::int64_t y = set->GetY().GetValue().To1200();
  const LONG width = set->GetWidth().GetValue().To1200();
  const LONG length = set->GetLength().GetValue().To1200();
  // For centred loading and cards, x counts from the left edge of a centred window, so half the
  // unused width is added. With a maximum of 43200 and a width of 12000 the offset is 15600, and x
  // = -15600 gives 0.
  if (IsPaperLoadCentered() || card) x += (std::int64_t{GetAttribute(naMaxScanWidth)} - width) / 2;
  // Clamping comes after centring, or negative positions would be lost too early. With an offset
  // of 15600, x = -20000 becomes -4400 and then 0.
  x = std::max<std::int64_t>(x, 0);
  y = std::max<std::int64_t>(y, 0);

  SetWindowParm(wpUpperLeftX, ClampToLong(x));
  SetWindowParm(wpUpperLeftY, ClampToLong(y));
  SetWindowParm(wpWidth, width);
  SetWindowParm(wpLength, length);
  SetWindowParm(wpXResolution, set->GetXResolution().GetValue());
  SetWindowParm(wpYResolution, set->GetYResolution().GetValue());
  const int inverse = set->GetInverse().GetValue();
  // Holds for all but halftone card images, where the card branch overwrites it with the opposite:
  // 0 becomes 1, and another value becomes 0.
  SetWindowParm(wpReverseImage, inverse);
  if (card) {
    // Card images of the halftone composition come out inverted unless
    // asked otherwise.
    if (GetWindowParm(wpImageComposition) == icHalftone) SetWindowParm(wpReverseImage, inverse == 0 ? 1 : 0);
    // Card limits come from constants, and the limits in the set are not read. Only the line limit
    // differs between pre-scan and scan.
    SetWindowParm(wpLineLimit, preScan ? kCardPreScanLineLimit : kCardLineLimit);
    SetWindowParm(wpBufferLimit, kCardBufferLimit);
  } else if (preScan) {
    SetWindowParm(wpLineLimit, set->GetPreScanLineLimit().GetValue());
    SetWindowParm(wpBufferLimit, set->GetPreScanBufferLimit().GetValue());
  } else {
    SetWindowParm(wpLineLimit, set->GetLineLimit().GetValue());
    SetWindowParm(wpBufferLimit, set->GetBufferLimit().GetValue());
  }
  return 1;
}

int CSGenericScanner::ResetGammaTable() {
  const int n = GetAttribute(naSizeOfGammaTable);
  // Without colour support or a table size nothing is sent, and the caller gets 0 rather than an
  // error.
  if (GetAttribute(naColorSupport) == 0 || n <= 0) return 0;
  // Three tables of n bytes lie one after another. For n = 256 the buffer has 768 bytes and the
  // parts start at 0, 256 and 512.
  const std::size_t size = 3 * static_cast<std::size_t>(n);
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
  if (!buffer) return -1;
  const CSGammaTable identity;
  for (int part = 0; part < 3; ++part) identity.GetGammaTable(buffer.get() + part * n, n);
  return Send(buffer.get(), static_cast<int>(size), kTypeGamma, 0);
}

// ---------------------------------------------------------------------------
// Device settings.

int CSGenericScanner::GetVerticalAdjustment(CXRestricted<LONG>* adjustment) {
  unsigned char data[4] = {};
  const int result = ReadBuffer(data, kBufferMode, kVerticalAdjustmentBuffer, 0, 4);
  // With a null adjustment the device is still read and its result returned; only the decoding is
  // left out.
  if (result != 0 || !adjustment) return result;
  SetLimits<LONG>(*adjustment, -1000, 1000, plexor_bytes::BeS32(data));
  return 0;
}

int CSGenericScanner::SetVerticalAdjustment(LONG adjustment) {
  unsigned char data[4];
  // The cast keeps the two's complement bits, so -1 is sent as four 0xFF bytes and the signed read
  // in GetVerticalAdjustment gives -1 again.
  plexor_bytes::PutBe32(data, static_cast<std::uint32_t>(adjustment));
  return WriteBuffer(data, kBufferMode, kVerticalAdjustmentBuffer, 0, 4);
}

int CSGenericScanner::GetPaperEdgeAdjustments(CXRestricted<CXValue>* a, CXRestricted<CXValue>* b,
                                              CXRestricted<CXValue>* c, CXRestricted<CXValue>* d) {
  unsigned char data[8] = {};
  const int result = ReadBuffer(data, kBufferMode, kPaperEdgesBuffer, 0, 8);
  if (result != 0) return result;
  // The order here is the order in the buffer, one signed 16-bit value each: a at byte 0, b at 2,
  // c at 4 and d at 6. The limits differ by edge: c cannot go below 0, and d cannot go above it.
  const struct {
    CXRestricted<CXValue>* field;
    LONG lower, upper;
  } edges[] = {{a, -600, 600}, {b, -600, 600}, {c, 0, 600}, {d, -600, 0}};
  for (int i = 0; i < 4; ++i) {
    if (!edges[i].field) continue;
    SetLimits(*edges[i].field, CXValue::From1200(edges[i].lower), CXValue::From1200(edges[i].upper),
              CXValue::From1200(plexor_bytes::BeS16(data + 2 * i)));
  }
  return 0;
}

int CSGenericScanner::SetPaperEdgeAdjustments(CXValue* a, CXValue* b, CXValue* c, CXValue* d) {
  // The buffer is written whole, so a null pointer does not preserve the device's present value:
  // its two bytes go out as 0.
  unsigned char data[8] = {};
  CXValue* values[] = {a, b, c, d};
  // Each value given is converted to 1200ths and back in place, so the caller afterwards holds
  // what was put in the buffer, even if the write then fails.
  for (int i = 0; i < 4; ++i) {
    if (!values[i]) continue;
    *values[i] = CXValue::From1200(values[i]->To1200());
    plexor_bytes::PutBe16(data + 2 * i, static_cast<std::uint32_t>(values[i]->To1200()));
  }
  return WriteBuffer(data, kBufferMode, kPaperEdgesBuffer, 0, 8);
}

int CSGenericScanner::GetAcsXYOffsets(CXRestricted<CXValue>* x, CXRestricted<CXValue>* y) {
  unsigned char data[4] = {};
  const int result = ReadBuffer(data, kBufferMode, kCardOffsetsBuffer, 0, 4);
  if (result != 0) return result;
  // The buffer holds y first and x second, the reverse of the parameter order. SetAcsXYOffsets
  // must keep the same layout.
  if (y) SetLimits(*y, CXValue::From1200(-60), CXValue::From1200(60), CXValue::From1200(plexor_bytes::BeS16(data)));
  if (x) SetLimits(*x, CXValue::From1200(-60), CXValue::From1200(60), CXValue::From1200(plexor_bytes::BeS16(data + 2)));
  return 0;
}

int CSGenericScanner::SetAcsXYOffsets(CXValue* x, CXValue* y) {
  // As with the paper edges, an offset passed as null is written as 0, and the ones given are
  // rounded in place.
  unsigned char data[4] = {};
  if (y) {
    *y = CXValue::From1200(y->To1200());
    plexor_bytes::PutBe16(data, static_cast<std::uint32_t>(y->To1200()));
  }
  if (x) {
    *x = CXValue::From1200(x->To1200());
    plexor_bytes::PutBe16(data + 2, static_cast<std::uint32_t>(x->To1200()));
  }
  return WriteBuffer(data, kBufferMode, kCardOffsetsBuffer, 0, 4);
}

int CSGenericScanner::GetStitchMode(int* mode) {
  if (mode) *mode = 0;
  unsigned char data[1] = {};
  int received = 0;
  const int result = Read(data, 1, kTypeStitchMode, 0, &received);
  // A read can succeed and still deliver no byte; the mode then stays at the 0 set above.
  if (result == 0 && received >= 1 && mode) *mode = data[0];
  return result;
}

int CSGenericScanner::SetStitchMode(int on) {
  // The mode travels in the last argument of Send and the data length is 0; this array only
  // supplies a valid pointer.
  unsigned char none[1] = {};
  return Send(none, 0, kTypeStitchMode, on != 0 ? 1 : 0);
}

int CSGenericScanner::GetStitchLimits(int* lower, int* upper) {
  unsigned char data[8] = {};
  int received = 0;
  const int result = Read(data, 8, kTypeStitch, 1, &received);
  // On failure or a short read the outputs keep what they held, unlike in GetStitchMode, so the
  // caller should initialise them.
  if (result == 0 && received >= 8) {
    if (lower) *lower = plexor_bytes::BeS32(data);
    if (upper) *upper = plexor_bytes::BeS32(data + 4);
  }
  return result;
}

int CSGenericScanner::GetExtendedStitchOffsets(int* ab, int* bc, int* cd) {
  int* outputs[] = {ab, bc, cd};
  for (int* out : outputs)
    if (out) *out = 0;
  unsigned char block[kStitchBlockLength] = {};
  const int result = ReadBuffer(block, kBufferMode, kStitchBuffer, 0, kStitchBlockLength);
  if (result != 0) return result;
  ReadStitchOffsets(block, ab, bc, cd);
  return 0;
}

int CSGenericScanner::SetExtendedStitchOffsets(int ab, int bc, int cd) {
  unsigned char block[kStitchBlockLength] = {};
  // The present block is read first and written back whole, so bytes that WriteStitchOffsets
  // leaves alone keep the device's values. If the read fails nothing is written, since the block
  // would hold zeros instead.
  const int result = ReadBuffer(block, kBufferMode, kStitchBuffer, 0, kStitchBlockLength);
  if (result != 0) return result;
  WriteStitchOffsets(block, ab, bc, cd);
  return WriteBuffer(block, kBufferMode, kStitchBuffer, 0, kStitchBlockLength);
}

int CSGenericScanner::AdjustStitching() {
  const unsigned char all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Uses the type code of GetStitchLimits, but with 0 instead of 1 as the last argument.
  return Send(all, 4, kTypeStitch, 0);
}

int CSGenericScanner::GetPaperHandlingMethod(int* method) {
  if (method) *method = 0;
  unsigned char data[1] = {};
  const int result = ReadBuffer(data, kBufferMode, kPaperHandlingBuffer, 0, 1);
  if (result == 0 && method) *method = data[0];
  return result;
}

int CSGenericScanner::SetPaperHandlingMethod(int method) {
  // Only the low 8 bits are kept, so the method must lie in 0 to 255; 256 would be sent as 0.
  const unsigned char data[1] = {static_cast<unsigned char>(method)};
  return WriteBuffer(data, kBufferMode, kPaperHandlingBuffer, 0, 1);
}

// ---------------------------------------------------------------------------
// Status data of generation 5.

int CSGenericScanner::ReadStatusData(unsigned char* data, int length, bool* complete) {
  // A short read returns success with complete false, so callers test complete before using the
  // bytes and pass the result on unchanged. Each asks for just enough bytes to reach its own
  // field.
  int received = 0;
  const int result = Read(data, length, kTypeStatus, 0, &received);
  *complete = result == 0 && received >= length;
  return result;
}

int CSGenericScanner::IsPaperGuideInExtThicknessPosition(int* extended) {
  if (extended) *extended = 0;
  // Older generations get 0 here, whereas the other status reads below return -1 for them.
  if (GetAttribute(naGeneration) < 5) return 0;
  // Remembers whether this call has to open the scanner, so that it is closed again only in that
  // case and a caller's open session survives.
  const bool opened = !IsScannerOpened();
  // A failed open also returns 0 with extended at 0, so the caller cannot tell it from a guide in
  // the normal position.
  if (opened && OpenScanner() != 0) return 0;
  unsigned char data[8] = {};
  bool complete = false;
  const int result = ReadStatusData(data, 8, &complete);
  // The answer is bit 3 of byte 6: 0x08 gives 1 and 0xF7 gives 0.
  if (complete && extended) *extended = (data[6] >> 3) & 1;
  if (opened) CloseScanner();
  return result;
}

int CSGenericScanner::GetScannerMode(int* mode) {
  // Preset to -1, which no status byte can produce, so a mode of -1 beside a result of 0 means the
  // read came up short.
  if (mode) *mode = -1;
  if (GetAttribute(naGeneration) < 5) return -1;
  unsigned char data[1] = {};
  bool complete = false;
  const int result = ReadStatusData(data, 1, &complete);
  if (complete && mode) *mode = data[0];
  return result;
}

int CSGenericScanner::GetMediaStatus(int* status) {
  if (status) *status = -1;
  if (GetAttribute(naGeneration) < 5) return -1;
  unsigned char data[2] = {};
  bool complete = false;
  const int result = ReadStatusData(data, 2, &complete);
  if (complete && status) *status = data[1];
  return result;
}

int CSGenericScanner::GetSecsSinceLastAdjustment(std::uint32_t* seconds) {
  if (seconds) *seconds = 0;
  if (GetAttribute(naGeneration) < 5) return -1;
  // The seconds occupy bytes 9 to 12, most significant first, so 13 bytes must arrive. The value
  // is unsigned, and failure leaves 0 rather than -1.
  unsigned char data[13] = {};
  bool complete = false;
  const int result = ReadStatusData(data, 13, &complete);
  if (complete && seconds) *seconds = plexor_bytes::Be32(data + 9);
  return result;
}

int CSGenericScanner::SetScanSpeed(int speed) {
  const int generation = GetAttribute(naGeneration);
  // On generation 5 the firmware number must be at least 57. Elsewhere the speed is dropped, and
  // the return value of 0 does not show it.
  if (generation >= 6 || (generation == 5 && GetFirmwareNumber() >= 57)) SetWindowParm(wpScanSpeed, speed);
  return 0;
}

// ---------------------------------------------------------------------------
// Punched-card text.

int CSGenericScanner::ReadHollerithString(int flag, char* text) {
  // The buffer must hold kHollerithColumns characters plus the terminating zero. A nonzero flag
  // takes each column word as it is; 0 rearranges its bits first, so that word 0x001 becomes code
  // 0x080.
  if (!text) return -1;
  unsigned char raw[kHollerithRawBytes];
  int length = kHollerithRawBytes;
  const int result = ReadHollerithData(raw, &length);
  if (result != 0) {
    text[0] = '\0';
    return result;
  }
  // Firmware below 3 delivers one word per card column, decoded directly. Later firmware delivers
  // a stream of samples, about six to a column, which have to be grouped into runs and given
  // columns.
  if (GetFirmwareNumber() < 3) {
    DecodeHollerithColumns(raw, length, flag, text);
    return 0;
  }
  // The variable only has to exist; its content is not looked at. Without it the decoder gets a
  // null listing and skips building it.
  const bool listed = std::getenv("HOLLERITH") != nullptr;
  std::string listing;
  DecodeHollerithSamples(raw, length, flag, text, listed ? &listing : nullptr);
  if (listed) {
    // Listings of successive cards are appended in the working directory. If the file cannot be
    // opened the listing is dropped and the call still succeeds, since the text is already
    // decoded.
    if (std::FILE* file = std::fopen("hollerit.err", "a")) {
      std::fwrite(listing.data(), 1, listing.size(), file);
      std::fclose(file);
    }
  }
  return 0;
}
