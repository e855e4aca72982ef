// Lines per second along the scanning road: from plexor's ring of 20 blocks
// through the scan input device and the read pipe, on the control's read
// thread, to a null output and the control's three views, arranged as the
// control arranges them for a scan (the first side preview and the live scan
// view take the lines, the second side preview is hidden and takes none),
// while the window thread repaints the views at 60 Hz. Bilevel lines of 14400 pixels (24
// inches at 600 dpi; run-length as the scanner sends them, grey for the
// dither filter, which makes them bilevel as a black-and-white photo scan
// does) and RGB lines of 10800 pixels (36 inches at 300 dpi), each with the
// filter sets none, dither, speckle, rotate 90 and scale 50; with and without
// the views, so that their share shows.
//
// Counters: "lines/s"; "ratio", the lines per second over the line rate of a
// scanner that sends 320 MB/s, each line counted as the bytes the scanner
// sends for it (a run-length line as its packed bits, 1800 bytes; the grey
// line of a dithered bilevel scan 14400 bytes; an RGB line 32400 bytes, also
// when it is dithered), from the start until the road's end of data, goal at
// least 1 without filters and with dither; "take ratio", the same until the
// read thread took the last line out of the ring, which is what the scanner
// waits for (a turn hands its lines out after the last one came), goal at
// least 1 for every filter set;
// "ring peak", the most blocks the ring held when the read thread came for a
// line (20: the scanner had to wait for the road). A dithered bilevel scan
// also counts "1-bit ratio", its lines over the line rate of 1-bit lines
// (1800 bytes): the rate of a scanner that would send eight times the grey
// lines 320 MB/s carry.
//
// A second benchmark scans an A0 sheet on an emulated scanner of the
// simulated SCSI bus that delivers at 320 MB/s (bench_scan_read_pipe_a0.cpp).
//
// A smoke run takes 60 lines of a tenth of the width; "--lines=N" sets the
// lines of a full run (bilevel 20000, RGB a fifth of it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "road_rig.h"
#include "scan_lines.h"
#include "scan_mode_id.h"

using namespace scan_road_bench;

namespace {

int g_lines = 20000;

constexpr int kRingBlocks = 20;
constexpr int kBlockSize = 524288;
constexpr double kScannerBytesPerSecond = 320.0 * 1000 * 1000;

enum FilterSet : int { kNone, kDither, kSpeckle, kRotate90, kScale50 };
enum LineKind : int { kBilevel, kColour };

// The road's filter request for a filter set over a scan of `lines` lines
// of `width` pixels. The scan window is on, so no fit filter is added.
ReadPipeRequest RequestFor(FilterSet set, int width, int lines) {
  ReadPipeRequest request;
  request.scanGroup = true;
  request.scanWindow = true;
  request.paperWidth = width;
  request.paperLength = lines;
  request.resolution = 300;
  switch (set) {
    case kDither: request.panelScanMode = kScanModeBwPhoto; break;
    case kSpeckle: request.speckle = true; break;
    case kRotate90: request.rotation = 90000; break;
    case kScale50: request.cardReduction = 2; break;
    case kNone: break;
  }
  return request;
}

// The output width of the road for the views' paper.
int OutputWidth(FilterSet set, int width, int lines) {
  if (set == kRotate90) return lines;
  if (set == kScale50) return width / 2;
  return width;
}

// Arguments: line kind, filter set, views (1) or null output alone (0).
void ReadPipe(benchmark::State& state) {
  const auto kind = static_cast<LineKind>(state.range(0));
  const auto set = static_cast<FilterSet>(state.range(1));
  const bool withViews = state.range(2) != 0;
  const bool smoke = SuiteBenchSmoke();
  const int width = (kind == kBilevel ? 14400 : 10800) / (smoke ? 10 : 1);
  const int lines = smoke ? 60 : (kind == kBilevel ? g_lines : g_lines / 5);
  // The scanner sends grey for a dithered bilevel scan.
  const eDataType type = kind == kColour ? dtRGB : (set == kDither ? dtGray : dtRunLength);
  const auto bytes = MakeLines(type, width, 64);

  ViewsWindow window;
  if (!window.Create(withViews)) {
    state.SkipWithError(bench_offscreen::kNoWindowError);
    return;
  }
  double seconds = 0;
  double takeSeconds = 0;
  int peak = 0;
  std::int64_t written = 0;
  for (auto _ : state) {
    CSScanDataBuffer ring(kRingBlocks, kBlockSize);
    ring.Reset(type);
    // Run-length blocks are split at the lines' 0 bytes; the scanner gives
    // the packed size as bytes per line.
    ring.SetNumBytesPerLine(type == dtRunLength ? (width + 7) / 8 : static_cast<int>(bytes[0].size()));
    WatchedScanInputDevice device;
    CSIScanInputDevice& scanner = device;
    scanner.OnModeChanged(width, lines, type);
    scanner.SetScanDataBuffer(&ring, kBlockSize);
    scanner.SetReadPipeState(rpsStarting);
    device.Watch(&ring);
    CFInputDevice input(static_cast<CIInputDevice*>(&device), false);
    if (input.Open(0) != 1) {
      state.SkipWithError("the scan input device did not open");
      return;
    }
    RoadEnd end(window.Views());
    auto road = std::make_unique<CScanReadRoad>(end);
    road->Thread().SetWindow(window.Handle());
    CIPalette* palette = type == dtRGB ? nullptr : device.GetPalette();
    if (!road->OpenReadPipe(input, palette, type, RequestFor(set, width, lines))) {
      state.SkipWithError("the read pipe did not open");
      return;
    }
    window.StartScan(OutputWidth(set, width, lines), road->Pipe().GetOutputDataType(type));
    const auto start = Clock::now();
    {
      RingWriter writer(ring, bytes, lines, kBlockSize);
      road->Thread().Resume();
      if (!RunUntilEndOfData(window, *road, std::chrono::minutes(5))) {
        state.SkipWithError("the road did not report the end of the data");
        road.reset();
        return;
      }
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      takeSeconds += std::chrono::duration<double>(device.LastLineTaken() - start).count();
      road->Thread().Pause();
    }
    road->CloseReadPipe();
    road.reset();
    peak = std::max(peak, device.PeakBlocks());
    written += end.Written();
    bench_offscreen::Pump();
  }
  const double total = static_cast<double>(lines) * static_cast<double>(state.iterations());
  const double linesPerSecond = seconds > 0 ? total / seconds : 0;
  const double lineRate = kScannerBytesPerSecond / ScannerBytesPerLine(type, width);
  state.counters["lines/s"] = linesPerSecond;
  state.counters["ratio"] = linesPerSecond / lineRate;
  state.counters["take ratio"] = takeSeconds > 0 ? total / takeSeconds / lineRate : 0;
  if (type == dtGray) {
    state.counters["1-bit ratio"] = linesPerSecond / (kScannerBytesPerSecond / ScannerBytesPerLine(dtBitmap, width));
  }
  state.counters["ring peak"] = peak;
  state.counters["lines out"] = static_cast<double>(written) / static_cast<double>(state.iterations());
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int kind : {kBilevel, kColour})
    for (int set : {kNone, kDither, kSpeckle, kRotate90, kScale50})
      for (int views : {1, 0}) b->Args({kind, set, views});
}

}  // namespace

BENCHMARK(ReadPipe)
    ->ArgNames({"rgb", "filters", "views"})
    ->Apply(Cases)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) { return bench_offscreen::RunBenchmarks(argc, argv, &g_lines); }
