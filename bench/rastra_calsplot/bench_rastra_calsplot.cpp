// The CALS plot writer against the C library's stream writes of the image's
// raw rows, on the same drawing in the same run.
//
// The drawing is a generated plan sheet (frame, grid, slanted strokes,
// circles, blocks of dot text), 14400 x 20000 pixels by default (a 48-inch
// sheet at 300 dpi). Ours: ci_open of a CALS plot file, ci_write of every
// line in run-length form, ci_close. The peer: fwrite of the packed rows
// (1800 bytes each) through a stream with the same 16 KiB buffer. Each
// iteration runs both, alternating; the fastest run of each side counts.
// Reported: milliseconds of each side, the ratio ours / fwrite (goal: at
// most 3) and the size of the CALS file.
//
// Options (before Google Benchmark's own): --cals_width=N, --cals_height=N.
// The files lie in $TMPDIR (else /tmp) and are removed after each run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_ci.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_width = 14400;
int g_height = 20000;

std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Drawing {
  std::vector<std::vector<uint8_t>> runs;    // run bytes of each line, with the terminator
  std::vector<std::vector<uint8_t>> packed;  // packed rows, 1 = white
};

// A drawing sheet (bench_support.h) without title block and hatching.
Drawing Generate(int width, int height) {
  Drawing d;
  const Sheet sheet(width, height, {62, false, false, height / 3 + 1});
  std::vector<uint8_t> px;
  for (int y = 0; y < height; ++y) {
    sheet.Pixels(y, px);
    std::vector<uint8_t> runs;
    AppendRuns(px, width, runs);
    runs.push_back(0);
    d.runs.push_back(std::move(runs));
    std::vector<uint8_t> packed(size_t(width + 7) / 8, 0);
    for (int x = 0; x < width; ++x)
      if (px[size_t(x)]) packed[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    d.packed.push_back(std::move(packed));
  }
  return d;
}

const Drawing& TheDrawing() {
  static const Drawing d = Generate(g_width, g_height);
  return d;
}

// Writes the drawing as a CALS plot file; its size, or -1.
int64_t Ours(const Drawing& d, const std::string& path) {
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_CALS_PLOT;
  req.mode = CI_MODE_WRITE;
  req.height = int32_t(d.runs.size());
  if (ci_open(&req) != 1) return -1;
  for (const std::vector<uint8_t>& runs : d.runs) {
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 300;
    line.pixdesc.kind = CI_KIND_BILEVEL;
    line.pixdesc.form = CI_FORM_RUNS;
    line.length = int32_t(runs.size() - 1);
    line.buffer = const_cast<uint8_t*>(runs.data());
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return -1;
    }
  }
  if (ci_close(CI_HANDLE_WRITE) < 0) return -1;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const int64_t size = std::ftell(f);
  std::fclose(f);
  return size;
}

bool Peer(const Drawing& d, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  if (!f || std::setvbuf(f, nullptr, _IOFBF, 16384) != 0) return false;
  bool ok = true;
  for (const std::vector<uint8_t>& row : d.packed) ok = ok && std::fwrite(row.data(), 1, row.size(), f) == row.size();
  return std::fclose(f) == 0 && ok;
}

void BM_CalsPlot(benchmark::State& state) {
  const Drawing& d = TheDrawing();
  const std::string ours = TempPath("rastra-calsplot-bench.cal");
  const std::string peer = TempPath("rastra-calsplot-peer.raw");
  double oursBest = 1e300, peerBest = 1e300;
  int64_t size = 0;
  bool first = true;
  for (auto _ : state) {
    // Alternate which side goes first, so that neither profits alone from a
    // warm page cache.
    for (int side = 0; side < 2; ++side) {
      const bool runOurs = (side == 0) == first;
      const auto start = Clock::now();
      if (runOurs) {
        size = Ours(d, ours);
        if (size < 0) {
          state.SkipWithError("the CALS plot writer failed");
          return;
        }
        oursBest = std::min(oursBest, Seconds(start));
      } else {
        if (!Peer(d, peer)) {
          state.SkipWithError("fwrite failed");
          return;
        }
        peerBest = std::min(peerBest, Seconds(start));
      }
    }
    first = !first;
    std::remove(ours.c_str());
    std::remove(peer.c_str());
  }
  state.counters["ours_ms"] = oursBest * 1000;
  state.counters["fwrite_ms"] = peerBest * 1000;
  state.counters["ratio"] = oursBest / peerBest;
  state.counters["cals_bytes"] = double(size);
  state.counters["raw_bytes"] = double(d.packed.size() * d.packed[0].size());
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small sheet; the options still choose another
    g_width = 1440;
    g_height = 200;
  }
  TakeOwnOptions(argc, argv, {{"cals_width", &g_width}, {"cals_height", &g_height}});
  benchmark::Initialize(&argc, argv);
  if (g_width <= 0 || g_height <= 0) {
    std::fprintf(stderr, "bench_rastra_calsplot: unusable size %dx%d\n", g_width, g_height);
    return 2;
  }
  benchmark::RegisterBenchmark("calsplot/drawing", BM_CalsPlot)
      ->Iterations(SuiteBenchSmoke() ? 1 : 5)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
