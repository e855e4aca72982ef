// The emulated scanner: INQUIRY answers as the attribute reader parses them,
// image lines in each format, and the data it keeps.
#include <gtest/gtest.h>

#include "aspi_test_helpers.h"
#include "bytes.h"
#include "pf/aspi_simbus.h"

using namespace pf::aspi;

namespace {

// Feeds SCSI commands straight to an emulated scanner and compares the answer bytes, residue and
// sense, with no bus in between. The image tests share a fixture that loads a page, sets a window
// and starts the scan, in that order, and then reads the lines in a row of requests whose position
// carries over from one to the next. The other tests build their own scanner, often from a preset,
// and check inquiry pages, data kept from SEND and WRITE BUFFER, and scripted answers. The
// expected bytes depend on small page files: a 10 x 3 bitmap, a 4 x 2 grey page and a 2 x 2 colour
// page.
std::string Fixture(const char* name) { return std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data/" + name; }

using aspi_test::Cdb;
using aspi_test::Inquiry;
using aspi_test::Read;
using aspi_test::SetWindow;
using aspi_test::Window;

WORD SenseWord(const Answer& a) { return a.sense; }

// One READ and its expected answer. A residue of 0 does not mean that data came: a read after the
// end of the page gives no bytes and still has residue 0.
struct ReadStep {
  DWORD request;
  std::vector<BYTE> data;
  DWORD residue;
  WORD sense;
};

// The steps form one continuous read, so each one starts where the step before it stopped, and a
// failure in an early step usually shifts those after it. The end-of-medium flag must be set
// exactly when the sense is 0x3B09.
void ExpectReads(EmulatedScanner& scanner, const std::vector<ReadStep>& steps) {
  int n = 0;
  for (const ReadStep& step : steps) {
    const Answer a = scanner.Execute(Read(0, 0, step.request));
    EXPECT_EQ(a.data, step.data) << "read " << n;
    EXPECT_EQ(a.residue, step.residue) << "read " << n;
    EXPECT_EQ(SenseWord(a), step.sense) << "read " << n;
    EXPECT_EQ(a.endOfMedium, step.sense == 0x3B09) << "read " << n;
    ++n;
  }
}

class ScannerImageTest : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves only this helper, not the test that called it, so the reads that
  // follow in the test fail as well. Calling it again replaces the page and starts from its first
  // line.
  void Scan(const char* fixture, const std::vector<BYTE>& window) {
    std::string error;
    ASSERT_TRUE(scanner.LoadImage(Fixture(fixture), error)) << error;
    ASSERT_EQ(scanner.Execute(SetWindow(window)).sense, 0);
    ASSERT_EQ(scanner.Execute(Cdb({0x1B, 0, 0, 0, 1, 0}, {0})).sense, 0);
  }
  // gtest builds a new fixture for each test, so page, window, colour map and read position do not
  // leak between tests.
  EmulatedScanner scanner{ScannerPreset::Gen4Colour};
};

// Ten pixels pack into 2 bytes a line, so 5 bytes hold two whole lines and leave 1 over. The
// second read gets the last line, 2 bytes, with residue 3 and the end reported in the same answer.
TEST_F(ScannerImageTest, PackedLinesWholeThenResidueThenEndOfMedium) {
  Scan("page.pbm", Window(0, 1, 0));
  ExpectReads(scanner, {{5, {0xE0, 0xC0, 0x00, 0x00}, 1, 0},
                        {5, {0xAA, 0x80}, 3, 0x3B09},
                        {5, {}, 0, 0x3B09}});
}

TEST_F(ScannerImageTest, RequestShorterThanALineGivesPartOfIt) {
  Scan("page.pbm", Window(0, 1, 0));
  ExpectReads(scanner, {{1, {0xE0}, 0, 0}, {5, {0xC0, 0x00, 0x00, 0xAA, 0x80}, 0, 0}, {2, {}, 0, 0x3B09}});
}

// Each run is a count in the low seven bits, with bit 7 set for white: 3 black, 5 white, 2 black
// gives 03 85 02 and the closing 00. The last line alternates over ten pixels, so it takes ten
// runs and a zero: 11 bytes, residue 89.
TEST_F(ScannerImageTest, RunLengthLinesEndWithZero) {
  Scan("page.pbm", Window(0, 1, 0x80));
  ExpectReads(scanner, {{6, {0x03, 0x85, 0x02, 0x00, 0x8A, 0x00}, 0, 0},
                        {100, {0x01, 0x81, 0x01, 0x81, 0x01, 0x81, 0x01, 0x81, 0x01, 0x81, 0x00}, 89, 0x3B09}});
}

// The seven-bit count ends at 127, so 300 white pixels become 127 + 127 + 46, or FF FF AE, then
// the closing zero.
TEST_F(ScannerImageTest, RunsLongerThan127AreSplit) {
  std::string pbm = "P1\n300 1\n";
  for (int i = 0; i < 300; ++i) pbm += "0 ";
  std::string error;
  ASSERT_TRUE(scanner.SetImage(std::vector<BYTE>(pbm.begin(), pbm.end()), error)) << error;
  scanner.Execute(SetWindow(Window(0, 1, 0x80)));
  scanner.Execute(Cdb({0x1B, 0, 0, 0, 1, 0}, {0}));
  const Answer a = scanner.Execute(Read(0, 0, 4));
  EXPECT_EQ(a.data, (std::vector<BYTE>{0xFF, 0xFF, 0x80 | 46, 0x00}));
}

TEST_F(ScannerImageTest, GreyLinesAndAWindowInsideThePage) {
  Scan("page.pgm", Window(2, 8, 0));
  ExpectReads(scanner, {{4, {0, 64, 128, 255}, 0, 0}, {4, {255, 128, 64, 0}, 0, 0}, {4, {}, 0, 0x3B09}});

  // 1/1200 inch at 1200 dpi: pixel 1, width 2, line 1 only.
  scanner.Execute(SetWindow(Window(2, 8, 0, 1200, 1, 1, 2, 1)));
  // The page stays loaded, so a new window and a new start are enough to read it again from the
  // top of that window.
  scanner.Execute(Cdb({0x1B, 0, 0, 0, 1, 0}, {0}));
  ExpectReads(scanner, {{10, {128, 64}, 8, 0x3B09}});
}

// Both lines of the 2 x 2 colour page fit in one 12-byte read, 6 bytes each. From a grey page each
// value is repeated for red, green and blue: 0 and 64 become 0, 0, 0, 64, 64, 64.
TEST_F(ScannerImageTest, RgbLinesFromColourAndGreyPages) {
  Scan("page.ppm", Window(5, 24, 0));
  ExpectReads(scanner, {{12, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}, 0, 0}, {12, {}, 0, 0x3B09}});
  Scan("page.pgm", Window(5, 24, 0, 1200, 0, 0, 2, 1));
  ExpectReads(scanner, {{6, {0, 0, 0, 64, 64, 64}, 0, 0}});
}

TEST_F(ScannerImageTest, IndexedLinesThroughTheColourMapLastSent) {
  std::vector<BYTE> window = Window(5, 8, 0);
  window[60] = 3;  // colour output: indexed
  // Without a map every pixel is index 0.
  Scan("page.ppm", window);
  ExpectReads(scanner, {{4, {0, 0, 0, 0}, 0, 0}});
  // The map by 15-bit colour, red in the high bits: the page's red, green,
  // blue and (10, 20, 30) pixels get 5, 6, 7 and 8.
  std::vector<BYTE> map(32768, 1);
  // The index is five bits a channel, red << 10 | green << 5 | blue. The pixel (10, 20, 30) loses
  // its low three bits and becomes (1, 2, 3), entry 1091. The other entries hold 1, so a wrong
  // lookup shows up as 1 in the result.
  map[31 << 10] = 5;
  map[31 << 5] = 6;
  map[31] = 7;
  map[(1 << 10) | (2 << 5) | 3] = 8;
  // 32768 is 0x008000, which goes big-endian into bytes 6 to 8 of the SEND command.
  const DWORD size = static_cast<DWORD>(map.size());
  ASSERT_EQ(scanner
                .Execute(Cdb({0x2A, 0, 1, 0, 0, 16, static_cast<BYTE>(size >> 16), static_cast<BYTE>(size >> 8),
                              static_cast<BYTE>(size), 0},
                             map))
                .sense,
            0);
  // The map has to outlive a new page, window and start, because it was sent before them.
  Scan("page.ppm", window);
  ExpectReads(scanner, {{4, {5, 6, 7, 8}, 0, 0}, {4, {}, 0, 0x3B09}});
}

TEST_F(ScannerImageTest, ColourPageThresholdedToBilevel) {
  // Luminance: red 76, green 150, blue 29, (10,20,30) 18; black below 128.
  Scan("page.ppm", Window(0, 1, 0));
  // A black pixel is a 1 bit and each line starts a new byte: red and green give 10, or 0x80; blue
  // and the dark pixel give 11, or 0xC0.
  ExpectReads(scanner, {{2, {0x80, 0xC0}, 0, 0}});
}

// Lines left are at byte 7, bytes left at byte 9 and the position at byte 12. Reading one 4-byte
// grey line takes the counts from 2 and 8 to 1 and 4. Asking for the status does not itself
// consume image data.
TEST_F(ScannerImageTest, BufferStatusCountsWhatIsLeft) {
  Scan("page.pgm", Window(2, 8, 0));
  auto status = [&] { return scanner.Execute(Cdb({0x34, 0, 0, 0, 0, 0, 0, 0, 17, 0})).data; };
  std::vector<BYTE> s = status();
  ASSERT_EQ(s.size(), 17u);
  EXPECT_EQ(Be16(s, 7), 2u);  // lines
  EXPECT_EQ(Be24(s, 9), 8u);  // bytes
  scanner.Execute(Read(0, 0, 4));
  s = status();
  EXPECT_EQ(Be16(s, 7), 1u);
  EXPECT_EQ(Be24(s, 9), 4u);
  EXPECT_EQ(Be32(s, 12), 1u);  // one line at 1200 dpi, in 1/1200 inch
}

// The refused start leaves no scan behind it, so the READ that follows still meets the command
// sequence error. The two cases differ in sense: 0x3A00 for no medium, 0x2C00 for the wrong order.
TEST(EmulatedScannerTest, ReadBeforeScanAndScanWithoutImageAreRefused) {
  EmulatedScanner scanner;
  const Answer noMedium = scanner.Execute(Cdb({0x1B, 0, 0, 0, 1, 0}, {0}));
  EXPECT_EQ(noMedium.sense, 0x3A00);
  const Answer sequence = scanner.Execute(Read(0, 0, 10));
  EXPECT_EQ(sequence.sense, 0x2C00);
  EXPECT_EQ(sequence.senseKey, kSenseIllegalRequest);
}

// With a page loaded, the refusal comes from the 4-bit grey format, not from a missing medium. The
// window is still stored byte for byte. A block of 20 bytes gets a different sense, 0x1A00, for
// its length.
TEST(EmulatedScannerTest, WindowOfAnUnsupportedFormatIsRefusedButKept) {
  EmulatedScanner scanner;
  std::string error;
  ASSERT_TRUE(scanner.LoadImage(Fixture("page.pgm"), error));
  const std::vector<BYTE> window = Window(2, 4, 0);
  EXPECT_EQ(scanner.Execute(SetWindow(window)).sense, 0x2600);
  EXPECT_EQ(scanner.Window(), window);
  EXPECT_EQ(scanner.Execute(SetWindow(std::vector<BYTE>(20, 0))).sense, 0x1A00);
}

// The attribute reader: standard INQUIRY of 255, then page 00, then each
// listed page by its code in byte 1.
TEST(EmulatedScannerTest, NewStyleInquiryAndVendorPages) {
  struct Case {
    ScannerPreset preset;
    DWORD generation;
    BYTE colour;
    DWORD type;
  } cases[] = {{ScannerPreset::Gen4Bw, 4, 0, 0}, {ScannerPreset::Gen4Colour, 4, 1, 0}, {ScannerPreset::Gen5, 5, 1, 0}};
  for (const Case& c : cases) {
    EmulatedScanner scanner(c.preset);
    const Answer standard = scanner.Execute(Inquiry(0, 0, 255));
    ASSERT_EQ(standard.data.size(), 36u);
    EXPECT_EQ(standard.data[0], 6);
    // The additional length counts what follows byte 4, so a 36-byte answer has 31 here.
    EXPECT_EQ(standard.data[4], 31);
    EXPECT_EQ(std::string(standard.data.begin() + 8, standard.data.begin() + 16), "BRIXAL  ");

    const std::vector<BYTE> list = scanner.Execute(Inquiry(1, 0, 255)).data;
    ASSERT_GE(list.size(), 4u);
    const BYTE length = list[3];
    ASSERT_EQ(length, 6);
    std::vector<BYTE> codes;
    // Byte 3 is the number of codes, 6, which start at byte 4. The first is page 00 itself, so the
    // loop runs from byte 5 to byte 9 and collects the other five.
    for (std::size_t i = 5; i <= 3u + length; ++i) codes.push_back(list[i]);
    EXPECT_EQ(codes, (std::vector<BYTE>{0xC0, 0xC1, 0xC2, 0xC3, 0xC4}));

    std::map<BYTE, std::vector<BYTE>> pages;
    for (BYTE code : codes) {
      const Answer page = scanner.Execute(Inquiry(1, code, 255));
      ASSERT_EQ(page.sense, 0);
      EXPECT_EQ(page.data[1], code);
      pages[code] = page.data;
    }
    EXPECT_EQ(Be32(pages[0xC0], 60), c.generation);
    EXPECT_EQ(pages[0xC0].size(), 129u);
    EXPECT_EQ(Be32(pages[0xC1], 4), c.type);
    EXPECT_EQ(pages[0xC1][8], c.colour);
    EXPECT_EQ(static_cast<signed char>(pages[0xC1][55]), -1);
    EXPECT_GT(Be32(pages[0xC1], 24), 0u);
    const DWORD n = Be32(pages[0xC3], 4);
    // Page C3 is a 12-byte head followed by n four-byte entries, with n at byte 4.
    EXPECT_EQ(pages[0xC3].size(), 12 + 4 * n);
    EXPECT_NE(Be32(pages[0xC3], 12), 25u);
    EXPECT_GT(Be32(pages[0xC4], 36), 0u);
  }
}

// These presets answer everything in one long standard inquiry and refuse vital pages with 0x2400.
// An additional length other than 31 tells this form from the newer one.
TEST(EmulatedScannerTest, OldLongInquiryOfGenerationThree) {
  struct Case {
    ScannerPreset preset;
    BYTE type;
  } cases[] = {{ScannerPreset::Gen3, 0}, {ScannerPreset::ApertureCard, 2}};
  for (const Case& c : cases) {
    EmulatedScanner scanner(c.preset);
    const std::vector<BYTE> d = scanner.Execute(Inquiry(0, 0, 255)).data;
    ASSERT_GT(d.size(), 120u);
    EXPECT_NE(d[4], 31);
    EXPECT_EQ(d[4] + 5u, d.size());
    EXPECT_EQ(d[49], 3);
    EXPECT_EQ(d[50], c.type);
    // A table of n two-byte entries starts at byte 120, so the fields after it move with n: the
    // value checked below is at 120 + 2n, and the answer must reach at least 132 + 2n.
    const DWORD n = Be16(d, 118);
    ASSERT_GT(n, 0u);
    ASSERT_GE(d.size(), 132 + 2 * n);
    EXPECT_GT(Be32(d, 120 + 2 * n), 0u);
    EXPECT_EQ(scanner.Execute(Inquiry(1, 0, 255)).sense, 0x2400);
  }
}

// The cut applies to the standard inquiry and to vendor pages alike.
TEST(EmulatedScannerTest, InquiryIsCutToTheAllocationLength) {
  EmulatedScanner scanner;
  EXPECT_EQ(scanner.Execute(Inquiry(0, 0, 5)).data.size(), 5u);
  EXPECT_EQ(scanner.Execute(Inquiry(1, 0xC1, 28)).data.size(), 28u);
}

// A page is changed by reading it, altering a byte and setting it back; 66 bytes are just enough
// to fetch byte 65. Adding page 0x80 raises the count from 6 to 7, and the list is in code order,
// so 0x80 comes before 0xC0.
TEST(EmulatedScannerTest, PagesSetByATestAreListed) {
  EmulatedScanner scanner;
  std::vector<BYTE> c0 = scanner.InquiryPage(0xC0);
  c0[65] = 0x51;
  scanner.SetInquiryPage(0xC0, c0);
  EXPECT_EQ(scanner.Execute(Inquiry(1, 0xC0, 66)).data[65], 0x51);
  scanner.SetInquiryPage(0x80, {6, 0x80, 0, 0});
  const std::vector<BYTE> list = scanner.Execute(Inquiry(1, 0, 255)).data;
  EXPECT_EQ(list[3], 7);
  EXPECT_EQ(list[4], 0x00);
  EXPECT_EQ(list[5], 0x80);
}

// The long form, qualifier 2, has six four-byte little-endian values, three white and then three
// black. The short form, qualifier 0, gives one byte for each of the same values, so 10 to 60 sent
// in the long form read back as six bytes.
TEST(EmulatedScannerTest, BlackAndWhitePointsBothForms) {
  EmulatedScanner scanner;
  std::vector<BYTE> longForm = scanner.Execute(Read(250, 2, 24)).data;
  ASSERT_EQ(longForm.size(), 24u);
  EXPECT_EQ(longForm[0], 255);  // white 1, little-endian
  EXPECT_EQ(longForm[12], 0);   // black 1
  std::vector<BYTE> sent(24, 0);
  for (int i = 0; i < 6; ++i) sent[4 * i] = static_cast<BYTE>(10 * (i + 1));
  scanner.Execute(Cdb({0x2A, 0, 250, 0, 0, 2, 0, 0, 24, 0}, sent));
  EXPECT_EQ(scanner.Execute(Read(250, 0, 6)).data, (std::vector<BYTE>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(scanner.Sent(250, 2), sent);
  // Fewer bytes than asked: the rest is residue.
  const Answer status = scanner.Execute(Read(128, 0, 20));
  EXPECT_EQ(status.data.size(), 16u);
  EXPECT_EQ(status.residue, 4u);
}

// The second status byte goes from 0 to 1 when a page is loaded. Scripted bytes then replace the
// whole status and stay in force over several reads, cut to the length asked for.
TEST(EmulatedScannerTest, StatusDataFollowsTheMediumUnlessScripted) {
  EmulatedScanner scanner(ScannerPreset::Gen5);
  EXPECT_EQ(scanner.Execute(Read(128, 0, 2)).data, (std::vector<BYTE>{0x01, 0x00}));
  std::string error;
  ASSERT_TRUE(scanner.LoadImage(Fixture("page.pbm"), error));
  EXPECT_EQ(scanner.Execute(Read(128, 0, 2)).data, (std::vector<BYTE>{0x01, 0x01}));
  scanner.SetStatusData({0x03, 0x20});
  EXPECT_EQ(scanner.Execute(Read(128, 0, 1)).data, (std::vector<BYTE>{0x03}));
  EXPECT_EQ(scanner.Execute(Read(128, 0, 2)).data, (std::vector<BYTE>{0x03, 0x20}));
}

// The buffer id is byte 2 of the command. Reading 3 bytes of a buffer that holds 2 pads with zero,
// and an unwritten buffer 3 reads as zeros, while BufferContents gives just the bytes written.
TEST(EmulatedScannerTest, BuffersByIdAndKeptData) {
  EmulatedScanner scanner;
  scanner.Execute(Cdb({0x3B, 1, 2, 0, 0, 0, 0, 0, 2, 0}, {100, 1}));
  EXPECT_EQ(scanner.Execute(Cdb({0x3C, 1, 2, 0, 0, 0, 0, 0, 3, 0})).data, (std::vector<BYTE>{100, 1, 0}));
  EXPECT_EQ(scanner.Execute(Cdb({0x3C, 1, 3, 0, 0, 0, 0, 0, 2, 0})).data, (std::vector<BYTE>{0, 0}));
  EXPECT_EQ(scanner.BufferContents(2), (std::vector<BYTE>{100, 1}));

  scanner.Execute(Cdb({0x1D, 0, 0, 0, 2, 0}, {5, 6}));
  EXPECT_EQ(scanner.DiagnosticSent(), (std::vector<BYTE>{5, 6}));
  // The result is set on its own: the answer to 0x1C does not echo the bytes sent with 0x1D.
  scanner.SetDiagnosticResult({7, 8, 9});
  EXPECT_EQ(scanner.Execute(Cdb({0x1C, 0, 0, 0, 3, 0})).data, (std::vector<BYTE>{7, 8, 9}));
  scanner.Execute(Cdb({0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}, {1, 2}));
  EXPECT_EQ(scanner.TiledThreshold(), (std::vector<BYTE>{1, 2}));

  scanner.Execute(Cdb({0x16, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(scanner.Reserved());
  scanner.Execute(Cdb({0x17, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(scanner.Reserved());
  // Byte 1 is the function and bytes 2 to 4 the big-endian count: 00 07 08 is 0x708.
  scanner.Execute(Cdb({0x31, 2, 0, 0x07, 0x08, 0, 0, 0, 0, 0}));
  EXPECT_EQ(scanner.LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 0x708}));
}

// The queued answer is used up by the first command with that opcode. The log counts both
// commands, whether a script or the handler answered them.
TEST(EmulatedScannerTest, QueuedAnswerOverridesTheHandlerOnce) {
  EmulatedScanner scanner;
  scanner.Queue(0x00, Answer::Sense(0x2900, kSenseUnitAttention));
  EXPECT_EQ(scanner.Execute(Cdb({0x00, 0, 0, 0, 0, 0})).sense, 0x2900);
  EXPECT_EQ(scanner.Execute(Cdb({0x00, 0, 0, 0, 0, 0})).sense, 0);
  EXPECT_EQ(scanner.LogOf(0x00).size(), 2u);
}

// One preset per scanner model: the fast generation-4 models set bit 1 of
// the DSP modes, the plain ones do not.
TEST(EmulatedScannerTest, PresetPerModel) {
  struct Case {
    const char* name;
    DWORD generation, type;
    BYTE colour;
    bool fast;
  } cases[] = {
      {"gen4-bw", 4, 0, 0, false},       {"gen4-bw-fast", 4, 0, 0, true}, {"gen4-colour", 4, 0, 1, false},
      {"gen4-colour-fast", 4, 0, 1, true}, {"gen5", 5, 0, 1, true},
  };
  for (const Case& c : cases) {
    ScannerPreset preset;
    // The ASSERT stops the test before an unset preset could be used to build a scanner.
    ASSERT_TRUE(ScannerPresetFromName(c.name, preset)) << c.name;
    EmulatedScanner scanner(preset);
    const std::vector<BYTE> c0 = scanner.InquiryPage(0xC0), c1 = scanner.InquiryPage(0xC1);
    EXPECT_EQ(Be32(c0, 60), c.generation) << c.name;
    EXPECT_EQ(Be32(c1, 4), c.type) << c.name;
    EXPECT_EQ(c1[8], c.colour) << c.name;
    EXPECT_EQ((Be32(c1, 40) & 2) != 0, c.fast) << c.name;
  }
}

TEST(EmulatedScannerTest, StitchModeLimitsAndAdjustments) {
  EmulatedScanner scanner;
  EXPECT_EQ(scanner.Execute(Read(6, 0, 1)).data, (std::vector<BYTE>{0}));
  // The new mode travels in the qualifier, byte 5 of the command, and the data length is zero.
  // Reading back with qualifier 1 is refused; the mode is read with qualifier 0.
  scanner.Execute(Cdb({0x2A, 0, 6, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(scanner.Execute(Read(6, 0, 1)).data, (std::vector<BYTE>{1}));
  EXPECT_EQ(scanner.StitchMode(), 1);
  EXPECT_EQ(scanner.Execute(Read(6, 1, 1)).sense, 0x2400);

  scanner.SetStitchLimits(-5, 7);
  // Both limits are signed 32-bit big-endian values, low limit first: -5 is FF FF FF FB.
  EXPECT_EQ(scanner.Execute(Read(255, 1, 8)).data,
            (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFB, 0, 0, 0, 7}));
  EXPECT_EQ(scanner.Execute(Read(255, 3, 8)).sense, 0x2400);

  // A SEND of type 255 with qualifier 0 counts as one adjustment, and its bytes are kept under
  // that pair.
  scanner.Execute(Cdb({0x2A, 0, 255, 0, 0, 0, 0, 0, 4, 0}, {0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(scanner.StitchAdjustments(), 1);
  EXPECT_EQ(scanner.Sent(255, 0), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// The buffers the library reads start with the preset's values; the colour
// matrix is read from buffer 4 and written to buffer 7.
TEST(EmulatedScannerTest, BuffersStartWithThePresetValues) {
  EmulatedScanner scanner;
  const std::vector<BYTE> stitch = scanner.Execute(Cdb({0x3C, 1, 1, 0, 0, 0, 0, 0, 20, 0})).data;
  ASSERT_EQ(stitch.size(), 20u);
  EXPECT_EQ((std::vector<BYTE>(stitch.begin(), stitch.begin() + 3)), (std::vector<BYTE>{10, 20, 30}));
  EXPECT_EQ((std::vector<BYTE>(stitch.begin() + 15, stitch.begin() + 18)), (std::vector<BYTE>{12, 18, 30}));

  const std::vector<BYTE> matrix = scanner.Execute(Cdb({0x3C, 1, 4, 0, 0, 0, 0, 0, 54, 0})).data;
  ASSERT_EQ(matrix.size(), 54u);
  // The nine coefficients checked take the first 18 of the 54 bytes: 6 bytes a row, 2 a column,
  // with 0x100 standing for 1.0. Row 1, column 1 is therefore at byte 8.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(Be16(matrix, static_cast<std::size_t>(6 * row + 2 * column)), row == column ? 0x100u : 0u);

  // The fill of 0x55 differs from every byte of an identity matrix, so a write that reached buffer
  // 4 would show in the last check.
  std::vector<BYTE> corrected(54, 0x55);
  scanner.Execute(Cdb({0x3B, 1, 7, 0, 0, 0, 0, 0, 54, 0}, corrected));
  EXPECT_EQ(scanner.BufferContents(7), corrected);
  EXPECT_EQ(scanner.Execute(Cdb({0x3C, 1, 4, 0, 0, 0, 0, 0, 54, 0})).data, matrix);
}

TEST(EmulatedScannerTest, PunchedCardSamples) {
  // One word a column: A (rows 12 and 1), the vertical bar (12 and 11),
  // blank after the text.
  const std::vector<BYTE> columns = PunchedCardSamples("A|", 1);
  // 80 columns of one two-byte word. Words are little-endian, so A is 0x0802: bit 1 for row 1 and
  // bit 11 for row 12.
  ASSERT_EQ(columns.size(), 160u);
  EXPECT_EQ((std::vector<BYTE>(columns.begin(), columns.begin() + 6)), (std::vector<BYTE>{0x02, 0x08, 0x00, 0x0C, 0, 0}));
  // Raw row order: row 0 is bit 7, row 7 bit 0, rows 11, 12, 8, 9 bits 8 to 11.
  const std::vector<BYTE> raw = PunchedCardSamples("07", 1, true);
  EXPECT_EQ((std::vector<BYTE>(raw.begin(), raw.begin() + 4)), (std::vector<BYTE>{0x80, 0x00, 0x01, 0x00}));
  EXPECT_EQ(PunchedCardSamples("&", 1, true)[1], 0x02);

  // Oversampled: 18 blank words, six words a column, 510 words in all.
  const std::vector<BYTE> card = PunchedCardSamples("Z", 6);
  // 18 blank words and 80 x 6 column words make 498, leaving 12 blank words at the end; 510 words
  // are 1020 bytes.
  ASSERT_EQ(card.size(), 1020u);
  EXPECT_EQ(Be16({card[35], card[34]}, 0), 0u);
  // The byte pair is swapped because Be16 expects the high byte first. Z is rows 0 and 9, bits 0
  // and 9, hence 0x201 in words 18 to 23; words 17 and 24 on either side are blank.
  for (int i = 18; i < 24; ++i) EXPECT_EQ(Be16({card[2 * i + 1], card[2 * i]}, 0), 0x201u) << i;
  EXPECT_EQ(Be16({card[49], card[48]}, 0), 0u);

  // The aperture-card scanner has a card in it.
  EmulatedScanner acs(ScannerPreset::ApertureCard);
  EXPECT_EQ(acs.Execute(Read(1, 128, 1020)).data, PunchedCardSamples("BRIXAL DEMO 0042", 6));
}

}  // namespace
