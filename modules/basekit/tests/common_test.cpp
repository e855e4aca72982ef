#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "basekit_lang.h"
#include "window_texts.h"

namespace {

namespace fs = std::filesystem;

using basekit::ControlText;
using basekit::WindowTexts;

// Dialog codes as controls answer WM_GETDLGCODE.
constexpr UINT kEdit = 0x89;
constexpr UINT kButton = 0x2000 | 0x20;
constexpr UINT kStatic = 0x100;

fs::path LanguageFile(const char* name) { return fs::path(std::getenv("TMPDIR")) / name; }

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowTextRules, OnlyEditLikeControlsAreLeftOut) {
  for (UINT code : {0u, 1u, 0x89u}) EXPECT_FALSE(basekit::TakesPartInTranslation(code)) << code;
  for (UINT code : {kButton, kStatic, 0x88u, 0x8Bu, 0x2u}) EXPECT_TRUE(basekit::TakesPartInTranslation(code)) << code;
}

TEST(WindowTextRules, DumpWritesTitleAndControlTexts) {
  const fs::path file = LanguageFile("dump.lng");
  CXLang language(file.c_str());
  const WindowTexts texts{"Scan options",
                          {ControlText{1, kEdit, "300"}, ControlText{2, kButton, "&Start"},
                           ControlText{3, kEdit, "typed"}, ControlText{4, kStatic, "Resolution:"},
                           ControlText{5, kButton, ""}, ControlText{6, 0, "hidden"}}};
  EXPECT_EQ(basekit::DumpWindowTexts(texts, language), 1);
  EXPECT_EQ(ReadBytes(file), "[Scan options]\r\nScan options=Scan options\r\n&Start=&Start\r\nResolution:=Resolution:\r\n");

  // A window without a title dumps into the language's current section.
  const WindowTexts untitled{"", {ControlText{7, kButton, "Close"}}};
  EXPECT_EQ(basekit::DumpWindowTexts(untitled, language), 1);
  EXPECT_EQ(ReadBytes(file), "[Scan options]\r\nScan options=Scan options\r\n&Start=&Start\r\nResolution:=Resolution:\r\n"
                             "Close=Close\r\n");

  CXLang fresh(LanguageFile("fresh.lng").c_str());
  EXPECT_EQ(basekit::DumpWindowTexts(untitled, fresh), 0) << "no title and no section";
  EXPECT_FALSE(fs::exists(LanguageFile("fresh.lng")));

  // A text the file cannot hold fails the dump, the other texts are written.
  CXLang other(LanguageFile("refused.lng").c_str());
  const WindowTexts refused{"W", {ControlText{1, kButton, "a=b"}, ControlText{2, kButton, "OK"}}};
  EXPECT_EQ(basekit::DumpWindowTexts(refused, other), 0);
  EXPECT_EQ(ReadBytes(LanguageFile("refused.lng")), "[W]\r\nW=W\r\nOK=OK\r\n");
}

TEST(WindowTextRules, TranslationTakesTheFilesTextsAndKeepsTheRest) {
  const fs::path file = LanguageFile("fr.lng");
  std::ofstream(file) << "[Scan options]\nScan options=Options de numérisation\n&Start=&Démarrer\n300=trois cents\n";
  CXLang language(file.c_str());
  WindowTexts texts{"Scan options",
                    {ControlText{1, kEdit, "300"}, ControlText{2, kButton, "&Start"},
                     ControlText{3, kStatic, "Resolution:"}}};
  EXPECT_EQ(basekit::TranslateWindowTexts(texts, language), 1);
  EXPECT_EQ(texts.title, "Options de numérisation");
  EXPECT_EQ(texts.controls[0].text, "300") << "edit fields keep their text";
  EXPECT_EQ(texts.controls[1].text, "&Démarrer");
  EXPECT_EQ(texts.controls[2].text, "Resolution:") << "no entry: unchanged";
  CString section;
  language.GetSection(&section);
  EXPECT_STREQ(section, "Scan options");

  // Without a title the current section serves and the title stays empty.
  WindowTexts untitled{"", {ControlText{2, kButton, "&Start"}}};
  EXPECT_EQ(basekit::TranslateWindowTexts(untitled, language), 1);
  EXPECT_EQ(untitled.title, "");
  EXPECT_EQ(untitled.controls[0].text, "&Démarrer");

  CXLang noSection(file.c_str());
  WindowTexts lost{"", {ControlText{2, kButton, "&Start"}}};
  EXPECT_EQ(basekit::TranslateWindowTexts(lost, noSection), 0);
  EXPECT_EQ(lost.controls[0].text, "&Start");

  // A file without the window's section changes nothing and succeeds.
  WindowTexts other{"Other window", {ControlText{2, kButton, "&Start"}}};
  EXPECT_EQ(basekit::TranslateWindowTexts(other, language), 1);
  EXPECT_EQ(other.title, "Other window");
  EXPECT_EQ(other.controls[0].text, "&Start");
}

}  // namespace
