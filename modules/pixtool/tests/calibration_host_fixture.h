// A calibration driven as the wizard drives it, on the emulated scanner:
// the host lays the chart (drawn with a known camera cross talk) where each
// chart step asks, sets the camera and runs the steps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "camera_geometry.h"
#include "scanner_object_fixture.h"

namespace calibration_host {

// The camera's cross talk the chart is drawn with; the calibration should
// find its inverse.
inline constexpr double kCrossTalk[3][3] = {{0.90, 0.07, 0.03}, {0.05, 0.88, 0.07}, {0.02, 0.08, 0.90}};
inline constexpr int kSheetDpi = 200;
// The chart lies about this far (scan pixels) inside the step's window.
inline constexpr std::int64_t kInsetPixels = 20;

struct Case {
  int generation, cameras;
  const char* level;
  int capability;
  LONG glass;  // width of the glass (1/1200 inch); 0: the emulator's own
};

inline pf::aspi::MulticamSettings SettingsOf(const Case& c) {
  pf::aspi::MulticamSettings settings = scanner_object_test::Scanner(c.generation, c.cameras, c.level, c.capability);
  settings.scanWidth = c.glass;
  return settings;
}

class CalibrationHost : public scanner_object_test::ScannerObjectTest {
 protected:
  explicit CalibrationHost(const Case& c) : ScannerObjectTest(SettingsOf(c)), case_(c) {}

  void SetUp() override {
    ScannerObjectTest::SetUp();
    chart = ChartFile();
    chart_sheet::SheetSpec spec;
    spec.chartFile = chart;
    spec.dpi = kSheetDpi;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) spec.camera.crossTalk[r][c] = kCrossTalk[r][c];
    chart_sheet::ChartSheet sheet;
    std::string error;
    ASSERT_TRUE(chart_sheet::RenderChartSheet(spec, &sheet, &error)) << error;
    ppm = chart_sheet::ToPpm(sheet);
  }

  // Lays the chart inside the window of the camera's row, at `dpi` scans.
  void LayChart(std::int32_t camera, bool stitched, std::int32_t dpi) {
    std::int32_t group = 0, x = 0, y = 0, w = 0, l = 0;
    double position = 0;
    const auto lookUp = stitched ? &GetCamPosStitched : &GetCamPosUnstitched;
    ASSERT_EQ(lookUp(case_.generation, case_.cameras, camera, &group, &position, &x, &y, &w, &l), 1);
    // The first pixel boundary of the scan past the inset that lies on a
    // whole 1/1200 inch, so that the thin frame is drawn alike in every
    // camera's scan.
    const auto onGrid = [dpi](std::int32_t at50) {
      std::int64_t pixel = static_cast<std::int64_t>(at50) * dpi / 50 + kInsetPixels;
      while (pixel * 1200 % dpi != 0) ++pixel;
      return static_cast<LONG>(pixel * 1200 / dpi);
    };
    std::string error;
    ASSERT_TRUE(scanner->LaySheetImage(ppm, kSheetDpi, onGrid(x), onGrid(y), error)) << error;
  }

  // The first camera whose bit is not set; 0 when all are.
  std::int32_t NextCamera(std::int32_t flags) const {
    for (std::int32_t camera = 1; camera <= case_.cameras; ++camera)
      if ((flags & (1 << (camera - 1))) == 0) return camera;
    return 0;
  }

  std::string Texts() const {
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    return all;
  }

  // Runs steps as the wizard does until `stop` says so before a step, a
  // step answers 0 (its answer) or the verification ran (1).
  std::int32_t RunSteps(const std::function<bool(std::int32_t state, std::int32_t camera)>& stop = {}) {
    const bool later = case_.generation >= 5;
    for (int call = 0; call < 40; ++call) {
      const std::int32_t state = Call("GetCalibrationState");
      if (state == PX_CAL_STATE_GRAYTONE && later) {
        // The wizard moves a later scanner on by hand: its grey tone needs no chart.
        if (Call("RunCalibration") == 0) return 0;
        ocMethodAs<PxScannerSetIntFn>(object, "SetCalibrationState")(object, PX_CAL_STATE_COLOR);
        continue;
      }
      std::int32_t camera = 0;
      if (state == PX_CAL_STATE_GRAYTONE || state == PX_CAL_STATE_COLOR || state == PX_CAL_STATE_DONE) {
        camera = state == PX_CAL_STATE_DONE ? 1 : NextCamera(Call("GetCalibrationFlags"));
        EXPECT_NE(camera, 0) << "state " << state;
        SetCamCurr(object, camera);
        LayChart(camera, state == PX_CAL_STATE_COLOR && !later, Data().calibrationResolution);
      }
      if (stop && stop(state, camera)) return 1;
      if (Call("RunCalibration") == 0) return 0;
      if (state == PX_CAL_STATE_DONE) return 1;
    }
    ADD_FAILURE() << "the calibration did not end";
    return 0;
  }

  Case case_;
  std::string chart;
  std::vector<std::uint8_t> ppm;
};

}  // namespace calibration_host
