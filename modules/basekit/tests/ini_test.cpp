/*
 * Checks CXIni, which keeps settings as text either below HKEY_CURRENT_USER or in an INI file. In
 * the registry the main section and the section together form the key; in a file the section names
 * the part of the file. SetIniFile and SetMainSection switch between the two stores. Many tests
 * write through CXIni and look at the result with the system's own functions, or the other way
 * round, so that a fault shared by reading and writing cannot hide. The locale test changes the
 * whole process and has to put the locale back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "basekit_ini.h"
#include "pf/profile.h"
#include "pf/registry.h"
#include "test_isolation.h"

namespace {

namespace fs = std::filesystem;

using basekit_test::FreshRegistry;
using basekit_test::TestFolder;

// A REG_SZ value below HKEY_CURRENT_USER, or "<missing>".
std::string RegistryText(const char* key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<missing>";
  char buffer[1024] = {};
  // One byte of the zeroed buffer is held back, so the text ends in a zero even if it was stored
  // without one. A longer value makes the query fail and reads as "<missing>".
  DWORD size = sizeof buffer - 1;
  const LSTATUS status = RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(h);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

bool KeyExists(const char* key) {
  HKEY h = nullptr;
  // Opening, unlike RegCreateKeyExA, does not create the key, so asking leaves the registry as it
  // was.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// Stores a text without CXIni, which allows contents that CXIni would cut. A failed ASSERT leaves
// only this function; the calling test goes on.
void SetRegistryText(const char* key, const char* name, const std::string& text) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), ERROR_SUCCESS);
  // The size of a REG_SZ value includes the terminating zero, hence the 1 added.
  ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

TEST(CXIniSections, MainSectionLosesOneBackslashAtEachEnd) {
  struct Case {
    const char* given;
    const char* stored;
  };
  // One backslash goes from each end and no more: two before the A leave one, and "A\B" followed
  // by two keeps one of them.
  for (const Case& c : {Case{"\\A\\B\\", "A\\B"}, Case{"\\\\A", "\\A"}, Case{"A\\B\\\\", "A\\B\\"}, Case{"A", "A"}}) {
    CXIni ini;
    EXPECT_EQ(ini.SetMainSection(c.given), 1);
    EXPECT_STREQ(ini.GetMainSection(), c.stored) << "given " << c.given;
  }
  CXIni ini;
  ini.SetMainSection("Keep");
  EXPECT_EQ(ini.SetMainSection(""), 1);
  EXPECT_STREQ(ini.GetMainSection(), "Keep") << "an empty path changes nothing";
}

TEST(CXIniSections, AddToMainSection) {
  CXIni ini;
  ini.AddToMainSection("\\Software\\Bxl\\");
  EXPECT_STREQ(ini.GetMainSection(), "Software\\Bxl") << "an empty main section becomes the path";
  // The path is trimmed like a main section and joined with one backslash, so "Qiv\" after
  // "Software\Bxl" gives no doubled or trailing one.
  ini.AddToMainSection("Qiv\\");
  EXPECT_STREQ(ini.GetMainSection(), "Software\\Bxl\\Qiv");
}

TEST(CXIniSections, SectionCD) {
  CXIni ini;
  ini.SetSection("A\\B\\C");
  // ".." cuts the section at its last backslash. "A" has none and becomes empty, which still
  // counts as a step up; the next call has nothing left to cut and returns 0.
  EXPECT_EQ(ini.SectionCD(".."), 1);
  EXPECT_STREQ(ini.GetSection(), "A\\B");
  ini.SetSection("A");
  EXPECT_EQ(ini.SectionCD(".."), 1);
  EXPECT_STREQ(ini.GetSection(), "");
  EXPECT_EQ(ini.SectionCD(".."), 0) << "already at the top";
  EXPECT_STREQ(ini.GetSection(), "");

  EXPECT_EQ(ini.SectionCD("\\Scan\\"), 1);
  EXPECT_STREQ(ini.GetSection(), "Scan") << "an empty section becomes the sub-section";
  EXPECT_EQ(ini.SectionCD("\\Presets\\"), 1);
  EXPECT_STREQ(ini.GetSection(), "Scan\\Presets");
  // An empty sub-section succeeds and leaves the section alone, with no backslash added.
  EXPECT_EQ(ini.SectionCD(""), 1);
  EXPECT_STREQ(ini.GetSection(), "Scan\\Presets");
}

// Tests that write to the registry each start on an empty one.
class CXIniRegistry : public FreshRegistry {};

TEST_F(CXIniRegistry, KeyOfTheCurrentSection) {
  CXIni ini;
  ini.SetMainSection("A\\B");
  ini.SetSection("\\C\\D\\");  // as given; validated when a key is formed
  // Forming the key also trims the stored section: GetSection gives "C\D" after the write, though
  // it was set with outer backslashes.
  EXPECT_EQ(ini.WriteValue("v", "1"), 1);
  EXPECT_EQ(RegistryText("A\\B\\C\\D", "v"), "1");
  EXPECT_STREQ(ini.GetSection(), "C\\D");

  ini.SetSection("");
  EXPECT_EQ(ini.WriteValue("v", "2"), 1);
  EXPECT_EQ(RegistryText("A\\B", "v"), "2");

  // With no main section the section alone is the key, without a backslash in front.
  CXIni noMain;
  noMain.SetSection("OnlySection");
  EXPECT_EQ(noMain.WriteValue("v", "3"), 1);
  EXPECT_EQ(RegistryText("OnlySection", "v"), "3");
}

TEST_F(CXIniRegistry, MissingValuesGiveTheDefault) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Missing");
  int number = 0;
  // A missing value is no failure: the call returns 1 and hands over the default.
  EXPECT_EQ(ini.ReadValue("Nothing", 7, number), 1);
  EXPECT_EQ(number, 7);
  CString text;
  EXPECT_EQ(ini.ReadValue("Nothing", "fallback", text), 1);
  EXPECT_STREQ(text, "fallback");
  double real = 0;
  EXPECT_EQ(ini.ReadValue("Nothing", 2.25, real), 1);
  EXPECT_EQ(real, 2.25);
  EXPECT_FALSE(KeyExists("Software\\Test\\Missing")) << "reading creates nothing";
}

TEST_F(CXIniRegistry, TypedRoundTrip) {
  CXIni ini;
  ini.SetMainSection("Software\\Test");
  ini.SetSection("Typed");
  ASSERT_EQ(ini.WriteValue("Int", -42), 1);
  // Numbers are stored as text, reals with six decimals. 0.5 fits in these and comes back exactly;
  // a real with finer digits would not.
  ASSERT_EQ(ini.WriteValue("Real", 0.5), 1);
  ASSERT_EQ(ini.WriteValue("Text", "ｽｷｬﾝ text"), 1);
  EXPECT_EQ(RegistryText("Software\\Test\\Typed", "Int"), "-42");
  EXPECT_EQ(RegistryText("Software\\Test\\Typed", "Real"), "0.500000");

  int number = 0;
  double real = 0;
  CString text;
  ini.ReadValue("Int", 0, number);
  ini.ReadValue("Real", 0.0, real);
  ini.ReadValue("Text", "", text);
  EXPECT_EQ(number, -42);
  EXPECT_EQ(real, 0.5);
  EXPECT_STREQ(text, "ｽｷｬﾝ text");
}

TEST_F(CXIniRegistry, NumbersFromText) {
  struct Case {
    const char* stored;
    int integer;
    double real;
  };
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Numbers");
  // Each text is read both ways. The integer stops at the first character that is no digit, so
  // "-7.75" gives -7 and "1e999" gives 1, while the real takes the exponent in. Values too large
  // are held at the ends of the type's range instead of wrapping or becoming infinite.
  for (const Case& c : {Case{"  42abc", 42, 42.0}, Case{"abc", 0, 0.0}, Case{"-7.75", -7, -7.75},
                        Case{"+3", 3, 3.0}, Case{"99999999999", INT_MAX, 99999999999.0},
                        Case{"-99999999999", INT_MIN, -99999999999.0}, Case{"1e999", 1, DBL_MAX},
                        Case{"-1e999", -1, -DBL_MAX}}) {
    SetRegistryText("Software\\Test\\Numbers", "n", c.stored);
    int integer = 0;
    double real = 0;
    ini.ReadValue("n", 0, integer);
    ini.ReadValue("n", 0.0, real);
    EXPECT_EQ(integer, c.integer) << "stored " << c.stored;
    EXPECT_EQ(real, c.real) << "stored " << c.stored;
  }
}

TEST_F(CXIniRegistry, LongTextsAreCut) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Long");
  const std::string text(300, 'x');
  const std::string name(300, 'n');
  // Texts and value names are both cut to 255 bytes when written, and the write still returns 1.
  // Two names that differ only after byte 255 would therefore share one value.
  ASSERT_EQ(ini.WriteValue("Text", text.c_str()), 1);
  EXPECT_EQ(RegistryText("Software\\Test\\Long", "Text"), std::string(255, 'x'));
  ASSERT_EQ(ini.WriteValue(name.c_str(), "v"), 1);
  EXPECT_EQ(RegistryText("Software\\Test\\Long", std::string(255, 'n').c_str()), "v");

  // A stored text too long for the 256-byte buffer reads as the default.
  SetRegistryText("Software\\Test\\Long", "Huge", std::string(256, 'y'));
  CString read;
  EXPECT_EQ(ini.ReadValue("Huge", "default", read), 1);
  EXPECT_STREQ(read, "default");
  // 255 bytes and the terminating zero fill the 256-byte buffer exactly; this is the longest text
  // that can be read back.
  SetRegistryText("Software\\Test\\Long", "Fits", std::string(255, 'y'));
  ini.ReadValue("Fits", "default", read);
  EXPECT_EQ(std::string(read), std::string(255, 'y'));
}

TEST_F(CXIniRegistry, FailedWritesReturnZero) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Failing");
  ASSERT_EQ(ini.WriteValue("v", "before"), 1);

  // Here the key opens and only setting the value fails; further down the failure comes a step
  // earlier, at the key. Either way the write returns 0 and the old value stays.
  PfRegistryFailNextSetValues(1, ERROR_CANTWRITE);
  EXPECT_EQ(ini.WriteValue("v", "after"), 0) << "the value could not be set";
  EXPECT_EQ(RegistryText("Software\\Test\\Failing", "v"), "before");

  PfRegistryFailNextWrites(1, ERROR_CANTWRITE);  // the key cannot be created
  EXPECT_EQ(ini.WriteValue("v", 5), 0);
  EXPECT_EQ(RegistryText("Software\\Test\\Failing", "v"), "before");
  EXPECT_EQ(ini.WriteValue("v", 5), 1) << "one failure only";
}

TEST_F(CXIniRegistry, RemoveCurrentSection) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Remove");
  ini.SetSection("Leaf");
  ASSERT_EQ(ini.WriteValue("v", "1"), 1);
  EXPECT_EQ(ini.RemoveCurrentSection(), 1);
  EXPECT_FALSE(KeyExists("Software\\Test\\Remove\\Leaf"));
  EXPECT_EQ(ini.RemoveCurrentSection(), 0) << "already gone";

  ini.SetSection("");
  // The write below creates Parent and Child together. Going up one level then makes Parent the
  // current section, and since it has a sub-key the removal is refused rather than taking the
  // whole branch along.
  ASSERT_EQ(ini.SectionCD("Parent\\Child"), 1);
  ASSERT_EQ(ini.WriteValue("v", "1"), 1);
  ini.SectionCD("..");
  EXPECT_EQ(ini.RemoveCurrentSection(), 0) << "a key with sub-keys stays";
  EXPECT_TRUE(KeyExists("Software\\Test\\Remove\\Parent\\Child"));

  // With both sections empty the key would be HKEY_CURRENT_USER itself.
  SetRegistryText("", "RootValue", "kept");
  CXIni root;
  EXPECT_EQ(root.RemoveCurrentSection(), 0);
  EXPECT_EQ(RegistryText("", "RootValue"), "kept");
  // Looks at another key too, to show that the refused removal took nothing else below the root.
  EXPECT_TRUE(KeyExists("Software\\Test\\Remove\\Parent"));
}

// Each test's INI file lies in a folder of its own.
class CXIniFile : public ::testing::Test {
 protected:
  // With three nulls the call changes no entry and only drops what is cached for the file. It runs
  // before folder_ is destroyed, while the path is still valid.
  void TearDown() override { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str()); }
  // folder_ has to stand before path_, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  TestFolder folder_;
  std::string path_ = (folder_ / "settings.ini").string();
};

TEST_F(CXIniFile, ReadsAndWritesTheFile) {
  CXIni ini;
  EXPECT_EQ(ini.SetIniFile(path_.c_str()), 1);
  EXPECT_FALSE(ini.IsRegistryMode());
  ini.SetSection("Section");
  ASSERT_EQ(ini.WriteValue("Real", 0.25), 1);
  ASSERT_EQ(ini.WriteValue("Int", 12), 1);
  char buffer[64] = {};
  // Reads past CXIni to prove that the value is in the file, under the plain section name and in
  // the same six-decimal form as in the registry.
  GetPrivateProfileStringA("Section", "Real", "", buffer, sizeof buffer, path_.c_str());
  EXPECT_STREQ(buffer, "0.250000");

  int number = 0;
  EXPECT_EQ(ini.ReadValue("Int", 0, number), 1);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(ini.ReadValue("Missing", 9, number), 1);
  EXPECT_EQ(number, 9);

  EXPECT_EQ(ini.RemoveCurrentSection(), 1);
  // The call still returns 1 after the removal: a section missing from the file gives the default,
  // whereas an empty section name is an error.
  EXPECT_EQ(ini.ReadValue("Int", 3, number), 1);
  EXPECT_EQ(number, 3) << "the section is gone";

  // A main section takes the store back to the registry.
  ini.SetMainSection("Software\\Test\\Back");
  EXPECT_TRUE(ini.IsRegistryMode());
}

TEST_F(CXIniFile, SectionAndFileAreRequired) {
  CXIni noSection;
  noSection.SetIniFile(path_.c_str());
  // Starts at a value other than the default, so that 5 shows the default was handed over although
  // the call returned 0.
  int number = 1;
  EXPECT_EQ(noSection.ReadValue("Int", 5, number), 0);
  EXPECT_EQ(number, 5) << "the default all the same";
  EXPECT_EQ(noSection.WriteValue("Int", 5), 0);
  EXPECT_EQ(noSection.RemoveCurrentSection(), 0);

  CXIni noFile;
  // Even an empty file name switches to file mode. Calls then fail instead of falling back to the
  // registry.
  noFile.SetIniFile("");
  noFile.SetSection("Section");
  CString text;
  EXPECT_EQ(noFile.ReadValue("Text", "d", text), 0);
  EXPECT_STREQ(text, "d");
  EXPECT_EQ(noFile.WriteValue("Text", "x"), 0);
  EXPECT_EQ(noFile.RemoveCurrentSection(), 0);
  EXPECT_FALSE(fs::exists(path_));

  CXIni copy = noFile;
  EXPECT_FALSE(copy.IsRegistryMode());
  EXPECT_STREQ(copy.GetSection(), "Section");
}

// A German locale, compiled into the test's own folder when the system has
// none; the decimal comma of its numbers must not reach the settings.
bool UseGermanLocale() {
  const char* name = "de_DE.UTF-8";
  if (std::setlocale(LC_ALL, name)) return true;
  const char* root = std::getenv("PF_TEST_ROOT");
  // Building the locale needs both a test folder and the localedef tool; without either the
  // function returns false and the test is skipped.
  if (!root || std::system("command -v localedef >/dev/null 2>&1") != 0) return false;
  const std::string folder = std::string(root) + "/locale";
  fs::create_directories(folder);
  const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/" + name + "' >/dev/null 2>&1";
  // The exit status is not used, because the setlocale at the end decides whether the locale can
  // be used.
  [[maybe_unused]] const int ignored = std::system(command.c_str());
  // LOCPATH makes the C library look for locales in this folder, so it has to be set before the
  // second setlocale.
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, name) != nullptr;
}

class CXIniLocale : public FreshRegistry {};

TEST_F(CXIniLocale, NumbersStayInTheCLocale) {
  if (!UseGermanLocale()) GTEST_SKIP() << "no de_DE.UTF-8 locale: neither installed nor buildable with localedef";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  // Records whether the decimal comma is really in force. Without this the test could pass in a
  // locale with a decimal point and prove nothing.
  const bool comma = std::string(probe) == "0,5";

  CXIni ini;
  ini.SetMainSection("Software\\Test\\Locale");
  // Under the comma a plain printf would write "0,500000" and strtod would stop at the point in
  // "1.5" and give 1. Results are only collected here and checked later.
  const BOOL written = ini.WriteValue("Real", 0.5);
  SetRegistryText("Software\\Test\\Locale", "Stored", "1.5");
  double stored = 0;
  ini.ReadValue("Stored", 0.0, stored);
  double missing = 0;
  ini.ReadValue("Missing", 2.75, missing);
  // Puts the locale back before the first check, because a failed ASSERT leaves the test at once
  // and would pass the German locale on to later tests.
  std::setlocale(LC_ALL, "C");

  ASSERT_TRUE(comma) << "the German locale did not take effect";
  EXPECT_EQ(written, 1);
  EXPECT_EQ(RegistryText("Software\\Test\\Locale", "Real"), "0.500000");
  EXPECT_EQ(stored, 1.5);
  EXPECT_EQ(missing, 2.75);
}

}  // namespace
