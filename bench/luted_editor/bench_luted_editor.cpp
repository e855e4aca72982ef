// The LUT editor core on the LUT of a photo-like scan (huekit's benchmark
// image, reduced to 256 colours): median milliseconds of one Merge Similar
// slider step (goal: below 16 ms, one frame), one remap with rebuild and
// pixel-count sort, a reduction by colour distance, an adaptive creation of
// 256 colours, and the bytes and time of one undo snapshot.
//
// Options (before Google Benchmark's own): --luted_width=N --luted_height=N
// (default 4000 x 3000).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_peer.h"
#include "bench_photo_image.h"
#include "bench_support.h"
#include "huekit.h"
#include "lut_editor.h"
#include "luted_window_seam_script.h"

namespace {

// Used only for the verdict in the printed summary; a missed goal does not change the exit code.
constexpr double kSliderStepGoalMs = 16.0;

// An editor without a view.
class BenchEditor : public CLutEditor {
 public:
  using CLutEditor::CLutEditor;
  // Both notifications do nothing, so the measured times hold the editor's own work and no
  // repainting.
  void OnLutChanged(LutChangeKind) override {}
  void RequestLutHandle(int) override {}
};

// Carries the inputs from main to the benchmarks, which receive nothing but the State, and their
// results back for the closing summary. A benchmark that a filter leaves out keeps its zeros here.
struct Run {
  ColorHist* image = nullptr;  // the image's histogram, not quantised
  ColorHist* lut = nullptr;    // its adaptive LUT of 256 colours
  int iterations = 51;
  double similarMs = 0, remapMs = 0, reduceMs = 0, createMs = 0, snapshotMs = 0;
  double snapshotBytes = 0;
  int reducedColours = 0, createdColours = 0;
};
Run g_run;

// Times `step` once per iteration after an untimed `prepare`; the median.
template <typename Prepare, typename Step>
double TimeSteps(benchmark::State& state, Prepare prepare, Step step) {
  std::vector<double> samples;
  for (auto _ : state) {
    // Runs before the clock is read, so restoring the starting state costs the sample nothing.
    prepare();
    const auto start = BenchClock::now();
    step();
    const double ms = MsSince(start);
    samples.push_back(ms);
    // The library expects seconds, hence the division; the value counts only because main
    // registers each benchmark with UseManualTime.
    state.SetIterationTime(ms / 1000);
  }
  const double median = MedianOf(samples);
  state.counters["median_ms"] = median;
  return median;
}

void BM_SelectSimilarStep(benchmark::State& state) {
  luted_test::ScriptedLutWindow window;
  BenchEditor editor(window);
  editor.SetLutHandle(g_run.lut, 1);
  editor.SetSortOrder(kLutSortPixelCount);
  editor.SetCurrentAt(0);
  editor.SetEditMode(kLutEditMergeSimilar);
  editor.OpenSimilarDialog(nullptr);
  // The parameter cycles through 1 to 100 and differs from the one before at each step: d = 1
  // gives 2, d = 99 gives 100, d = 100 gives 1. A full run of 51 steps covers 2 to 52.
  int d = 0;
  g_run.similarMs = TimeSteps(
      state, [] {}, [&] { editor.SetParameter(++d % 100 + 1); });
  // The selection left by the last step only, not a sum or mean over the steps.
  state.counters["selected"] = editor.GetSelectedCount();
}

void BM_RemapRebuildSort(benchmark::State& state) {
  luted_test::ScriptedLutWindow window;
  BenchEditor editor(window);
  editor.SetLutHandle(g_run.lut, 1);
  editor.SetSortOrder(kLutSortPixelCount);
  g_run.remapMs = TimeSteps(
      state, [] {},
      [&] {
        editor.Remap();
        editor.RefreshFromHandle();
      });
  state.counters["entries"] = editor.GetEntryCount();
}

void BM_ReduceByDistance(benchmark::State& state) {
  luted_test::ScriptedLutWindow window;
  BenchEditor editor(window);
  const int distance = ReductionDistanceFor(1, 10);
  // The LUT is handed over again, untimed, before each reduction, so a run does not start from the
  // colours the previous one left in the editor.
  g_run.reduceMs = TimeSteps(
      state, [&] { editor.SetLutHandle(g_run.lut, 1); }, [&] { editor.ReduceByDistance(distance); });
  g_run.reducedColours = editor.GetUsedEntryCount();
  state.counters["colours"] = g_run.reducedColours;
}

void BM_CreateAdaptive(benchmark::State& state) {
  luted_test::ScriptedLutWindow window;
  // The answers are scripted before the timing starts, so Create runs without a user.
  window.createEdits = true;
  window.createAnswer.method = kLutMethodPhoto;
  window.createAnswer.adaptiveColors = 256;
  BenchEditor editor(window);
  // Starts from the unquantised histogram, unlike the other benchmarks, which load the finished
  // LUT of 256 colours.
  g_run.createMs = TimeSteps(
      state, [&] { editor.SetLutHandle(g_run.image, 0); },
      [&] { benchmark::DoNotOptimize(editor.Create(nullptr, 0)); });
  g_run.createdColours = editor.GetUsedEntryCount();
  state.counters["colours"] = g_run.createdColours;
}

void BM_Snapshot(benchmark::State& state) {
  luted_test::ScriptedLutWindow window;
  BenchEditor editor(window);
  editor.SetLutHandle(g_run.lut, 1);
  // Heap bytes in use before the first snapshot. The sample list inside TimeSteps is freed again
  // before the second reading, so it does not count towards the growth.
  const std::size_t before = mallinfo2().uordblks;
  std::int64_t snapshots = 0;
  g_run.snapshotMs = TimeSteps(
      state, [] {},
      [&] {
        editor.History(kLutHistorySave);
        ++snapshots;
      });
  const std::size_t after = mallinfo2().uordblks;
  // The sizes are unsigned, so a shrunken heap would wrap to a huge number; that case and a run
  // without snapshots report 0. Growth of 510000 bytes over 51 snapshots gives 10000 each.
  g_run.snapshotBytes = snapshots && after > before ? double(after - before) / double(snapshots) : 0;
  state.counters["bytes"] = g_run.snapshotBytes;
}

}  // namespace

int main(int argc, char** argv) {
  int width = SuiteBenchSmoke() ? 320 : 4000, height = SuiteBenchSmoke() ? 240 : 3000;
  TakeOwnOptions(argc, argv, {{"luted_width", &width}, {"luted_height", &height}});
  benchmark::Initialize(&argc, argv);
  // Three bytes per pixel must stay within a 32-bit int, which allows 715827882 pixels: 4000 x
  // 3000 passes, 30000 x 30000 does not. The product is taken in 64 bits so that it cannot
  // overflow before the comparison.
  if (width <= 0 || height <= 0 || std::int64_t(width) * height > INT32_MAX / 3) {
    std::fprintf(stderr, "bench_luted_editor: unusable size %dx%d\n", width, height);
    return 2;
  }
  const PhotoImage image = GeneratePhotoImage(width, height);
  g_run.image = ColorHistCreate();
  ColorHistEnableMapping(g_run.image, 1);
  // The channels are interleaved: three pointers one byte apart, each advancing by 3 per pixel.
  ColorHistIncCountEx(g_run.image, image.rgb.data(), image.rgb.data() + 1, image.rgb.data() + 2, int(image.pixels()),
                      3);
  // Copied before quantising, because BM_CreateAdaptive still needs the full histogram.
  g_run.lut = ColorHistCopyHandle(g_run.image);
  ColorHistQuantisize(g_run.lut, 0, 0, 256);
  std::printf("LUT of a %dx%d photo-like image: %d colours\n", width, height, ColorHistGetUsedPalColors(g_run.lut));

  g_run.iterations = SuiteBenchSmoke() ? 3 : 51;
  const int slowRuns = SuiteBenchSmoke() ? 2 : 11;
  // A fixed iteration count keeps the library from choosing its own.
  auto timed = [](benchmark::internal::Benchmark* b, int runs) {
    b->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  timed(benchmark::RegisterBenchmark("luted/SelectSimilar/step", BM_SelectSimilarStep), g_run.iterations);
  timed(benchmark::RegisterBenchmark("luted/Remap+Rebuild+Sort", BM_RemapRebuildSort), g_run.iterations);
  timed(benchmark::RegisterBenchmark("luted/ReduceByDistance/10%", BM_ReduceByDistance), slowRuns);
  timed(benchmark::RegisterBenchmark("luted/Create/adaptive256", BM_CreateAdaptive), slowRuns);
  timed(benchmark::RegisterBenchmark("luted/Snapshot", BM_Snapshot), g_run.iterations);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nLUT editor on %dx%d (medians):\n", width, height);
  std::printf("  SelectSimilar step      %8.3f ms  (goal below %.0f ms: %s)\n", g_run.similarMs, kSliderStepGoalMs,
              g_run.similarMs < kSliderStepGoalMs ? "met" : "missed");
  std::printf("  remap + rebuild + sort  %8.3f ms\n", g_run.remapMs);
  std::printf("  ReduceByDistance 10%%    %8.3f ms  (%d colours left)\n", g_run.reduceMs, g_run.reducedColours);
  std::printf("  adaptive Create 256     %8.3f ms  (%d colours)\n", g_run.createMs, g_run.createdColours);
  std::printf("  undo snapshot           %8.3f ms, %.0f bytes\n", g_run.snapshotMs, g_run.snapshotBytes);
  // The histograms must outlive the benchmarks, whose editors work on these handles; by now those
  // editors are gone.
  ColorHistDestroy(g_run.lut);
  ColorHistDestroy(g_run.image);
  benchmark::Shutdown();
  return 0;
}
