// The DXB and DXF output files: the four stored options, read once when the
// file is made and handed to the core on the first line; the DXF input's unit
// word; and a picture traced and rebuilt by the core's readers.
#include "rastra_traceformats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format_file_support.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;

const std::string kRoot = "Software\\bxl\\qiv\\rastra\\";

// One row per output format, so each test runs the same steps on both. `make` returns a new object
// that the caller must own; the tests put it in a unique_ptr at once.
struct Format {
  const char* name;
  int type;
  const char* section;
  const char* extension;
  std::function<CIStdOutputDevice*(const CString&)> make;
};

const Format kFormats[] = {
    {"DXB", CI_TYPE_DXB, "DXBOptions", "dxb", [](const CString& p) { return new CIDXBOutputFile(CI_DT_PACKED, p); }},
    {"DXF", CI_TYPE_DXF, "DXFOptions", "dxf", [](const CString& p) { return new CIDXFOutputFile(CI_DT_PACKED, p); }},
};

class TraceFormatFile : public FormatFileTest {
 protected:
  // The words stand in the order layer, unit, speckle, error, here with the values the formats
  // default to.
  TraceFormatFile() : FormatFileTest({{CI_TYPE_DXB, {0, 0, 4, 4}}, {CI_TYPE_DXF, {0, 0, 4, 4}}}) {}
};

TEST_F(TraceFormatFile, WithNothingStoredTheFirstLineSetsTheDefaultsAndEveryKeyIsWritten) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    // 9 is none of the defaults, so the block shows exactly when the device sets it: still 9 after
    // construction, 0, 0, 4, 4 after the first line.
    SetCoreWords(f.type, {9, 9, 9, 9});
    const std::string path = TempPath(std::string("defaults.") + f.extension);
    std::unique_ptr<CIStdOutputDevice> device(f.make(CString(path.c_str())));
    EXPECT_EQ(f.type, device->GetTypeCode());
    EXPECT_EQ((std::vector<int32_t>{9, 9, 9, 9}), CoreWords(f.type, 4)) << "nothing is set before the first line";
    ASSERT_TRUE(WritePicture(*device, TestPicture()));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 4, 4}), CoreWords(f.type, 4));
    const std::string key = kRoot + f.section;
    // The device is still alive here, so the keys must have been written before its destruction.
    EXPECT_EQ("0", RegistryText(key, "Layer"));
    EXPECT_EQ("0", RegistryText(key, "UnitIsMM"));
    EXPECT_EQ("4", RegistryText(key, "Speckle"));
    EXPECT_EQ("4", RegistryText(key, "Error"));
    unlink(path.c_str());
  }
}

TEST_F(TraceFormatFile, StoredValuesGoInTheBlockAsTheyStandAndLaterEditsDoNotReachAnExistingFile) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string key = kRoot + f.section;
    SetRegistryText(key, "Layer", "12");
    SetRegistryText(key, "UnitIsMM", "1");
    SetRegistryText(key, "Speckle", "30");  // beyond the dialog's range: passed on
    SetRegistryText(key, "Error", "2");
    const std::string path = TempPath(std::string("stored.") + f.extension);
    std::unique_ptr<CIStdOutputDevice> device(f.make(CString(path.c_str())));
    // This edit falls between construction and the first line. The block must still get layer 12,
    // because the options were read when the object was made.
    SetRegistryText(key, "Layer", "50");
    ASSERT_TRUE(WritePicture(*device, TestPicture()));
    EXPECT_EQ((std::vector<int32_t>{12, 1, 30, 2}), CoreWords(f.type, 4));
    unlink(path.c_str());
  }
}

// Both layers are stored before either file is made, so a section shared by the two formats would
// give the same number twice.
TEST_F(TraceFormatFile, TheTwoFormatsKeepSeparateSettings) {
  SetRegistryText(kRoot + "DXBOptions", "Layer", "3");
  SetRegistryText(kRoot + "DXFOptions", "Layer", "5");
  for (const Format& f : kFormats) {
    const std::string path = TempPath(std::string("separate.") + f.extension);
    std::unique_ptr<CIStdOutputDevice> device(f.make(CString(path.c_str())));
    ASSERT_TRUE(WritePicture(*device, TestPicture()));
    unlink(path.c_str());
  }
  // The core keeps one block per type, so the DXB word survives the writing of the DXF file and
  // both can be checked at the end.
  EXPECT_EQ(3, CoreWords(CI_TYPE_DXB, 1)[0]);
  EXPECT_EQ(5, CoreWords(CI_TYPE_DXF, 1)[0]);
}

TEST_F(TraceFormatFile, APictureIsRebuiltByTheReaderAsItWasTraced) {
  const Picture want = TestPicture();
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = TempPath(std::string("back.") + f.extension);
    unlink(path.c_str());
    {
      std::unique_ptr<CIStdOutputDevice> device(f.make(CString(path.c_str())));
      ASSERT_TRUE(WritePicture(*device, want));
    }
    Picture got;
    ASSERT_TRUE(ReadPicture(path, got));
    EXPECT_TRUE(SamePicture(want, got));
    unlink(path.c_str());
  }
}

TEST_F(TraceFormatFile, TheDxfInputSetsTheUnitWordFromItsSettingsBeforeItOpens) {
  const std::string path = TempPath("unit.dxf");
  {
    // The input needs an existing file to open; this one is written once and reused for each step.
    CIDXFOutputFile device(CI_DT_PACKED, CString(path.c_str()));
    ASSERT_TRUE(WritePicture(device, TestPicture()));
  }
  struct Step {
    const char* stored;
    // 7 is passed on as it stands, not reduced to 0 or 1.
    int unit;
  } steps[] = {{"1", 1}, {"0", 0}, {"7", 7}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.stored);
    SetRegistryText(kRoot + "DXFOptions", "UnitIsMM", s.stored);
    // Presets the unit word to something other than the expected one: 1 gives 0, 0 gives 1, and 7
    // gives 1 - 7 % 2 = 0. The 6, 8 and 9 mark the neighbours, which must survive because the
    // input changes a single word of the block.
    SetCoreWords(CI_TYPE_DXF, {6, 1 - s.unit % 2, 8, 9});
    CIDXFInputDevice input(CXString(path.c_str()));
    ASSERT_EQ(1, input.Open()) << "error " << input.GetLastError();
    EXPECT_EQ((std::vector<int32_t>{6, s.unit, 8, 9}), CoreWords(CI_TYPE_DXF, 4)) << "only the unit word changes";
    input.Close();
  }
  unlink(path.c_str());
}

}  // namespace
