// The parsers of the INQUIRY answers and the attribute corrections.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plexor_attribute_table.h"
#include "plexor_attributes.h"
#include "plexor_vocabulary.h"

namespace {

// Checks how CSScannerAttributes turns raw scanner answers into numeric, text and resolution
// attributes, and how it corrects them afterwards. Helpers build each answer in a vector of
// kAnswer bytes; the tests hand it to a parser and read the attributes back by id. Some tests
// place the bytes by hand, while others walk the attribute table, fill an answer from its offsets
// and compare what the parser finds there. The Adjust tests prepare the stored values first,
// because Adjust works on what the object already holds.
constexpr int kAnswer = CSScannerAttributes::kAnswerLength;

void PutBe32(std::vector<BYTE>& b, int at, DWORD v) {
  b[at] = static_cast<BYTE>(v >> 24);
  b[at + 1] = static_cast<BYTE>(v >> 16);
  b[at + 2] = static_cast<BYTE>(v >> 8);
  b[at + 3] = static_cast<BYTE>(v);
}
void PutBe16(std::vector<BYTE>& b, int at, DWORD v) {
  b[at] = static_cast<BYTE>(v >> 8);
  b[at + 1] = static_cast<BYTE>(v);
}
void PutText(std::vector<BYTE>& b, int at, const std::string& text) {
  std::memcpy(b.data() + at, text.data(), text.size());
}

// The page code goes into byte 1, which lets ParsePage choose the parser. The other bytes are 0,
// so a test sets only the fields it is about.
std::vector<BYTE> Page(BYTE code) {
  std::vector<BYTE> p(kAnswer, 0);
  p[1] = code;
  return p;
}

LONG Numeric(const CSScannerAttributes& a, const CSNumericAttribute& n) { return a.GetNumeric(n.GetId()); }
std::string Text(const CSScannerAttributes& a, const CSStringAttribute& s) { return a.GetText(s.GetId()); }

TEST(ScannerAttributesTest, SharpenLimitsAreASignedAndAnUnsignedByte) {
  CSScannerAttributes a;
  std::vector<BYTE> c1 = Page(0xC1);
  // The same byte value goes into both limits to show the difference in sign: 0xFE is -2 as a
  // signed byte and 254 as an unsigned one.
  c1[55] = 0xFE;
  c1[56] = 0xFE;
  PutBe32(c1, 24, 1048576);
  PutBe32(c1, 4, 2);
  ASSERT_TRUE(a.ParsePage(c1.data(), kAnswer));
  EXPECT_EQ(Numeric(a, naMinSharpenSoften), -2);
  EXPECT_EQ(Numeric(a, naMaxSharpenSoften), 254);
  EXPECT_EQ(Numeric(a, naBufferSize), 1048576);
  EXPECT_EQ(Numeric(a, naType), 2);
  // A page code without a parser is refused with false, which the caller can treat as a failed
  // read.
  EXPECT_FALSE(a.ParsePage(Page(0x80).data(), kAnswer));
}

TEST(ScannerAttributesTest, TextFieldsKeepPaddingAndEndAtANul) {
  CSScannerAttributes a;
  std::vector<BYTE> inquiry(kAnswer, 0);
  PutText(inquiry, 8, "BRIXAL  ");
  PutText(inquiry, 16, "WIDE SCAN       ");
  PutText(inquiry, 32, "00");  // followed by NUL bytes
  a.ParseStandardInquiry(inquiry.data(), kAnswer);
  EXPECT_EQ(Text(a, saVendorId), "BRIXAL  ");
  EXPECT_EQ(Text(a, saProductId), "WIDE SCAN       ");
  // The field is 16 bytes wide, so the seven trailing blanks count towards the size.
  EXPECT_EQ(Text(a, saProductId).size(), 16u);
  EXPECT_EQ(Text(a, saFirmwareRevision), "00");
  EXPECT_EQ(Text(a, saEPCRevision), "");
}

// Later pages replace what earlier ones set: C3's physical resolution wins
// over C2's, C0's firmware revision over the INQUIRY one.
TEST(ScannerAttributesTest, VendorPagesFillTheirAttributes) {
  CSScannerAttributes a;
  std::vector<BYTE> inquiry(kAnswer, 0);
  PutText(inquiry, 32, "0001");
  a.ParseStandardInquiry(inquiry.data(), kAnswer);

  std::vector<BYTE> c0 = Page(0xC0);
  PutText(c0, 28, "0057");
  PutBe32(c0, 60, 5);
  c0[64] = 0xFF;
  PutText(c0, 117, "12:34:56");
  PutBe32(c0, 125, 7);
  std::vector<BYTE> c2 = Page(0xC2);
  PutBe32(c2, 4, 400);
  PutBe32(c2, 12, 1200);
  PutBe32(c2, 32, 3);
  std::vector<BYTE> c3 = Page(0xC3);
  PutBe32(c3, 4, 3);
  PutBe32(c3, 8, 600);
  PutBe32(c3, 12, 100);
  PutBe32(c3, 16, 200);
  PutBe32(c3, 20, 300);
  std::vector<BYTE> c4 = Page(0xC4);
  PutBe32(c4, 32, 32768);
  PutBe32(c4, 36, 4096);
  // C2 has to come before C3 here, since the test is about the later page winning.
  for (const auto* page : {&c0, &c2, &c3, &c4}) ASSERT_TRUE(a.ParsePage(page->data(), kAnswer));

  EXPECT_EQ(Text(a, saFirmwareRevision), "0057");
  EXPECT_EQ(Text(a, saFirmwareDownloadTime), "12:34:56");
  EXPECT_EQ(Numeric(a, naGeneration), 5);
  EXPECT_EQ(Numeric(a, naScsiSwitch), 7);
  EXPECT_EQ(Numeric(a, naSmartCardScannerType), 7);
  // C2 sets both physical resolutions to 400. C3 then replaces only naPhysicalDpi with its 600, so
  // naPhysicalDpiX still shows the value of C2.
  EXPECT_EQ(Numeric(a, naPhysicalDpiX), 400);
  EXPECT_EQ(Numeric(a, naPhysicalDpi), 600);
  EXPECT_EQ(Numeric(a, naMaxDpiX), 1200);
  EXPECT_EQ(Numeric(a, naIncrementDpiY), 3);
  EXPECT_EQ(Numeric(a, naSizeOfLUT), 32768);
  EXPECT_EQ(Numeric(a, naSizeOfGammaTable), 4096);
  ASSERT_EQ(a.NumberOfResolutions(), 3);
  EXPECT_EQ(a.GetResolution(0), 100);
  EXPECT_EQ(a.GetResolution(2), 300);
  // The valid indexes are 0 to 2; an index on either side of them gives 0 instead of reading
  // outside the list.
  EXPECT_EQ(a.GetResolution(3), 0);
  EXPECT_EQ(a.GetResolution(-1), 0);
}

// A resolution count larger than the page: only the entries inside the 255
// bytes are taken.
TEST(ScannerAttributesTest, ResolutionListsStayInsideTheAnswer) {
  CSScannerAttributes a;
  std::vector<BYTE> c3 = Page(0xC3);
  PutBe32(c3, 4, 0x7FFFFFFF);
  // Fills each whole four-byte slot from byte 12 on. The last one starts at 248, because a slot at
  // 252 would need a byte 256.
  for (int at = 12; at + 4 <= kAnswer; at += 4) PutBe32(c3, at, 50);
  a.ParsePageC3(c3.data(), kAnswer);
  // With 255 bytes this is 243 / 4 = 60 entries, however large the announced count is.
  EXPECT_EQ(a.NumberOfResolutions(), (kAnswer - 12) / 4);
  // A shorter answer bounds the list as well.
  a.ParsePageC3(c3.data(), 20);
  // Bytes 12 to 19 hold two entries. The second parse replaces the 60 entries of the first and
  // does not add to them.
  EXPECT_EQ(a.NumberOfResolutions(), 2);
}

// Builds an old-style answer whose resolution list starts at byte 120 with two bytes per entry:
// 100, 200, 300 and so on. The count at byte 118 is written as given, even when the list does not
// fit, so a test can announce more entries than the answer holds.
std::vector<BYTE> OldInquiry(int resolutions) {
  std::vector<BYTE> d(kAnswer, 0);
  d[4] = 200;
  PutText(d, 8, "BRIXAL  ");
  d[41] = 2;
  PutBe32(d, 42, 43200);
  d[49] = 3;
  d[50] = 2;
  d[117] = 0x0D;
  PutBe16(d, 118, static_cast<DWORD>(resolutions));
  for (int i = 0; i < resolutions && 120 + 2 * i + 2 <= kAnswer; ++i)
    PutBe16(d, 120 + 2 * i, static_cast<DWORD>(100 * (i + 1)));
  return d;
}

TEST(ScannerAttributesTest, OldInquiryTakesTheFieldsAfterTheResolutions) {
  CSScannerAttributes a;
  std::vector<BYTE> d = OldInquiry(3);
  // The fields after the list move with its length: three entries end at 120 + 2 * 3 = 126, where
  // the buffer size starts.
  PutBe32(d, 126, 48000);
  PutBe32(d, 130, 4);
  PutBe32(d, 134, 1024);
  a.ParseOldInquiry(d.data(), kAnswer);
  EXPECT_EQ(Numeric(a, naBufferSize), 48000);
  EXPECT_EQ(Numeric(a, naNumberOfTiles), 4);
  EXPECT_EQ(Numeric(a, naWidthOfTiles), 1024);
  EXPECT_EQ(Numeric(a, naGeneration), 3);
  EXPECT_EQ(Numeric(a, naType), 2);
  // Byte 117 holds 0x0D, binary 1101, and the switch reads as 5, binary 0101: bit 3 of the byte is
  // not part of it.
  EXPECT_EQ(Numeric(a, naScsiSwitch), 5);
  EXPECT_EQ(Numeric(a, naMaxScanWidth), 43200);
  ASSERT_EQ(a.NumberOfResolutions(), 3);
  EXPECT_EQ(a.GetResolution(2), 300);
}

// n = 200 resolutions would reach byte 520: the list stops at the end of
// the answer and the fields after it stay 0.
TEST(ScannerAttributesTest, OldInquiryWithTooManyResolutionsStaysInBounds) {
  CSScannerAttributes a;
  const std::vector<BYTE> d = OldInquiry(200);
  a.ParseOldInquiry(d.data(), kAnswer);
  // 135 bytes remain from byte 120 on, which gives 67 whole entries; the odd last byte is not
  // used.
  EXPECT_EQ(a.NumberOfResolutions(), (kAnswer - 120) / 2);
  EXPECT_EQ(Numeric(a, naBufferSize), 0);
  EXPECT_EQ(Numeric(a, naNumberOfTiles), 0);
  EXPECT_EQ(Numeric(a, naWidthOfTiles), 0);
}

using plexor_attribute_table::AnswerLayout;
using plexor_attribute_table::AttributeRow;
using plexor_attribute_table::Field;
using plexor_attribute_table::FieldKind;

// Ties a column of the attribute table to the method that parses that kind of answer. The member
// pointer lets the table tests below run the same checks on each parser.
struct AnswerReader {
  AnswerLayout layout;
  const char* name;
  void (CSScannerAttributes::*parse)(const BYTE*, int);
};
// The layout is the index into AttributeRow::fields. A layout that is missing here is not covered
// by the table tests.
const AnswerReader kAnswerReaders[] = {
    {plexor_attribute_table::kStandardInquiry, "standard INQUIRY", &CSScannerAttributes::ParseStandardInquiry},
    {plexor_attribute_table::kOldInquiry, "old INQUIRY", &CSScannerAttributes::ParseOldInquiry},
    {plexor_attribute_table::kPageC0, "page C0", &CSScannerAttributes::ParsePageC0},
    {plexor_attribute_table::kPageC1, "page C1", &CSScannerAttributes::ParsePageC1},
    {plexor_attribute_table::kPageC2, "page C2", &CSScannerAttributes::ParsePageC2},
    {plexor_attribute_table::kPageC3, "page C3", &CSScannerAttributes::ParsePageC3},
    {plexor_attribute_table::kPageC4, "page C4", &CSScannerAttributes::ParsePageC4},
};

// The filled old answer lists two resolutions, so its fields after the list
// start at byte 124.
constexpr int kFilledResolutions = 2;

// The offset of a field behind the resolution list counts from the end of that list; other offsets
// count from the start of the answer.
int FieldStart(const Field& field) { return field.offset + (field.afterResolutionList ? 120 + 2 * kFilledResolutions : 0); }

// A value of the field's kind, other than 0 (an attribute never set), told
// apart from the values of fields at other offsets.
LONG FieldNumber(const Field& field) {
  // The added 1 keeps the seed above 0 for a field at offset 0.
  const LONG seed = field.offset + 1;
  switch (field.kind) {
    // The result lies between 1 and the mask. With mask 7 at offset 117 the seed is 118, 118 % 7
    // is 6 and the value is 7.
    case FieldKind::kByte: return 1 + seed % field.mask;
    // A negative number reads back only if the parser extends the sign of the byte. The seed must
    // not exceed 128 for this to fit.
    case FieldKind::kSignedByte: return -seed;
    // The top bit is set, so a parser that took the two bytes as a signed number would return
    // something negative.
    case FieldKind::kBe16: return 0x8000 + seed;
    // Four different bytes show up a wrong byte order: offset 10 gives 0x0102030B.
    case FieldKind::kBe32: return 0x01020300 + seed;
    case FieldKind::kAbsent:
    case FieldKind::kText: break;
  }
  return 0;
}

// The letters follow the byte position, so a text read from a shifted offset differs. Offset 8
// with width 8 gives "IJKLMNOP".
std::string FieldText(const Field& field) {
  std::string text;
  for (int i = 0; i < field.width; ++i) text += static_cast<char>('A' + (field.offset + i) % 26);
  return text;
}

// An answer of `layout` with every field the attribute table gives it
// holding its value; the bits of a byte outside the field's mask are set.
std::vector<BYTE> FilledAnswer(AnswerLayout layout) {
  std::vector<BYTE> answer(kAnswer, 0);
  // The count has to be in place before parsing, as the parser finds the fields behind the list
  // through it.
  if (layout == plexor_attribute_table::kOldInquiry) PutBe16(answer, 118, kFilledResolutions);
  for (const AttributeRow& row : plexor_attribute_table::kNumericRows) {
    const Field& field = row.fields[layout];
    const int at = FieldStart(field);
    const LONG value = FieldNumber(field);
    if (at + field.width > kAnswer) continue;  // never read: the tests below say so
    switch (field.kind) {
      // With mask 7 and value 7 the byte becomes 0xFF. A parser that forgot the mask would then
      // return 255 and fail the comparison.
      case FieldKind::kByte: answer[at] = static_cast<BYTE>(value | (~field.mask & 0xFF)); break;
      case FieldKind::kSignedByte: answer[at] = static_cast<BYTE>(value); break;
      case FieldKind::kBe16: PutBe16(answer, at, static_cast<DWORD>(value)); break;
      case FieldKind::kBe32: PutBe32(answer, at, static_cast<DWORD>(value)); break;
      case FieldKind::kAbsent:
      case FieldKind::kText: break;
    }
  }
  for (const AttributeRow& row : plexor_attribute_table::kTextRows) {
    const Field& field = row.fields[layout];
    if (field.Present() && field.offset + field.width <= kAnswer) PutText(answer, field.offset, FieldText(field));
  }
  return answer;
}

// Every field of the attribute table reads back as the value its answer
// holds when the answer ends with the field, and is not read at all when
// the answer ends one byte earlier.
TEST(ScannerAttributesTest, EveryFieldOfTheTableIsReadWhereItLiesInsideTheAnswer) {
  for (const AnswerReader& reader : kAnswerReaders) {
    const std::vector<BYTE> answer = FilledAnswer(reader.layout);
    const auto parsed = [&](int length) {
      // Each parse gets a new object, so a value left from a longer answer cannot hide that the
      // shorter one was not read.
      auto attributes = std::make_unique<CSScannerAttributes>();
      ((*attributes).*reader.parse)(answer.data(), length);
      return attributes;
    };
    for (const AttributeRow& row : plexor_attribute_table::kNumericRows) {
      const Field& field = row.fields[reader.layout];
      if (!field.Present()) continue;
      // Cutting the answer right behind the field shows that the parser needs no later byte to
      // accept it.
      const int end = FieldStart(field) + field.width;
      EXPECT_EQ(parsed(end)->GetNumeric(row.id), FieldNumber(field)) << row.name << " in the " << reader.name;
      // One byte less cuts the field itself. The parser must then leave the attribute at 0 and not
      // build it from the bytes that remain.
      EXPECT_EQ(parsed(end - 1)->GetNumeric(row.id), 0) << row.name << " past the end of the " << reader.name;
    }
    for (const AttributeRow& row : plexor_attribute_table::kTextRows) {
      const Field& field = row.fields[reader.layout];
      if (!field.Present()) continue;
      const int end = field.offset + field.width;
      EXPECT_EQ(std::string(parsed(end)->GetText(row.id)), FieldText(field)) << row.name << " in the " << reader.name;
      EXPECT_STREQ(parsed(end - 1)->GetText(row.id), "") << row.name << " past the end of the " << reader.name;
    }
  }
}

// Each byte of an answer belongs to one field at most, but for the physical
// resolution of page C2, which is both naPhysicalDpi and naPhysicalDpiX.
TEST(ScannerAttributesTest, FieldsOfOneAnswerLieApartInsideIt) {
  for (const AnswerReader& reader : kAnswerReaders) {
    // One entry for each byte of the answer, naming the row that claimed it last; null means that
    // the byte is still free.
    std::vector<const AttributeRow*> owner(kAnswer, nullptr);
    const auto claim = [&](const AttributeRow& row, int start, int width) {
      // A failed assertion leaves only this lambda, before the loop can index past the end of
      // owner.
      ASSERT_LE(start + width, kAnswer) << row.name << " in the " << reader.name;
      for (int at = start; at < start + width; ++at) {
        const AttributeRow* other = owner[static_cast<std::size_t>(at)];
        // The exception holds in one direction only: naPhysicalDpi must have claimed the byte
        // before naPhysicalDpiX does. It therefore relies on the order of the rows in the table.
        const bool physicalDpi = reader.layout == plexor_attribute_table::kPageC2 &&
                                 other == &plexor_attribute_table::kNumericRows[naPhysicalDpi.GetId()] &&
                                 &row == &plexor_attribute_table::kNumericRows[naPhysicalDpiX.GetId()];
        // The message is built only when the check fails. That needs a previous owner, so other is
        // not null where its name is read.
        EXPECT_TRUE(!other || physicalDpi) << row.name << " and " << other->name << " share byte " << at << " of the "
                                           << reader.name;
        owner[static_cast<std::size_t>(at)] = &row;
      }
    };
    for (const AttributeRow& row : plexor_attribute_table::kNumericRows)
      if (row.fields[reader.layout].Present())
        claim(row, FieldStart(row.fields[reader.layout]), row.fields[reader.layout].width);
    for (const AttributeRow& row : plexor_attribute_table::kTextRows)
      if (row.fields[reader.layout].Present())
        claim(row, row.fields[reader.layout].offset, row.fields[reader.layout].width);
  }
}

// Starts each test as a generation 4 colour scanner, the case the corrections below apply to. A
// test that needs another kind changes these values or uses an object of its own.
class AdjustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetNumeric(naGeneration.GetId(), 4);
    a.SetNumeric(naColorSupport.GetId(), 1);
  }
  CSScannerAttributes a;
};

TEST_F(AdjustTest, GammaTableOfOldFirmware) {
  // A table of 2048 shrinks to 512 for the revisions "0020" and "0034", but not for "0035". A size
  // of 1024 stays. "1" and "0034 " are left alone too, although as numbers they would be below 35,
  // so the exact text of the revision matters.
  const struct {
    const char* firmware;
    LONG gamma;
    LONG adjusted;
  } cases[] = {{"0034", 2048, 512}, {"0020", 2048, 512}, {"0035", 2048, 2048},
               {"0034", 1024, 1024}, {"1", 2048, 2048},   {"0034 ", 2048, 2048}};
  for (const auto& c : cases) {
    a.SetText(saFirmwareRevision.GetId(), c.firmware);
    // Adjust overwrites the size, so each case has to set it again.
    a.SetNumeric(naSizeOfGammaTable.GetId(), c.gamma);
    a.Adjust();
    EXPECT_EQ(Numeric(a, naSizeOfGammaTable), c.adjusted) << c.firmware;
  }
}

TEST_F(AdjustTest, LeadingResolution25OfAColourScanner) {
  std::vector<BYTE> c3 = Page(0xC3);
  PutBe32(c3, 4, 3);
  PutBe32(c3, 12, 25);
  PutBe32(c3, 16, 50);
  PutBe32(c3, 20, 75);
  a.ParsePageC3(c3.data(), kAnswer);
  // The leading 25 is dropped from the list and the X minimum follows to the new first entry, 50.
  // The Y minimum of 60 is not 25 and stays.
  a.SetNumeric(naMinDpiX.GetId(), 25);
  a.SetNumeric(naMinDpiY.GetId(), 60);
  a.Adjust();
  ASSERT_EQ(a.NumberOfResolutions(), 2);
  EXPECT_EQ(a.GetResolution(0), 50);
  EXPECT_EQ(a.GetResolution(1), 75);
  EXPECT_EQ(Numeric(a, naMinDpiX), 50);
  EXPECT_EQ(Numeric(a, naMinDpiY), 60);

  // Black and white scanners and other generations keep their list.
  CSScannerAttributes bw;
  bw.SetNumeric(naGeneration.GetId(), 4);
  bw.ParsePageC3(c3.data(), kAnswer);
  bw.Adjust();
  EXPECT_EQ(bw.NumberOfResolutions(), 3);
}

TEST_F(AdjustTest, KeyboardSwitchSettingsFixTheDspModes) {
  for (LONG keyboard : {0x08, 0x09, 0x0E, 0x10, 0x28, 0x07, 0x11}) {
    // Adjust may have replaced the modes in the previous round, so they go back to 2 first.
    a.SetNumeric(naDSPModes.GetId(), 2);
    a.SetNumeric(naKeyboardSwitch.GetId(), keyboard);
    a.Adjust();
    // Only the low five bits decide: 0x28 has bit 5 set as well, but its low bits are 8, so it
    // counts as 0x08.
    const LONG low = keyboard & 0x1F;
    const bool fixed = low == 8 || low == 9 || low == 14 || low == 16;
    EXPECT_EQ(Numeric(a, naDSPModes), fixed ? 14 : 2) << keyboard;
  }
  a.SetNumeric(naGeneration.GetId(), 5);
  a.SetNumeric(naDSPModes.GetId(), 2);
  a.Adjust();
  EXPECT_EQ(Numeric(a, naDSPModes), 2);
}

TEST(ScannerAttributesTest, DemoAttributes) {
  CSScannerAttributes a;
  // A value from before the call shows that SetDemo clears what it does not set itself: the 5 is 0
  // afterwards.
  a.SetNumeric(naNumberOfCameras.GetId(), 5);
  a.SetDemo();
  EXPECT_EQ(Text(a, saProductId), "Demo");
  EXPECT_EQ(Text(a, saFirmwareDateStamp), "Jan 01 1980");
  EXPECT_EQ(Text(a, saVendorId), "");
  EXPECT_EQ(Numeric(a, naBufferSize), 524288);
  EXPECT_EQ(Numeric(a, naMinSharpenSoften), -1);
  EXPECT_EQ(Numeric(a, naMaxSharpenSoften), 6);
  EXPECT_EQ(Numeric(a, naGeneration), 4);
  EXPECT_EQ(Numeric(a, naColorSupport), 1);
  EXPECT_EQ(Numeric(a, naNumberOfCameras), 0);
  ASSERT_EQ(a.NumberOfResolutions(), 4);
  EXPECT_EQ(a.GetResolution(3), 400);
}

}  // namespace
