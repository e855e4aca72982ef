// A whole "GenerateColorMatrix" of the calibration engine: four cameras of
// 108 patches each are averaged, their white gains taken and the 3x3 colour
// matrix fitted by Levenberg-Marquardt in L*a*b*. The cameras measure the
// chart through a known cross-talk with a little noise of their own, so the
// fit has real work to do; the result must come back within 0.001 of the
// cross-talk correction. There is no outside peer for this fit: the counters
// set the time against the goal of 500 ms on one core.
// Counters: fit_ms (the fastest fit of the iterations), goal_ratio (fit_ms /
// 500, goal at most 1), fit_steps_per_s (progress reports of 100 patch
// evaluations each, per second).
// The chart file lies in $TMPDIR (else /tmp) and is removed afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "colour_fit_data.h"

namespace {

using namespace colour_fit_data;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 500.0;
constexpr int kCameras = 4;
constexpr Triple kWhitePoints[kCameras] = {
    {230.0, 231.0, 229.0}, {226.0, 229.0, 231.0}, {232.0, 228.0, 227.0}, {229.0, 230.0, 233.0}};

std::string ChartPath() {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/bench_color_matrix_" + std::to_string(getpid()) + ".it8";
}

std::int32_t CountProgress(PxParam value, std::int32_t) {
  ++*reinterpret_cast<std::int64_t*>(value);
  return 0;
}

void BM_GenerateColorMatrix(benchmark::State& state) {
  const std::string chartPath = ChartPath();
  if (FILE* f = std::fopen(chartPath.c_str(), "wb")) {
    std::fputs(kChartFile, f);
    std::fclose(f);
  }
  PXHANDLE cls = pxInitializeCCSystemClass();
  PXHANDLE calibration = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
  const bool opened = ocMethodAs<PxCcOpenFn>(calibration, "OpenIT8File")(calibration, chartPath.c_str()) == 1;
  std::remove(chartPath.c_str());
  if (!opened) {
    ocDestroy(calibration);
    state.SkipWithError("the chart file could not be opened");
    return;
  }

  // Each camera measures the same patches with noise of its own around the
  // colours the mean gains would give.
  const std::vector<Triple> references = ChartReferences();
  Triple meanGains{};
  for (const Triple& white : kWhitePoints) {
    const Triple gains = GainsOf(calibration, white);
    for (int c = 0; c < 3; ++c) meanGains[c] += gains[c] / kCameras;
  }
  const std::vector<Triple> exact = Measured(references, kCrossTalk, meanGains);
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> noise(-1.5, 1.5);
  std::vector<std::vector<Triple>> cameras(kCameras, exact);
  for (std::size_t i = 0; i < exact.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int k = 0; k + 1 < kCameras; ++k) {
        cameras[k][i][c] += noise(random);
        sum += cameras[k][i][c] - exact[i][c];
      }
      cameras[kCameras - 1][i][c] -= sum;  // the mean stays exact
    }
  }
  for (int k = 0; k < kCameras; ++k) FillCamera(calibration, k + 1, kWhitePoints[k], cameras[k], references);

  double bestMs = 1e12;
  std::int64_t progress = 0;
  Matrix3 result{};
  for (auto _ : state) {
    progress = 0;
    double sumError = 0.0;
    const auto start = Clock::now();
    Mat* m = ocMethodAs<PxCcGenerateFn>(calibration, "GenerateColorMatrix")(
        calibration, &sumError, &CountProgress, reinterpret_cast<PxParam>(&progress), kWhiteLevel);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    bestMs = std::min(bestMs, seconds * 1e3);
    if (m == nullptr) {
      state.SkipWithError("the fit failed");
      break;
    }
    result = ToArray(m);
    MatFree(m);
  }
  ocDestroy(calibration);
  if (state.error_occurred()) return;
  for (int i = 0; i < 9; ++i) {
    if (std::abs(result[i] - kCrossTalk[i]) > 1e-3) {
      state.SkipWithError("the fit did not find the cross-talk correction");
      return;
    }
  }
  state.counters["fit_ms"] = bestMs;
  state.counters["goal_ratio"] = bestMs / kGoalMs;
  state.counters["fit_steps_per_s"] = static_cast<double>(progress) / (bestMs / 1e3);
}

BENCHMARK(BM_GenerateColorMatrix)
    ->Name("colour/generate_color_matrix")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(SuiteBenchSmoke() ? 1 : 5);

}  // namespace

BENCHMARK_MAIN();
