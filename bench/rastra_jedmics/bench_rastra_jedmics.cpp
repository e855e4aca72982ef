// JEDMICS C4 files of a large scanned drawing: the conversion core against
// libtiff's tiffcp on the same image in the same run, both in tiles of
// 512 x 512 pixels coded T.6.
//
//   write: an uncompressed bilevel TIFF to a JEDMICS file (ours: ci_open,
//          ci_copy_line, ci_close; the peer: tiffcp -c g4 -t -w 512 -l 512)
//   read:  that file back to an uncompressed TIFF (ours: the same road; the
//          peer: tiffcp -c none on its tiled file)
//
// The image is a generated line drawing with text, 14400 x 19200 pixels by
// default (--jed_width=N --jed_height=N --jed_rounds=N, and --jed_keep to
// keep the files, before Google Benchmark's options). Each side runs
// `rounds` times (default 5), alternating, and its fastest run counts. The
// files lie in this benchmark's build folder and are removed at the end.
// Reported: milliseconds of each side, the ratio ours / libtiff (goal: not
// above 1) and the file sizes (ours holds an overview besides).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_peer.h"
#include "rastra_bench_convert.h"
#include "rastra_ci.h"

namespace {

constexpr const char* kTiffcp = "/usr/bin/tiffcp";

std::string dir() { return RASTRA_JEDMICS_BENCH_DIR; }
std::string path(const char* name) { return dir() + "/" + name; }

// ---- Our road ----

// Converts a file of one type into a file of another through the channels.
// TIFF output is uncompressed.
bool convert(const std::string& from, int fromType, const std::string& to, int toType) {
  if (toType == CI_TYPE_TIFF) SetTiffCompression(0);
  return ConvertThroughChannels(from, fromType, to, toType);
}

// ---- The runs ----

struct Results {
  FastestTimes oursWrite, peerWrite, oursRead, peerRead;
  int64_t oursSize = 0, peerSize = 0;
  bool peer = false;
} g_results;

void BM_Write(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    const auto job = [ours] {
      return ours ? convert(path("plain.tif"), CI_TYPE_TIFF, path("ours.c4"), CI_TYPE_JEDMICS)
                  : RunProgramCpu({kTiffcp, "-c", "g4", "-t", "-w", "512", "-l", "512", path("plain.tif"),
                                   path("peer_tiles.tif")}) == 0;
    };
    if (!TimedRun(ours, job, ours ? g_results.oursWrite : g_results.peerWrite, state)) return;
  }
  const int64_t size = FileSize(path(ours ? "ours.c4" : "peer_tiles.tif"));
  (ours ? g_results.oursSize : g_results.peerSize) = size;
  state.counters["file_bytes"] = double(size);
}

void BM_Read(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    const auto job = [ours] {
      return ours ? convert(path("ours.c4"), CI_TYPE_JEDMICS, path("ours_plain.tif"), CI_TYPE_TIFF)
                  : RunProgramCpu({kTiffcp, "-c", "none", path("peer_tiles.tif"), path("peer_plain.tif")}) == 0;
    };
    if (!TimedRun(ours, job, ours ? g_results.oursRead : g_results.peerRead, state)) return;
  }
}

bool g_keep = false;

}  // namespace

int main(int argc, char** argv) {
  // A smoke run takes a small drawing once (the options still choose another).
  int width = SuiteBenchSmoke() ? 640 : 14400, height = SuiteBenchSmoke() ? 480 : 19200;
  int rounds = SuiteBenchSmoke() ? 1 : 5;
  TakeOwnOptions(argc, argv,
                 {{"jed_width", &width}, {"jed_height", &height}, {"jed_rounds", &rounds}, {"jed_keep", &g_keep}});
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || rounds <= 0) {
    std::fprintf(stderr, "bench_rastra_jedmics: unusable size %dx%d\n", width, height);
    return 2;
  }
  const auto start = BenchClock::now();
  const RunsDrawing d = GenerateRunsDrawing(width, height);
  std::printf("generated a %dx%d drawing in %.0f ms\n", width, height, MsSince(start));
  if (!WriteDrawingTiff(d, path("plain.tif"))) {
    std::fprintf(stderr, "bench_rastra_jedmics: cannot write %s\n", path("plain.tif").c_str());
    return 1;
  }
  g_results.peer = access(kTiffcp, X_OK) == 0;
  if (!g_results.peer) std::printf("tiffcp is not installed (%s missing): the peer is skipped\n", kTiffcp);

  auto unit = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  // The sides alternate, so that neither profits alone from a warm page
  // cache; the fastest run of each counts.
  for (int round = 0; round < rounds; ++round) {
    unit(benchmark::RegisterBenchmark("jedmics/write/ours", BM_Write, true));
    if (g_results.peer) unit(benchmark::RegisterBenchmark("jedmics/write/tiffcp", BM_Write, false));
    unit(benchmark::RegisterBenchmark("jedmics/read/ours", BM_Read, true));
    if (g_results.peer) unit(benchmark::RegisterBenchmark("jedmics/read/tiffcp", BM_Read, false));
  }
  benchmark::RunSpecifiedBenchmarks();

  const Results& r = g_results;
  std::printf("\n%dx%d drawing, 512 x 512 T.6 tiles: ours %lld bytes", width, height, static_cast<long long>(r.oursSize));
  if (r.peer) {
    std::printf(", tiffcp %lld bytes\n", static_cast<long long>(r.peerSize));
    std::printf("fastest of %d runs each (wall clock; processor time)\n", rounds);
    PrintPair("write", "tiffcp", r.oursWrite, r.peerWrite);
    PrintPair("read", "tiffcp", r.oursRead, r.peerRead);
  } else {
    std::printf("\nwrite: ours %.0f ms; read: ours %.0f ms\n", r.oursWrite.wall, r.oursRead.wall);
  }
  if (!g_keep)
    for (const char* name : {"plain.tif", "ours.c4", "peer_tiles.tif", "ours_plain.tif", "peer_plain.tif"})
      std::remove(path(name).c_str());
  benchmark::Shutdown();
  return 0;
}
