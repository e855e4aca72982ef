// The error-diffusion dither and the prescan detectors on scan-sized input.
//
// Dither: a grey strip of 43200 x 400 pixels (a 144-inch line at 300 dpi; a
// ramp across it with noise) dithered line by line from memory, against
// `pamditherbw -fs` on the same strip as a PGM file (its output to
// /dev/null). The counter "ratio" is our time over the peer's (goal: not
// slower; the peer's time includes reading its file and starting up).
//
// Edges: 60000 grey lines of 43200 pixels, paper on a dark background with
// edges that wander within 40 pixels near either side (so that most
// distances from the mean are shared), taken by edgedtct_put; then
// edgedtct_edges, whose distance order of 60000 detections a side is timed
// alone ("edges_ms"). Skew: grey lines of the same width, 2000 of them with
// a sloping paper edge, through skewdtct_put (the line's time includes
// drawing it).
//
// Options (before Google Benchmark's own): --prescan_width=N (default
// 43200), --prescan_lines=N (default 60000), --strip_lines=N (default 400).
// The strip's file lies in $TMPDIR (else /tmp) and is removed after the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "peer_process.h"
#include "rastra_Dithfil.h"
#include "rastra_ci.h"
#include "rastra_edgedtct.h"
#include "rastra_skewdtct.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPamDitherBw = "/usr/bin/pamditherbw";

int g_width = 43200;
int g_lines = 60000;
int g_strip = 400;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

ci_pixdesc Desc(int kind, int form) {
  ci_pixdesc d{};
  d.kind = kind;
  d.form = form;
  return d;
}

// The strip: a ramp from black to white across the line, with noise.
std::vector<std::vector<uint8_t>> Strip() {
  std::vector<std::vector<uint8_t>> lines(static_cast<size_t>(g_strip), std::vector<uint8_t>(g_width));
  std::mt19937 random(5);
  for (auto& line : lines) {
    for (int x = 0; x < g_width; ++x) {
      const int v = static_cast<int>(int64_t{x} * 255 / g_width) + static_cast<int>(random() % 17) - 8;
      line[static_cast<size_t>(x)] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
  return lines;
}

void BM_Dither(benchmark::State& state) {
  const auto strip = Strip();
  const std::string pgm = TempPath("rastra-dither-bench.pgm");
  {
    std::FILE* f = std::fopen(pgm.c_str(), "wb");
    if (!f) {
      state.SkipWithError("cannot write the strip's file");
      return;
    }
    std::fprintf(f, "P5\n%d %d\n255\n", g_width, g_strip);
    for (const auto& line : strip) std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
  const bool peer = access(kPamDitherBw, X_OK) == 0;
  const ci_pixdesc grey = Desc(CI_KIND_GREY, 0);
  std::vector<uint8_t> out(static_cast<size_t>(g_width + 7) / 8);
  double oursSeconds = 0, peerSeconds = 0;
  for (auto _ : state) {
    dithfil_release();
    auto start = Clock::now();
    for (const auto& line : strip) {
      const int n = dithfil_line(out.data(), static_cast<int>(out.size()), line.data(), &grey,
                                 static_cast<int>(line.size()), nullptr);
      if (n <= 0) {
        state.SkipWithError("dithfil_line failed");
        dithfil_release();
        std::remove(pgm.c_str());
        return;
      }
      benchmark::DoNotOptimize(out.data());
    }
    oursSeconds += Seconds(start);
    if (peer) {
      start = Clock::now();
      if (suite_test::RunPeer({kPamDitherBw, "-fs", pgm}, "", "", "") != 0) {
        state.SkipWithError("pamditherbw failed");
        std::remove(pgm.c_str());
        return;
      }
      peerSeconds += Seconds(start);
    }
  }
  dithfil_release();
  std::remove(pgm.c_str());
  const double megapixels = double(g_width) * g_strip / 1e6 * double(state.iterations());
  state.counters["ours_Mpx/s"] = megapixels / oursSeconds;
  if (peer) {
    state.counters["pamditherbw_Mpx/s"] = megapixels / peerSeconds;
    state.counters["ratio"] = oursSeconds / peerSeconds;
  }
}

// A grey line of a prescan: paper (220) from `left` to `right` on a dark
// background (30).
std::vector<uint8_t> PaperLine(int left, int right) {
  std::vector<uint8_t> line(static_cast<size_t>(g_width), 30);
  for (int x = left; x < right; ++x) line[static_cast<size_t>(x)] = 220;
  return line;
}

void BM_Edges(benchmark::State& state) {
  // A few hundred distinct lines, cycled, so that building them costs little.
  std::mt19937 random(9);
  std::vector<std::vector<uint8_t>> kinds;
  const int margin = g_width / 30;
  for (int k = 0; k < 256; ++k) {
    const int left = margin + static_cast<int>(random() % 40);
    const int right = g_width - margin - static_cast<int>(random() % 40);
    kinds.push_back(PaperLine(left, right));
  }
  const ci_pixdesc grey = Desc(CI_KIND_GREY, 0);
  double putSeconds = 0, edgesSeconds = 0;
  int results[4] = {};
  for (auto _ : state) {
    edgedtct_free();
    auto start = Clock::now();
    for (int y = 0; y < g_lines; ++y) {
      const auto& line = kinds[static_cast<size_t>(random() % kinds.size())];
      if (edgedtct_put(line.data(), &grey, static_cast<int>(line.size())) <= 0) {
        state.SkipWithError("edgedtct_put failed");
        edgedtct_free();
        return;
      }
    }
    putSeconds += Seconds(start);
    start = Clock::now();
    edgedtct_edges(&results[0], &results[1], &results[2], &results[3]);
    edgesSeconds += Seconds(start);
    benchmark::DoNotOptimize(results);
  }
  edgedtct_free();
  const double n = double(state.iterations());
  state.counters["put_lines/s"] = g_lines * n / putSeconds;
  state.counters["edges_ms"] = edgesSeconds / n * 1e3;
  state.counters["left"] = results[0];
  state.counters["right"] = results[1];
}

void BM_Skew(benchmark::State& state) {
  const int lines = std::min(g_lines, 2000);
  const ci_pixdesc grey = Desc(CI_KIND_GREY, 0);
  std::vector<uint8_t> line(static_cast<size_t>(g_width));
  int results[5] = {};
  double seconds = 0;
  for (auto _ : state) {
    skewdtct_free();
    const auto start = Clock::now();
    for (int y = 0; y < lines; ++y) {
      // Paper from the line 10 + x / 100 down, on a dark background.
      for (int x = 0; x < g_width; ++x) line[static_cast<size_t>(x)] = (y - 10) * 100 >= x ? 220 : 30;
      benchmark::DoNotOptimize(skewdtct_put(line.data(), &grey, g_width));
    }
    skewdtct_skew(&results[0], &results[1], &results[2], &results[3], &results[4]);
    seconds += Seconds(start);
  }
  skewdtct_free();
  state.counters["Mpx/s"] = double(lines) * g_width / 1e6 * double(state.iterations()) / seconds;
  state.counters["skew"] = results[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small scan; the options still choose another
    g_width = 1200;
    g_lines = 600;
    g_strip = 20;
  }
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--prescan_width=", 0) == 0)
      g_width = std::atoi(arg.c_str() + 16);
    else if (arg.rfind("--prescan_lines=", 0) == 0)
      g_lines = std::atoi(arg.c_str() + 16);
    else if (arg.rfind("--strip_lines=", 0) == 0)
      g_strip = std::atoi(arg.c_str() + 14);
    else
      rest.push_back(argv[i]);
  }
  if (g_width < 100 || g_lines <= 0 || g_strip <= 0) {
    std::fprintf(stderr, "bench_rastra_dither_detect: width at least 100, lines and strip positive\n");
    return 2;
  }
  int count = static_cast<int>(rest.size());
  benchmark::RegisterBenchmark("rastra/dithfil_vs_pamditherbw", BM_Dither)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rastra/edgedtct/60000_lines", BM_Edges)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rastra/skewdtct/put", BM_Skew)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
