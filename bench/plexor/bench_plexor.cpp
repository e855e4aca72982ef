// The scan data ring: one producer thread writes 524,288-byte blocks of grey
// data (the simulated scanner's block size) into a ring of 20 blocks, the
// benchmark thread takes them with FillLineBuffer and walks every line with
// GetLine, as a scan client does. Counters: blocks/s and MB/s through the
// ring, and their ratio to 320 MB/s (611 blocks/s), what an Ultra320 bus can
// carry, the most a SCSI scanner can deliver. The goal is a ratio of 10 or
// more, so that the ring never throttles a scan.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "plexor.h"

namespace {

constexpr int kBlock = 524288;
constexpr int kBlocks = 20;
constexpr int kBytesPerLine = 4096;  // 128 grey lines a block
constexpr double kGoalBlocksPerSecond = 320.0 * 1000 * 1000 / kBlock;  // 610.4

void BM_RingWriterToReader(benchmark::State& state) {
  CSScanDataBuffer ring(kBlocks, kBlock);
  ring.Reset(dtGray);
  ring.SetNumBytesPerLine(kBytesPerLine);
  CSLineBuffer line(kBlock);

  const std::int64_t total = static_cast<std::int64_t>(state.max_iterations);
  std::thread producer([&] {
    std::vector<unsigned char> block(kBlock);
    for (int i = 0; i < kBlock; ++i) block[i] = static_cast<unsigned char>(i * 7);
    for (std::int64_t n = 0; n < total; ++n) {
      block[0] = static_cast<unsigned char>(n);
      while (ring.Write(block.data(), kBlock, dirForward, 500) != 0) {
      }
      // Keep the position counter far from its limit on long runs.
      if ((n & 0xFFF) == 0) ring.SetCurrentLinePosition(0);
    }
  });

  std::uint64_t checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    while (ring.FillLineBuffer(&line) != 1) {
    }
    unsigned char *p0, *p1, *p2;
    int components = 0, width = 0;
    while (line.GetLine(&p0, &p1, &p2, &components, &width)) checksum += p0[width - 1];
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  producer.join();
  benchmark::DoNotOptimize(checksum);

  const double blocksPerSecond = static_cast<double>(state.iterations()) / seconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
  state.counters["blocks_per_s"] = blocksPerSecond;
  state.counters["MB_per_s"] = blocksPerSecond * kBlock / 1e6;
  state.counters["ratio_to_320MBps"] = blocksPerSecond / kGoalBlocksPerSecond;
}

BENCHMARK(BM_RingWriterToReader)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
