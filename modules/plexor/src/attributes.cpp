// The scanner attributes and the parsers of the INQUIRY answers.
#include "plexor_attributes.h"

#include <algorithm>
#include <cstring>

#include "device_bytes.h"
#include "plexor_vocabulary.h"

namespace {

using plexor_attribute_table::AnswerLayout;
using plexor_attribute_table::AttributeRow;
using plexor_attribute_table::Field;
using plexor_attribute_table::FieldKind;

// Upper bound for a text attribute; ReadFields takes the smaller of this and the width in the
// table row.
constexpr int kMaxTextWidth = 80;

// The resolution lists: the old answer's count of 16-bit entries and its
// first entry; vendor page C3's count of 32-bit entries and its first entry.
constexpr int kOldResolutionCountAt = 118;
constexpr int kOldResolutionListAt = 120;
constexpr int kPageC3ResolutionCountAt = 4;
constexpr int kPageC3ResolutionListAt = 12;

// The number of answer bytes a parser may look at.
int Bounded(int length) { return std::clamp(length, 0, CSScannerAttributes::kAnswerLength); }

// True when the whole field lies within the answer, not just its first byte: the two bytes at
// offset 118 need a length of at least 120.
bool Inside(int length, int offset, int width) { return offset >= 0 && offset + width <= length; }

// The value of a number field that starts at `p`.
LONG NumberAt(const Field& field, const BYTE* p) {
  // The kind decides how the bytes are read: 0xFF gives -1 as a signed byte, but 255 under a full
  // mask as a plain byte. Absent and text fields have no number and give 0.
  switch (field.kind) {
    case FieldKind::kByte: return p[0] & field.mask;
    case FieldKind::kSignedByte: return static_cast<signed char>(p[0]);
    case FieldKind::kBe16: return static_cast<LONG>(plexor_bytes::Be16(p));
    case FieldKind::kBe32: return plexor_bytes::BeS32(p);
    case FieldKind::kAbsent:
    case FieldKind::kText: break;
  }
  return 0;
}

// The text of `width` bytes at `p`, up to its first NUL byte.
std::string TextAt(const BYTE* p, int width) {
  // Device text need not end in a NUL byte, so the search is bounded by the field width, and a
  // field without a NUL is taken whole.
  const void* end = std::memchr(p, 0, static_cast<std::size_t>(width));
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const BYTE*>(end) - p)
                            : static_cast<std::size_t>(width);
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

CSScannerAttributes::CSScannerAttributes() { Clear(); }

// Besides emptying the values, this gives both vectors their full size. The getters and setters
// check an id against kNumericCount or kTextCount, not against the vector, so it has to run before
// any of them; the constructor sees to that.
void CSScannerAttributes::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_numeric.assign(kNumericCount, 0);
  m_text.assign(kTextCount, std::string());
  m_resolutions.clear();
}

// An id out of range reads as 0, which a caller can't tell from an attribute whose value is 0.
LONG CSScannerAttributes::GetNumeric(int id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return id >= 0 && id < kNumericCount ? m_numeric[static_cast<std::size_t>(id)] : 0;
}

void CSScannerAttributes::SetNumeric(int id, LONG value) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (id >= 0 && id < kNumericCount) m_numeric[static_cast<std::size_t>(id)] = value;
}

// The pointer leads into the stored string and the lock ends with the call, so it holds only until
// the next SetText for this id or the next Clear. An id out of range gives an empty text.
const char* CSScannerAttributes::GetText(int id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return id >= 0 && id < kTextCount ? m_text[static_cast<std::size_t>(id)].c_str() : "";
}

void CSScannerAttributes::SetText(int id, const char* text) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (id >= 0 && id < kTextCount) m_text[static_cast<std::size_t>(id)] = text ? text : "";
}

// An index past the list, or a negative one, gives 0 instead of a resolution.
LONG CSScannerAttributes::GetResolution(int index) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (index < 0 || static_cast<std::size_t>(index) >= m_resolutions.size()) return 0;
  return m_resolutions[static_cast<std::size_t>(index)];
}

int CSScannerAttributes::NumberOfResolutions() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<int>(m_resolutions.size());
}

// Goes through the attribute tables and stores each field that the given layout has. A field that
// is not wholly inside the answer leaves its attribute as it was. Call it without m_lock held:
// SetNumeric and SetText lock it themselves, and a std::mutex can't be locked twice by one thread.
void CSScannerAttributes::ReadFields(AnswerLayout layout, const BYTE* data, int length, int listEnd) {
  for (const AttributeRow& row : plexor_attribute_table::kNumericRows) {
    const Field& field = row.fields[layout];
    // Some offsets count from the end of the resolution list, whose length varies. With 5
    // old-style resolutions the list ends at 120 + 2 * 5 = 130, so such a field with offset 4 is
    // read at byte 134.
    const int offset = field.offset + (field.afterResolutionList ? listEnd : 0);
    if (field.Present() && Inside(length, offset, field.width)) SetNumeric(row.id, NumberAt(field, data + offset));
  }
  for (const AttributeRow& row : plexor_attribute_table::kTextRows) {
    const Field& field = row.fields[layout];
    const int width = std::min(field.width, kMaxTextWidth);
    if (field.Present() && Inside(length, field.offset, width))
      SetText(row.id, TextAt(data + field.offset, width).c_str());
  }
}

void CSScannerAttributes::ParseStandardInquiry(const BYTE* data, int length) {
  ReadFields(plexor_attribute_table::kStandardInquiry, data, Bounded(length));
}

void CSScannerAttributes::ParseOldInquiry(const BYTE* data, int length) {
  length = Bounded(length);
  ParseStandardInquiry(data, length);

  // n resolutions of 16 bits, then the fields after the list; only what
  // lies inside the answer is taken.
  const int n = Inside(length, kOldResolutionCountAt, 2)
                    ? static_cast<int>(plexor_bytes::Be16(data + kOldResolutionCountAt))
                    : 0;
  {
    // The block ends the lock before ReadFields below, which takes it again for each value.
    std::lock_guard<std::mutex> guard(m_lock);
    m_resolutions.clear();
    for (int i = 0; i < n && Inside(length, kOldResolutionListAt + 2 * i, 2); ++i)
      m_resolutions.push_back(static_cast<LONG>(plexor_bytes::Be16(data + kOldResolutionListAt + 2 * i)));
  }
  // The end of the list follows from the announced count n, not from the entries stored. If n
  // claims more than the answer holds, the fields after the list fall outside it and are skipped.
  ReadFields(plexor_attribute_table::kOldInquiry, data, length, kOldResolutionListAt + 2 * n);
}

// Byte 1 holds the page code that picks the parser. An answer too short to have that byte, or an
// unknown page, gives false, and ReadVendorPages then gives up on the whole attribute set.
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
  ReadFields(plexor_attribute_table::kPageC0, p, Bounded(length));
}

void CSScannerAttributes::ParsePageC1(const BYTE* p, int length) {
  ReadFields(plexor_attribute_table::kPageC1, p, Bounded(length));
}

void CSScannerAttributes::ParsePageC2(const BYTE* p, int length) {
  ReadFields(plexor_attribute_table::kPageC2, p, Bounded(length));
}

void CSScannerAttributes::ParsePageC3(const BYTE* p, int length) {
  length = Bounded(length);
  ReadFields(plexor_attribute_table::kPageC3, p, length);
  // The count is signed, so a negative one yields an empty list. A count that is too large does no
  // harm to the loop, since Inside ends it: an answer of 24 bytes gives the entries at 12, 16 and
  // 20 and no more.
  const std::int64_t n =
      Inside(length, kPageC3ResolutionCountAt, 4) ? plexor_bytes::BeS32(p + kPageC3ResolutionCountAt) : 0;
  // Taken after ReadFields has returned, since that method locks m_lock for each value it stores.
  std::lock_guard<std::mutex> guard(m_lock);
  m_resolutions.clear();
  for (std::int64_t i = 0; i < n && Inside(length, static_cast<int>(kPageC3ResolutionListAt + 4 * i), 4); ++i)
    m_resolutions.push_back(plexor_bytes::BeS32(p + kPageC3ResolutionListAt + 4 * i));
}

void CSScannerAttributes::ParsePageC4(const BYTE* p, int length) {
  ReadFields(plexor_attribute_table::kPageC4, p, Bounded(length));
}

// Corrects values that have already been parsed, so it must follow the parsers. The revision is
// compared as text including its NUL: "0034" still counts as old, while "0034A" does not.
void CSScannerAttributes::Adjust() {
  if (GetNumeric(naGeneration.GetId()) != 4) return;

  // Firmware up to "0034" reports a gamma table of 2048 that takes 512.
  if (std::strncmp(GetText(saFirmwareRevision.GetId()), "0034", 5) <= 0 &&
      GetNumeric(naSizeOfGammaTable.GetId()) == 2048)
    SetNumeric(naSizeOfGammaTable.GetId(), 512);

  // A colour device loses a leading resolution of 25, and both minimum resolutions then rise to at
  // least 50. A minimum that is already higher stays.
  if (GetNumeric(naColorSupport.GetId()) != 0) {
    bool dropped = false;
    {
      // The list is changed under the lock, but the minimums are set after it is released, because
      // GetNumeric and SetNumeric lock it too; `dropped` carries the outcome across.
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

  // The low five bits alone select the case, so 0x28 is handled like 8.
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
  // Attributes not listed below are thereby 0 or empty, whatever a real device left in them
  // before.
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
