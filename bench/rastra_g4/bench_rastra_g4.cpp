// Group 4 coding of a large scanned drawing: the conversion core against
// libtiff's tiffcp on the same files in the same run.
//
//   encode: an uncompressed bilevel TIFF to a Group 4 TIFF (ours: ci_open,
//           ci_copy_line, ci_close; the peer: tiffcp -c g4)
//   decode: that Group 4 TIFF back to an uncompressed one (ours: the same
//           road; the peer: tiffcp -c none)
//
// The image is a generated line drawing with text, 14400 x 19200 pixels by
// default (--g4_width=N --g4_height=N --g4_rounds=N, and --g4_keep to
// keep the files, before Google Benchmark's options). Each side runs `rounds` times (default 5),
// alternating, and its fastest run counts, so that a busy machine disturbs
// the ratio less. The files lie in this benchmark's build folder and are
// removed at the end. Reported: milliseconds of each side, the ratio ours /
// libtiff (goal: not above 1) and the coded sizes.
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

std::string dir() { return RASTRA_G4_BENCH_DIR; }
std::string path(const char* name) { return dir() + "/" + name; }

// ---- Our road ----

// Converts a TIFF into a TIFF of the given compression selector through the
// channels.
bool convert(const std::string& from, const std::string& to, int compression) {
  SetTiffCompression(compression);
  return ConvertThroughChannels(from, CI_TYPE_TIFF, to, CI_TYPE_TIFF);
}

// ---- The runs ----

struct Results {
  FastestTimes oursEncode, peerEncode, oursDecode, peerDecode;
  int64_t oursSize = 0, peerSize = 0;
  bool peer = false;
} g_results;

void BM_Encode(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    const auto job = [ours] {
      return ours ? convert(path("plain.tif"), path("ours_g4.tif"), 2)
                  : RunProgramCpu({kTiffcp, "-c", "g4", path("plain.tif"), path("peer_g4.tif")}) == 0;
    };
    if (!TimedRun(ours, job, ours ? g_results.oursEncode : g_results.peerEncode, state)) return;
  }
  const int64_t size = FileSize(path(ours ? "ours_g4.tif" : "peer_g4.tif"));
  (ours ? g_results.oursSize : g_results.peerSize) = size;
  state.counters["g4_bytes"] = double(size);
}

void BM_Decode(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    const auto job = [ours] {
      return ours ? convert(path("ours_g4.tif"), path("ours_plain.tif"), 0)
                  : RunProgramCpu({kTiffcp, "-c", "none", path("ours_g4.tif"), path("peer_plain.tif")}) == 0;
    };
    if (!TimedRun(ours, job, ours ? g_results.oursDecode : g_results.peerDecode, state)) return;
  }
}

bool g_keep = false;

}  // namespace

int main(int argc, char** argv) {
  // A smoke run takes a small drawing once (the options still choose another).
  int width = SuiteBenchSmoke() ? 640 : 14400, height = SuiteBenchSmoke() ? 480 : 19200;
  int rounds = SuiteBenchSmoke() ? 1 : 5;
  TakeOwnOptions(argc, argv,
                 {{"g4_width", &width}, {"g4_height", &height}, {"g4_rounds", &rounds}, {"g4_keep", &g_keep}});
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || rounds <= 0) {
    std::fprintf(stderr, "bench_rastra_g4: unusable size %dx%d\n", width, height);
    return 2;
  }
  const auto start = BenchClock::now();
  const RunsDrawing d = GenerateRunsDrawing(width, height);
  std::printf("generated a %dx%d drawing in %.0f ms\n", width, height, MsSince(start));
  if (!WriteDrawingTiff(d, path("plain.tif"))) {
    std::fprintf(stderr, "bench_rastra_g4: cannot write %s\n", path("plain.tif").c_str());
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
    unit(benchmark::RegisterBenchmark("g4/encode/ours", BM_Encode, true));
    if (g_results.peer) unit(benchmark::RegisterBenchmark("g4/encode/tiffcp", BM_Encode, false));
    unit(benchmark::RegisterBenchmark("g4/decode/ours", BM_Decode, true));
    if (g_results.peer) unit(benchmark::RegisterBenchmark("g4/decode/tiffcp", BM_Decode, false));
  }
  benchmark::RunSpecifiedBenchmarks();

  const Results& r = g_results;
  std::printf("\n%dx%d drawing, Group 4: ours %lld bytes", width, height, static_cast<long long>(r.oursSize));
  if (r.peer) {
    std::printf(", tiffcp %lld bytes\n", static_cast<long long>(r.peerSize));
    std::printf("fastest of %d runs each (wall clock; processor time)\n", rounds);
    PrintPair("encode", "tiffcp", r.oursEncode, r.peerEncode);
    PrintPair("decode", "tiffcp", r.oursDecode, r.peerDecode);
  } else {
    std::printf("\nencode: ours %.0f ms; decode: ours %.0f ms\n", r.oursEncode.wall, r.oursDecode.wall);
  }
  if (!g_keep)
    for (const char* name : {"plain.tif", "ours_g4.tif", "peer_g4.tif", "ours_plain.tif", "peer_plain.tif"})
      std::remove(path(name).c_str());
  benchmark::Shutdown();
  return 0;
}
