// The image viewer control opening large scans, as an operator meets it.
//
//   open_paint/<kind>: OpenFile on the TIFF and the first paint of the
//     control's window (1920 x 1080 client), against the pipeline
//     tifftopnm IN.tif | pamscale -xyfit 1920 1080 > /dev/null
//     in the same run. Counters: ours_ms, peer_ms, ratio (ours / peer, goal
//     at most 1), ours_peak_MiB (this process's peak resident memory during
//     the open, from a reset of the peak) and peer_peak_MiB (the two peer
//     programs' peaks added, as they run at once).
//   view/<kind>/<step>: one view step with its paint, on the opened image:
//     scale_minus (from the fit view, one step in), scale_plus (one step out
//     again), pan (10 % of the window at 1:1, alternately right and left).
//     Counters: ms and frames (the mean step, ms / 16.7, one 60 Hz frame;
//     goal at most 0.8, a frame with a margin on a loaded machine), best_ms
//     and best_frames (the fastest step of the run).
//
// Kinds: bilevel_g4 (1-bit, Group 4) and grey8 (8-bit grey, uncompressed),
// 30000 x 40000 pixels at 300 dpi, written at start-up with netpbm's and
// libtiff's tools (ppm2tiff, tiffcp -c g4) from a generated pattern: a grid
// of lines every 500 pixels, diagonal bands and, for grey, a ramp.
//
// The control is created by its ProgID after regcontrol registered the
// module in a settings folder of the run's own (XDG_CONFIG_HOME), in a
// top-level window on Qt's offscreen display; paints are synchronous
// (UpdateWindow). Files lie in $TMPDIR (else /tmp) and are removed at the end.
//
// Options (before Google Benchmark's): --open_width=N, --open_height=N (the
// images), --open_client_width=N, --open_client_height=N. A smoke run takes
// 900 x 1200 images in a 480 x 270 client.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "viewer_control_host.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

int g_width = 30000, g_height = 40000;
int g_clientWidth = 1920, g_clientHeight = 1080;
std::string g_dir;

enum Kind { kBilevel = 0, kGrey = 1 };
const char* const kKindNames[] = {"bilevel_g4", "grey8"};

std::string TiffPath(int kind) { return g_dir + "/" + kKindNames[kind] + ".tif"; }

// ---- Inputs ----

bool Dark(int x, int y) { return x % 500 < 3 || y % 500 < 3 || ((x + y) / 40) % 23 == 0; }

bool WritePnm(int kind, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << (kind == kBilevel ? "P4\n" : "P5\n") << g_width << ' ' << g_height << '\n';
  if (kind == kGrey) out << "255\n";
  std::vector<unsigned char> row(kind == kBilevel ? (g_width + 7) / 8 : g_width);
  for (int y = 0; y < g_height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < g_width; ++x) {
      if (kind == kBilevel) {
        if (Dark(x, y)) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else {
        row[x] = Dark(x, y) ? 20 : static_cast<unsigned char>(120 + (x / 64 + y / 64) % 120);
      }
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

bool MakeInputs() {
  for (int kind : {kBilevel, kGrey}) {
    const std::string pnm = g_dir + "/input.pnm", raw = g_dir + "/raw.tif";
    if (!WritePnm(kind, pnm)) return false;
    const std::string made = kind == kBilevel ? raw : TiffPath(kind);
    if (RunProgramCpu({"/usr/bin/ppm2tiff", "-R", "300", "-c", "none", pnm, made}) != 0) return false;
    if (kind == kBilevel && RunProgramCpu({"/usr/bin/tiffcp", "-c", "g4", raw, TiffPath(kind)}) != 0) return false;
    std::remove(pnm.c_str());
    std::remove(raw.c_str());
  }
  return true;
}

// ---- The peer: tifftopnm IN | pamscale -xyfit W H > /dev/null ----

struct PeerRun {
  bool ok = false;
  double ms = 0;
  double peakMiB = 0;
};

PeerRun RunPeer(int kind) {
  PeerRun run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  const auto start = BenchClock::now();
  const pid_t reader = fork();
  if (reader == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram({"/usr/bin/tifftopnm", "-quiet", TiffPath(kind)});
  }
  const pid_t scaler = fork();
  if (scaler == 0) {
    dup2(pipeFds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram({"/usr/bin/pamscale", "-xyfit", std::to_string(g_clientWidth), std::to_string(g_clientHeight)});
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  if (reader < 0 || scaler < 0) return run;
  bool ok = true;
  for (pid_t pid : {reader, scaler}) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    run.peakMiB += usage.ru_maxrss / 1024.0;
  }
  run.ms = MsSince(start);
  run.ok = ok;
  return run;
}

// ---- Our side: the control in a host window ----

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}
// Starts a new peak of resident memory at the present use.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class Viewer : public ViewerControlHost {
 public:
  bool Create() { return ViewerControlHost::Create(g_clientWidth, g_clientHeight); }
  // 10 % of the window along x, as a click on the scroll bar's arrow.
  void Pan(bool right) { ::SendMessageA(Window(), WM_HSCROLL, MAKEWPARAM(right ? SB_LINEDOWN : SB_LINEUP, 0), 0); }
  int opened = -1;
};

Viewer* g_viewer = nullptr;

bool EnsureOpen(int kind) {
  if (g_viewer->opened == kind) return true;
  g_viewer->Call("Close");
  g_viewer->opened = -1;
  if (!g_viewer->Open(TiffPath(kind))) return false;
  g_viewer->PaintAll();
  g_viewer->opened = kind;
  return true;
}

void BM_OpenPaint(benchmark::State& state, int kind) {
  double oursMs = 0, peerMs = 0, oursPeak = 0, peerPeak = 0;
  for (auto _ : state) {
    g_viewer->Call("Close");
    g_viewer->opened = -1;
    g_viewer->PaintAll();
    ResetPeak();
    const auto start = BenchClock::now();
    const bool ok = g_viewer->Open(TiffPath(kind));
    g_viewer->Paint();
    const double ms = MsSince(start);
    oursPeak = StatusKb("VmHWM:") / 1024.0;
    if (!ok) {
      state.SkipWithError("OpenFile failed");
      return;
    }
    g_viewer->opened = kind;
    const PeerRun peer = RunPeer(kind);
    if (!peer.ok) {
      state.SkipWithError("tifftopnm | pamscale failed");
      return;
    }
    state.SetIterationTime(ms / 1000);
    oursMs = ms;
    peerMs = peer.ms;
    peerPeak = peer.peakMiB;
  }
  state.counters["ours_ms"] = oursMs;
  state.counters["peer_ms"] = peerMs;
  state.counters["ratio"] = peerMs > 0 ? oursMs / peerMs : 0;
  state.counters["ours_peak_MiB"] = oursPeak;
  state.counters["peer_peak_MiB"] = peerPeak;
}

enum Step { kScaleMinus = 0, kScalePlus = 1, kPan = 2 };
const char* const kStepNames[] = {"scale_minus", "scale_plus", "pan"};

void BM_ViewStep(benchmark::State& state, int kind, int step) {
  if (!EnsureOpen(kind)) {
    state.SkipWithError("OpenFile failed");
    return;
  }
  double total = 0, best = 1e30;
  int count = 0;
  bool right = true;
  if (step == kPan) {
    g_viewer->Call("ScaleClear");
    g_viewer->PaintAll();
  }
  for (auto _ : state) {
    // The state each step starts from, painted outside the timing.
    if (step == kScaleMinus) {
      g_viewer->Call("ScaleExtents");
      g_viewer->PaintAll();
    } else if (step == kScalePlus) {
      g_viewer->Call("ScaleExtents");
      g_viewer->Call("ScaleMinus");
      g_viewer->PaintAll();
    }
    const auto start = BenchClock::now();
    if (step == kScaleMinus) {
      g_viewer->Call("ScaleMinus");
    } else if (step == kScalePlus) {
      g_viewer->Call("ScalePlus");
    } else {
      g_viewer->Pan(right);
      right = !right;
    }
    g_viewer->Paint();
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    total += ms;
    best = std::min(best, ms);
    ++count;
  }
  const double ms = count ? total / count : 0;
  state.counters["ms"] = ms;
  state.counters["frames"] = ms / kFrameMs;
  if (count) {
    state.counters["best_ms"] = best;
    state.counters["best_frames"] = best / kFrameMs;
  }
}

void RegisterAll() {
  for (int kind : {kBilevel, kGrey}) {
    benchmark::RegisterBenchmark((std::string("open_paint/") + kKindNames[kind]).c_str(), BM_OpenPaint, kind)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(SuiteBenchSmoke() ? 1 : 2);
    for (int step : {kScaleMinus, kScalePlus, kPan})
      benchmark::RegisterBenchmark(
          (std::string("view/") + kKindNames[kind] + "/" + kStepNames[step]).c_str(), BM_ViewStep, kind, step)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(SuiteBenchSmoke() ? 2 : 20);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {
    g_width = 900, g_height = 1200, g_clientWidth = 480, g_clientHeight = 270;
  }
  TakeOwnOptions(argc, argv,
                 {OwnOption("open_width", &g_width), OwnOption("open_height", &g_height),
                  OwnOption("open_client_width", &g_clientWidth), OwnOption("open_client_height", &g_clientHeight)});
  g_dir = PrepareViewerRun("viewpane-bench", PF_REGCONTROL, VIEWPANE_MODULE);
  if (g_dir.empty()) return 1;
  int status = 1;
  if (!MakeInputs()) {
    std::fprintf(stderr, "the input TIFFs could not be made (ppm2tiff, tiffcp)\n");
  } else {
    Viewer viewer;
    if (!viewer.Create()) {
      std::fprintf(stderr, "the viewer control could not be created\n");
    } else {
      g_viewer = &viewer;
      RegisterAll();
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      status = 0;
    }
    viewer.Destroy();
  }
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return status;
}
