// The generic scanner's device settings, status reads, basic options and
// punched-card text, against the emulated scanners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "modelcore.h"
#include "plexor_bus_fixture.h"
#include "plexor_optionsets.h"
#include "whole_file.h"

namespace {

using namespace plexor_test;

// SCSI operation codes. The tests use them to queue an answer for the next command of that kind
// and to pick commands out of the device's log.
constexpr BYTE kReadBuffer = 0x3C;
constexpr BYTE kWriteBuffer = 0x3B;
constexpr BYTE kRead = 0x28;

// Puts bytes into a buffer of the emulated scanner, as WRITE BUFFER does.
void PutBuffer(EmulatedScanner& device, BYTE id, const std::vector<BYTE>& bytes) {
  pf::aspi::Command c;
  // Mode 1 addresses the data of buffer id from offset 0. The length field is bytes 6 to 8, high
  // byte first, and only the low byte is filled, so this helper can send at most 255 bytes.
  c.cdb = {kWriteBuffer, 1, id, 0, 0, 0, 0, 0, static_cast<BYTE>(bytes.size()), 0};
  c.flags = SRB_DIR_OUT;
  c.length = static_cast<DWORD>(bytes.size());
  c.data = bytes;
  device.Execute(c);
}

LONG In1200(const CXValue& v) { return v.To1200(); }

class GenericScannerTest : public BusTest {
 protected:
  CSScannerInterface* Open(int target, PlexorModel model) { return OpenModel(target, model); }
};

TEST_F(GenericScannerTest, PaperEdgesInSigned1200thsOfAnInch) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);

  // Four signed 16-bit numbers, high byte first: 0xFF38 is -200, 0x0064 is 100, then 0, and 0xFDA8
  // is -600. A reading without sign would turn -200 into 65336.
  PutBuffer(*device, 8, {0xFF, 0x38, 0x00, 0x64, 0x00, 0x00, 0xFD, 0xA8});
  CXRestricted<CXValue> a(false, false), b(false, false), c(false, false), d(false, false);
  ASSERT_EQ(scanner->GetPaperEdgeAdjustments(&a, &b, &c, &d), 0);
  EXPECT_EQ(In1200(a.GetValue()), -200);
  EXPECT_EQ(In1200(b.GetValue()), 100);
  EXPECT_EQ(In1200(c.GetValue()), 0);
  EXPECT_EQ(In1200(d.GetValue()), -600);
  // The default is the value just read from the scanner, not a fixed number.
  EXPECT_EQ(In1200(d.GetDefault()), -600);
  EXPECT_EQ(In1200(a.GetMin()), -600);
  EXPECT_EQ(In1200(b.GetMax()), 600);
  // The edges do not share one range: the first reaches down to -600 and the second up to 600,
  // while the third stops at 0 below and the fourth at 0 above.
  EXPECT_EQ(In1200(c.GetMin()), 0);
  EXPECT_EQ(In1200(d.GetMax()), 0);
  EXPECT_TRUE(a.IsAllowed(CXValue::From1200(600)));
  EXPECT_FALSE(c.IsAllowed(CXValue::From1200(-1)));

  // The inputs mix units on purpose: half an inch is 600 (0x0258), -3 is 0xFFFD, and 2.54 mm is a
  // tenth of an inch, 120 (0x0078).
  CXValue half(0.5, CXValue::Inch, 0), back = CXValue::From1200(-3), zero = CXValue::From1200(0);
  CXValue tenth(2.54, CXValue::Millimetre, 0);
  ASSERT_EQ(scanner->SetPaperEdgeAdjustments(&half, &back, &zero, &tenth), 0);
  EXPECT_EQ(device->BufferContents(8), (std::vector<BYTE>{0x02, 0x58, 0xFF, 0xFD, 0x00, 0x00, 0x00, 0x78}));
  // The setter converts the caller's own values to 1200ths in place, so a caller that still needs
  // the original unit has to keep a copy.
  EXPECT_EQ(half.GetUnit(), CXValue::Inch1200);
  EXPECT_EQ(half.To1200(), 600);
  EXPECT_EQ(tenth.GetUnit(), CXValue::Inch1200);
}

TEST_F(GenericScannerTest, VerticalAdjustmentAndCardOffsets) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);

  ASSERT_EQ(scanner->SetVerticalAdjustment(-5), 0);
  // Buffer 0 holds one signed 32-bit number, high byte first, so -5 is 0xFFFFFFFB.
  EXPECT_EQ(device->BufferContents(0), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFB}));
  CXRestricted<LONG> vertical(false, false);
  ASSERT_EQ(scanner->GetVerticalAdjustment(&vertical), 0);
  EXPECT_EQ(vertical.GetValue(), -5);
  EXPECT_EQ(vertical.GetDefault(), -5);
  EXPECT_EQ(vertical.GetMin(), -1000);
  EXPECT_EQ(vertical.GetMax(), 1000);

  CXValue x = CXValue::From1200(7), y(-2.0 / 1200, CXValue::Inch, 0);
  ASSERT_EQ(scanner->SetAcsXYOffsets(&x, &y), 0);
  // The buffer holds y before x, the reverse of the argument order: 0xFFFE is y = -2 and 0x0007 is
  // x = 7. Swapping them in only one of the two methods would break the round trip below.
  EXPECT_EQ(device->BufferContents(3), (std::vector<BYTE>{0xFF, 0xFE, 0x00, 0x07}));
  CXRestricted<CXValue> gx(false, false), gy(false, false);
  ASSERT_EQ(scanner->GetAcsXYOffsets(&gx, &gy), 0);
  EXPECT_EQ(In1200(gx.GetValue()), 7);
  EXPECT_EQ(In1200(gy.GetValue()), -2);
  EXPECT_EQ(In1200(gy.GetMin()), -60);
  EXPECT_EQ(In1200(gx.GetMax()), 60);

  // Only the low byte reaches the one-byte buffer: 0x103 is stored, and read back, as 3.
  ASSERT_EQ(scanner->SetPaperHandlingMethod(0x103), 0);
  EXPECT_EQ(device->BufferContents(9), (std::vector<BYTE>{3}));
  int method = -1;
  ASSERT_EQ(scanner->GetPaperHandlingMethod(&method), 0);
  EXPECT_EQ(method, 3);
}

TEST_F(GenericScannerTest, StitchOffsetsModeLimitsAndAdjustment) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);

  // Bytes 0 to 2: 10, 20, 30; bytes 15 to 17: 12, 18, 30.
  int ab = -9, bc = -9, cd = -9;
  ASSERT_EQ(scanner->GetExtendedStitchOffsets(&ab, &bc, &cd), 0);
  // Each offset is the later byte minus the earlier one: 12 - 10 = 2, 18 - 20 = -2, 30 - 30 = 0.
  EXPECT_EQ((std::vector<int>{ab, bc, cd}), (std::vector<int>{2, -2, 0}));
  std::vector<BYTE> expected = device->BufferContents(1);
  // The setter adds the offsets to bytes 0 to 2: 10 + 3 = 13, 20 + 0 = 20, 30 - 1 = 29. It has to
  // read the buffer first for these bases, and bytes outside 15 to 17 go back unchanged.
  ASSERT_EQ(scanner->SetExtendedStitchOffsets(3, 0, -1), 0);
  expected[15] = 13, expected[16] = 20, expected[17] = 29;
  EXPECT_EQ(device->BufferContents(1), expected);

  // A failed read writes nothing and leaves the outputs at 0.
  device->ClearLog();
  device->Queue(kReadBuffer, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
  EXPECT_EQ(scanner->SetExtendedStitchOffsets(1, 1, 1), 2);
  EXPECT_TRUE(device->LogOf(kWriteBuffer).empty());
  // The variables still hold 2, -2 and 0 from the good read, so the zeros expected below show that
  // a failure clears them.
  device->Queue(kReadBuffer, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
  EXPECT_EQ(scanner->GetExtendedStitchOffsets(&ab, &bc, &cd), 2);
  EXPECT_EQ((std::vector<int>{ab, bc, cd}), (std::vector<int>{0, 0, 0}));

  int mode = -1;
  // A mode other than 0 is stored as 1, so 5 reads back as 1.
  ASSERT_EQ(scanner->SetStitchMode(5), 0);
  EXPECT_EQ(device->StitchMode(), 1);
  ASSERT_EQ(scanner->GetStitchMode(&mode), 0);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(scanner->SetStitchMode(0), 0);
  ASSERT_EQ(scanner->GetStitchMode(&mode), 0);
  EXPECT_EQ(mode, 0);

  device->SetStitchLimits(-12, 34);
  int lower = 0, upper = 0;
  ASSERT_EQ(scanner->GetStitchLimits(&lower, &upper), 0);
  EXPECT_EQ(lower, -12);
  EXPECT_EQ(upper, 34);
  device->Queue(kRead, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
  // Unlike GetExtendedStitchOffsets, a failed read of the limits leaves the caller's variables
  // alone; 99 lies outside both earlier limits and would reveal a write.
  lower = upper = 99;
  EXPECT_EQ(scanner->GetStitchLimits(&lower, &upper), 2);
  EXPECT_EQ(lower, 99);
  EXPECT_EQ(upper, 99);

  ASSERT_EQ(scanner->AdjustStitching(), 0);
  EXPECT_EQ(device->StitchAdjustments(), 1);
  // The adjustment is started by sending four 0xFF bytes under data type 255.
  EXPECT_EQ(device->Sent(255, 0), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// The status data of generation 5: mode, media, paper guide and the time
// since the last adjustment; older generations answer without a command.
TEST_F(GenericScannerTest, StatusReadsOfGenerationFive) {
  auto five = AddScanner(3, ScannerPreset::Gen5);
  auto four = AddScanner(4, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Ferrox);
  CSScannerInterface* older = Open(4, PlexorModel::Color4G);

  // Byte 0 is the mode, byte 1 the media status, bit 3 of byte 6 the paper guide, and bytes 11 and
  // 12 the seconds, high byte first: 0x0E10 is 3600.
  std::vector<BYTE> status(16, 0);
  status[0] = 2;
  status[1] = 0x22;
  status[6] = 0x08;
  status[11] = 0x0E, status[12] = 0x10;
  five->SetStatusData(status);
  int mode = 0, media = 0, guide = -1;
  std::uint32_t seconds = 1;
  EXPECT_EQ(scanner->GetScannerMode(&mode), 0);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(scanner->GetMediaStatus(&media), 0);
  EXPECT_EQ(media, 0x22);
  EXPECT_EQ(scanner->IsPaperGuideInExtThicknessPosition(&guide), 0);
  EXPECT_EQ(guide, 1);
  EXPECT_EQ(scanner->GetSecsSinceLastAdjustment(&seconds), 0);
  EXPECT_EQ(seconds, 3600u);
  // 0xF7 sets every bit except bit 3, so the guide must be read from that bit alone and not from
  // the byte being non-zero.
  status[6] = 0xF7;
  five->SetStatusData(status);
  EXPECT_EQ(scanner->IsPaperGuideInExtThicknessPosition(&guide), 0);
  EXPECT_EQ(guide, 0);

  // A closed device is opened for the paper guide and closed again.
  scanner->CloseScanner();
  status[6] = 0x08;
  five->SetStatusData(status);
  EXPECT_EQ(scanner->IsPaperGuideInExtThicknessPosition(&guide), 0);
  EXPECT_EQ(guide, 1);
  EXPECT_EQ(scanner->IsScannerOpened(), 0);

  four->ClearLog();
  // Mode and media give -1 both as result and as value. The seconds are unsigned and give 0
  // instead, and the paper guide reports success with 0, so callers cannot treat the four calls
  // alike. The empty log shows that no READ was sent.
  EXPECT_EQ(older->GetScannerMode(&mode), -1);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(older->GetMediaStatus(&media), -1);
  EXPECT_EQ(media, -1);
  EXPECT_EQ(older->GetSecsSinceLastAdjustment(&seconds), -1);
  EXPECT_EQ(seconds, 0u);
  EXPECT_EQ(older->IsPaperGuideInExtThicknessPosition(&guide), 0);
  EXPECT_EQ(guide, 0);
  EXPECT_TRUE(four->LogOf(kRead).empty());
}

TEST_F(GenericScannerTest, ScanSpeedByGenerationAndFirmware) {
  // The speed counts from firmware 57 on. The entry "0100" shows that the text is not compared as
  // text, since it would then sort before "57  ".
  const struct {
    const char* firmware;
    LONG speed;
  } cases[] = {{"56  ", 0}, {"57  ", 9}, {"0100", 9}};
  int target = 1;
  for (const auto& c : cases) {
    auto device = AddScanner(target, ScannerPreset::Gen5);
    std::vector<BYTE> c0 = device->InquiryPage(0xC0);
    // The firmware is four characters at offset 28 of page 0xC0, copied without a terminator. The
    // page is edited before OpenLibrary, so the model finds the changed text when it is opened.
    std::memcpy(c0.data() + 28, c.firmware, 4);
    device->SetInquiryPage(0xC0, c0);
    ++target;
  }
  AddScanner(target, ScannerPreset::Gen4Colour);
  OpenLibrary();
  for (int i = 0; i < 3; ++i) {
    CSScannerInterface* scanner = Open(1 + i, PlexorModel::Ferrox);
    // SetScanSpeed returns 0 whether or not the scanner takes a speed, so only the window
    // parameter shows the difference.
    EXPECT_EQ(scanner->SetScanSpeed(9), 0);
    EXPECT_EQ(scanner->GetWindowParm(wpScanSpeed), cases[i].speed) << cases[i].firmware;
  }
  CSScannerInterface* older = Open(target, PlexorModel::Color4G);
  EXPECT_EQ(older->SetScanSpeed(9), 0);
  EXPECT_EQ(older->GetWindowParm(wpScanSpeed), 0);
}

TEST_F(GenericScannerTest, BasicOptionsFromTheAttributes) {
  AddScanner(3, ScannerPreset::Gen5);
  AddScanner(4, ScannerPreset::ApertureCard);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Ferrox);
  CSScannerInterface* card = Open(4, PlexorModel::Acs);

  CSBasicOptionSet set;
  scanner->InitializeBasicOptions(&set);
  // naBufferSize 1048576: 8 x (1048576 / 10).
  EXPECT_EQ(set.GetBufferLimit().GetValue(), 838856);
  EXPECT_EQ(set.GetPreScanBufferLimit().GetValue(), 838856);
  EXPECT_EQ(set.GetBufferLimit().GetMin(), 32768);
  EXPECT_EQ(set.GetBufferLimit().GetMax(), 1048576);
  EXPECT_EQ(set.GetLineLimit().GetValue(), 5000);
  EXPECT_EQ(set.GetPreScanLineLimit().GetValue(), 300);
  // In 1200ths of an inch, 48000 is 40 inches; the left edge may lie as far as that below zero.
  EXPECT_EQ(In1200(set.GetX().GetMin()), -48000);
  EXPECT_EQ(In1200(set.GetWidth().GetValue()), 48000);
  EXPECT_EQ(set.GetXResolution().GetValue(), 300);
  EXPECT_EQ(set.GetXResolution().GetMin(), 50);
  EXPECT_EQ(set.GetYResolution().GetMax(), 1200);
  EXPECT_EQ(set.GetBlur().GetMin(), 0);
  EXPECT_EQ(set.GetBlur().GetMax(), 15);
  EXPECT_EQ(set.GetSharpen().GetMin(), -1);
  EXPECT_EQ(set.GetSharpen().GetMax(), 6);
  // The setter answers 1 for a value inside the limits, here the maximum itself, and 0 for one
  // beyond them.
  EXPECT_EQ(set.SetXResolution(1200), 1);
  EXPECT_EQ(set.SetXResolution(1300), 0);

  // Generation 3: the listed resolutions, a card scanner up to 37 times the
  // last; blur 1 to 8.
  CSBasicOptionSet cardSet;
  card->InitializeBasicOptions(&cardSet);
  EXPECT_EQ(cardSet.GetXResolution().GetMin(), 200);
  // The last listed resolution is 400, so the card scanner's maximum is 37 * 400 = 14800.
  EXPECT_EQ(cardSet.GetXResolution().GetMax(), 37 * 400);
  EXPECT_EQ(cardSet.GetBlur().GetMin(), 1);
  EXPECT_EQ(cardSet.GetBlur().GetValue(), 1);
  EXPECT_EQ(cardSet.GetBlur().GetMax(), 8);
}

// The window from a set: a card (or a centred load) sits in the middle of
// the scanner's width; cards get their fixed limits and bilevel inversion.
TEST_F(GenericScannerTest, BasicOptionsIntoTheWindow) {
  auto device = AddScanner(4, ScannerPreset::ApertureCard);
  std::vector<BYTE> inquiry = device->StandardInquiry();
  // Bytes 42 to 45 are the scan width, high byte first: 0x0000A8C0 is 43200, or 36 inches. It must
  // be in place before the model is opened, as the assertion on naMaxScanWidth confirms.
  inquiry[42] = 0, inquiry[43] = 0, inquiry[44] = 0xA8, inquiry[45] = 0xC0;  // 43200
  device->SetStandardInquiry(inquiry);
  AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* card = Open(4, PlexorModel::Acs);
  CSScannerInterface* sheet = Open(3, PlexorModel::Color4G);
  ASSERT_EQ(card->GetAttribute(naMaxScanWidth), 43200);

  CSBasicOptionSet set;
  card->InitializeBasicOptions(&set);
  set.GetWidth().m_Value = CXValue::From1200(20000);
  set.GetLength().m_Value = CXValue::From1200(9000);
  set.GetY().m_Value = CXValue::From1200(-10);
  set.SetResolution(300);
  // The composition has to be in the window before the options are applied, because a card's
  // inversion depends on it. The set itself never asks for inversion, yet riOn is expected below.
  card->SetWindowParm(wpImageComposition, icHalftone);
  EXPECT_EQ(card->ApplyBasicOptions(&set, 1), 1);
  // The card is centred: (43200 - 20000) / 2 = 11600. The y of -10 lies above the scanner's edge
  // and becomes 0.
  EXPECT_EQ(card->GetWindowParm(wpUpperLeftX), 11600);
  EXPECT_EQ(card->GetWindowParm(wpUpperLeftY), 0);
  EXPECT_EQ(card->GetWindowParm(wpWidth), 20000);
  EXPECT_EQ(card->GetWindowParm(wpLength), 9000);
  EXPECT_EQ(card->GetWindowParm(wpXResolution), 300);
  EXPECT_EQ(card->GetWindowParm(wpReverseImage), riOn);
  EXPECT_EQ(card->GetWindowParm(wpLineLimit), kCardPreScanLineLimit);
  EXPECT_EQ(card->GetWindowParm(wpBufferLimit), kCardBufferLimit);
  // The second argument selects the limits: 1 takes those of the pre-scan, 0 those of the scan
  // itself.
  card->ApplyBasicOptions(&set, 0);
  EXPECT_EQ(card->GetWindowParm(wpLineLimit), kCardLineLimit);

  CSBasicOptionSet page;
  sheet->InitializeBasicOptions(&page);
  page.GetX().m_Value = CXValue::From1200(-100);
  page.GetWidth().m_Value = CXValue::From1200(20000);
  page.SetInverse(1);
  sheet->ApplyBasicOptions(&page, 1);
  // A sheet keeps its own x unless the load is centred, but the window cannot start left of the
  // scanner, so -100 becomes 0.
  EXPECT_EQ(sheet->GetWindowParm(wpUpperLeftX), 0);
  EXPECT_EQ(sheet->GetWindowParm(wpReverseImage), riOn);
  EXPECT_EQ(sheet->GetWindowParm(wpLineLimit), 300);
  EXPECT_EQ(sheet->GetWindowParm(wpBufferLimit), page.GetPreScanBufferLimit().GetValue());
  sheet->ApplyBasicOptions(&page, 0);
  EXPECT_EQ(sheet->GetWindowParm(wpLineLimit), 5000);
  // From here the sheet is placed like a card: x is 0 in the set, and the window still starts at
  // 11600.
  sheet->SetPaperLoadCentered(1);
  page.GetX().m_Value = CXValue::From1200(0);
  sheet->ApplyBasicOptions(&page, 0);
  EXPECT_EQ(sheet->GetWindowParm(wpUpperLeftX), (43200 - 20000) / 2);
}

TEST(GenericScannerDataTest, BitsPerPixel) {
  // The simulated device needs no bus, which is why this is a plain test without the fixture. The
  // caller owns the model, so it is held in a unique_ptr.
  std::unique_ptr<CSScannerInterface> demo(CreatePlexorModel(PlexorModel::ColorFast4G, CSBasicScanner::kSimulatedDevice));
  const struct {
    eDataType type;
    int bits;
  } cases[] = {{dtRunLength, 0},         {dtBitmap, bppBilevel}, {dtRGB, bppRGB}, {dtIndexed4, bppPacked},
               {dtIndexed8, bppByte},    {dtGray, bppByte},
               {static_cast<eDataType>(3), 0}};
  for (const auto& c : cases) {
    demo->SetPlexorDataType(c.type);
    EXPECT_EQ(demo->GetBitsPerPixel(), c.bits) << c.type;
  }
  // The simulated scanner has no status data.
  int mode = 0;
  EXPECT_EQ(demo->GetScannerMode(&mode), -1);
}

// The listing file is written to the current directory under a fixed name. Each test therefore
// runs inside a scratch folder, named after the process so that parallel runs do not read each
// other's listing.
class HollerithStringTest : public GenericScannerTest {
 protected:
  void SetUp() override {
    GenericScannerTest::SetUp();
    previous_ = std::filesystem::current_path();
    const char* tmp = std::getenv("TMP");
    folder_ = std::filesystem::path(tmp ? tmp : "/tmp") / ("hollerith-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The variable belongs to the whole process; left set, it would switch the listing on for
    // later tests.
    unsetenv("HOLLERITH");
    // The working directory is changed back before the folder is deleted, so that the process does
    // not stay in a directory that no longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
    GenericScannerTest::TearDown();
  }
  std::filesystem::path previous_, folder_;
};

TEST_F(HollerithStringTest, CardTextAndItsListing) {
  auto device = AddScanner(4, ScannerPreset::ApertureCard);
  OpenLibrary();
  CSScannerInterface* card = Open(4, PlexorModel::Acs);

  // Eighty columns and the terminating zero. The text is padded with blanks to the full width,
  // whatever the card holds.
  char text[81];
  ASSERT_EQ(card->ReadHollerithString(1, text), 0);
  std::string expected = "BRIXAL DEMO 0042";
  expected.resize(80, ' ');
  EXPECT_EQ(std::string(text), expected);
  EXPECT_FALSE(std::filesystem::exists("hollerit.err"));

  // An empty value is enough: the listing depends on the variable being set, not on what it
  // contains.
  setenv("HOLLERITH", "", 1);
  // Two reads show that the file is appended to: one heading must stand at the very start and
  // another after it.
  ASSERT_EQ(card->ReadHollerithString(1, text), 0);
  ASSERT_EQ(card->ReadHollerithString(1, text), 0);
  const std::string content = suite_test::ReadWholeFile("hollerit.err");
  EXPECT_EQ(content.rfind("Hollerith Text= tot=", 0), 0u);
  EXPECT_NE(content.find("Hollerith Text= tot=", 1), std::string::npos) << "one listing a decoding";

  // A failed read gives an empty text and the device result.
  device->Queue(kRead, Answer::Sense(0xD000));
  EXPECT_EQ(card->ReadHollerithString(1, text), 2);
  EXPECT_STREQ(text, "");
}

// Firmware below 3 keeps one word a column.
TEST_F(HollerithStringTest, OlderFirmwareOneWordAColumn) {
  auto device = AddScanner(4, ScannerPreset::ApertureCard);
  std::vector<BYTE> inquiry = device->StandardInquiry();
  // The revision is four characters at offset 32 of the standard inquiry, copied without a
  // terminator.
  std::memcpy(inquiry.data() + 32, "0002", 4);
  device->SetStandardInquiry(inquiry);
  // One sample for each column, to match the firmware set above, instead of several samples that
  // have to be grouped into runs.
  device->SetHollerithData(pf::aspi::PunchedCardSamples("A|", 1));
  OpenLibrary();
  CSScannerInterface* card = Open(4, PlexorModel::Acs);
  setenv("HOLLERITH", "1", 1);
  char text[81];
  ASSERT_EQ(card->ReadHollerithString(1, text), 0);
  std::string expected = "A|";
  expected.resize(80, ' ');
  EXPECT_EQ(std::string(text), expected);
  EXPECT_FALSE(std::filesystem::exists("hollerit.err")) << "only the run decoding lists";
}

}  // namespace
