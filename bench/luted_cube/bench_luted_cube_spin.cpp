// The Cube view's spin: median milliseconds of one tick at 600 x 600 with a
// LUT of 256 colours (the turn of every point, the depth sort of the colour
// list and the frame, and the full repaint of frame and dots into the
// view's off-screen surface) against the goal of well under one 10 ms tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_memory_dc.h"
#include "bench_peer.h"
#include "bench_support.h"
#include "cube_ctrl.h"
#include "huekit.h"

namespace {

constexpr double kTickGoalMs = 10.0;
constexpr int kSide = 600;
// The speed of a pointer 40 pixels right of the spin start point.
constexpr int kPointerOffset = 40;

double g_tickMs = 0;

// A quantised LUT: the 6 x 6 x 6 grid of web colours and 40 greys between,
// each colour with pixels of its own.
ColorHist* GridLut() {
  ColorHist* lut = ColorHistCreate();
  ColorHistEnableMapping(lut, 1);
  int index = 0;
  auto add = [&](int r, int g, int b) {
    ColorHistSetIndexRgb(lut, r, g, b, index);
    ColorHistIncCountByValue(lut, r, g, b, 1 + (index * 613) % 3000);
    ColorHistSetColorMap(lut, r, g, b, index);
    ++index;
  };
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
  for (int k = 0; k < 40; ++k) add(3 + k * 6, 3 + k * 6, 3 + k * 6);
  ColorHistUpdateHitOnPalColor(lut);
  ColorHistEnableQuantisize(lut, 1);
  return lut;
}

void BM_SpinTick(benchmark::State& state) {
  CCubeCtrl& view = *new CCubeCtrl;
  IUnknown* identity = view.GetControllingUnknown();
  ColorHist* lut = GridLut();
  view.Editor().SetLutHandle(lut, 1);
  view.Resize(kSide, kSide);
  view.Editor().SetCurrentAt(5);
  for (int pos = 20; pos < 60; ++pos) view.Editor().ToggleSelectAt(pos);
  const double speed =
      -(kPointerOffset - cube_layout::kDeadZone) * cube_layout::kSpinFactor / cube_layout::ScaleRadius(kSide, kSide);

  BenchMemoryDc surface(kSide, kSide);
  const CRect all(0, 0, kSide, kSide);
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    // What a timer tick does: the turn (which re-sorts by depth), then the
    // paint of the whole view that its repaint asks for.
    view.Editor().Rotate(0, speed, 0);
    view.OnDraw(surface.dc(), all, all);
    const double ms = MsSince(start);
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  g_tickMs = MedianOf(samples);
  state.counters["median_ms"] = g_tickMs;
  state.counters["dots"] = view.Editor().GetEntryCount();

  identity->Release();
  ColorHistDestroy(lut);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int runs = SuiteBenchSmoke() ? 3 : 101;
  benchmark::RegisterBenchmark("luted/Cube/spinTick600", BM_SpinTick)
      ->Iterations(runs)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nCube spin tick at %d x %d with 256 colours: %.3f ms median (goal well under %.0f ms: %s)\n", kSide,
              kSide, g_tickMs, kTickGoalMs, g_tickMs < kTickGoalMs ? "met" : "missed");
  return 0;
}
