/*
 * Checks the UTF-8 and Shift-JIS helpers on plain strings, then CXLang on real files. CXLang looks
 * a text up in the selected section of a language file and hands the text itself back when there
 * is no entry. The fixture tests write exact bytes, select a section, and compare either the
 * translations or, after WriteSection and WriteString, the bytes of the file. Texts go in and come
 * out as UTF-8 even when the file is Shift-JIS, and a write into such a file converts all of it
 * first. Each test selects its section before it translates or adds texts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "basekit_lang.h"
#include "lang_encoding.h"
#include "pf/profile.h"
#include "test_isolation.h"
#include "whole_file.h"

namespace {

namespace fs = std::filesystem;

// Binary mode lets line ends and Shift-JIS bytes reach the file unaltered. The stream closes on
// return, so a CXLang used afterwards sees the complete file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Starts from "unset" so that an output left untouched cannot pass for a translation or for the
// original text. The result must be 1 even where no entry exists, because falling back to the text
// counts as success.
std::string Translated(CXLang& lang, const char* text) {
  CString out("unset");
  EXPECT_EQ(lang.TranslateString(&out, text), 1);
  return static_cast<const char*>(out);
}

// Japanese texts in UTF-8 and in Shift-JIS.
const std::string kSettingsUtf8 = "\xE8\xA8\xAD\xE5\xAE\x9A";  // 設定
const std::string kSettingsSjis = "\x90\xDD\x92\xE8";
const std::string kOpenUtf8 = "\xE9\x96\x8B\xE3\x81\x8F";  // 開く
const std::string kOpenSjis = "\x8A\x4A\x82\xAD";
// 表ゾ: the second bytes in Shift-JIS are '\' and ']', which a byte-wise
// reading would take for a path separator and the end of a section name.
const std::string kTableUtf8 = "\xE8\xA1\xA8\xE3\x82\xBE";
const std::string kTableSjis = "\x95\x5C\x83\x5D";

TEST(LangEncoding, RecognisesWellFormedUtf8) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The refused sequences sit right at the limits of UTF-8: F4 8F BF BF is the last code point and
  // passes, F4 90 80 80 is one above it and fails. In the last case the bytes E8 A8 announce a
  // third byte, but 'A' (41) follows.
  const Case cases[] = {
      {"", true},
      {"plain ASCII=text\r\n", true},
      {"\xEF\xBB\xBF[Main]", true},
      {kSettingsUtf8 + kTableUtf8, true},
      {"\xF0\x9F\x98\x80", true},            // U+1F600
      {"\xF4\x8F\xBF\xBF", true},            // U+10FFFF
      {kSettingsSjis, false},                // Shift-JIS
      {"\x80", false},                       // stray continuation byte
      {"\xC3", false},                       // cut sequence
      {"\xE8\xA8", false},                   // cut sequence
      {"\xC0\xAF", false},                   // overlong '/'
      {"\xE0\x80\xAF", false},               // overlong '/'
      {"\xED\xA0\x80", false},               // surrogate
      {"\xF4\x90\x80\x80", false},           // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"ok\xE8\xA8\x41", false},             // continuation byte missing
  };
  // PrintToString escapes the bytes, so a failing case stays readable although it may not be valid
  // text.
  for (const Case& c : cases) EXPECT_EQ(basekit::IsValidUtf8(c.text), c.valid) << ::testing::PrintToString(c.text);
}

TEST(LangEncoding, ConvertsShiftJisAndMarksWhatItCannot) {
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  // Each undecodable byte becomes U+FFFD (EF BF BD) and the bytes around it survive. In the last
  // case only the lead byte 90 is replaced; swallowing the 0A with it would join two lines of a
  // language file. The literals are split before "b" because a hex escape would take that letter
  // as a further digit.
  const Case cases[] = {
      {"", ""},
      {"[OK]\r\nA=B", "[OK]\r\nA=B"},
      {kSettingsSjis + "=" + kOpenSjis, kSettingsUtf8 + "=" + kOpenUtf8},
      {kTableSjis, kTableUtf8},
      {"\xB1", "\xEF\xBD\xB1"},                          // half-width katakana
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                // no such byte
      {"a\x90", "a\xEF\xBF\xBD"},                        // cut at the end
      {"\x90\x0A" "x", "\xEF\xBF\xBD\nx"},               // lead byte before a line break
  };
  for (const Case& c : cases) {
    const std::string result = basekit::Cp932ToUtf8(c.sjis);
    EXPECT_EQ(result, c.utf8) << ::testing::PrintToString(c.sjis);
    EXPECT_TRUE(basekit::IsValidUtf8(result));
  }
  // Long input crosses the converter's buffer many times.
  std::string sjis, utf8;
  // Each round adds 5 bytes of input and 9 of output, 25000 and 45000 in total. The odd step of 5
  // moves the two-byte characters against any buffer of even size, so some of them straddle its
  // end.
  for (int i = 0; i < 5000; ++i) {
    sjis += kSettingsSjis + "\xFF";
    utf8 += kSettingsUtf8 + "\xEF\xBF\xBD";
  }
  EXPECT_EQ(basekit::Cp932ToUtf8(sjis), utf8);
}

TEST(LangEncoding, FirstCharactersCountsCharactersNotBytes) {
  EXPECT_EQ(basekit::FirstCharacters("abc", 2), "ab");
  EXPECT_EQ(basekit::FirstCharacters("abc", 5), "abc");
  // One character is three bytes here; a byte count of 1 would return a lone E8.
  EXPECT_EQ(basekit::FirstCharacters(kSettingsUtf8 + "x", 1), "\xE8\xA8\xAD");
  EXPECT_EQ(basekit::FirstCharacters(kSettingsUtf8, 0), "");
}

// Each test's language files lie in a folder of its own.
class CXLangFile : public ::testing::Test {
 protected:
  // Must stay declared before path_, whose initialiser uses it.
  basekit_test::TestFolder folder_;
  fs::path path_ = folder_ / "language.lng";
};

TEST_F(CXLangFile, TranslatesFromTheWindowsSection) {
  // "Close" has blanks around the key and the value, which the lookup drops. "Cancel" exists only
  // in [Other], so finding it from [Scan] would show that the section is ignored.
  WriteBytes(path_, "[Scan]\r\nOpen=Ouvrir\r\nClose = Fermer \r\nBlank=\r\n[Other]\r\nCancel=Annuler\r\n");
  CXLang lang(path_.c_str());
  lang.SetSection("Scan");
  EXPECT_EQ(Translated(lang, "Open"), "Ouvrir");
  EXPECT_EQ(Translated(lang, "Close"), "Fermer");
  EXPECT_EQ(Translated(lang, "Blank"), "") << "an empty translation is a translation";
  EXPECT_EQ(Translated(lang, "Cancel"), "Cancel") << "entry of another section";
  EXPECT_EQ(Translated(lang, "Missing "), "Missing ") << "untranslated text keeps its blanks";

  lang.SetSection("Nowhere");
  EXPECT_EQ(Translated(lang, "Open"), "Open");

  // A language file that does not exist is no error: the texts come back untranslated.
  CXLang none((folder_ / "absent.lng").c_str());
  none.SetSection("Scan");
  EXPECT_EQ(Translated(none, "Open"), "Open");

  CString section;
  EXPECT_EQ(lang.GetSection(&section), 1);
  EXPECT_STREQ(section, "Nowhere");
  EXPECT_EQ(lang.TranslateString(nullptr, "Open"), 0);
}

TEST_F(CXLangFile, CutsTranslationsTo255CharactersAndNeverAText) {
  std::string longText(300, 'x');
  std::string longJapanese;
  // The first three bytes of the UTF-8 text are one whole character, so the entry holds 300
  // characters in 900 bytes. Cut to 255 characters it has 765 bytes; a cut after 255 bytes would
  // give only 85 characters.
  for (int i = 0; i < 300; ++i) longJapanese += kSettingsUtf8.substr(0, 3);
  WriteBytes(path_, "[W]\nT=" + longJapanese + "\n");
  CXLang lang(path_.c_str());
  lang.SetSection("W");
  const std::string translated = Translated(lang, "T");
  EXPECT_EQ(translated.size(), 255u * 3u) << "255 characters, none of them split";
  EXPECT_TRUE(basekit::IsValidUtf8(translated));
  EXPECT_EQ(Translated(lang, longText.c_str()), longText) << "untranslated texts stay whole";
}

TEST_F(CXLangFile, ReadsShiftJisFilesAsUtf8) {
  // The section line is 5B 95 5C 83 5D 5D. A byte-wise search for ']' would stop at the first 5D,
  // the second half of a character, and lose the section.
  const std::string sjis = "; " + kOpenSjis + "\r\n[" + kTableSjis + "]\r\n" + kSettingsSjis + "=" + kOpenSjis +
                           "\r\nOK=" + kTableSjis + "\r\n";
  WriteBytes(path_, sjis);
  CXLang lang(path_.c_str());
  lang.SetSection(kTableUtf8.c_str());
  EXPECT_EQ(Translated(lang, kSettingsUtf8.c_str()), kOpenUtf8);
  EXPECT_EQ(Translated(lang, "OK"), kTableUtf8);
  EXPECT_EQ(Translated(lang, "Cancel"), "Cancel");
  EXPECT_EQ(suite_test::ReadWholeFile(path_), sjis) << "reading leaves the file as it is";

  // The file replaced by a UTF-8 one is read as such.
  WriteBytes(path_, "[" + kTableUtf8 + "]\nOK=" + kSettingsUtf8 + "\n");
  // No call on lang lies between the two files, so an answer kept from the Shift-JIS file would
  // show here as the old translation.
  EXPECT_EQ(Translated(lang, "OK"), kSettingsUtf8);

  // A copy reads the same file on its own.
  CXLang copy(lang);
  EXPECT_EQ(Translated(copy, "OK"), kSettingsUtf8);
}

// An assignment takes the file and the section; the target then reads the
// source's file (whatever file it had read before) and keeps its own
// section when the source changes later.
TEST_F(CXLangFile, AnAssignmentTakesFileAndSection) {
  WriteBytes(path_, "[Scan]\nOpen=Ouvrir\n");
  const fs::path other = folder_ / "other.lng";
  // Both files have an "Open" entry, under different sections and in different encodings, so a
  // leftover file or section gives a visibly wrong text after the assignment.
  WriteBytes(other, "[" + kTableSjis + "]\nOpen=" + kOpenSjis + "\n");
  CXLang source(path_.c_str());
  source.SetSection("Scan");
  CXLang target(other.c_str());
  target.SetSection(kTableUtf8.c_str());
  ASSERT_EQ(Translated(target, "Open"), kOpenUtf8) << "the target has read its own file";

  EXPECT_EQ(&(target = source), &target);
  EXPECT_STREQ(target.GetLanguageFile(), path_.c_str());
  CString section;
  target.GetSection(&section);
  EXPECT_STREQ(section, "Scan");
  EXPECT_EQ(Translated(target, "Open"), "Ouvrir");

  source.SetSection("Other");
  EXPECT_EQ(Translated(target, "Open"), "Ouvrir") << "the section was copied, not shared";
  // The reference names target itself, so the next line is a self-assignment, which must not lose
  // the file or the section.
  const CXLang& same = target;
  target = same;
  EXPECT_EQ(Translated(target, "Open"), "Ouvrir");
}

TEST_F(CXLangFile, FindsBareNamesInTheWindowsFolderWithoutRegardToCase) {
  // Relies on XDG_CONFIG_HOME being set in the environment of the test.
  const fs::path folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / "scanner-suite" / "windows";
  fs::create_directories(folder);
  const basekit_test::RemovedFile file(folder / "QIV.LNG");  // the shared folder keeps nothing of the test
  WriteBytes(file.path(), "[" + kSettingsSjis + "]\nOK=" + kOpenSjis + "\n");
  // The name has no folder and differs in case from QIV.LNG, so opening it as given would not find
  // the file on a case-sensitive file system.
  CXLang lang("qiv.lng");
  lang.SetSection(kSettingsUtf8.c_str());
  EXPECT_EQ(Translated(lang, "OK"), kOpenUtf8);
}

TEST_F(CXLangFile, WriteSectionAddsTheTitleAndKeepsALongSectionWhole) {
  std::string file = "; comment\n[Options]\n";
  for (int i = 0; i < 400; ++i) file += "Text number " + std::to_string(i) + "=Translated text " + std::to_string(i) + "\n";
  file += "[Next]\nA=B\n";
  // Guards the purpose of the test: the 400 entries take 14180 bytes, and a shorter section would
  // no longer exceed 8192.
  ASSERT_GT(file.size(), 8192u);
  WriteBytes(path_, file);

  CXLang lang(path_.c_str());
  // Besides adding the title, this selects the section for the WriteString calls that follow.
  EXPECT_EQ(lang.WriteSection("Options"), 1);
  CString section;
  lang.GetSection(&section);
  EXPECT_STREQ(section, "Options");
  EXPECT_EQ(lang.WriteString("Apply"), 1);
  EXPECT_EQ(lang.WriteString(""), 1);

  char value[256];
  // The first, a middle and the last entry are read with the profile function instead of CXLang,
  // so the check does not depend on the class under test. The empty default makes a lost entry
  // differ.
  for (int i : {0, 200, 399}) {
    const std::string key = "Text number " + std::to_string(i);
    GetPrivateProfileStringA("Options", key.c_str(), "", value, sizeof value, path_.c_str());
    EXPECT_EQ(std::string(value), "Translated text " + std::to_string(i));
  }
  GetPrivateProfileStringA("Options", "Options", "", value, sizeof value, path_.c_str());
  EXPECT_STREQ(value, "Options");
  GetPrivateProfileStringA("Options", "Apply", "", value, sizeof value, path_.c_str());
  EXPECT_STREQ(value, "Apply");
  GetPrivateProfileStringA("Next", "A", "", value, sizeof value, path_.c_str());
  EXPECT_STREQ(value, "B");
  // rfind with position 0 can match only at the start, so this tests that the comment, the header
  // and the first entry still open the file.
  EXPECT_EQ(suite_test::ReadWholeFile(path_).rfind("; comment\n[Options]\nText number 0=", 0), 0u);

  // A new section for a new window, in a new file.
  CXLang fresh((folder_ / "fresh.lng").c_str());
  EXPECT_EQ(fresh.WriteSection(kSettingsUtf8.c_str()), 1);
  EXPECT_EQ(fresh.WriteString("OK"), 1);
  // A new file gets CRLF line ends, and the title entry comes ahead of the texts.
  EXPECT_EQ(suite_test::ReadWholeFile(folder_ / "fresh.lng"),
            "[" + kSettingsUtf8 + "]\r\n" + kSettingsUtf8 + "=" + kSettingsUtf8 + "\r\nOK=OK\r\n");
}

TEST_F(CXLangFile, WriteStringRefusesTextsAKeyCannotHold) {
  CXLang lang(path_.c_str());
  lang.WriteSection("W");
  // Written as keys, these would read back as something else: "A=B" as key A with value "B=A=B",
  // the line break as two lines, '[' as a section header and ';' as a comment.
  for (const char* text : {"A=B", "two\nlines", "[bracket", ";semicolon"}) {
    EXPECT_EQ(lang.WriteString(text), 0) << text;
  }
  // Only the title entry from WriteSection is there, so a refused text leaves no trace.
  EXPECT_EQ(suite_test::ReadWholeFile(path_), "[W]\r\nW=W\r\n");
}

TEST_F(CXLangFile, DumpIntoAShiftJisFileConvertsItFirst) {
  WriteBytes(path_, "; " + kOpenSjis + "\r\n[" + kTableSjis + "]\r\n" + kSettingsSjis + "=" + kOpenSjis + "\r\n");
  // A mode of 0640 is set explicitly so that the check below can tell whether the conversion keeps
  // the permissions of the file.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  CXLang lang(path_.c_str());
  lang.SetSection(kTableUtf8.c_str());
  EXPECT_EQ(Translated(lang, kSettingsUtf8.c_str()), kOpenUtf8);

  EXPECT_EQ(lang.WriteSection(kTableUtf8.c_str()), 1);
  EXPECT_EQ(lang.WriteString("OK"), 1);
  const std::string bytes = suite_test::ReadWholeFile(path_);
  EXPECT_TRUE(basekit::IsValidUtf8(bytes));
  // The old comment, header and entry are now UTF-8 in their old order, and the new entries join
  // the existing section instead of opening a second one.
  EXPECT_EQ(bytes, "; " + kOpenUtf8 + "\r\n[" + kTableUtf8 + "]\r\n" + kSettingsUtf8 + "=" + kOpenUtf8 + "\r\n" +
                       kTableUtf8 + "=" + kTableUtf8 + "\r\nOK=OK\r\n");
  EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Translated(lang, kSettingsUtf8.c_str()), kOpenUtf8);
  EXPECT_EQ(Translated(lang, "OK"), "OK");
}

}  // namespace
