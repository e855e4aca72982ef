// The scanner attributes and the parsers of the INQUIRY answers.
#include "plexor_attributes.h"

#include <algorithm>
#include <cstring>

#include "device_bytes.h"
#include "plexor_vocabulary.h"

namespace {

constexpr int kMaxTextWidth = 80;

// The number of answer bytes a parser may look at.
int Bounded(int length) { return std::clamp(length, 0, CSScannerAttributes::kAnswerLength); }

bool Inside(int length, int offset, int width) { return offset >= 0 && offset + width <= length; }

}  // namespace

CSScannerAttributes::CSScannerAttributes() { Clear(); }

void CSScannerAttributes::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_numeric.assign(kNumericCount, 0);
  m_text.assign(kTextCount, std::string());
  m_resolutions.clear();
}

LONG CSScannerAttributes::GetNumeric(int id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return id >= 0 && id < kNumericCount ? m_numeric[static_cast<std::size_t>(id)] : 0;
}

void CSScannerAttributes::SetNumeric(int id, LONG value) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (id >= 0 && id < kNumericCount) m_numeric[static_cast<std::size_t>(id)] = value;
}

const char* CSScannerAttributes::GetText(int id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return id >= 0 && id < kTextCount ? m_text[static_cast<std::size_t>(id)].c_str() : "";
}

void CSScannerAttributes::SetText(int id, const char* text) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (id >= 0 && id < kTextCount) m_text[static_cast<std::size_t>(id)] = text ? text : "";
}

LONG CSScannerAttributes::GetResolution(int index) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (index < 0 || static_cast<std::size_t>(index) >= m_resolutions.size()) return 0;
  return m_resolutions[static_cast<std::size_t>(index)];
}

int CSScannerAttributes::NumberOfResolutions() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<int>(m_resolutions.size());
}

void CSScannerAttributes::TextField(int id, const BYTE* data, int length, int offset, int width) {
  width = std::min(width, kMaxTextWidth);
  if (!Inside(length, offset, width)) return;
  const BYTE* field = data + offset;
  const void* end = std::memchr(field, 0, static_cast<std::size_t>(width));
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const BYTE*>(end) - field)
                            : static_cast<std::size_t>(width);
  const std::string text(reinterpret_cast<const char*>(field), n);
  SetText(id, text.c_str());
}

void CSScannerAttributes::ByteField(int id, const BYTE* data, int length, int offset, BYTE mask) {
  if (Inside(length, offset, 1)) SetNumeric(id, data[offset] & mask);
}

void CSScannerAttributes::Be16Field(int id, const BYTE* data, int length, int offset) {
  if (Inside(length, offset, 2)) SetNumeric(id, static_cast<LONG>(plexor_bytes::Be16(data + offset)));
}

void CSScannerAttributes::Be32Field(int id, const BYTE* data, int length, int offset) {
  if (Inside(length, offset, 4)) SetNumeric(id, plexor_bytes::BeS32(data + offset));
}

void CSScannerAttributes::ParseStandardInquiry(const BYTE* data, int length) {
  length = Bounded(length);
  TextField(saVendorId.GetId(), data, length, 8, 8);
  TextField(saProductId.GetId(), data, length, 16, 16);
  TextField(saFirmwareRevision.GetId(), data, length, 32, 4);
}

void CSScannerAttributes::ParseOldInquiry(const BYTE* data, int length) {
  length = Bounded(length);
  ParseStandardInquiry(data, length);
  ByteField(naLineEnhancement.GetId(), data, length, 36);
  ByteField(naKeyboardSwitch.GetId(), data, length, 37);
  Be16Field(naNumberOfGrayLevels.GetId(), data, length, 38);
  ByteField(naDynamicThreshold.GetId(), data, length, 40);
  ByteField(naNumberOfCameras.GetId(), data, length, 41);
  Be32Field(naMaxScanWidth.GetId(), data, length, 42);
  ByteField(naDSPPresent.GetId(), data, length, 46);
  ByteField(naGeneration.GetId(), data, length, 49);
  ByteField(naType.GetId(), data, length, 50);
  ByteField(naIsCentered.GetId(), data, length, 51);
  TextField(saFirmwareDateStamp.GetId(), data, length, 96, 12);
  TextField(saFirmwareTimeStamp.GetId(), data, length, 108, 9);
  ByteField(naScsiSwitch.GetId(), data, length, 117, 0x07);

  // n resolutions of 16 bits from byte 120, then three 32-bit fields; only
  // what lies inside the answer is taken.
  const int n = Inside(length, 118, 2) ? static_cast<int>(plexor_bytes::Be16(data + 118)) : 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_resolutions.clear();
    for (int i = 0; i < n && Inside(length, 120 + 2 * i, 2); ++i)
      m_resolutions.push_back(static_cast<LONG>(plexor_bytes::Be16(data + 120 + 2 * i)));
  }
  const int tail = 120 + 2 * n;
  Be32Field(naBufferSize.GetId(), data, length, tail);
  Be32Field(naNumberOfTiles.GetId(), data, length, tail + 4);
  Be32Field(naWidthOfTiles.GetId(), data, length, tail + 8);
}

bool CSScannerAttributes::ParsePage(const BYTE* page, int length) {
  length = Bounded(length);
  if (length < 2) return false;
  switch (page[1]) {
    case 0xC0: ParsePageC0(page, length); return true;
    case 0xC1: ParsePageC1(page, length); return true;
    case 0xC2: ParsePageC2(page, length); return true;
    case 0xC3: ParsePageC3(page, length); return true;
    case 0xC4: ParsePageC4(page, length); return true;
    default: return false;
  }
}

void CSScannerAttributes::ParsePageC0(const BYTE* p, int length) {
  length = Bounded(length);
  TextField(saBootCodeRevision.GetId(), p, length, 4, 4);
  TextField(saBootCodeDateStamp.GetId(), p, length, 8, 12);
  TextField(saBootCodeTimeStamp.GetId(), p, length, 20, 8);
  TextField(saFirmwareRevision.GetId(), p, length, 28, 4);
  TextField(saHardwareRevision.GetId(), p, length, 32, 4);
  TextField(saFirmwareDateStamp.GetId(), p, length, 36, 12);
  TextField(saFirmwareTimeStamp.GetId(), p, length, 48, 8);
  Be32Field(naFirmwareChecksum.GetId(), p, length, 56);
  Be32Field(naGeneration.GetId(), p, length, 60);
  ByteField(naScsiSwitch.GetId(), p, length, 64, 0x07);
  ByteField(naKeyboardSwitch.GetId(), p, length, 65);
  ByteField(naHardwareVariant.GetId(), p, length, 66);
  TextField(saDSPRevision.GetId(), p, length, 68, 4);
  TextField(saFPGARevision.GetId(), p, length, 72, 4);
  TextField(saFPGADateStamp.GetId(), p, length, 76, 12);
  TextField(saFPGATimeStamp.GetId(), p, length, 88, 8);
  TextField(saEPCRevision.GetId(), p, length, 96, 4);
  ByteField(naUpgradeLevel.GetId(), p, length, 100);
  TextField(saFirmwareRelease.GetId(), p, length, 101, 4);
  TextField(saFirmwareDownloadDate.GetId(), p, length, 105, 12);
  TextField(saFirmwareDownloadTime.GetId(), p, length, 117, 8);
  Be32Field(naSmartCardScannerType.GetId(), p, length, 125);
}

void CSScannerAttributes::ParsePageC1(const BYTE* p, int length) {
  length = Bounded(length);
  Be32Field(naType.GetId(), p, length, 4);
  ByteField(naColorSupport.GetId(), p, length, 8);
  ByteField(naLineEnhancement.GetId(), p, length, 9);
  ByteField(naDynamicThreshold.GetId(), p, length, 10);
  ByteField(naIsCentered.GetId(), p, length, 11);
  ByteField(naVariableDPISupport.GetId(), p, length, 12);
  ByteField(naIndependentDPISupport.GetId(), p, length, 13);
  ByteField(naTriLevelSupport.GetId(), p, length, 14);
  Be32Field(naNumberOfCameras.GetId(), p, length, 16);
  Be32Field(naNumberOfGrayLevels.GetId(), p, length, 20);
  Be32Field(naBufferSize.GetId(), p, length, 24);
  Be32Field(naMaxScanWidth.GetId(), p, length, 28);
  Be32Field(naSizeOfFeatureRAM.GetId(), p, length, 32);
  Be32Field(naDSPModes.GetId(), p, length, 40);
  ByteField(naCopy.GetId(), p, length, 48);
  ByteField(naFast.GetId(), p, length, 49);
  ByteField(naNewSCU.GetId(), p, length, 50);
  Be32Field(naThresholdModeSupport.GetId(), p, length, 51);
  if (Inside(length, 55, 1)) SetNumeric(naMinSharpenSoften.GetId(), static_cast<signed char>(p[55]));
  ByteField(naMaxSharpenSoften.GetId(), p, length, 56);
  Be32Field(naMaxDataRate.GetId(), p, length, 57);
}

void CSScannerAttributes::ParsePageC2(const BYTE* p, int length) {
  length = Bounded(length);
  Be32Field(naPhysicalDpi.GetId(), p, length, 4);
  Be32Field(naPhysicalDpiX.GetId(), p, length, 4);
  Be32Field(naMinDpiX.GetId(), p, length, 8);
  Be32Field(naMaxDpiX.GetId(), p, length, 12);
  Be32Field(naIncrementDpiX.GetId(), p, length, 16);
  Be32Field(naPhysicalDpiY.GetId(), p, length, 20);
  Be32Field(naMinDpiY.GetId(), p, length, 24);
  Be32Field(naMaxDpiY.GetId(), p, length, 28);
  Be32Field(naIncrementDpiY.GetId(), p, length, 32);
}

void CSScannerAttributes::ParsePageC3(const BYTE* p, int length) {
  length = Bounded(length);
  Be32Field(naPhysicalDpi.GetId(), p, length, 8);
  const std::int64_t n = Inside(length, 4, 4) ? plexor_bytes::BeS32(p + 4) : 0;
  std::lock_guard<std::mutex> guard(m_lock);
  m_resolutions.clear();
  for (std::int64_t i = 0; i < n && Inside(length, static_cast<int>(12 + 4 * i), 4); ++i)
    m_resolutions.push_back(plexor_bytes::BeS32(p + 12 + 4 * i));
}

void CSScannerAttributes::ParsePageC4(const BYTE* p, int length) {
  length = Bounded(length);
  Be32Field(naSizeOfLUT.GetId(), p, length, 32);
  Be32Field(naSizeOfGammaTable.GetId(), p, length, 36);
}

void CSScannerAttributes::Adjust() {
  if (GetNumeric(naGeneration.GetId()) != 4) return;

  // Firmware up to "0034" reports a gamma table of 2048 that takes 512.
  if (std::strncmp(GetText(saFirmwareRevision.GetId()), "0034", 5) <= 0 &&
      GetNumeric(naSizeOfGammaTable.GetId()) == 2048)
    SetNumeric(naSizeOfGammaTable.GetId(), 512);

  if (GetNumeric(naColorSupport.GetId()) != 0) {
    bool dropped = false;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (!m_resolutions.empty() && m_resolutions.front() == 25) {
        m_resolutions.erase(m_resolutions.begin());
        dropped = true;
      }
    }
    if (dropped) {
      SetNumeric(naMinDpiX.GetId(), std::max<LONG>(GetNumeric(naMinDpiX.GetId()), 50));
      SetNumeric(naMinDpiY.GetId(), std::max<LONG>(GetNumeric(naMinDpiY.GetId()), 50));
    }
  }

  switch (GetNumeric(naKeyboardSwitch.GetId()) & 0x1F) {
    case 8:
    case 9:
    case 14:
    case 16:
      SetNumeric(naDSPModes.GetId(), 14);
      break;
    default:
      break;
  }
}

void CSScannerAttributes::SetDemo() {
  Clear();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_resolutions = {100, 200, 300, 400};
  }
  const struct {
    const CSNumericAttribute& attribute;
    LONG value;
  } numbers[] = {
      {naMinDpiX, 100},          {naMaxDpiX, 400},          {naMinDpiY, 100},
      {naMaxDpiY, 400},          {naPhysicalDpi, 300},      {naSizeOfGammaTable, 512},
      {naGeneration, 4},         {naType, 0},               {naColorSupport, 1},
      {naCopy, 0},               {naFast, 0},               {naNewSCU, 0},
      {naVariableDPISupport, 1}, {naMinSharpenSoften, -1},  {naMaxSharpenSoften, 6},
      {naMaxScanWidth, 43200},   {naMaxDataRate, 1048576},  {naBufferSize, 524288},
  };
  for (const auto& n : numbers) SetNumeric(n.attribute.GetId(), n.value);
  SetText(saProductId.GetId(), "Demo");
  SetText(saFirmwareRevision.GetId(), "0000");
  SetText(saFirmwareTimeStamp.GetId(), "00:00:00");
  SetText(saFirmwareDateStamp.GetId(), "Jan 01 1980");
  SetText(saEPCRevision.GetId(), "0000");
}
