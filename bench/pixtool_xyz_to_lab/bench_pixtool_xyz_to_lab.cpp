// XyzToLab of the calibration engine against littleCMS's cmsXYZ2Lab on the
// same one million colours (XYZ on the 0 to 100 scale for ours, divided by
// 100 for the peer, both against the D50 white), in one run. Each pass is
// timed on its own and the fastest of the iterations counts.
// Counters: ours_Mcolours_per_s, peer_Mcolours_per_s and ratio (our time /
// the peer's time, goal at most 1.5).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "colour_conversions.h"

namespace {

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr double kWhite[3] = {96.42, 100.0, 82.49};

std::size_t ColourCount() { return SuiteBenchSmoke() ? 1000 : 1000000; }

// Colours spread over 0 to 110 per component, with some near black (the
// linear part of the L*a*b* function).
std::vector<cmsCIEXYZ> Colours(std::size_t count) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> wide(0.0, 110.0);
  std::uniform_real_distribution<double> dark(0.0, 1.5);
  std::vector<cmsCIEXYZ> colours(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& d = (i % 8 == 0) ? dark : wide;
    colours[i] = cmsCIEXYZ{d(random), d(random), d(random)};
  }
  return colours;
}

double OursOnce(const std::vector<cmsCIEXYZ>& colours, std::vector<cmsCIELab>& out) {
  const auto start = Clock::now();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    XyzToLab(&out[i].L, &out[i].a, &out[i].b, colours[i].X, colours[i].Y, colours[i].Z, kWhite[0], kWhite[1],
             kWhite[2]);
  }
  benchmark::ClobberMemory();
  return SecondsSince(start);
}

double PeerOnce(const std::vector<cmsCIEXYZ>& colours, std::vector<cmsCIELab>& out) {
  const cmsCIEXYZ white{kWhite[0] / 100.0, kWhite[1] / 100.0, kWhite[2] / 100.0};
  const auto start = Clock::now();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const cmsCIEXYZ scaled{colours[i].X / 100.0, colours[i].Y / 100.0, colours[i].Z / 100.0};
    cmsXYZ2Lab(&white, &out[i], &scaled);
  }
  benchmark::ClobberMemory();
  return SecondsSince(start);
}

void BM_XyzToLab(benchmark::State& state) {
  const std::vector<cmsCIEXYZ> colours = Colours(ColourCount());
  std::vector<cmsCIELab> ours(colours.size()), peer(colours.size());
  double bestOurs = 1e9, bestPeer = 1e9;
  for (auto _ : state) {
    const double t = OursOnce(colours, ours);
    const double p = PeerOnce(colours, peer);
    bestOurs = std::min(bestOurs, t);
    bestPeer = std::min(bestPeer, p);
    state.SetIterationTime(t);
  }
  // Both give the same colours (the engine's 7.787 and 0.008856 differ from
  // the exact constants by far less than this).
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (std::abs(ours[i].L - peer[i].L) > 1e-3 || std::abs(ours[i].a - peer[i].a) > 1e-3 ||
        std::abs(ours[i].b - peer[i].b) > 1e-3) {
      state.SkipWithError("ours and littleCMS disagree");
      return;
    }
  }
  const double millions = static_cast<double>(colours.size()) / 1e6;
  state.counters["ours_Mcolours_per_s"] = millions / bestOurs;
  state.counters["peer_Mcolours_per_s"] = millions / bestPeer;
  state.counters["ratio"] = bestOurs / bestPeer;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("colour/xyz_to_lab", BM_XyzToLab)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(SuiteBenchSmoke() ? 1 : 5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
