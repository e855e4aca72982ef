// Reading scan data through the SCSI transport: scanRead of 524,288-byte
// blocks of grey image data from the emulated scanner on the simulated bus
// (an adapter whose transfer limit is one whole block), against memcpy of the
// same bytes in the same run. Counters: the MB/s of both, their ratio, and
// the goal of 320 MB/s (what an Ultra320 bus can carry, the most a SCSI
// scanner can deliver).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "pf/aspi_simbus.h"
#include "scsilink.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlock = 524288;
constexpr int kWidth = 4096;  // grey pixels a line: 128 lines a block
constexpr int kBlocksPerScan = 16;
constexpr int kHeight = kBlock / kWidth * kBlocksPerScan;
constexpr int kTarget = 3;
constexpr double kGoalMBps = 320.0;

void PutBe16(std::vector<BYTE>& b, int at, unsigned v) {
  b[at] = static_cast<BYTE>(v >> 8);
  b[at + 1] = static_cast<BYTE>(v);
}

void PutBe32(std::vector<BYTE>& b, int at, unsigned v) {
  PutBe16(b, at, v >> 16);
  PutBe16(b, at + 2, v & 0xFFFF);
}

// A grey page with some structure, as a binary PGM.
std::vector<BYTE> Page() {
  const std::string header = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  std::vector<BYTE> pgm(header.begin(), header.end());
  pgm.reserve(pgm.size() + static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pgm.push_back(static_cast<BYTE>((x * 7 + y * 3) ^ (x >> 4)));
  return pgm;
}

// The whole page at 300 dpi, 8-bit grey.
std::vector<BYTE> Window() {
  std::vector<BYTE> block(48, 0);
  PutBe16(block, 6, 40);                // window descriptor length
  PutBe16(block, 10, 300);              // X resolution
  PutBe16(block, 12, 300);              // Y resolution
  PutBe32(block, 22, kWidth * 1200 / 300);   // width, 1/1200 inch
  PutBe32(block, 26, kHeight * 1200 / 300);  // length, 1/1200 inch
  block[31] = 128;                      // threshold
  block[33] = 2;                        // grey
  block[34] = 8;                        // bits a pixel
  return block;
}

struct Scanner {
  std::shared_ptr<pf::aspi::Bus> bus;
  bool ok = false;
  std::string error;

  Scanner() {
    setenv("PF_SCSILINK_SHM", ("scsilink-bench-" + std::to_string(getpid())).c_str(), 1);
    bus = std::make_shared<pf::aspi::Bus>();
    bus->AddAdapter("sparrow");
    auto scanner = std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Bw);
    if (!scanner->SetImage(Page(), error)) return;
    bus->Attach(0, kTarget, scanner);
    pf::aspi::InstallBus(bus);
    if (scanOpenLib() != SCAN_OK || scanOpenScanner(kTarget) != SCAN_OK) {
      error = "the emulated scanner was not found";
      return;
    }
    std::vector<BYTE> window = Window();
    if (scanSetWindow(kTarget, window.data(), static_cast<int>(window.size())) != SCAN_OK) {
      error = "SET WINDOW was refused";
      return;
    }
    ok = true;
  }

  ~Scanner() {
    scanCloseScanner(kTarget);
    scanCloseLib();
    pf::aspi::InstallBus(nullptr);
  }

  bool Scan() {
    BYTE windowList[1] = {0};
    return scanScan(kTarget, windowList, 1) == SCAN_OK;
  }
};

void BM_ScanReadBlocks(benchmark::State& state) {
  static Scanner scanner;
  if (!scanner.ok) {
    state.SkipWithError(scanner.error.c_str());
    return;
  }
  std::vector<BYTE> block(kBlock);
  std::vector<BYTE> copy(kBlock);
  double readSeconds = 0;
  double copySeconds = 0;
  int blocksLeft = 0;
  for (auto _ : state) {
    if (blocksLeft == 0) {
      state.PauseTiming();
      if (!scanner.Scan()) {
        state.SkipWithError("SCAN was refused");
        return;
      }
      blocksLeft = kBlocksPerScan;
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    int received = 0;
    const int result = scanRead(kTarget, block.data(), kBlock, 0, 0, &received);
    readSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (result != SCAN_OK || received != kBlock) {
      state.SkipWithError("scanRead did not deliver a whole block");
      return;
    }
    --blocksLeft;

    // The peer: the same bytes copied in memory.
    state.PauseTiming();
    const auto copyStart = Clock::now();
    std::memcpy(copy.data(), block.data(), kBlock);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    copySeconds += std::chrono::duration<double>(Clock::now() - copyStart).count();
    state.ResumeTiming();
  }
  const double bytes = static_cast<double>(state.iterations()) * kBlock;
  const double readMBps = readSeconds > 0 ? bytes / readSeconds / 1e6 : 0;
  const double copyMBps = copySeconds > 0 ? bytes / copySeconds / 1e6 : 0;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["scanRead_MBps"] = readMBps;
  state.counters["memcpy_MBps"] = copyMBps;
  state.counters["scanRead_per_memcpy"] = copyMBps > 0 ? readMBps / copyMBps : 0;
  state.counters["goal_MBps"] = kGoalMBps;
}

// Two seconds of reads for a measurement; a smoke run takes the least Google
// Benchmark allows.
BENCHMARK(BM_ScanReadBlocks)->Unit(benchmark::kMicrosecond)->MinTime(SuiteBenchSmoke() ? 0.001 : 2.0);

}  // namespace

BENCHMARK_MAIN();
