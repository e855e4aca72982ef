// The configuration of a simulated bus, and PF_ASPI_SIMBUS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "aspi_test_helpers.h"
#include "config.h"
#include "pf/aspi_multicam.h"
#include "pf/aspi_simbus.h"

using namespace pf::aspi;

namespace {

// Parses texts that must be accepted and compares just the numbers of adapters and devices, not
// the values of the keys. Empty and comment-only texts are valid and give an empty bus. The rows
// also cover CRLF line ends, tabs and repeated blanks, a comment after a statement and a last line
// without a newline.
TEST(BusConfigurationTest, GoodConfigurations) {
  struct Case {
    const char* text;
    std::size_t adapters, devices;
  } cases[] = {
      {"", 0, 0},
      {"# only a comment\n\n   \n", 0, 0},
      {"adapter 0 sparrow\n", 1, 0},
      {"adapter 0 sparrow\r\nscanner 0:3 preset=gen4-colour\r\n", 1, 1},
      {"adapter 0 sparrow # the first\nadapter 1 Symc8XX\nprinter 1:5 product=Xpress\n", 2, 1},
      {"adapter 0 a\n\tscanner  0:0\tpreset=gen5 \nprinter 0:7 ready-after=3 printing-after=0", 1, 2},
      {"adapter 0 sixteen-chars-id\nscanner 0:1 preset=aperture-card\nscanner 0:2 preset=gen3\n", 1, 2},
      {"adapter 0 a\nscanner 0:1 preset=gen4-colour firmware=0055 cameras=4 new-scu=1\n", 1, 1},
      {"adapter 0 a\nscanner 0:1 paper=side\nscanner 0:2 paper=centre\nscanner 0:3 preset=gen3 paper=free\n", 1, 3},
      {"adapter 0 a\nmulticam 0:4 generation=5 cameras=4 level=447 capability=1 buffer=8192 background-dpi=200\n", 1, 1},
      {"adapter 0 a\nmulticam 0:4 scan-width=60000 background=10,20,30 flash=f.bin sheet=s.ppm sheet-dpi=300 "
       "sheet-x=2400 sheet-y=0\n", 1, 1},
  };
  for (const Case& c : cases) {
    // A new spec and error for each row, so that nothing is carried over from the row before.
    BusSpec spec;
    std::string error;
    EXPECT_TRUE(ParseBusConfiguration(c.text, spec, error)) << c.text << ": " << error;
    EXPECT_EQ(spec.adapters.size(), c.adapters) << c.text;
    EXPECT_EQ(spec.devices.size(), c.devices) << c.text;
  }
}

TEST(BusConfigurationTest, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"bus 0", "line 1: unknown statement \"bus\""},
      {"adapter 1 x", "line 1: adapter 0 expected next"},
      {"adapter 0 x\nadapter 0 y", "line 2: adapter 1 expected next"},
      {"adapter 8 x", "line 1: adapter number must be 0 to 7"},
      {"adapter 0", "line 1: expected: adapter <number> <identifier>"},
      {"adapter 0 x y", "line 1: expected: adapter <number> <identifier>"},
      {"adapter 0 seventeen-chars-id", "line 1: adapter identifier longer than 16 characters"},
      {"\n\nscanner 0:3", "line 3: adapter 0 is not declared"},
      {"adapter 0 x\nscanner 0:8", "line 2: position must be <adapter>:<target>, each 0 to 7"},
      {"adapter 0 x\nscanner 03", "line 2: position must be <adapter>:<target>, each 0 to 7"},
      {"adapter 0 x\nscanner -1:3", "line 2: position must be <adapter>:<target>, each 0 to 7"},
      {"adapter 0 x\nscanner", "line 2: expected: scanner <adapter>:<target> [key=value ...]"},
      {"adapter 0 x\nscanner 0:3\nprinter 0:3", "line 3: position already taken"},
      {"adapter 0 x\nscanner 0:3 preset=gen6", "line 2: unknown preset \"gen6\""},
      {"adapter 0 x\nscanner 0:3 product=Xpress", "line 2: unknown key \"product\""},
      {"adapter 0 x\nprinter 0:3 image=a.ppm", "line 2: unknown key \"image\""},
      {"adapter 0 x\nscanner 0:3 preset", "line 2: expected key=value, got \"preset\""},
      {"adapter 0 x\nscanner 0:3 preset=", "line 2: expected key=value, got \"preset=\""},
      {"adapter 0 x\nscanner 0:3 =gen5", "line 2: expected key=value, got \"=gen5\""},
      {"adapter 0 x\nscanner 0:3 preset=gen5 preset=gen3", "line 2: key \"preset\" given twice"},
      {"adapter 0 x\nprinter 0:3 ready-after=-1", "line 2: ready-after must be a number of polls"},
      {"adapter 0 x\nprinter 0:3 printing-after=9999999999", "line 2: printing-after must be a number of polls"},
      {"adapter 0 x\nprinter 0:3 product=a-very-long-product", "line 2: product longer than 16 characters"},
      {"adapter 0 x\nscanner 0:3 firmware=56", "line 2: firmware must be 4 characters"},
      {"adapter 0 x\nscanner 0:3 cameras=0", "line 2: cameras must be a number from 1 to 255"},
      {"adapter 0 x\nscanner 0:3 cameras=two", "line 2: cameras must be a number from 1 to 255"},
      {"adapter 0 x\nscanner 0:3 new-scu=yes", "line 2: new-scu must be 0 or 1"},
      {"adapter 0 x\nscanner 0:3 paper=center", "line 2: paper must be side, centre or free"},
      {"adapter 0 x\nscanner 0:3 paper=1", "line 2: paper must be side, centre or free"},
      {"adapter 0 x\nprinter 0:3 paper=side", "line 2: unknown key \"paper\""},
      {"adapter 0 x\nprinter 0:3 cameras=2", "line 2: unknown key \"cameras\""},
      {"adapter 0 x\nmulticam 0:4 generation=6", "line 2: generation must be 4 or 5"},
      {"adapter 0 x\nmulticam 0:4 cameras=1", "line 2: cameras must be a number from 2 to 4"},
      {"adapter 0 x\nmulticam 0:4 level=4a", "line 2: level must be decimal digits"},
      {"adapter 0 x\nmulticam 0:4 background=1,2", "line 2: background must be <red>,<green>,<blue>, each 0 to 255"},
      {"adapter 0 x\nmulticam 0:4 background=1,2,256", "line 2: background must be <red>,<green>,<blue>, each 0 to 255"},
      {"adapter 0 x\nmulticam 0:4 scan-width=100", "line 2: scan-width must be 1200 to 120000 (1/1200 inch)"},
      {"adapter 0 x\nmulticam 0:4 sheet=a.ppm", "line 2: sheet and sheet-dpi go together"},
      {"adapter 0 x\nmulticam 0:4 sheet-dpi=0 sheet=a.ppm", "line 2: sheet-dpi must be 1 to 1200"},
      {"adapter 0 x\nmulticam 0:4 preset=gen5", "line 2: unknown key \"preset\""},
      {"adapter 0 x\x01", "line 1: unexpected character"},
      {"adapter 0 caf\xC3\xA9", "line 1: unexpected character"},
  };
  for (const Case& c : cases) {
    BusSpec spec;
    std::string error;
    EXPECT_FALSE(ParseBusConfiguration(c.text, spec, error)) << c.text;
    // Compares the whole message, which pins the line number and the quoted word as well.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Goes past parsing to the finished bus: DeviceAs finds a device at the stated position only if it
// has the right type, and the image name is taken relative to the directory passed in.
TEST(BusConfigurationTest, BuildsTheDevices) {
  std::string error;
  const std::string dir = std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data";
  auto bus = BuildBusFromConfiguration(
      "adapter 0 sparrow\nadapter 1 aic78xx\nscanner 0:3 preset=gen5 image=page.pgm\nprinter 1:5 product=Xpress\n",
      dir, error);
  ASSERT_TRUE(bus) << error;
  EXPECT_EQ(bus->AdapterCount(), 2);
  EXPECT_EQ(bus->AdapterIdentifier(1), "aic78xx");
  auto scanner = bus->DeviceAs<EmulatedScanner>(0, 3);
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->Preset(), ScannerPreset::Gen5);
  EXPECT_TRUE(scanner->HasImage());
  ASSERT_TRUE(bus->DeviceAs<EmulatedPrinter>(1, 5));
  // A position without a statement stays empty on a declared adapter.
  EXPECT_FALSE(bus->DeviceAt(0, 4));

  // The statement is well formed, so the failure comes from loading the image. It is still
  // reported with the line of its statement, the empty second line included.
  EXPECT_FALSE(BuildBusFromConfiguration("adapter 0 s\n\nscanner 0:3 image=missing.ppm\n", dir, error));
  // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
  // message is left open.
  EXPECT_EQ(error.rfind("line 3: cannot open ", 0), 0u) << error;
}

// Follows the keys of a multicam statement into the settings of the device, and loads its sheet
// from the test data.
TEST(BusConfigurationTest, BuildsAMultiCameraScannerWithItsSheet) {
  std::string error;
  const std::string dir = std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data";
  auto bus = BuildBusFromConfiguration(
      "adapter 0 s\nmulticam 0:4 generation=5 cameras=4 level=447 capability=1 background=10,20,30 "
      "sheet=page.ppm sheet-dpi=100 sheet-x=1200 flash=flash.bin\n",
      dir, error);
  ASSERT_TRUE(bus) << error;
  auto scanner = bus->DeviceAs<EmulatedMulticamScanner>(0, 4);
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->Settings().generation, 5);
  EXPECT_EQ(scanner->Settings().cameras, 4);
  EXPECT_EQ(scanner->Settings().level, "447");
  EXPECT_EQ(scanner->Settings().background, (MulticamRgb{10, 20, 30}));
  // The settings hold the flash path already joined to the directory, not the bare name from the
  // text.
  EXPECT_EQ(scanner->Settings().flashPath, dir + "/flash.bin");
  // The text gives no scan-width, so 60000 is the width the settings arrive at by themselves.
  EXPECT_EQ(scanner->Settings().ScanWidth(), 60000);
  EXPECT_TRUE(scanner->HasSheet());

  // sheet-dpi is given as well, because a sheet without it would be refused by the parser before
  // the file is looked for.
  EXPECT_FALSE(BuildBusFromConfiguration("adapter 0 s\nmulticam 0:4 sheet=missing.ppm sheet-dpi=100\n", dir, error));
  EXPECT_EQ(error.rfind("line 2: cannot read the sheet ", 0), 0u) << error;
}

// Three scanners show where the keys end up: one with all three keys, a gen3 one that reports them
// elsewhere, and one without keys as the control.
TEST(BusConfigurationTest, SetsTheFirmwareCamerasAndControlUnitInTheInquiryAnswers) {
  std::string error;
  auto bus = BuildBusFromConfiguration(
      "adapter 0 s\nscanner 0:1 preset=gen4-bw firmware=0056 cameras=4 new-scu=1\n"
      "scanner 0:2 preset=gen3 firmware=0055 cameras=2\nscanner 0:3 preset=gen5\n",
      "", error);
  ASSERT_TRUE(bus) << error;
  // Takes the four characters of a firmware version at an offset in an answer.
  auto text = [](const std::vector<BYTE>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + at, 4);
  };
  auto newStyle = bus->DeviceAs<EmulatedScanner>(0, 1);
  ASSERT_TRUE(newStyle);
  EXPECT_EQ(text(newStyle->StandardInquiry(), 32), "0056");
  // The same firmware must appear in the standard inquiry and on page 0xC0, at offsets 32 and 28.
  // Changing it in one place alone would fail here.
  EXPECT_EQ(text(newStyle->InquiryPage(0xC0), 28), "0056");
  const std::vector<BYTE> c1 = newStyle->InquiryPage(0xC1);
  // The camera count is a four-byte number with the high byte first, so cameras=4 reads 0, 0, 0, 4
  // in bytes 16 to 19.
  EXPECT_EQ((std::vector<BYTE>(c1.begin() + 16, c1.begin() + 20)), (std::vector<BYTE>{0, 0, 0, 4}));
  // new-scu=1 shows up as this byte.
  EXPECT_EQ(c1[50], 1);

  auto oldStyle = bus->DeviceAs<EmulatedScanner>(0, 2);
  ASSERT_TRUE(oldStyle);
  EXPECT_EQ(text(oldStyle->StandardInquiry(), 32), "0055");
  // The gen3 preset reports its cameras in a single byte of the standard inquiry instead of on
  // page 0xC1.
  EXPECT_EQ(oldStyle->StandardInquiry()[41], 2);

  // Without the keys the preset's own answers stay.
  EXPECT_EQ(bus->DeviceAs<EmulatedScanner>(0, 3)->InquiryPage(0xC1), EmulatedScanner(ScannerPreset::Gen5).InquiryPage(0xC1));
}

// The paper position reaches the attribute the scanner reports and the
// place of its page: centred on the generation-5 glass of 48000 pixels at
// 1200 dpi, page.pgm's first line (0 64 128 255) starts at pixel 23998;
// the preset's own side position leaves the glass there white.
TEST(BusConfigurationTest, SetsThePaperPosition) {
  std::string error;
  const std::string dir = std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data";
  auto bus = BuildBusFromConfiguration(
      "adapter 0 s\nscanner 0:1 preset=gen5 paper=centre image=page.pgm\nscanner 0:2 preset=gen3 paper=free\n"
      "scanner 0:3 preset=gen5 image=page.pgm\n",
      dir, error);
  ASSERT_TRUE(bus) << error;
  auto centred = bus->DeviceAs<EmulatedScanner>(0, 1), side = bus->DeviceAs<EmulatedScanner>(0, 3);
  ASSERT_TRUE(centred && side);
  // The attribute is 0 for side, 1 for centre and 2 for free. Gen5 reports it in byte 11 of page
  // 0xC1, gen3 in byte 51 of the standard inquiry.
  EXPECT_EQ(centred->InquiryPage(0xC1)[11], 1);
  EXPECT_EQ(bus->DeviceAs<EmulatedScanner>(0, 2)->StandardInquiry()[51], 2);
  EXPECT_EQ(side->InquiryPage(0xC1)[11], 0);

  // Sends the commands straight to the device, in the order a scan needs: window, scan, read. The
  // window is 4 pixels wide and 1 line long at 8 bits, so the 4 bytes read are the whole image. It
  // starts at 23998 because a page 4 pixels wide is centred at (48000 - 4) / 2.
  auto firstLine = [](EmulatedScanner& scanner) {
    scanner.Execute(aspi_test::SetWindow(aspi_test::Window(2, 8, 0, 1200, 23998, 0, 4, 1)));
    scanner.Execute(aspi_test::Scan());
    return scanner.Execute(aspi_test::Read(0, 0, 4)).data;
  };
  EXPECT_EQ(firstLine(*centred), (std::vector<BYTE>{0, 64, 128, 255}));
  EXPECT_EQ(firstLine(*side), (std::vector<BYTE>{255, 255, 255, 255}));
}

// Checks where the entry points find their bus: from the file named in PF_ASPI_SIMBUS, from an
// installed bus ahead of that file, and not at all when the file is unusable. The steps build on
// each other, since the variable and the installed bus are state of the whole process.
TEST(BusConfigurationTest, EnvironmentNamesTheBusFile) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/bus.conf";
  {
    // The inner block closes the file, so its text is written out before the bus is built from it.
    std::ofstream file(path);
    file << "adapter 0 sparrow\nadapter 1 aic78xx\nscanner 1:2 preset=gen4-bw\n";
  }
  setenv("PF_ASPI_SIMBUS", path.c_str(), 1);
  // The high byte is status 1, the low byte the two adapters of the file.
  EXPECT_EQ(GetASPI32SupportInfo(), 0x0102u);
  // A device type request for the scanner at 1:2. The block is used again below, once the
  // configuration has become unusable.
  SRB_GDEVBlock srb{};
  srb.SRB_Cmd = SC_GET_DEV_TYPE;
  srb.SRB_HaId = 1;
  srb.SRB_Target = 2;
  EXPECT_EQ(SendASPI32Command(&srb), SS_COMP);
  EXPECT_EQ(srb.SRB_DeviceType, 6);
  // The bus built from the file can be reached like one that a test installed.
  ASSERT_TRUE(InstalledBus());
  EXPECT_TRUE(InstalledBus()->DeviceAs<EmulatedScanner>(1, 2));

  // An installed bus comes first.
  auto installed = std::make_shared<Bus>();
  // This bus has no adapters, so a count of 0 shows that the file with its two adapters, still
  // named by the variable, is passed over.
  InstallBus(installed);
  EXPECT_EQ(GetASPI32SupportInfo(), 0x0100u);
  // Takes the installed bus away again, so that the variable counts for the next step.
  InstallBus(nullptr);

  // A file that cannot be read leaves ASPI uninitialised.
  const std::string bad = std::string(std::getenv("TMPDIR")) + "/bad.conf";
  {
    std::ofstream file(bad);
    // The file opens, but its statement lacks the identifier, so it is the parsing that fails.
    file << "adapter 0\n";
  }
  setenv("PF_ASPI_SIMBUS", bad.c_str(), 1);
  // The shift drops the adapter count and leaves the status. The bus built earlier from the first
  // file must not be used any more once the variable names another one.
  EXPECT_EQ(GetASPI32SupportInfo() >> 8, SS_FAILED_INIT);
  // The same request succeeded before, so it is the failed initialisation that refuses it and not
  // its address.
  EXPECT_EQ(SendASPI32Command(&srb), SS_FAILED_INIT);
  // Removed so that later tests in this process do not meet the bad file.
  unsetenv("PF_ASPI_SIMBUS");
}

}  // namespace
