// Lines per second through the scan preview's wide renderer for 24-bit and
// run-length lines of 21600 pixels (36 inches at 600 dpi) at reduction
// shifts 0 to 5, while another thread repaints the whole preview window
// ("mExpose") at 60 Hz, and the 99th percentile of the time from a band's
// last line (the start of its "mInsert") to its strip drawn on the window
// image, also as a ratio to one 60 Hz frame (16.7 ms). No outside peer.
//
// The shift follows from the screen width given to the preview (21600 >> s).
// The window is 1600 by 200 pixels; each thread draws on a 32-bit surface of
// its own standing for the window image. A smoke run takes 100 lines of 2160
// pixels into a window of 400 by 100; "--lines=N" sets the lines of a full
// run (4000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "vengine_bitmap.h"
#include "vengine_preview.h"

namespace {

int g_lines = 4000;

template <class F, class... A>
auto call(OCHANDLE object, const char* name, A... args) {
  return ocMethodAs<F>(object, name)(object, args...);
}

std::int32_t WindowWidth() { return SuiteBenchSmoke() ? 400 : 1600; }
std::int32_t WindowHeight() { return SuiteBenchSmoke() ? 100 : 200; }

// A top-down 32-bit DIB section in a memory DC, for the thread that made it.
struct Surface {
  Surface() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = WindowWidth();
    info.bmiHeader.biHeight = -WindowHeight();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* raw = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

std::int32_t Ignore(OCHANDLE, std::uint32_t, std::int32_t, OCPARAM) { return 1; }

// Arguments: line format (6 three planes, 1 run-length), shift s.
void Insert(benchmark::State& state) {
  const std::int32_t format = static_cast<std::int32_t>(state.range(0));
  const int shift = static_cast<int>(state.range(1));
  const std::int32_t width = SuiteBenchSmoke() ? 2160 : 21600;
  const int lines = SuiteBenchSmoke() ? 100 : g_lines;
  const std::int32_t screen = std::max(1, (width + (1 << shift) - 1) >> shift);

  OCHANDLE cls = ocInitPreViewClass();
  OCHANDLE preview = call<OcPreviewCreateFn>(cls, "mCreate", &Ignore, OCPARAM{0}, screen, 1024);
  call<OcPvIntFn>(preview, "mSetFormat", format);
  call<OcPvSizeFn>(preview, "mSetPaperSize", width, 0);
  call<OcPvSizeFn>(preview, "mSetWindow", WindowWidth(), WindowHeight());
  call<OcPvValueFn>(preview, "mReset");

  // The scan: planes with a pattern, and run-length lines of runs of 1 to 127.
  std::vector<std::uint8_t> red(width), green(width), blue(width), runs;
  for (std::int32_t x = 0; x < width; ++x) {
    red[x] = static_cast<std::uint8_t>(x);
    green[x] = static_cast<std::uint8_t>(x >> 4);
    blue[x] = static_cast<std::uint8_t>(x * 7);
  }
  for (std::int32_t x = 0, n = 1; x < width; x += n, n = n % 127 + 1)
    runs.push_back(static_cast<std::uint8_t>(((x / 127) & 1 ? 0x80 : 0) | std::min(n, width - x)));
  runs.push_back(0);

  std::atomic<bool> stop{false};
  std::thread painter([&] {
    Surface surface;
    auto next = std::chrono::steady_clock::now();
    while (!stop.load()) {
      call<OcPvExposeFn>(preview, "mExpose", surface.dc, 0, 0, WindowWidth(), WindowHeight());
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  });

  Surface surface;
  std::vector<double> latencies;
  std::int64_t inserted = 0;
  for (auto _ : state) {
    for (int i = 0; i < lines; ++i) {
      const auto start = std::chrono::steady_clock::now();
      std::int32_t row = 0;
      OCHANDLE strip = format == PVF_RLC
                           ? call<OcPvInsertFn>(preview, "mInsert", &row, width, 1, runs.data(), runs.data(), runs.data())
                           : call<OcPvInsertFn>(preview, "mInsert", &row, width, 1, red.data(), green.data(), blue.data());
      if (strip) {
        const std::int32_t w = call<OcBmValueFn>(strip, "mWidth"), h = call<OcBmValueFn>(strip, "mHeight");
        call<OcBmExposeExFn>(strip, "mExposeEx", surface.dc, 0, row, w, h, 0, 0, w, h, SRCCOPY);
        ocDestroy(strip);
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    }
    inserted += lines;
  }
  stop = true;
  painter.join();
  ocDestroy(preview);

  std::sort(latencies.begin(), latencies.end());
  const double p99 = latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(inserted), benchmark::Counter::kIsRate);
  state.counters["p99_ms"] = p99;
  state.counters["p99/frame"] = p99 / 16.667;
  state.counters["strips"] = static_cast<double>(latencies.size());
}

}  // namespace

BENCHMARK(Insert)
    ->ArgNames({"format", "s"})
    ->ArgsProduct({{6, 1}, {0, 1, 2, 3, 4, 5}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  TakeOwnOptions(argc, argv, {OwnOption("lines", &g_lines)});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
