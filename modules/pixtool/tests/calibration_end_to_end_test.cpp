// A whole calibration on the emulated scanner as the wizard drives it: the
// steps run to state 100, the flash holds the grey-tone records and a colour
// matrix close to the inverse of the camera's cross talk, the report has its
// sections, and the colour test finds each camera closer to the chart after
// the calibration than before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calibration_host_fixture.h"
#include "colour_test.h"
#include "scanner/scanner_waits.h"
#include "whole_file.h"

using calibration_host::Case;
using calibration_host::kCrossTalk;

namespace {

constexpr double kMatrixTolerance = 0.02;

void Invert(const double m[3][3], double out[3][3]) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
}

// Texts a colour test object sends (its monitor user value is 0).
std::vector<std::string>& TestObjectTexts() {
  static std::vector<std::string> texts;
  return texts;
}
std::int32_t KeepTestObjectText(PXHANDLE, std::int32_t code, PxParam parameter, PxParam) {
  if (code == PX_MONITOR_MESSAGE) TestObjectTexts().push_back(reinterpret_cast<const char*>(parameter));
  return 0;
}

class EndToEnd : public calibration_host::CalibrationHost, public ::testing::WithParamInterface<Case> {
 protected:
  EndToEnd() : CalibrationHost(GetParam()) {}

  // The colour test of every camera: each camera's mean difference.
  std::vector<double> ColourTest() {
    const std::string testFolder = folder.path() + "/colourtest/";
    mkdir(testFolder.c_str(), 0700);
    std::int32_t status = 0;
    PXHANDLE test = PxtDoQ7TestInit(testFolder.c_str(), scanner_object_test::kScannerDevice, &KeepTestObjectText, 0,
                                    chart.c_str(), &status);
    EXPECT_EQ(status, 1);
    std::vector<double> differences;
    for (std::int32_t camera = 1; test != nullptr && camera <= GetParam().cameras; ++camera) {
      LayChart(camera, true, PX_CHART_DPI);
      TestObjectTexts().clear();
      const std::string report = testFolder + "report" + std::to_string(camera) + ".txt";
      EXPECT_EQ(PxtDoQ7Test(test, camera, report.c_str(), &status), 1) << "camera " << camera << " status " << status;
      double difference = -1;
      for (const std::string& t : TestObjectTexts()) std::sscanf(t.c_str(), "VerifyColorMatrix: %lf", &difference);
      differences.push_back(difference);
    }
    EXPECT_EQ(PxtDoQ7TestClose(test, &status), 1);
    // The scanner's events belong to the calibration object again.
    oxCtrl_RegisterCallback(0, &ScannerEventCallback, reinterpret_cast<std::intptr_t>(object));
    return differences;
  }
};

TEST_P(EndToEnd, TheHostLoopReachesStateHundredWithTheMatrixInFlash) {
  const std::vector<double> before = ColourTest();
  ASSERT_EQ(StartCalibration(chart), 1);
  ASSERT_EQ(RunSteps(), 1) << "state " << Call("GetCalibrationState") << ", error word " << std::hex
                           << ocGetError(object) << "\n"
                           << Texts();
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_DONE);

  // The flash: a record of every camera (generation 4) and the matrix.
  const bool later = GetParam().generation >= 5;
  const std::vector<BYTE> flash = scanner->Flash();
  const std::size_t cameras = static_cast<std::size_t>(GetParam().cameras);
  ASSERT_EQ(flash.size(), 8 + 1 + cameras * 20 + 54);
  for (std::size_t c = 0; c < cameras && !later; ++c) {
    EXPECT_EQ(flash[9 + 20 * c], 1) << "record of camera " << c + 1;
  }
  double m0[3][3];
  Invert(kCrossTalk, m0);
  const std::size_t matrix = 9 + cameras * 20;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const std::size_t at = matrix + 2 * static_cast<std::size_t>(3 * r + c);
      const double value = static_cast<std::int16_t>((flash[at] << 8) | flash[at + 1]) / 256.0;
      EXPECT_NEAR(value, m0[r][c], kMatrixTolerance) << "M[" << r << "," << c << "]";
    }

  // The report of the verification.
  const std::string report = folder.path() + "/Calib.Log";
  ASSERT_EQ(ocMethodAs<PxScannerFileFn>(object, "CreateLogFile")(object, report.c_str()), 1);
  const std::string text = suite_test::ReadWholeFile(report);
  for (const char* section : {"[FI]", "[VN]", "[MX]", "[GALE]", "[CMN]", "[ALE]"})
    EXPECT_NE(text.find(section), std::string::npos) << section << " in\n" << text;

  ASSERT_EQ(Call("StopCalibration"), 1);
  const std::vector<double> after = ColourTest();
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t c = 0; c < after.size(); ++c) {
    EXPECT_GE(after[c], 0.0) << "camera " << c + 1;
    EXPECT_LT(after[c], before[c]) << "camera " << c + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Scanners, EndToEnd,
                         ::testing::Values(Case{4, 2, "400", 0, 0}, Case{4, 3, "447", 1, 0},
                                           // The third camera's window of a later scanner reaches 39.7 inches.
                                           Case{5, 3, "500", 0, 42 * 1200}, Case{5, 4, "500", 0, 0}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Generation" + std::to_string(info.param.generation) + "With" +
                                  std::to_string(info.param.cameras) + "Cameras";
                         });

}  // namespace
