// The Histogram view's paint: median milliseconds of one paint of 256
// columns (background, bars, marker cells, swatches, the current entry's
// frame and arrow) with the tooltip tools it registers, on a surface wide
// enough for all of them (goal: below 16 ms, one frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_memory_dc.h"
#include "bench_peer.h"
#include "bench_support.h"
#include "histogram_ctrl.h"
#include "huekit.h"

namespace {

constexpr double kPaintGoalMs = 16.0;
constexpr int kWidth = 3900;  // 256 columns of 10 with gaps of 5
constexpr int kHeight = 200;

double g_paintMs = 0;
size_t g_tools = 0;

// A quantised LUT of 256 colours, each with its own pixel count.
ColorHist* FullLut() {
  ColorHist* lut = ColorHistCreate();
  ColorHistEnableMapping(lut, 1);
  for (int i = 0; i < 256; ++i) {
    const int r = (i * 37) % 256, g = (i * 91) % 256, b = (i * 53 + 7) % 256;
    ColorHistSetIndexRgb(lut, r, g, b, i);
    ColorHistIncCountByValue(lut, r, g, b, 1 + (i * 7919) % 5000);
    ColorHistSetColorMap(lut, r, g, b, i);
  }
  ColorHistUpdateHitOnPalColor(lut);
  ColorHistEnableQuantisize(lut, 1);
  return lut;
}

void BM_Paint(benchmark::State& state) {
  CHistogramCtrl& view = *new CHistogramCtrl;
  IUnknown* identity = view.GetControllingUnknown();
  ColorHist* lut = FullLut();
  view.Editor().SetLutHandle(lut, 1);
  view.Editor().SetSortOrder(kLutSortPixelCount);
  view.Editor().SetCurrentAt(3);
  for (int pos = 10; pos < 40; ++pos) view.Editor().ToggleSelectAt(pos);
  view.Editor().ToggleProtectAt(50);
  view.Editor().SetActive(1);

  BenchMemoryDc surface(kWidth, kHeight);
  const CRect all(0, 0, kWidth, kHeight);
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    view.OnDraw(surface.dc(), all, all);
    const double ms = MsSince(start);
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  g_paintMs = MedianOf(samples);
  g_tools = view.Tips().size();
  state.counters["median_ms"] = g_paintMs;
  state.counters["tools"] = static_cast<double>(g_tools);

  identity->Release();
  ColorHistDestroy(lut);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int runs = SuiteBenchSmoke() ? 3 : 51;
  benchmark::RegisterBenchmark("luted/Histogram/paint256", BM_Paint)
      ->Iterations(runs)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nHistogram paint of 256 columns with %zu tooltip tools: %.3f ms median (goal below %.0f ms: %s)\n",
              g_tools, g_paintMs, kPaintGoalMs, g_paintMs < kPaintGoalMs ? "met" : "missed");
  return 0;
}
