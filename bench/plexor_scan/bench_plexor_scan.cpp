// One RGB scan end to end: an emulated generation-4 colour scanner behind
// the adapter "sparrow" (524,288-byte transfers) delivers a page of 3 000 x
// 4 000 pixels; the scanner thread reads it in blocks of whole lines into a
// ring of 20 blocks, and the benchmark thread takes every block with
// FillLineBuffer and walks every line with GetLine, as a scan client does.
// The kernel clock is a manual one that moves on whenever a thread waits on
// it, so the scanner's settling pauses cost no time and only the software is
// timed. Counters: MB/s of image data and the ratio to 320 MB/s, the most a
// SCSI scanner can deliver; the goal is 3 or more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "plexor.h"
#include "plexor_models.h"
#include "plexor_scannerset.h"

namespace {

// The page (a smoke run takes a small one).
const int kWidth = SuiteBenchSmoke() ? 300 : 3000;
const int kHeight = SuiteBenchSmoke() ? 400 : 4000;
constexpr double kScannerBytesPerSecond = 320.0 * 1000 * 1000;

std::vector<BYTE> Page() {
  const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  page.reserve(page.size() + std::size_t{3} * kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * 3; ++x) page.push_back(static_cast<BYTE>(x * 7 + y * 13));
  return page;
}

class Notices : public CSCallback {
 public:
  void Notify(CXStringEnum notification) override {
    if (notification == NOTIFY_READY) ready = true;
  }
  std::atomic<bool> ready{false};
};

void BM_Gen4ColourScanToLines(benchmark::State& state) {
  setenv("PF_SCSILINK_SHM", ("plexor-bench-" + std::to_string(getpid())).c_str(), 0);
  const char* tmp = std::getenv("TMPDIR");
  setenv("PF_SCSILINK_DIR", tmp ? tmp : "/tmp", 0);
  PfManualClock clock;
  std::atomic<bool> stop{false};
  std::thread pump([&] {
    while (!stop) {
      if (clock.PendingWaits() > 0) clock.Advance(50);
      else std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });

  auto bus = std::make_shared<pf::aspi::Bus>();
  bus->AddAdapter("sparrow");
  auto device = std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Colour);
  std::string error;
  if (!device->SetImage(Page(), error)) state.SkipWithError(error.c_str());
  bus->Attach(0, 3, device);
  pf::aspi::InstallBus(bus);
  OpenScsilinkLib();
  {
    // Made before the scanner, so it outlives the scanner's thread, which
    // notifies it until the scanner's end.
    Notices notices;
    std::unique_ptr<CSScannerInterface> scanner(Create4GColorScanner(3));
    scanner->OpenScanner();
    scanner->SetCallback(&notices);
    scanner->Initialize();
    while (!notices.ready) std::this_thread::yield();
    CSRGBOptionSet* set = nullptr;
    scanner->CreateOptionSet(&set);
    std::unique_ptr<CSRGBOptionSet> owned(set);
    set->GetXResolution().m_Value = 300;
    set->GetYResolution().m_Value = 300;
    set->GetWidth().m_Value = CXValue::From1200(kWidth * 4);
    set->GetLength().m_Value = CXValue::From1200(kHeight * 4);
    scanner->ApplyOptionSet(set);

    CSScanDataBuffer* ring = scanner->GetScanDataBuffer();
    CSLineBuffer line(ring->GetBlockSize());
    std::int64_t bytes = 0;
    for (auto _ : state) {
      scanner->StartScan();
      for (;;) {
        const int taken = ring->FillLineBuffer(&line);
        if (taken < 0) break;
        unsigned char *p0, *p1, *p2;
        int components = 0, width = 0;
        while (line.GetLine(&p0, &p1, &p2, &components, &width)) {
          benchmark::DoNotOptimize(p0[0]);
          bytes += std::int64_t{width} * components;
        }
      }
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["ratio"] = benchmark::Counter(static_cast<double>(bytes) / kScannerBytesPerSecond,
                                                 benchmark::Counter::kIsRate);
  }
  CloseScsilinkLib();
  pf::aspi::InstallBus(nullptr);
  stop = true;
  pump.join();
}
BENCHMARK(BM_Gen4ColourScanToLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
