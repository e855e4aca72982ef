// The image viewer control's grey-level histogram of a large scan.
//
//   histogram/grey8: GetHistogram of the opened image (the whole image, as
//     shown, counted by the control's worker while the window thread waits),
//     against netpbm's "pgmhist -machine IN.pgm > /dev/null" of the same
//     pixels in the same run. Counters: ours_ms, peer_ms, ratio (ours /
//     peer, goal at most 2), ours_rows_per_s, peer_rows_per_s and equal
//     (1 when our 256 counts are pgmhist's).
//
// The input is a 30000 x 40000 8-bit grey TIFF at 300 dpi (uncompressed),
// written at start-up with ppm2tiff from a generated pattern (a grid of
// lines every 500 pixels, diagonal bands and a ramp), and the same pixels as
// a PGM file for the peer. The control is created by its ProgID after
// regcontrol registered the module in a settings folder of the run's own
// (XDG_CONFIG_HOME), in a top-level window on Qt's offscreen display; the
// TIFF is opened once, outside the timing. Files lie in $TMPDIR (else /tmp)
// and are removed at the end.
//
// Options (before Google Benchmark's): --histogram_width=N,
// --histogram_height=N. A smoke run takes a 900 x 1200 image.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "viewer_control_host.h"

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1080;

int g_width = 30000, g_height = 40000;
std::string g_dir;

std::string TiffPath() { return g_dir + "/grey8.tif"; }
std::string PgmPath() { return g_dir + "/grey8.pgm"; }
std::string PeerOutPath() { return g_dir + "/pgmhist.txt"; }

bool Dark(int x, int y) { return x % 500 < 3 || y % 500 < 3 || ((x + y) / 40) % 23 == 0; }

bool WritePgm(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << g_width << ' ' << g_height << "\n255\n";
  std::vector<unsigned char> row(static_cast<std::size_t>(g_width));
  for (int y = 0; y < g_height; ++y) {
    for (int x = 0; x < g_width; ++x)
      row[static_cast<std::size_t>(x)] = Dark(x, y) ? 20 : static_cast<unsigned char>(120 + (x / 64 + y / 64) % 120);
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

bool MakeInputs() {
  return WritePgm(PgmPath()) &&
         RunProgramCpu({"/usr/bin/ppm2tiff", "-R", "300", "-c", "none", PgmPath(), TiffPath()}) == 0;
}

// pgmhist -machine IN.pgm, its lines "level count" to PeerOutPath().
bool RunPeer() {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!std::freopen(PeerOutPath().c_str(), "w", stdout)) _exit(126);
    ExecProgram({"/usr/bin/pgmhist", "-machine", PgmPath()});
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  g_programCpuMs = CpuMs(usage);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<LONG> PeerCounts() {
  std::vector<LONG> counts(256, 0);
  std::ifstream in(PeerOutPath());
  long level = 0, count = 0;
  while (in >> level >> count)
    if (level >= 0 && level < 256) counts[static_cast<std::size_t>(level)] = static_cast<LONG>(count);
  return counts;
}

ViewerControlHost* g_viewer = nullptr;

bool Histogram(std::vector<LONG>& counts) {
  counts.assign(256, 0);
  VARIANT array;
  VariantInit(&array);
  array.vt = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  array.plVal = counts.data();
  return g_viewer->Call("GetHistogram", {array});
}

void BM_Histogram(benchmark::State& state) {
  FastestTimes ours, peer;
  bool equal = true;
  for (auto _ : state) {
    std::vector<LONG> counts;
    if (!TimedRun(true, [&] { return Histogram(counts); }, ours, state)) return;
    const auto start = BenchClock::now();
    if (!RunPeer()) {
      state.SkipWithError("pgmhist failed");
      return;
    }
    peer.add(MsSince(start), g_programCpuMs);
    equal = equal && counts == PeerCounts();
  }
  const double rows = g_height;
  state.counters["ours_ms"] = ours.wall;
  state.counters["peer_ms"] = peer.wall;
  state.counters["ratio"] = ours.wall / peer.wall;
  state.counters["ours_rows_per_s"] = rows / (ours.wall / 1000);
  state.counters["peer_rows_per_s"] = rows / (peer.wall / 1000);
  state.counters["equal"] = equal ? 1 : 0;
  PrintPair("GetHistogram against pgmhist", "pgmhist", ours, peer);
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) g_width = 900, g_height = 1200;
  TakeOwnOptions(argc, argv,
                 {OwnOption("histogram_width", &g_width), OwnOption("histogram_height", &g_height)});
  g_dir = PrepareViewerRun("viewpane-histogram", PF_REGCONTROL, VIEWPANE_MODULE);
  if (g_dir.empty()) return 1;
  int status = 1;
  if (!MakeInputs()) {
    std::fprintf(stderr, "the input could not be made (ppm2tiff)\n");
  } else {
    ViewerControlHost viewer;
    if (!viewer.Create(kClientWidth, kClientHeight) || !viewer.Open(TiffPath())) {
      std::fprintf(stderr, "the viewer control could not be created or open the TIFF\n");
    } else {
      viewer.PaintAll();
      g_viewer = &viewer;
      benchmark::RegisterBenchmark("histogram/grey8", BM_Histogram)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(SuiteBenchSmoke() ? 1 : 3);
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
