// Where the colour reduction dialog keeps its values: the program's title
// cut at its first dot, and 4-byte binaries read back whatever their type.
#include <gtest/gtest.h>

#include "decrease_color_settings.h"
#include "module_file_title.h"

namespace {

TEST(ProgramFileTitle, IsCutAtTheFirstDot) {
  struct Case {
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"/opt/suite/qiv.test.exe", "qiv"},  // two dots
      {"C:\\Programs\\QIV.EXE", "QIV"},
      {"/opt/suite/qiv", "qiv"},           // none
      {"/opt/suite/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(ProgramFileTitle(c.path), c.title);
  }
  EXPECT_STREQ(GetModuleFileTitle(), "askbox_tests");
}

TEST(DecreaseColorSettings, KeyNamesTheProgramAndAFixedClassId) {
  EXPECT_STREQ(CDecreaseColorSettings::KeyPath("qiv"),
               "Software\\bxl\\qiv\\ComDlg\\{5A3F1C7E-2B84-4D19-9E6A-0C7B3D5F8A21}");
}

TEST(DecreaseColorSettings, ReadsFourBytesWhateverTheTypeAndKeepsDefaultsOtherwise) {
  const CString title = "askbox-settings-test";
  RegDeleteKeyA(HKEY_CURRENT_USER, CDecreaseColorSettings::KeyPath(title));
  const CDecreaseColorSettings settings(title);
  ASSERT_TRUE(settings.IsOpen());
  int colors = 256, radio = 0;
  settings.Read(colors, radio);
  EXPECT_EQ(colors, 256) << "a missing value changed the default";
  EXPECT_EQ(radio, 0);

  settings.Write(-2, 1);
  settings.Read(colors, radio);
  EXPECT_EQ(colors, -2);
  EXPECT_EQ(radio, 1);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, CDecreaseColorSettings::KeyPath(title), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  const DWORD dword = 64;  // REG_DWORD: 4 bytes as well
  RegSetValueExA(key, "Colors", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
  const BYTE two[2] = {1, 0};  // too short: kept as it was
  RegSetValueExA(key, "Adaptive", 0, REG_BINARY, two, sizeof two);
  RegCloseKey(key);
  settings.Read(colors, radio);
  EXPECT_EQ(colors, 64);
  EXPECT_EQ(radio, 1);
}

}  // namespace
