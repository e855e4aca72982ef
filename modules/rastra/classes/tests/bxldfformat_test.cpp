// The debug output file: "PadPixels" reaches the core's word as soon as the
// file is made, again on its first line, and the file reads back.
#include "rastra_bxldfformat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "format_file_support.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;

const std::string kSection = "Software\\bxl\\qiv\\rastra\\BxlDFOptions";

class BxlDFFile : public FormatFileTest {
 protected:
  BxlDFFile() : FormatFileTest({{CI_TYPE_BXL_DEBUG, {0}}}) {}
};

TEST_F(BxlDFFile, MakingTheFileSetsTheCoreWordBeforeAnyLine) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    int word;
  } cases[] = {{nullptr, 0}, {"1", 1}, {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
    if (c.stored) SetRegistryText(kSection, "PadPixels", c.stored);
    SetCoreWords(CI_TYPE_BXL_DEBUG, {1 - c.word});
    const std::string path = TempPath("made.bxd");
    CIBxlDFOutputFile device(CI_DT_PACKED, CString(path.c_str()));
    EXPECT_EQ(c.word, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);
    EXPECT_EQ(std::to_string(c.word), RegistryText(kSection, "PadPixels"));
    // Another setter between creation and the first line is overruled there.
    SetCoreWords(CI_TYPE_BXL_DEBUG, {1 - c.word});
    ASSERT_TRUE(WritePicture(device, TestPicture()));
    EXPECT_EQ(c.word, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);
    unlink(path.c_str());
  }
}

TEST_F(BxlDFFile, ABilevelPictureReadsBackWithTheSamePixels) {
  const std::string path = TempPath("back.bxd");
  {
    CIBxlDFOutputFile device(CI_DT_PACKED, CString(path.c_str()));
    EXPECT_EQ(CI_TYPE_BXL_DEBUG, device.GetTypeCode());
    ASSERT_TRUE(WritePicture(device, TestPicture()));
  }
  Picture got;
  ASSERT_TRUE(ReadPicture(path, got));
  EXPECT_TRUE(SamePicture(TestPicture(), got));
  unlink(path.c_str());
}

}  // namespace
