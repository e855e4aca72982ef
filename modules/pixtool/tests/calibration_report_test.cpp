// The calibration report: section order, items per line, the skipped and
// limited per-patch section, headers of skipped records, rewriting and the
// failures.
#include "calibration_report.h"

#include <gtest/gtest.h>

#include <string>

#include "dynamic_data.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace calibration_report_test {

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    PXHANDLE cls = InitializeDynamicData();
    log_ = ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, (folder_.path() + "/Calib.Log.Data").c_str());
    ASSERT_NE(log_, nullptr);
    report_ = folder_.path() + "/Calib.Log";
  }
  // Runs before the members are destroyed, so the log is closed while folder_ still exists.
  void TearDown() override { ocDestroy(log_); }
  void Add(const char* name, const std::string& text) {
    // The size includes the terminating zero.
    ASSERT_EQ(ocMethodAs<PxAddUserDataFn>(log_, "AddUserData")(log_, name, text.c_str(),
                                                               static_cast<std::uint32_t>(text.size() + 1)),
              1);
  }
  // Records "<prefix>1" .. "<prefix>n" under the name.
  void AddNumbered(const char* name, const std::string& prefix, int n) {
    for (int i = 1; i <= n; ++i) Add(name, prefix + std::to_string(i));
  }
  std::string Write() {
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(WriteCalibrationReport(log_, report_.c_str()), 1);
    return suite_test::ReadWholeFile(report_);
  }
  suite_test::TempFolder folder_{"report"};
  PXHANDLE log_ = nullptr;
  std::string report_;
};

TEST_F(Report, PerPatchSectionShowsRecords61To72InTwoLinesOfSix) {
  AddNumbered("CSALE", "c", 108);
  // Records are counted over the whole name, not per run: "second61" is record 169 and stays out.
  AddNumbered("CSALE", "second", 108);  // a second verification in the same log
  EXPECT_EQ(Write(), "\r\n\r\n[CSALE]\r\n  c61  c62  c63  c64  c65  c66\r\n  c67  c68  c69  c70  c71  c72");
}

TEST_F(Report, ItemsPerLineOfTheSections) {
  // Added in another order than expected below: the report follows its own section order. VALLAB
  // takes one item per line, MX three, and eight of MCSALE still fit on one.
  AddNumbered("VALLAB", "v", 3);
  AddNumbered("MX", "m", 9);
  AddNumbered("MCSALE", "w", 8);
  AddNumbered("FI", "f", 2);
  EXPECT_EQ(Write(),
            "\r\n\r\n[FI]\r\n  f1  f2"
            "\r\n\r\n[MX]\r\n  m1  m2  m3\r\n  m4  m5  m6\r\n  m7  m8  m9"
            "\r\n\r\n[MCSALE]\r\n  w1  w2  w3  w4  w5  w6  w7  w8"
            "\r\n\r\n[VALLAB]\r\n  v1\r\n  v2\r\n  v3");
}

TEST_F(Report, HeaderComesWithAFirstRecordThatIsSkipped) {
  // Record 1 lies outside 61 to 72, so only the header and its line break appear; names without a
  // section leave nothing.
  AddNumbered("CSALE", "c", 1);
  Add("VALRGB", "not in the report");
  Add("It8-verify-Lr", "not in the report");
  EXPECT_EQ(Write(), "\r\n\r\n[CSALE]\r\n");
}

TEST_F(Report, EchoesTheShownSectionsToStandardOutput) {
  Add("VN", "1.0");
  Add("NCLAB", "quiet");
  ::testing::internal::CaptureStdout();
  const std::string file = Write();
  // VN is echoed, with plain line feeds where the file has CR LF; NCLAB goes to the file alone.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n\n[VN]\n  1.0");
  EXPECT_EQ(file, "\r\n\r\n[VN]\r\n  1.0\r\n\r\n[NCLAB]\r\n  quiet");
}

TEST_F(Report, LongRecordsAreCutAtTheFormattingRoom) {
  Add("ALE", std::string(2000, 'x'));
  const std::string file = Write();
  // With the two leading spaces the line comes to 499 characters.
  EXPECT_EQ(file, "\r\n\r\n[ALE]\r\n  " + std::string(497, 'x'));
}

TEST_F(Report, RewritesTheFileFromTheStart) {
  AddNumbered("GALE", "g", 40);
  const std::string first = Write();
  ocMethodAs<PxRecordFileOpFn>(log_, "Clear")(log_);
  Add("GALE", "short");
  EXPECT_EQ(Write(), "\r\n\r\n[GALE]\r\n  short");
  // The first report has to be longer than the second, or text left over from it could not show.
  EXPECT_GT(first.size(), 100u);
}

TEST_F(Report, Failures) {
  EXPECT_EQ(WriteCalibrationReport(log_, (folder_.path() + "/missing/Calib.Log").c_str()), 0);
  EXPECT_EQ(WriteCalibrationReport(nullptr, report_.c_str()), 0);
  // The refused call with a null log left no text in the report.
  EXPECT_EQ(suite_test::ReadWholeFile(report_), "");
  // The class object is not a log, so it is refused as well.
  EXPECT_EQ(WriteCalibrationReport(InitializeDynamicData(), report_.c_str()), 0);
}

}  // namespace calibration_report_test
