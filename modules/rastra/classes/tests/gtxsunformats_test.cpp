// The GTX Group 3 and 4 and SUN raster output files: their stored option,
// the block set on the first line, and pictures read back.
#include "rastra_gtxsunformats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "format_file_support.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;

// The GTX keys hold "BitOrder" and the Sun key holds "Compression", each as decimal text.
const std::string kG3 = "Software\\bxl\\qiv\\rastra\\GTXG3Options";
const std::string kG4 = "Software\\bxl\\qiv\\rastra\\GTXG4Options";
const std::string kSun = "Software\\bxl\\qiv\\rastra\\SunRasterOptions";

// The GTX word is seeded through CI_TYPE_RNL but read back through CI_TYPE_GTX_G3 or
// CI_TYPE_GTX_G4; the Sun word uses CI_TYPE_RAS for both.
class GtxSunFile : public FormatFileTest {
 protected:
  GtxSunFile() : FormatFileTest({{CI_TYPE_RNL, {0}}, {CI_TYPE_RAS, {2}}}) {}
};

TEST_F(GtxSunFile, WithNothingStoredGtxUsesTheNormalBitOrderAndSunByteEncodes) {
  // The seed 1 differs from both expected defaults, 0 for GTX and 2 for Sun, so an untouched word
  // cannot pass for one the device set.
  SetCoreWords(CI_TYPE_RNL, {1});
  SetCoreWords(CI_TYPE_RAS, {1});
  {
    CIGTXg3OutputFile g3(CI_DT_PACKED, CString(TempPath("d.g3").c_str()));
    ASSERT_TRUE(WritePicture(g3, TestPicture()));
    EXPECT_EQ(0, CoreWords(CI_TYPE_GTX_G3, 1)[0]);
  }
  // The Group 3 part ends with 0, which is also what Group 4 must set, so the word goes back to 1
  // first.
  SetCoreWords(CI_TYPE_RNL, {1});
  {
    CIGTXg4OutputFile g4(CI_DT_PACKED, CString(TempPath("d.g4").c_str()));
    ASSERT_TRUE(WritePicture(g4, TestPicture()));
    EXPECT_EQ(0, CoreWords(CI_TYPE_GTX_G4, 1)[0]);
  }
  {
    CISunRasOutputFile sun(CI_DT_PACKED, CString(TempPath("d.ras").c_str()));
    ASSERT_TRUE(WritePicture(sun, TestPicture()));
    EXPECT_EQ(2, CoreWords(CI_TYPE_RAS, 1)[0]);
  }
  // The defaults must also end up in the registry, although no test line stored them; the devices
  // are already destroyed here.
  EXPECT_EQ("0", RegistryText(kG3, "BitOrder"));
  EXPECT_EQ("0", RegistryText(kG4, "BitOrder"));
  EXPECT_EQ("2", RegistryText(kSun, "Compression"));
  for (const char* name : {"d.g3", "d.g4", "d.ras"}) unlink(TempPath(name).c_str());
}

TEST_F(GtxSunFile, GroupThreeAfterGroupFourUsesTheGroupThreeBitOrder) {
  SetRegistryText(kG3, "BitOrder", "0");
  SetRegistryText(kG4, "BitOrder", "1");
  const std::string g4Path = TempPath("order.g4");
  const std::string g3Path = TempPath("order.g3");
  // Both exist before either writes a line: each sets its word on its own
  // first line.
  CIGTXg4OutputFile g4(CI_DT_PACKED, CString(g4Path.c_str()));
  CIGTXg3OutputFile g3(CI_DT_PACKED, CString(g3Path.c_str()));
  ASSERT_TRUE(WritePicture(g4, TestPicture()));
  // g3 was made last with "0" stored: if construction set a word both formats use, this would read
  // 0.
  EXPECT_EQ(1, CoreWords(CI_TYPE_GTX_G4, 1)[0]);
  ASSERT_TRUE(WritePicture(g3, TestPicture()));
  EXPECT_EQ(0, CoreWords(CI_TYPE_GTX_G3, 1)[0]);
  // The reversed file and the normal one differ in their coded bytes.
  EXPECT_NE(output_test::ReadFile(g4Path), output_test::ReadFile(g3Path));
  unlink(g4Path.c_str());
  unlink(g3Path.c_str());
}

// Each row's block value is expected in four places. A stored "3" gives 1 from GetCompression, 1
// in the core word, "1" written back over the "3", and 1 in the file header. A bad value is not
// treated like a missing one, which gives 2.
TEST_F(GtxSunFile, SunCompressionOutsideOneAndTwoIsWrittenAsUncompressed) {
  struct Case {
    const char* stored;
    int block;
  } cases[] = {{"1", 1}, {"2", 2}, {"0", 1}, {"3", 1}, {"-5", 1}, {"255", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetRegistryText(kSun, "Compression", c.stored);
    // 77 is no valid result, so a word left from the previous row cannot satisfy the check.
    SetCoreWords(CI_TYPE_RAS, {77});
    const std::string path = TempPath("comp.ras");
    {
      CISunRasOutputFile sun(CI_DT_PACKED, CString(path.c_str()));
      // The stored value is already corrected before the first line is written.
      EXPECT_EQ(c.block, sun.GetCompression());
      ASSERT_TRUE(WritePicture(sun, TestPicture()));
    }
    EXPECT_EQ(c.block, CoreWords(CI_TYPE_RAS, 1)[0]);
    EXPECT_EQ(std::to_string(c.block), RegistryText(kSun, "Compression"));
    // The header's type field (bytes 20..23, big-endian) is 1 or 2.
    const output_test::Bytes bytes = output_test::ReadFile(path);
    // Stops the test before a short file is indexed up to byte 23.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(c.block, (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]);
    Picture got;
    ASSERT_TRUE(ReadPicture(path, got));
    EXPECT_TRUE(SamePicture(TestPicture(), got));
    unlink(path.c_str());
  }
}

TEST_F(GtxSunFile, EveryFormatReadsBackWithTheSamePixelsInEitherSetting) {
  const Picture want = TestPicture();
  for (const char* setting : {"0", "1"}) {
    SetRegistryText(kG3, "BitOrder", setting);
    SetRegistryText(kG4, "BitOrder", setting);
    // Sun knows only 1 and 2: passing "0" on would fall back to 1 and leave the byte-encoded form
    // untested.
    SetRegistryText(kSun, "Compression", setting[0] == '0' ? "2" : "1");
    struct Case {
      // A bare file name; TempPath turns it into the full path at each use.
      const char* path;
      std::unique_ptr<CIStdOutputDevice> device;
    };
    Case cases[3];
    cases[0].path = "rt.g3";
    cases[0].device = std::make_unique<CIGTXg3OutputFile>(CI_DT_PACKED, CString(TempPath("rt.g3").c_str()));
    cases[1].path = "rt.g4";
    cases[1].device = std::make_unique<CIGTXg4OutputFile>(CI_DT_PACKED, CString(TempPath("rt.g4").c_str()));
    cases[2].path = "rt.ras";
    cases[2].device = std::make_unique<CISunRasOutputFile>(CI_DT_PACKED, CString(TempPath("rt.ras").c_str()));
    for (Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + " with " + setting);
      ASSERT_TRUE(WritePicture(*c.device, want));
      // Destroys the device before its file is read back.
      c.device.reset();
      Picture got;
      ASSERT_TRUE(ReadPicture(TempPath(c.path), got));
      EXPECT_TRUE(SamePicture(want, got));
      unlink(TempPath(c.path).c_str());
    }
  }
}

}  // namespace
