// The parsers of the INQUIRY answers and the attribute corrections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plexor_attributes.h"
#include "plexor_vocabulary.h"

namespace {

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
  c1[55] = 0xFE;
  c1[56] = 0xFE;
  PutBe32(c1, 24, 1048576);
  PutBe32(c1, 4, 2);
  ASSERT_TRUE(a.ParsePage(c1.data(), kAnswer));
  EXPECT_EQ(Numeric(a, naMinSharpenSoften), -2);
  EXPECT_EQ(Numeric(a, naMaxSharpenSoften), 254);
  EXPECT_EQ(Numeric(a, naBufferSize), 1048576);
  EXPECT_EQ(Numeric(a, naType), 2);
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
  for (const auto* page : {&c0, &c2, &c3, &c4}) ASSERT_TRUE(a.ParsePage(page->data(), kAnswer));

  EXPECT_EQ(Text(a, saFirmwareRevision), "0057");
  EXPECT_EQ(Text(a, saFirmwareDownloadTime), "12:34:56");
  EXPECT_EQ(Numeric(a, naGeneration), 5);
  EXPECT_EQ(Numeric(a, naScsiSwitch), 7);
  EXPECT_EQ(Numeric(a, naSmartCardScannerType), 7);
  EXPECT_EQ(Numeric(a, naPhysicalDpiX), 400);
  EXPECT_EQ(Numeric(a, naPhysicalDpi), 600);
  EXPECT_EQ(Numeric(a, naMaxDpiX), 1200);
  EXPECT_EQ(Numeric(a, naIncrementDpiY), 3);
  EXPECT_EQ(Numeric(a, naSizeOfLUT), 32768);
  EXPECT_EQ(Numeric(a, naSizeOfGammaTable), 4096);
  ASSERT_EQ(a.NumberOfResolutions(), 3);
  EXPECT_EQ(a.GetResolution(0), 100);
  EXPECT_EQ(a.GetResolution(2), 300);
  EXPECT_EQ(a.GetResolution(3), 0);
  EXPECT_EQ(a.GetResolution(-1), 0);
}

// A resolution count larger than the page: only the entries inside the 255
// bytes are taken.
TEST(ScannerAttributesTest, ResolutionListsStayInsideTheAnswer) {
  CSScannerAttributes a;
  std::vector<BYTE> c3 = Page(0xC3);
  PutBe32(c3, 4, 0x7FFFFFFF);
  for (int at = 12; at + 4 <= kAnswer; at += 4) PutBe32(c3, at, 50);
  a.ParsePageC3(c3.data(), kAnswer);
  EXPECT_EQ(a.NumberOfResolutions(), (kAnswer - 12) / 4);
  // A shorter answer bounds the list as well.
  a.ParsePageC3(c3.data(), 20);
  EXPECT_EQ(a.NumberOfResolutions(), 2);
}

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
  PutBe32(d, 126, 48000);
  PutBe32(d, 130, 4);
  PutBe32(d, 134, 1024);
  a.ParseOldInquiry(d.data(), kAnswer);
  EXPECT_EQ(Numeric(a, naBufferSize), 48000);
  EXPECT_EQ(Numeric(a, naNumberOfTiles), 4);
  EXPECT_EQ(Numeric(a, naWidthOfTiles), 1024);
  EXPECT_EQ(Numeric(a, naGeneration), 3);
  EXPECT_EQ(Numeric(a, naType), 2);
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
  EXPECT_EQ(a.NumberOfResolutions(), (kAnswer - 120) / 2);
  EXPECT_EQ(Numeric(a, naBufferSize), 0);
  EXPECT_EQ(Numeric(a, naNumberOfTiles), 0);
  EXPECT_EQ(Numeric(a, naWidthOfTiles), 0);
}

class AdjustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetNumeric(naGeneration.GetId(), 4);
    a.SetNumeric(naColorSupport.GetId(), 1);
  }
  CSScannerAttributes a;
};

TEST_F(AdjustTest, GammaTableOfOldFirmware) {
  const struct {
    const char* firmware;
    LONG gamma;
    LONG adjusted;
  } cases[] = {{"0034", 2048, 512}, {"0020", 2048, 512}, {"0035", 2048, 2048},
               {"0034", 1024, 1024}, {"1", 2048, 2048},   {"0034 ", 2048, 2048}};
  for (const auto& c : cases) {
    a.SetText(saFirmwareRevision.GetId(), c.firmware);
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
    a.SetNumeric(naDSPModes.GetId(), 2);
    a.SetNumeric(naKeyboardSwitch.GetId(), keyboard);
    a.Adjust();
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
