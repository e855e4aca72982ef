// The scanner attributes, each in one row: its name, its id and where each
// answer of the scanner carries it. The na and sa constants, the attribute
// counts and the readers of the INQUIRY answers all come from these rows, so
// an attribute is added by adding its row.
//
// PLEXOR_NUMERIC_ATTRIBUTES(X) calls
//   X(name, id, old INQUIRY, page C0, page C1, page C2, page C3, page C4)
// and PLEXOR_TEXT_ATTRIBUTES(X) calls
//   X(name, id, standard INQUIRY, old INQUIRY, page C0)
// once for each attribute, in id order. A field column is kNone where that
// answer does not carry the attribute, else one of the field makers below.
// The old INQUIRY column holds what the old long answer has beyond the
// standard INQUIRY data (which it carries as well).
#pragma once

#include <cstddef>
#include <iterator>

#include "pf/win_types.h"

// clang-format off
#define PLEXOR_NUMERIC_ATTRIBUTES(X)                                                                             \
  /* name                    id  old INQUIRY       page C0         page C1         page C2   page C3  page C4 */ \
  X(naLineEnhancement,        0, Byte(36),         kNone,          Byte(9),        kNone,    kNone,   kNone)     \
  X(naKeyboardSwitch,         1, Byte(37),         Byte(65),       kNone,          kNone,    kNone,   kNone)     \
  X(naNumberOfGrayLevels,     2, Be16(38),         kNone,          Be32(20),       kNone,    kNone,   kNone)     \
  X(naDynamicThreshold,       3, Byte(40),         kNone,          Byte(10),       kNone,    kNone,   kNone)     \
  X(naNumberOfCameras,        4, Byte(41),         kNone,          Be32(16),       kNone,    kNone,   kNone)     \
  X(naMaxScanWidth,           5, Be32(42),         kNone,          Be32(28),       kNone,    kNone,   kNone)     \
  X(naDSPPresent,             6, Byte(46),         kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naDSPMajorVersion,        7, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naDSPMinorVersion,        8, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naGeneration,             9, Byte(49),         Be32(60),       kNone,          kNone,    kNone,   kNone)     \
  X(naType,                  10, Byte(50),         kNone,          Be32(4),        kNone,    kNone,   kNone)     \
  X(naIsCentered,            11, Byte(51),         kNone,          Byte(11),       kNone,    kNone,   kNone)     \
  X(naScsiSwitch,            12, Byte(117, 0x07),  Byte(64, 0x07), kNone,          kNone,    kNone,   kNone)     \
  X(naBufferSize,            13, Be32AfterList(0), kNone,          Be32(24),       kNone,    kNone,   kNone)     \
  X(naNumberOfTiles,         14, Be32AfterList(4), kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naFirmwareChecksum,      15, kNone,            Be32(56),       kNone,          kNone,    kNone,   kNone)     \
  X(naColorSupport,          16, kNone,            kNone,          Byte(8),        kNone,    kNone,   kNone)     \
  X(naVariableDPISupport,    17, kNone,            kNone,          Byte(12),       kNone,    kNone,   kNone)     \
  X(naIndependentDPISupport, 18, kNone,            kNone,          Byte(13),       kNone,    kNone,   kNone)     \
  X(naSizeOfFeatureRAM,      19, kNone,            kNone,          Be32(32),       kNone,    kNone,   kNone)     \
  X(naDSPModes,              20, kNone,            kNone,          Be32(40),       kNone,    kNone,   kNone)     \
  X(naLineDelay,             21, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naCopy,                  22, kNone,            kNone,          Byte(48),       kNone,    kNone,   kNone)     \
  X(naRGBSupport,            23, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naRGB0Support,           24, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(na4BitIndexedSupport,    25, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(na8BitIndexedSupport,    26, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naCMYSupport,            27, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naCMY0Support,           28, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naCMYKSupport,           29, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naBWFastSupport,         30, kNone,            kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naSizeOfLUT,             31, kNone,            kNone,          kNone,          kNone,    kNone,   Be32(32))  \
  X(naSizeOfGammaTable,      32, kNone,            kNone,          kNone,          kNone,    kNone,   Be32(36))  \
  X(naTriLevelSupport,       33, kNone,            kNone,          Byte(14),       kNone,    kNone,   kNone)     \
  X(naWidthOfTiles,          34, Be32AfterList(8), kNone,          kNone,          kNone,    kNone,   kNone)     \
  X(naPhysicalDpi,           35, kNone,            kNone,          kNone,          Be32(4),  Be32(8), kNone)     \
  X(naPhysicalDpiX,          36, kNone,            kNone,          kNone,          Be32(4),  kNone,   kNone)     \
  X(naPhysicalDpiY,          37, kNone,            kNone,          kNone,          Be32(20), kNone,   kNone)     \
  X(naMinDpiX,               38, kNone,            kNone,          kNone,          Be32(8),  kNone,   kNone)     \
  X(naMinDpiY,               39, kNone,            kNone,          kNone,          Be32(24), kNone,   kNone)     \
  X(naMaxDpiX,               40, kNone,            kNone,          kNone,          Be32(12), kNone,   kNone)     \
  X(naMaxDpiY,               41, kNone,            kNone,          kNone,          Be32(28), kNone,   kNone)     \
  X(naIncrementDpiX,         42, kNone,            kNone,          kNone,          Be32(16), kNone,   kNone)     \
  X(naIncrementDpiY,         43, kNone,            kNone,          kNone,          Be32(32), kNone,   kNone)     \
  X(naHardwareVariant,       44, kNone,            Byte(66),       kNone,          kNone,    kNone,   kNone)     \
  X(naFast,                  45, kNone,            kNone,          Byte(49),       kNone,    kNone,   kNone)     \
  X(naNewSCU,                46, kNone,            kNone,          Byte(50),       kNone,    kNone,   kNone)     \
  X(naUpgradeLevel,          47, kNone,            Byte(100),      kNone,          kNone,    kNone,   kNone)     \
  X(naSmartCardScannerType,  48, kNone,            Be32(125),      kNone,          kNone,    kNone,   kNone)     \
  X(naThresholdModeSupport,  49, kNone,            kNone,          Be32(51),       kNone,    kNone,   kNone)     \
  X(naMinSharpenSoften,      50, kNone,            kNone,          SignedByte(55), kNone,    kNone,   kNone)     \
  X(naMaxSharpenSoften,      51, kNone,            kNone,          Byte(56),       kNone,    kNone,   kNone)     \
  X(naMaxDataRate,           52, kNone,            kNone,          Be32(57),       kNone,    kNone,   kNone)

#define PLEXOR_TEXT_ATTRIBUTES(X)                                          \
  /* name                   id  standard      old INQUIRY   page C0 */     \
  X(saVendorId,              0, Text(8, 8),   kNone,        kNone)         \
  X(saProductId,             1, Text(16, 16), kNone,        kNone)         \
  X(saFirmwareRevision,      2, Text(32, 4),  kNone,        Text(28, 4))   \
  X(saFirmwareTimeStamp,     3, kNone,        Text(108, 9), Text(48, 8))   \
  X(saFirmwareDateStamp,     4, kNone,        Text(96, 12), Text(36, 12))  \
  X(saBootCodeRevision,      5, kNone,        kNone,        Text(4, 4))    \
  X(saBootCodeTimeStamp,     6, kNone,        kNone,        Text(20, 8))   \
  X(saBootCodeDateStamp,     7, kNone,        kNone,        Text(8, 12))   \
  X(saDSPRevision,           8, kNone,        kNone,        Text(68, 4))   \
  X(saFPGARevision,          9, kNone,        kNone,        Text(72, 4))   \
  X(saFPGATimeStamp,        10, kNone,        kNone,        Text(88, 8))   \
  X(saFPGADateStamp,        11, kNone,        kNone,        Text(76, 12))  \
  X(saHardwareRevision,     12, kNone,        kNone,        Text(32, 4))   \
  X(saEPCRevision,          13, kNone,        kNone,        Text(96, 4))   \
  X(saFirmwareRelease,      14, kNone,        kNone,        Text(101, 4))  \
  X(saFirmwareDownloadDate, 15, kNone,        kNone,        Text(105, 12)) \
  X(saFirmwareDownloadTime, 16, kNone,        kNone,        Text(117, 8))
// clang-format on

namespace plexor_attribute_table {

// The answers that carry attributes.
enum AnswerLayout : int {
  kStandardInquiry,
  kOldInquiry,
  kPageC0,
  kPageC1,
  kPageC2,
  kPageC3,
  kPageC4,
  kLayoutCount,
};

enum class FieldKind : int {
  kAbsent,
  kByte,        // an unsigned byte, ANDed with the field's mask
  kSignedByte,  // a byte in two's complement
  kBe16,        // big-endian, unsigned
  kBe32,        // big-endian, taken as the signed 32-bit value
  kText,        // at most `width` bytes, ending at the first NUL
};

// Where one answer carries one attribute.
struct Field {
  FieldKind kind = FieldKind::kAbsent;
  int offset = 0;
  int width = 0;
  BYTE mask = 0xFF;
  // The offset counts from the end of the old answer's resolution list,
  // which has as many entries as that answer says.
  bool afterResolutionList = false;

  constexpr bool Present() const { return kind != FieldKind::kAbsent; }
};

inline constexpr Field kNone{};
constexpr Field Byte(int offset, BYTE mask = 0xFF) { return {FieldKind::kByte, offset, 1, mask, false}; }
constexpr Field SignedByte(int offset) { return {FieldKind::kSignedByte, offset, 1, 0xFF, false}; }
constexpr Field Be16(int offset) { return {FieldKind::kBe16, offset, 2, 0xFF, false}; }
constexpr Field Be32(int offset) { return {FieldKind::kBe32, offset, 4, 0xFF, false}; }
constexpr Field Be32AfterList(int offset) { return {FieldKind::kBe32, offset, 4, 0xFF, true}; }
constexpr Field Text(int offset, int width) { return {FieldKind::kText, offset, width, 0xFF, false}; }

// One attribute: its id, its name and its field in each answer.
struct AttributeRow {
  int id;
  const char* name;
  Field fields[kLayoutCount];
};

// clang-format off
#define PLEXOR_NUMERIC_ROW(name, id, oldInquiry, pageC0, pageC1, pageC2, pageC3, pageC4) \
  {id, #name, {kNone, oldInquiry, pageC0, pageC1, pageC2, pageC3, pageC4}},
#define PLEXOR_TEXT_ROW(name, id, standardInquiry, oldInquiry, pageC0) \
  {id, #name, {standardInquiry, oldInquiry, pageC0, kNone, kNone, kNone, kNone}},
// clang-format on
inline constexpr AttributeRow kNumericRows[] = {PLEXOR_NUMERIC_ATTRIBUTES(PLEXOR_NUMERIC_ROW)};
inline constexpr AttributeRow kTextRows[] = {PLEXOR_TEXT_ATTRIBUTES(PLEXOR_TEXT_ROW)};
#undef PLEXOR_NUMERIC_ROW
#undef PLEXOR_TEXT_ROW

inline constexpr int kNumericCount = static_cast<int>(std::size(kNumericRows));
inline constexpr int kTextCount = static_cast<int>(std::size(kTextRows));

// The attributes are kept in tables indexed by id: the rows' ids run from 0
// in row order.
template <std::size_t N>
constexpr bool IdsFollowRowOrder(const AttributeRow (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (rows[i].id != static_cast<int>(i)) return false;
  return true;
}
static_assert(IdsFollowRowOrder(kNumericRows), "number attribute ids must run from 0 in row order");
static_assert(IdsFollowRowOrder(kTextRows), "text attribute ids must run from 0 in row order");

// Number attributes have number fields, text attributes text fields.
template <std::size_t N>
constexpr bool FieldsAreText(const AttributeRow (&rows)[N], bool text) {
  for (const AttributeRow& row : rows)
    for (const Field& field : row.fields)
      if (field.Present() && (field.kind == FieldKind::kText) != text) return false;
  return true;
}
static_assert(FieldsAreText(kNumericRows, false), "a number attribute has a text field");
static_assert(FieldsAreText(kTextRows, true), "a text attribute has a number field");

}  // namespace plexor_attribute_table
