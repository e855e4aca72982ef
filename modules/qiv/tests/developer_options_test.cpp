// The developer file "QIV_OCX.INI": tab switches and the "SCAN" section.
#include "startup/developer_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qiv_settings_fixture.h"
#include "whole_file.h"

namespace {

// Both helpers use the upper-case file name in WorkFolder(). The options object is given no path,
// so these tests depend on that folder being the current one when it is constructed.
class DeveloperOptions : public qiv_test::SettingsTest {
 protected:
  // The temporary stream closes at the end of the statement, so the text is on disk before any
  // options object reads it. Opening it this way also replaces earlier content.
  void WriteFile(const std::string& content) const { std::ofstream(WorkFolder() + "/QIV_OCX.INI") << content; }
  std::string FileText() const { return suite_test::ReadWholeFile(WorkFolder() + "/QIV_OCX.INI"); }
};

// The field order matters because the cases fill it by position: scan, view, feature, calibration.
// The key OCXLUT drives the third one, feature.
struct Tabs {
  bool scan, view, feature, calibration;
  bool operator==(const qiv::TabChoice& t) const {
    return scan == t.scan && view == t.view && feature == t.feature && calibration == t.calibration;
  }
};

TEST_F(DeveloperOptions, TheFileChoosesTheTabsOnlyWhenItIsMarkedUsed) {
  struct Case {
    const char* what;
    const char* content;  // null: no file
    bool used;
    Tabs tabs;
  };
  // Without a nonzero CREATED the LOAD keys are ignored and the start choice stays scan, view and
  // feature. Once the file counts as used, a missing key means off, and a value such as OCXCALIB=2
  // means on.
  const Case cases[] = {
      {"no file", nullptr, false, {true, true, true, false}},
      {"no USED section", "[LOAD]\nOCXSCAN=1\nOCXCALIB=1\n", false, {true, true, true, false}},
      {"CREATED 0", "[USED]\nCREATED=0\n[LOAD]\nOCXCALIB=1\n", false, {true, true, true, false}},
      {"CREATED without LOAD", "[USED]\nCREATED=1\n", true, {false, false, false, false}},
      {"LOAD keys all 0", "[USED]\nCREATED=1\n[LOAD]\nOCXSCAN=0\nOCXVIEW=0\n", true, {false, false, false, false}},
      {"scan and calibration", "[USED]\nCREATED=1\n[LOAD]\nOCXSCAN=1\nOCXCALIB=2\n", true, {true, false, false, true}},
      {"every tab", "[used]\ncreated=1\n[load]\nocxscan=1\nocxview=1\nocxlut=1\nocxcalib=1\n", true,
       {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing an absent file is no error. Doing it for each case keeps a null case free of the
    // previous case's file, wherever it stands in the table.
    std::filesystem::remove(WorkFolder() + "/QIV_OCX.INI");
    if (c.content) WriteFile(c.content);
    qiv::CDeveloperOptions options;
    options.ReadSwitches();
    EXPECT_EQ(options.IsFileUsed(), c.used);
    EXPECT_EQ(c.tabs, options.RequestedTabs());
  }
}

TEST_F(DeveloperOptions, ScanSectionStartValuesWithoutAFileAndACreatedFileAtExit) {
  qiv::CDeveloperOptions options;
  options.ReadScanSection();
  EXPECT_FALSE(options.IsFilePresent());
  EXPECT_TRUE(options.GetMillimetres());
  EXPECT_EQ(options.GetPrescanHistogram(), 100);
  EXPECT_EQ(options.GetPrescanIndex(), 100);
  ASSERT_TRUE(options.WriteScanSection());
  const std::string text = FileText();
  EXPECT_NE(text.find("[SCAN]"), std::string::npos) << text;
  EXPECT_NE(text.find("MM=1"), std::string::npos) << text;
  EXPECT_NE(text.find("PrescanHistogram=100"), std::string::npos) << text;
  // Without a USED section the next start treats the file as unused, so writing it at exit leaves
  // the tab choice alone.
  EXPECT_EQ(text.find("[USED]"), std::string::npos) << "only the SCAN section is written";
}

TEST_F(DeveloperOptions, ScanSectionSurvivesAStartAndAnExit) {
  // MM=0 and PrescanIndex=150 differ from the start values 1 and 100, so they can only come from
  // the file.
  WriteFile("[USED]\nCREATED=1\n[LOAD]\nOCXVIEW=1\n[SCAN]\nMM=0\nPrescanHistogram=0\nPrescanIndex=150\n");
  {
    qiv::CDeveloperOptions options;
    options.ReadSwitches();
    options.ReadScanSection();
    EXPECT_FALSE(options.GetMillimetres());
    EXPECT_EQ(options.GetPrescanHistogram(), 100) << "0 reads as 100";
    EXPECT_EQ(options.GetPrescanIndex(), 150);
    ASSERT_TRUE(options.WriteScanSection());
  }
  // A second object has to get its values from the file, which proves that they were written and
  // not just held in memory.
  qiv::CDeveloperOptions again;
  again.ReadScanSection();
  EXPECT_FALSE(again.GetMillimetres());
  EXPECT_EQ(again.GetPrescanHistogram(), 100);
  EXPECT_EQ(again.GetPrescanIndex(), 150);
  const std::string text = FileText();
  EXPECT_NE(text.find("PrescanHistogram=100"), std::string::npos) << text;
  EXPECT_NE(text.find("OCXVIEW=1"), std::string::npos) << "other sections are kept";
}

TEST_F(DeveloperOptions, PathIsFixedAtConstructionInTheCurrentFolderAndKeptWhole) {
  const std::string deep = WorkFolder() + "/" + std::string(120, 'd') + "/folder with blanks";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  qiv::CDeveloperOptions options;
  std::filesystem::current_path(WorkFolder());  // a later change of folder does not move the file
  EXPECT_EQ(options.GetPath(), deep + "/QIV_OCX.INI");
  options.SetPrescanIndex(0);
  ASSERT_TRUE(options.WriteScanSection());
  EXPECT_NE(suite_test::ReadWholeFile(deep + "/QIV_OCX.INI").find("PrescanIndex=100"), std::string::npos)
      << "0 is written as 100";
  EXPECT_FALSE(std::filesystem::exists(WorkFolder() + "/QIV_OCX.INI"));
}

TEST_F(DeveloperOptions, FindsTheFileWhateverTheCaseOfItsName) {
  // Written directly because WriteFile would use the upper-case name.
  std::ofstream(WorkFolder() + "/qiv_ocx.ini") << "[USED]\nCREATED=1\n[LOAD]\nOCXLUT=1\n";
  qiv::CDeveloperOptions options;
  options.ReadSwitches();
  EXPECT_TRUE(options.IsFileUsed());
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ((Tabs{false, false, true, false}), options.RequestedTabs());
}

}  // namespace
