// The viewer tools' overlay work against one frame at 60 Hz (16.7 ms); no
// outside peer draws these overlays, so each figure stands alone.
//
//   tools/band_move_rect: MoveRect of a quad band around the whole of a
//     3840 x 2160 window (restore the four old lines, save and draw the four
//     new ones, a pixel inset each time). Counters: ms, frame_share (ms /
//     16.7), points.
//   tools/dash_tick: one tick of the marching dashes of that band (Draw of
//     the four lines). Counters: ms, frame_share.
//   tools/zoom_release: a zoom select on a 30000 x 40000 8-bit grey image in
//     a 1920 x 1080 control in UiMode "Tools zoom select": the press, one
//     move and the release posted to the control as input, the zoom-select
//     tool's band and its zoom to the dragged middle half of the window, and
//     the repaint. The whole image is shown again between runs, untimed.
//     Counters: ms, frame_share.
//
// The image is a TIFF (uncompressed, 300 dpi) written at start-up with
// ppm2tiff from a generated pattern; the control is created by its ProgID
// after regcontrol registered the module in a settings folder of the run's
// own (XDG_CONFIG_HOME), on Qt's offscreen display. Files lie in $TMPDIR
// (else /tmp) and are removed at the end.
//
// Options (before Google Benchmark's): --zoom_width=N, --zoom_height=N. A
// smoke run takes a 960 x 540 window and a 900 x 1200 image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "method_vocabulary.h"
#include "tools/quad_band.h"
#include "viewer_control_host.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kClientWidth = 1920, kClientHeight = 1080;

int g_bandWidth = 3840, g_bandHeight = 2160;
int g_width = 30000, g_height = 40000;
std::string g_dir;
HWND g_bandWindow = nullptr;
ViewerControlHost* g_viewer = nullptr;

std::string TiffPath() { return g_dir + "/scan.tif"; }
std::string PgmPath() { return g_dir + "/scan.pgm"; }

// A scan-like page: a ruled grid over a soft ramp.
bool WriteScanPgm() {
  std::ofstream out(PgmPath(), std::ios::binary);
  out << "P5\n" << g_width << ' ' << g_height << "\n255\n";
  std::vector<unsigned char> row(static_cast<std::size_t>(g_width));
  for (int y = 0; y < g_height; ++y) {
    const bool ruled = y % 250 < 2;
    for (int x = 0; x < g_width; ++x)
      row[static_cast<std::size_t>(x)] = ruled || x % 250 < 2 ? 0 : static_cast<unsigned char>(160 + (x + y) / 700 % 90);
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

bool MakeImage() {
  const bool ok = WriteScanPgm() &&
                  RunProgramCpu({"/usr/bin/ppm2tiff", "-R", "300", "-c", "none", PgmPath(), TiffPath()}) == 0;
  std::error_code ignored;
  std::filesystem::remove(PgmPath(), ignored);
  return ok;
}

void Report(benchmark::State& state, const FastestTimes& times) {
  state.counters["ms"] = times.wall;
  state.counters["frame_share"] = times.wall / kFrameMs;
}

void BM_BandMoveRect(benchmark::State& state) {
  HDC dc = ::GetDC(g_bandWindow);
  CQuadBand band;
  band.Enabled(1);
  band.MoveRect(dc, 0, 0, g_bandWidth - 1, g_bandHeight - 1);
  FastestTimes times;
  int inset = 0;
  for (auto _ : state) {
    inset = 1 - inset;
    const auto start = BenchClock::now();
    band.MoveRect(dc, inset, inset, g_bandWidth - 1 - inset, g_bandHeight - 1 - inset);
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    times.add(ms, ms);
  }
  int points = 0;
  for (int n = 1; n <= 4; ++n) points += band.Line(n).Count();
  band.Restore(dc);
  ::ReleaseDC(g_bandWindow, dc);
  Report(state, times);
  state.counters["points"] = points;
}

void BM_DashTick(benchmark::State& state) {
  HDC dc = ::GetDC(g_bandWindow);
  CQuadBand band;
  band.Enabled(1);
  band.MoveRect(dc, 0, 0, g_bandWidth - 1, g_bandHeight - 1);
  FastestTimes times;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    band.Draw(dc);
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    times.add(ms, ms);
  }
  band.Restore(dc);
  ::ReleaseDC(g_bandWindow, dc);
  Report(state, times);
}

// A zoom select through the control's zoom-select tool, from the press to
// the repaint after the release.
void BM_ZoomRelease(benchmark::State& state) {
  if (!g_viewer->PutI4("UiMode", kToolsZoomSelect)) {
    state.SkipWithError("the control took no UiMode");
    return;
  }
  const int left = kClientWidth / 4, top = kClientHeight / 4;
  const int right = left + kClientWidth / 2, bottom = top + kClientHeight / 2;
  FastestTimes times;
  for (auto _ : state) {
    g_viewer->Call("ScaleExtents");
    g_viewer->PaintAll();
    const auto start = BenchClock::now();
    g_viewer->PostMouse(WM_LBUTTONDOWN, MK_LBUTTON, left, top);
    g_viewer->PostMouse(WM_MOUSEMOVE, MK_LBUTTON, right, bottom);
    g_viewer->PostMouse(WM_LBUTTONUP, 0, right, bottom);
    g_viewer->Paint();
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    times.add(ms, ms);
  }
  Report(state, times);
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) g_width = 900, g_height = 1200, g_bandWidth = 960, g_bandHeight = 540;
  TakeOwnOptions(argc, argv, {OwnOption("zoom_width", &g_width), OwnOption("zoom_height", &g_height)});
  g_dir = PrepareViewerRun("viewpane-tools", PF_REGCONTROL, VIEWPANE_MODULE);
  if (g_dir.empty()) return 1;
  int status = 1;
  if (!MakeImage()) {
    std::fprintf(stderr, "the image could not be made (ppm2tiff)\n");
  } else {
    ViewerControlHost viewer;
    CWnd bandWindow;
    if (!viewer.Create(kClientWidth, kClientHeight) || !viewer.Open(TiffPath())) {
      std::fprintf(stderr, "the viewer control could not be created or open the TIFF\n");
    } else if (!bandWindow.CreateEx(0, nullptr, "band", WS_POPUP | WS_VISIBLE, 0, 0, g_bandWidth, g_bandHeight,
                                    nullptr, nullptr)) {
      std::fprintf(stderr, "no window for the band\n");
    } else {
      g_bandWindow = bandWindow.m_hWnd;
      ::UpdateWindow(g_bandWindow);
      g_viewer = &viewer;
      viewer.Call("ScaleExtents");
      viewer.PaintAll();
      const int iterations = SuiteBenchSmoke() ? 2 : 20;
      using Run = void (*)(benchmark::State&);
      const std::pair<const char*, Run> runs[] = {{"tools/band_move_rect", BM_BandMoveRect},
                                                  {"tools/dash_tick", BM_DashTick},
                                                  {"tools/zoom_release", BM_ZoomRelease}};
      for (const auto& [name, run] : runs) {
        benchmark::RegisterBenchmark(name, run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
      }
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      status = 0;
      bandWindow.DestroyWindow();
    }
    viewer.Destroy();
  }
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return status;
}
