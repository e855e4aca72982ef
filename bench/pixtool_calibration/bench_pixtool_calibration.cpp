// A whole calibration of a generation-5 scanner with four cameras on the
// emulated scanner of the simulated bus, driven as the wizard drives it: the
// chart (drawn by the tests' chart generator with a known camera cross talk)
// is laid where each chart step asks, the camera set, and "RunCalibration"
// called until the verification ran. There is no outside peer for the
// calibration; the counters give each step's time against the goal that no
// step's own work takes more than 2 s.
// Counters: step_<state>_ms for the step run in that state (the slowest of
// its calls in the fastest calibration: the colour step runs once per
// camera; the basic calibration's time includes its one-second pause and
// the re-initialisation it sleeps through), slowest_work_ms (the slowest
// step other than the basic calibration), goal_ratio (slowest_work_ms /
// 2000, goal at most 1).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "camera_geometry.h"
#include "chart_sheet_generator.h"
#include "oc_scanner_system.h"
#include "pf/aspi_multicam.h"
#include "pf/optix.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 2000.0;
constexpr int kGeneration = 5;
constexpr int kCameras = 4;
constexpr int kDevice = 4;
constexpr int kSheetDpi = 200;
constexpr std::int64_t kInsetPixels = 20;
constexpr double kCrossTalk[3][3] = {{0.90, 0.07, 0.03}, {0.05, 0.88, 0.07}, {0.02, 0.08, 0.90}};

// The calibration's record files and chart file, in a folder of their own.
class WorkFolder {
 public:
  WorkFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench_calibration_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
  }
  ~WorkFolder() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror("chdir");
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_, previous_;
};

bool LayChart(pf::aspi::EmulatedMulticamScanner& scanner, const std::vector<std::uint8_t>& ppm, int camera) {
  std::int32_t group = 0, x = 0, y = 0, w = 0, l = 0;
  double position = 0;
  if (!GetCamPosUnstitched(kGeneration, kCameras, camera, &group, &position, &x, &y, &w, &l)) return false;
  constexpr std::int64_t dpi = PX_CHART_DPI;
  const auto onGrid = [](std::int32_t at50) {
    return static_cast<LONG>((at50 * dpi / 50 + kInsetPixels) * 1200 / dpi);
  };
  std::string error;
  return scanner.LaySheetImage(ppm, kSheetDpi, onGrid(x), onGrid(y), error);
}

std::int32_t Call(PXHANDLE object, const char* method) { return ocMethodAs<PxScannerCallFn>(object, method)(object); }

// One calibration; each step's time by state (the slowest call), or an empty map on failure.
std::map<std::int32_t, double> Calibrate(pf::aspi::EmulatedMulticamScanner& scanner, const std::string& chart,
                                         const std::vector<std::uint8_t>& ppm) {
  std::map<std::int32_t, double> times;
  PXHANDLE cls = InitializeScannerSystem();
  PXHANDLE object = ocMethodAs<PxScannerCreateFn>(cls, "mCreate")(cls, 0, nullptr, 0);
  if (object == nullptr) return times;
  bool ok = ocMethodAs<PxScannerFileFn>(object, "StartCalibration")(object, chart.c_str()) == 1;
  for (int call = 0; ok && call < 40; ++call) {
    const std::int32_t state = Call(object, "GetCalibrationState");
    if (state == PX_CAL_STATE_COLOR || state == PX_CAL_STATE_DONE) {
      const std::int32_t flags = state == PX_CAL_STATE_COLOR ? Call(object, "GetCalibrationFlags") : 0;
      int camera = 1;
      while (camera <= kCameras && (flags & (1 << (camera - 1))) != 0) ++camera;
      SetCamCurr(object, camera);
      ok = LayChart(scanner, ppm, camera);
    }
    const auto start = Clock::now();
    ok = ok && Call(object, "RunCalibration") == 1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    times[state] = std::max(times[state], ms);
    // A later scanner's grey tone needs no chart: the wizard moves it on.
    if (state == PX_CAL_STATE_GRAYTONE)
      ocMethodAs<PxScannerSetIntFn>(object, "SetCalibrationState")(object, PX_CAL_STATE_COLOR);
    if (state == PX_CAL_STATE_DONE) break;
  }
  ok = ok && Call(object, "GetCalibrationState") == PX_CAL_STATE_DONE;
  ocDestroy(object);
  if (!ok) times.clear();
  return times;
}

void BM_Calibration(benchmark::State& state) {
  WorkFolder folder;
  const std::string chart = folder.Path() + "/chart.it8";
  chart_sheet::SheetSpec spec;
  spec.chartFile = chart;
  spec.dpi = kSheetDpi;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) spec.camera.crossTalk[r][c] = kCrossTalk[r][c];
  chart_sheet::ChartSheet sheet;
  std::string error;
  if (folder.Path().empty() || !chart_sheet::WriteSyntheticChartFile(chart) ||
      !chart_sheet::RenderChartSheet(spec, &sheet, &error)) {
    state.SkipWithError("no chart");
    return;
  }
  const std::vector<std::uint8_t> ppm = chart_sheet::ToPpm(sheet);

  auto bus = std::make_shared<pf::aspi::Bus>();
  bus->AddAdapter("sim");
  pf::aspi::MulticamSettings settings;
  settings.generation = kGeneration;
  settings.cameras = kCameras;
  auto scanner = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
  bus->Attach(0, kDevice, scanner);
  pf::aspi::InstallBus(bus);
  if (oxQ7TestInit(0, kDevice) != 1) {
    pf::aspi::InstallBus(nullptr);
    state.SkipWithError("no scanner");
    return;
  }

  std::map<std::int32_t, double> fastest;
  double fastestTotal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::map<std::int32_t, double> times = Calibrate(*scanner, chart, ppm);
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (times.empty()) {
      state.SkipWithError("the calibration failed");
      break;
    }
    if (fastest.empty() || total < fastestTotal) {
      fastest = times;
      fastestTotal = total;
    }
  }
  oxScan_Close(0);
  pf::aspi::InstallBus(nullptr);

  double slowestWork = 0;
  for (const auto& [step, ms] : fastest) {
    state.counters["step_" + std::to_string(step) + "_ms"] = ms;
    if (step != PX_CAL_STATE_BASIC_REFERENCE) slowestWork = std::max(slowestWork, ms);
  }
  state.counters["slowest_work_ms"] = slowestWork;
  state.counters["goal_ratio"] = slowestWork / kGoalMs;
}

BENCHMARK(BM_Calibration)->Unit(benchmark::kMillisecond)->Iterations(SuiteBenchSmoke() ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
