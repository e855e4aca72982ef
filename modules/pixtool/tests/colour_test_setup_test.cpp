// The colour test's set-up and end on the emulated scanner: a test object
// over the scanner's handle 0, set-ups that fail leave nothing behind, and
// the end sends nothing to the scanner.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "colour_test.h"
#include "scanner_object_fixture.h"

using pf::aspi::MulticamCommand;
using pf::aspi::MulticamFault;
using scanner_object_test::kScannerDevice;

namespace {

// Each test makes and closes its own test objects through Init and PxtDoQ7TestClose, using only
// the base fixture's emulated scanner, temporary folder and chart file.
class ColourTestSetUp : public scanner_object_test::ScannerObjectTest {
 protected:
  // No calibration object of the fixture's own: the test makes its test objects.
  void SetUp() override {}

  PXHANDLE Init(const std::string& folderText, std::int32_t device, std::int32_t* status) {
    return PxtDoQ7TestInit(folderText.c_str(), device, nullptr, 0, chart.c_str(), status);
  }

  // Made when the fixture is constructed, because SetUp does nothing here; the base class and its
  // folder already exist by then.
  std::string chart = ChartFile();
};

TEST_F(ColourTestSetUp, ATestObjectReadsTheScannerAndKeepsItsFilesInTheFolder) {
  std::int32_t status = 0;
  const std::string folderText = folder.path() + "/run";
  // The folder is made before the set-up, which is to put its files there.
  mkdir(folderText.c_str(), 0700);
  PXHANDLE test = Init(folderText, kScannerDevice, &status);
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(status, 1);
  const PxScannerSystemData* data = pxScannerDataOf(test);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->colorTest, 1);
  EXPECT_EQ(data->cameraCount, 3);
  EXPECT_EQ(data->readBufferSize, 8192);
  EXPECT_EQ(data->scannerHandle, 0);
  EXPECT_STREQ(data->chartFile, chart.c_str());
  // The object carries this error although the set-up succeeded with status 1, so success has to
  // be judged by the handle and the status.
  EXPECT_EQ(ocGetError(test), PX_SCANNER_ERR_COMMAND);
  EXPECT_STREQ(ocMethodAs<PxRecordFileNameFn>(data->scanData, "GetFileName")(data->scanData),
               (folderText + "/Scan.Data").c_str())
      << "the caller's folder text, a copy made a folder name";
  EXPECT_EQ(folderText, folder.path() + "/run");

  // Clears the commands sent during the set-up, so that the log compared below holds only what the
  // end sends.
  scanner->ClearLog();
  EXPECT_EQ(PxtDoQ7TestClose(test, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pxIsObject(test), 0) << "the test object is freed";
  EXPECT_EQ(scanner->CommandLog(), std::vector<MulticamCommand>{}) << "the end sends nothing";
  // Closing the same handle again is refused with a status, as it no longer names an object.
  EXPECT_EQ(PxtDoQ7TestClose(test, &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_NOT_A_TEST_OBJECT);
}

TEST_F(ColourTestSetUp, FailedSetUpsAnswerFourteenAndLeaveNoObject) {
  std::int32_t status = 0;
  // A folder text of one character is too short. The status is set back to 0 before each of the
  // next calls, so the value checked comes from that call.
  EXPECT_EQ(Init("a", kScannerDevice, &status), nullptr);
  EXPECT_EQ(status, PX_COLOUR_TEST_SET_UP_FAILED);
  status = 0;
  EXPECT_EQ(Init(folder.path() + "/", 0x0007, &status), nullptr) << "no scanner at 0:7";
  EXPECT_EQ(status, PX_COLOUR_TEST_SET_UP_FAILED);
  status = 0;
  // The folder and the scanner are good here, so the chart's name of 300 characters is what makes
  // the set-up fail.
  const std::string longChart(300, 'c');
  EXPECT_EQ(PxtDoQ7TestInit(folder.path().c_str(), kScannerDevice, nullptr, 0, longChart.c_str(), &status), nullptr);
  EXPECT_EQ(status, PX_COLOUR_TEST_SET_UP_FAILED);
  // Two characters pass the length test.
  mkdir("ab", 0700);
  // The shortest text that passes, and a relative one: the folder lies in the current directory.
  PXHANDLE test = Init("ab", kScannerDevice, &status);
  EXPECT_NE(test, nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(PxtDoQ7TestClose(test, &status), 1);
}

TEST_F(ColourTestSetUp, ATestWithoutAChartOnTheGlassReportsTheFailedScan) {
  std::int32_t status = 0;
  PXHANDLE test = Init(folder.path(), kScannerDevice, &status);
  ASSERT_NE(test, nullptr);
  const std::string report = folder.path() + "/report.txt";
  // The object outlives a failed test: its state and resolution can still be read, and it is
  // closed in the normal way below.
  EXPECT_EQ(PxtDoQ7Test(test, 2, report.c_str(), &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_CHART_SCAN_FAILED);
  // The state is done even though the scan failed, so the state alone does not tell that the test
  // succeeded.
  EXPECT_EQ(pxScannerDataOf(test)->calibrationState, PX_CAL_STATE_DONE);
  EXPECT_EQ(pxScannerDataOf(test)->calibrationResolution, PX_CHART_DPI);
  // A null object gets a status of its own, and the call does not touch the test object still
  // open.
  EXPECT_EQ(PxtDoQ7Test(nullptr, 2, report.c_str(), &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_NO_DATA);
  EXPECT_EQ(PxtDoQ7TestClose(test, &status), 1);
}

}  // namespace
