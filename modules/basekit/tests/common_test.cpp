/*
 * Checks how window texts are translated and dumped, and how they and the enabled states are read
 * from and put back to live windows. The WindowTextRules tests work on plain data and compare
 * whole language files byte for byte. The CommonWindow tests build a real parent with children,
 * because Z order and repeated ids only show there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "basekit_lang.h"
#include "common_window.h"
#include "test_isolation.h"
#include "whole_file.h"
#include "window_test_support.h"
#include "window_texts.h"

namespace {

namespace fs = std::filesystem;

using basekit_test::TestFolder;

using basekit::ControlText;
using basekit::WindowTexts;

// Dialog codes as controls answer WM_GETDLGCODE.
constexpr UINT kEdit = 0x89;
constexpr UINT kButton = 0x2000 | 0x20;
constexpr UINT kStatic = 0x100;

TEST(WindowTextRules, OnlyEditLikeControlsAreLeftOut) {
  // Only the exact values are left out. 0x8B holds every bit of 0x89 and one more and still takes
  // part, so a test by mask would fail here.
  for (UINT code : {0u, 1u, 0x89u}) EXPECT_FALSE(basekit::TakesPartInTranslation(code)) << code;
  for (UINT code : {kButton, kStatic, 0x88u, 0x8Bu, 0x2u}) EXPECT_TRUE(basekit::TakesPartInTranslation(code)) << code;
}

TEST(WindowTextRules, DumpWritesTitleAndControlTexts) {
  const TestFolder folder;
  const fs::path file = folder / "dump.lng";
  CXLang language(file.c_str());
  // Controls 1 and 3 are edit fields and 6 has the code 0, so they are skipped. Control 5 takes
  // part, but its empty text leaves no entry and does not fail the dump.
  const WindowTexts texts{"Scan options",
                          {ControlText{1, kEdit, "300"}, ControlText{2, kButton, "&Start"},
                           ControlText{3, kEdit, "typed"}, ControlText{4, kStatic, "Resolution:"},
                           ControlText{5, kButton, ""}, ControlText{6, 0, "hidden"}}};
  EXPECT_EQ(basekit::DumpWindowTexts(texts, language), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(file),
            "[Scan options]\r\nScan options=Scan options\r\n&Start=&Start\r\nResolution:=Resolution:\r\n");

  // A window without a title dumps into the language's current section.
  const WindowTexts untitled{"", {ControlText{7, kButton, "Close"}}};
  // The new entry joins the section already written, without a second header.
  EXPECT_EQ(basekit::DumpWindowTexts(untitled, language), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(file),
            "[Scan options]\r\nScan options=Scan options\r\n&Start=&Start\r\nResolution:=Resolution:\r\n"
            "Close=Close\r\n");

  CXLang fresh((folder / "fresh.lng").c_str());
  EXPECT_EQ(basekit::DumpWindowTexts(untitled, fresh), 0) << "no title and no section";
  // The missing section is noticed before anything is written, so not even an empty file appears.
  EXPECT_FALSE(fs::exists(folder / "fresh.lng"));

  // A text the file cannot hold fails the dump, the other texts are written.
  CXLang other((folder / "refused.lng").c_str());
  // The equals sign divides an entry's key from its text, so "a=b" cannot serve as a key.
  const WindowTexts refused{"W", {ControlText{1, kButton, "a=b"}, ControlText{2, kButton, "OK"}}};
  EXPECT_EQ(basekit::DumpWindowTexts(refused, other), 0);
  EXPECT_EQ(suite_test::ReadWholeFile(folder / "refused.lng"), "[W]\r\nW=W\r\nOK=OK\r\n");
}

TEST(WindowTextRules, TranslationTakesTheFilesTextsAndKeepsTheRest) {
  const TestFolder folder;
  const fs::path file = folder / "fr.lng";
  // The entry for 300 is there on purpose: without it the edit field would stay unchanged even if
  // it were translated. The temporary stream closes the file at the end of the statement, before
  // it is read.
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
  // The section keeps the untranslated name although the title now reads differently, so later
  // lookups still find their entries.
  EXPECT_STREQ(section, "Scan options");

  // Without a title the current section serves and the title stays empty.
  WindowTexts untitled{"", {ControlText{2, kButton, "&Start"}}};
  EXPECT_EQ(basekit::TranslateWindowTexts(untitled, language), 1);
  EXPECT_EQ(untitled.title, "");
  EXPECT_EQ(untitled.controls[0].text, "&Démarrer");

  // The file is the same, but a new CXLang has no current section until one is set.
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

// A parent window to which each test adds the children it needs; destroying it takes them along.
class CommonWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = MakeTestWindow("Scan options");
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    DrainMessages();
  }
  HWND window_ = nullptr;
};

TEST_F(CommonWindow, TextsAreReadAndSetPerChildEvenWhenIdsRepeat) {
  HWND edit = MakeTestChild(window_, 10, kEdit, "300");
  // Both labels carry the id -1, so an id cannot tell them apart.
  HWND label1 = MakeTestChild(window_, -1, kStatic, "Width:");
  HWND label2 = MakeTestChild(window_, -1, kStatic, "Height:");
  HWND button = MakeTestChild(window_, 1, kButton, "&Start");

  std::vector<HWND> children;
  // The handles and the texts run in parallel: children[2] is the window of texts.controls[2].
  // Applying the texts relies on that order, not on the ids.
  WindowTexts texts = basekit::ReadWindowTexts(window_, &children);
  EXPECT_EQ(children, (std::vector<HWND>{edit, label1, label2, button})) << "Z order";
  EXPECT_EQ(texts.title, "Scan options");
  ASSERT_EQ(texts.controls.size(), 4u);
  EXPECT_EQ(texts.controls[1].id, -1);
  EXPECT_EQ(texts.controls[1].dialogCode, kStatic);
  EXPECT_EQ(texts.controls[2].text, "Height:");

  // The edit field's entry becomes "[300]" as well, so its unchanged text below shows that
  // applying skips it.
  for (ControlText& control : texts.controls) control.text = "[" + control.text + "]";
  texts.title = "Options";
  // The last argument decides whether the title is set too.
  basekit::ApplyWindowTexts(window_, texts, children, false);
  EXPECT_EQ(basekit::GetText(window_), "Scan options") << "title left as it is";
  EXPECT_EQ(basekit::GetText(edit), "300") << "edit fields keep their text";
  EXPECT_EQ(basekit::GetText(label1), "[Width:]");
  EXPECT_EQ(basekit::GetText(label2), "[Height:]") << "the second label with the same id too";
  EXPECT_EQ(basekit::GetText(button), "[&Start]");
  basekit::ApplyWindowTexts(window_, texts, children, true);
  EXPECT_EQ(basekit::GetText(window_), "Options");
}

TEST_F(CommonWindow, ControlStatesAreStoredOnceAndRestoredPerChild) {
  HWND a = MakeTestChild(window_, -1, kStatic, "a");
  HWND b = MakeTestChild(window_, -1, kStatic, "b");
  // Disabled before the states are stored, so this is the state b must come back to.
  EnableWindow(b, FALSE);

  basekit::ControlStates states;
  EXPECT_TRUE(states.Store(window_));
  basekit::EnableChildren(window_, true);
  EXPECT_TRUE(IsWindowEnabled(b));
  // Changed after storing. If the second Store replaced the first states, a would come back
  // disabled.
  EnableWindow(a, FALSE);
  EXPECT_FALSE(states.Store(window_)) << "stored already: the first states stay";
  // With both children disabled, a can only be enabled again by the restore.
  basekit::EnableChildren(window_, false);
  states.Restore();
  EXPECT_TRUE(IsWindowEnabled(a));
  EXPECT_FALSE(IsWindowEnabled(b));
  // Restoring uses the states up, which is what allows the next Store.
  EXPECT_TRUE(states.Empty());
  EXPECT_TRUE(states.Store(window_)) << "after a restore states can be stored again";
}

}  // namespace
