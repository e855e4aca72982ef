// Lines per second through the scan control's three views (paper preview,
// plain preview and live scan view, CScanViewSet::InsertLine with its lock
// per view, its strip drawing and its deferred scroll bar and overlay work)
// against the same three engine objects driven bare ("mInsert", the strip
// drawn through GetDC, the preview's strip destroyed), in one run. Lines of
// 21600 pixels (36 inches at 600 dpi), 24-bit and run-length, on a roll of no
// given length, come from a read thread while the main thread repaints every
// window at 60 Hz and handles its messages. The counter "ratio" is the views'
// time over the bare objects' time; the goal is at most 1.25. No outside
// peer.
//
// A smoke run takes 100 lines of 2160 pixels; "--lines=N" sets the lines of a
// full run (10000).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench_offscreen.h"
#include "bench_scan_view_set.h"
#include "bench_support.h"
#include "engine_view.h"
#include "pf/afxwin.h"
#include "rastra_imagedata.h"
#include "scan_view_set.h"

namespace {

int g_lines = 10000;

using Clock = std::chrono::steady_clock;

using bench_offscreen::Pump;

// The three places of the control's layout.
using bench_scan_views::kPlaces;

// One line of the scan in both kinds: three bytes a pixel and run-length.
struct ScanLine {
  std::int32_t width;
  std::vector<std::uint8_t> rgb, runs;
  explicit ScanLine(std::int32_t w) : width(w), rgb(static_cast<std::size_t>(w) * 3) {
    for (std::int32_t x = 0; x < w; ++x) {
      rgb[3 * x] = static_cast<std::uint8_t>(x);
      rgb[3 * x + 1] = static_cast<std::uint8_t>(x >> 4);
      rgb[3 * x + 2] = static_cast<std::uint8_t>(x * 7);
    }
    for (std::int32_t x = 0, n = 1; x < w; x += n, n = n % 127 + 1)
      runs.push_back(static_cast<std::uint8_t>(((x / 127) & 1 ? 0x80 : 0) | std::min(n, w - x)));
    runs.push_back(0);
  }
  const std::uint8_t* Data(bool runLength) const { return runLength ? runs.data() : rgb.data(); }
  std::int32_t Distance(bool runLength) const { return runLength ? 1 : 3; }
};

// Runs `insert` for every line on a read thread while this thread calls
// `paint` at 60 Hz and handles its messages; the read thread's time in s.
template <typename Insert, typename Paint>
double TimeWithPainter(int lines, Insert insert, Paint paint) {
  std::atomic<bool> done{false};
  double seconds = 0;
  std::thread reader([&] {
    const auto start = Clock::now();
    for (int i = 0; i < lines; ++i) insert(i);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
  });
  auto next = Clock::now();
  while (!done.load()) {
    paint();
    Pump();
    next += std::chrono::microseconds(16667);
    while (!done.load() && Clock::now() < next) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  reader.join();
  Pump();
  return seconds;
}

// The bare engine objects, each in a plain layer window of its view's size.
struct BareObjects {
  HWND windows[3] = {};
  OCHANDLE objects[3] = {};
  // Entry points looked up once, as the views do.
  OcPvInsertFn* insert[3] = {};
  OcPvExposeFn* expose[3] = {};
  OcBmExposeFn* stripExpose[3] = {};

  static std::int32_t Host(OCHANDLE, std::uint32_t code, std::int32_t value, OCPARAM user) {
    if (code == VCB_SCROLL) {
      HWND hwnd = reinterpret_cast<HWND>(user);
      RECT client{};
      GetClientRect(hwnd, &client);
      ScrollWindowEx(hwnd, 0, value, &client, nullptr, nullptr, nullptr, SW_INVALIDATE);
    }
    return 1;
  }

  BareObjects(HWND parent, std::int32_t width, std::int32_t format) {
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (int i = 0; i < 3; ++i) {
      const RECT& r = kPlaces[i];
      windows[i] = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, parent, nullptr, nullptr, nullptr);
      RECT client{};
      GetClientRect(windows[i], &client);
      const OCPARAM user = reinterpret_cast<OCPARAM>(windows[i]);
      if (i < 2) {
        OCHANDLE c = ocInitPreViewClass();
        objects[i] = ocMethodAs<OcPreviewCreateFn>(c, "mCreate")(c, &Host, user, screenWidth, screenHeight);
        ocMethodAs<OcPvSizeFn>(objects[i], "mSetPaperSize")(objects[i], width, 0);
      } else {
        OCHANDLE c = ocInitScanViewClass();
        objects[i] = ocMethodAs<OcScanViewCreateFn>(c, "mCreate")(c, kLiveScanRollMode, screenWidth, screenHeight);
        ocMethodAs<OcScanViewSetNotifierFn>(objects[i], "mSetNotifier")(objects[i], &Host, user);
      }
      ocMethodAs<OcPvIntFn>(objects[i], "mSetFormat")(objects[i], format);
      ocMethodAs<OcPvSizeFn>(objects[i], "mSetWindow")(objects[i], client.right, client.bottom);
      ocMethodAs<OcPvValueFn>(objects[i], "mReset")(objects[i]);
      insert[i] = ocMethodAs<OcPvInsertFn>(objects[i], "mInsert");
      expose[i] = ocMethodAs<OcPvExposeFn>(objects[i], "mExpose");
    }
  }
  ~BareObjects() {
    for (int i = 0; i < 3; ++i) {
      ocDestroy(objects[i]);
      DestroyWindow(windows[i]);
    }
  }
  void Insert(const ScanLine& line, bool runLength) {
    const std::uint8_t* p = line.Data(runLength);
    const std::int32_t distance = line.Distance(runLength);
    for (int i = 0; i < 3; ++i) {
      std::int32_t y = 0;
      OCHANDLE strip =
          insert[i](objects[i], &y, line.width, distance, p, runLength ? p : p + 1, runLength ? p : p + 2);
      if (!strip) continue;
      if (!stripExpose[i]) stripExpose[i] = ocMethodAs<OcBmExposeFn>(strip, "mExpose");
      HDC dc = GetDC(windows[i]);
      stripExpose[i](strip, dc, 0, y);
      ReleaseDC(windows[i], dc);
      if (i < 2) ocDestroy(strip);
    }
  }
  void Paint() {
    for (int i = 0; i < 3; ++i) {
      RECT client{};
      GetClientRect(windows[i], &client);
      HDC dc = GetDC(windows[i]);
      expose[i](objects[i], dc, 0, 0, client.right, client.bottom);
      ReleaseDC(windows[i], dc);
    }
  }
};

// Arguments: the line's data type (rastra's: 16 three bytes a pixel, 1 run-length).
void InsertThroughViews(benchmark::State& state) {
  const int dataType = static_cast<int>(state.range(0));
  const bool runLength = dataType == CI_DT_RUNLENGTH;
  const std::int32_t width = SuiteBenchSmoke() ? 2160 : 21600;
  const int lines = SuiteBenchSmoke() ? 100 : g_lines;
  const ScanLine line(width);

  CWnd parent;
  if (!bench_scan_views::CreateControlWindow(parent)) {
    state.SkipWithError(bench_offscreen::kNoWindowError);
    return;
  }
  double bare = 0, views = 0;
  int liveLines = 0;
  for (auto _ : state) {
    {
      BareObjects objects(parent.m_hWnd, width, EngineFormatForDataType(dataType));
      bare += TimeWithPainter(lines, [&](int) { objects.Insert(line, runLength); }, [&] { objects.Paint(); });
    }
    {
      CScanViewSet set;
      bench_scan_views::CreateViews(parent, set);
      bench_scan_views::StartScan(set, width, dataType);
      const std::uint8_t* p = line.Data(runLength);
      const std::int32_t distance = line.Distance(runLength);
      views += TimeWithPainter(
          lines,
          [&](int) { set.InsertLine(width, distance, p, runLength ? p : p + 1, runLength ? p : p + 2); },
          [&] { bench_scan_views::Repaint(set); });
      liveLines = set.View(2)->LineCount();
      set.OnScanStoppedAll();
    }
    Pump();
  }
  const double total = static_cast<double>(lines) * static_cast<double>(state.iterations());
  state.counters["bare lines/s"] = bare > 0 ? total / bare : 0;
  state.counters["views lines/s"] = views > 0 ? total / views : 0;
  state.counters["ratio"] = bare > 0 ? views / bare : 0;
  state.counters["live lines"] = liveLines;
  parent.DestroyWindow();
  Pump();
}

}  // namespace

BENCHMARK(InsertThroughViews)
    ->ArgName("type")
    ->Arg(CI_DT_RGB)
    ->Arg(CI_DT_RUNLENGTH)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) { return bench_offscreen::RunBenchmarks(argc, argv, &g_lines); }
