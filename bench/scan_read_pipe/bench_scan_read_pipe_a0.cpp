// An A0 sheet (841 x 1189 mm) scanned in RGB at 200 dpi on an emulated
// generation-4 colour scanner of the simulated SCSI bus whose image data
// arrive at 320 MB/s, the most a SCSI scanner delivers: plexor's scanner
// thread fills its ring of 20 blocks (NUM_PLEXOR_BUFFERS) and the scan
// control's road (scan input device, read pipe, read thread, null output
// and the three views, or the null output alone) empties it. Counters:
// "ring peak", the most blocks the ring held when the read thread came for
// a line (goal: below 20, so the scanner never waits for the road), "MB/s"
// of the scan and "lines".
//
// The kernel clock is a manual one that moves on whenever a thread waits on
// it, so the scanner's settling pauses cost no time; the data rate is kept
// in real time by a device in front of the emulated scanner that holds
// every READ of image data until its bytes are due. A smoke run scans at 20
// dpi.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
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
#include "road_rig.h"

using namespace scan_road_bench;

namespace {

constexpr double kScannerBytesPerSecond = 320.0 * 1000 * 1000;
constexpr double kA0WidthInches = 841 / 25.4;
constexpr double kA0LengthInches = 1189 / 25.4;
// READ's data type code of image data.
constexpr BYTE kImageData = 0;

const int kDpi = SuiteBenchSmoke() ? 20 : 200;
const int kWidth = static_cast<int>(kA0WidthInches * kDpi);
const int kHeight = static_cast<int>(kA0LengthInches * kDpi);

std::vector<BYTE> A0Page() {
  const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  page.resize(page.size() + std::size_t{3} * kWidth * kHeight);
  BYTE* p = page.data() + header.size();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * 3; ++x) *p++ = static_cast<BYTE>(x * 7 + y * 13);
  return page;
}

// Stands on the bus in front of the emulated scanner: every command goes to
// it, and a READ of image data is answered no sooner than 320 MB/s allow,
// counted from the first one.
class PacedScanner : public pf::aspi::Device {
 public:
  explicit PacedScanner(std::shared_ptr<pf::aspi::EmulatedScanner> scanner)
      : Device(scanner->DeviceType()), m_scanner(std::move(scanner)) {
    for (int opcode = 0; opcode < 256; ++opcode) {
      SetHandler(static_cast<BYTE>(opcode), [this](const pf::aspi::Command& command) { return Forward(command); });
    }
  }
  double Bytes() const { return m_bytes; }

 private:
  pf::aspi::Answer Forward(const pf::aspi::Command& command) {
    pf::aspi::Answer answer = m_scanner->Execute(command);
    if (command.Opcode() != pf::aspi::kOpRead || command.cdb.size() < 3 || command.cdb[2] != kImageData)
      return answer;
    const auto now = Clock::now();
    if (m_bytes == 0) m_start = now;
    m_bytes += static_cast<double>(answer.data.size());
    const auto due = m_start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(m_bytes / kScannerBytesPerSecond));
    if (due > now) std::this_thread::sleep_until(due);
    return answer;
  }

  std::shared_ptr<pf::aspi::EmulatedScanner> m_scanner;
  Clock::time_point m_start;
  double m_bytes = 0;
};

class Notices : public CSCallback {
 public:
  void Notify(CXStringEnum notification) override {
    if (notification == NOTIFY_READY) ready = true;
    if (notification == NOTIFY_SCAN_STARTED) started = true;
  }
  std::atomic<bool> ready{false};
  std::atomic<bool> started{false};
};

// Moves the manual clock on whenever a thread waits on it.
class ClockPump {
 public:
  explicit ClockPump(PfManualClock& clock)
      : m_thread([this, &clock] {
          while (!m_stop) {
            if (clock.PendingWaits() > 0) clock.Advance(1);
            else std::this_thread::sleep_for(std::chrono::microseconds(50));
          }
        }) {}
  ~ClockPump() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

bool WaitFor(const std::atomic<bool>& flag, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!flag.load()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Argument: through the views (1) or to the null output alone (0).
void EmulatedA0Scan(benchmark::State& state) {
  const bool withViews = state.range(0) != 0;
  setenv("PF_SCSILINK_SHM", ("scan-road-bench-" + std::to_string(getpid())).c_str(), 0);
  const char* tmp = std::getenv("TMPDIR");
  setenv("PF_SCSILINK_DIR", tmp ? tmp : "/tmp", 0);
  ViewsWindow window;
  if (!window.Create(withViews)) {
    state.SkipWithError(bench_offscreen::kNoWindowError);
    return;
  }
  PfManualClock clock;
  ClockPump pump(clock);

  auto emulated = std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Colour);
  std::string error;
  if (!emulated->SetImage(A0Page(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto paced = std::make_shared<PacedScanner>(emulated);
  auto bus = std::make_shared<pf::aspi::Bus>();
  bus->AddAdapter("sparrow");
  bus->Attach(0, 3, paced);
  pf::aspi::InstallBus(bus);
  OpenScsilinkLib();
  int peak = 0;
  int blocks = 0;
  std::int64_t lines = 0;
  double seconds = 0;
  {
    WatchedScanInputDevice device;
    std::unique_ptr<CSScannerInterface> scanner(Create4GColorScanner(3));
    Notices notices;
    scanner->SetScanInputDevice(&device);
    scanner->OpenScanner();
    scanner->SetCallback(&notices);
    scanner->Initialize();
    if (!WaitFor(notices.ready, std::chrono::seconds(60))) {
      state.SkipWithError("the emulated scanner did not become ready");
    } else {
      CSRGBOptionSet* set = nullptr;
      scanner->CreateOptionSet(&set);
      std::unique_ptr<CSRGBOptionSet> owned(set);
      set->GetXResolution().m_Value = kDpi;
      set->GetYResolution().m_Value = kDpi;
      set->GetWidth().m_Value = CXValue::From1200(kWidth * 1200 / kDpi);
      set->GetLength().m_Value = CXValue::From1200(kHeight * 1200 / kDpi);
      scanner->ApplyOptionSet(set);
      device.Watch(scanner->GetScanDataBuffer());
      CFInputDevice input(static_cast<CIInputDevice*>(&device), false);
      input.Open(0);
      for (auto _ : state) {
        RoadEnd end(window.Views());
        CScanReadRoad road(end);
        road.Thread().SetWindow(window.Handle());
        ReadPipeRequest request;
        request.scanWindow = true;
        if (!road.OpenReadPipe(input, nullptr, dtRGB, request)) {
          state.SkipWithError("the read pipe did not open");
          break;
        }
        window.StartScan(kWidth, road.Pipe().GetOutputDataType(dtRGB));
        // As the control does, the read thread runs once the scanner said
        // that the scan started (the input device then expects its blocks).
        notices.started = false;
        const auto start = Clock::now();
        scanner->StartScan();
        if (!WaitFor(notices.started, std::chrono::seconds(60))) {
          state.SkipWithError("the emulated scan did not start");
          break;
        }
        road.Thread().Resume();
        if (!RunUntilEndOfData(window, road, std::chrono::minutes(5))) {
          state.SkipWithError("the road did not report the end of the scan");
          break;
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        road.Thread().Pause();
        road.CloseReadPipe();
        lines += end.Written();
      }
      peak = device.PeakBlocks();
      blocks = scanner->GetScanDataBuffer()->GetNumBuffers();
    }
    scanner->SetScanInputDevice(nullptr);
  }
  CloseScsilinkLib();
  pf::aspi::InstallBus(nullptr);
  state.counters["ring peak"] = peak;
  state.counters["ring blocks"] = blocks;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["MB/s"] = seconds > 0 ? paced->Bytes() / seconds / 1e6 : 0;
}
BENCHMARK(EmulatedA0Scan)->ArgName("views")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
