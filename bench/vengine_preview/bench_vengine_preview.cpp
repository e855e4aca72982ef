// Lines per second through the scan preview's wide renderer for 24-bit and
// run-length lines of 21600 pixels (36 inches at 600 dpi) at reduction
// shifts 0 to 5, while another thread repaints the whole preview window
// ("mExpose" through GetDC) at 60 Hz, and the 99th percentile of the time
// from a band's last line (the start of its "mInsert") to its strip drawn on
// the window image (GetDC, the strip's "mExposeEx", ReleaseDC), also as a
// ratio to one 60 Hz frame (16.7 ms). No outside peer.
//
// The window is a layer window of the suite's window layer, shown on Qt's
// offscreen display: both threads draw on its retained image under the
// layer's image lock, as the scan control's read and window threads do, and
// the host's scroll callback scrolls that image (ScrollWindowEx).
//
// The shift follows from the screen width given to the preview (21600 >> s).
// The window is 1600 by 200 pixels. A smoke run takes 100 lines of 2160
// pixels into a window of 400 by 100; "--lines=N" sets the lines of a full
// run (4000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_offscreen.h"
#include "bench_support.h"
#include "pf/ui.h"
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

// The preview window: a visible top-level layer window of the main thread,
// which has no message loop here (every drawing goes through GetDC).
HWND MakeWindow() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "VenginePreviewBenchWindow";
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, "VenginePreviewBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, WindowWidth(),
                         WindowHeight(), nullptr, nullptr, nullptr, nullptr);
}

using bench_offscreen::Pump;

// The host: the wide renderer's scroll moves the window image.
std::int32_t ScrollHost(OCHANDLE, std::uint32_t code, std::int32_t value, OCPARAM user) {
  if (code == VCB_SCROLL) ScrollWindowEx(reinterpret_cast<HWND>(user), 0, value, nullptr, nullptr, nullptr, nullptr, 0);
  return 1;
}

// Arguments: line format (6 three planes, 1 run-length), shift s.
void Insert(benchmark::State& state) {
  const std::int32_t format = static_cast<std::int32_t>(state.range(0));
  const int shift = static_cast<int>(state.range(1));
  const std::int32_t width = SuiteBenchSmoke() ? 2160 : 21600;
  const int lines = SuiteBenchSmoke() ? 100 : g_lines;
  const std::int32_t screen = std::max(1, (width + (1 << shift) - 1) >> shift);

  HWND hwnd = MakeWindow();
  if (!hwnd) {
    state.SkipWithError(bench_offscreen::kNoWindowError);
    return;
  }
  OCHANDLE cls = ocInitPreViewClass();
  OCHANDLE preview =
      call<OcPreviewCreateFn>(cls, "mCreate", &ScrollHost, reinterpret_cast<OCPARAM>(hwnd), screen, 1024);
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
    auto next = std::chrono::steady_clock::now();
    while (!stop.load()) {
      HDC dc = GetDC(hwnd);
      call<OcPvExposeFn>(preview, "mExpose", dc, 0, 0, WindowWidth(), WindowHeight());
      ReleaseDC(hwnd, dc);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  });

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
        HDC dc = GetDC(hwnd);
        call<OcBmExposeExFn>(strip, "mExposeEx", dc, 0, row, w, h, 0, 0, w, h, SRCCOPY);
        ReleaseDC(hwnd, dc);
        ocDestroy(strip);
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    }
    inserted += lines;
  }
  stop = true;
  painter.join();
  ocDestroy(preview);
  DestroyWindow(hwnd);
  Pump();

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

int main(int argc, char** argv) { return bench_offscreen::RunBenchmarks(argc, argv, &g_lines); }
