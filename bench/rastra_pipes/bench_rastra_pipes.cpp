// The cost of a read pipe: lines pulled through a read pipe without filters
// from an input device that holds its image in memory, against the device's
// own read loop over the same image. Each line the pipe hands out is a new
// buffer and a new line record that the reader deletes, which the loop does
// here; the device loop reads every line into the device's own buffer.
// Reported per line: "ns_per_line" and "allocs_per_line" (operator new
// calls); the pipe's runs also give "ratio" (pipe over device time).
// Goal: a ratio of at most 1.2.
//
// Options (before Google Benchmark's own): --pipes_width=N,
// --pipes_lines=N (default 14400 x 4000).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_inputdevice.h"
#include "rastra_readpipe.h"

// Every operator new of the program is counted, so that the allocations a
// line costs can be reported. The replacements sit on malloc and free, which
// the compiler, seeing them inlined next to new expressions, takes for a
// mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The library's buffers that may fail (std::nothrow) are counted as well, and
// come from the same malloc that the replaced deletes free them with.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

int g_width = 14400;
int g_lines = 4000;

// An input device over an image held in memory: grey lines copied into the
// caller's buffer, the end of the data reported as error 8.
class MemoryImage : public CIInputDevice {
 public:
  MemoryImage(int width, int lines) : m_pixels(static_cast<size_t>(width) * static_cast<size_t>(lines)) {
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < width; ++x)
        m_pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            static_cast<unsigned char>((x / 7 + y / 5) * 3);
    SetDataType(CI_DT_GREY);
    SetWidth(width);
    SetHeight(lines);
    CalcMaxBufferSize();
  }
  void Rewind() { m_next = 0; }

 protected:
  int DevOpen(int) override { return m_next = 0, 1; }
  int DevClose() override { return 1; }
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override {
    if (m_next >= GetHeight()) {
      SetLastError(CI_ERR_END_OF_DATA);
      return 0;
    }
    const size_t width = static_cast<size_t>(GetWidth());
    if (!buffer || size < width) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
    std::memcpy(buffer, m_pixels.data() + static_cast<size_t>(m_next) * width, width);
    *line = CIImageData(buffer, GetWidth(), 1, CI_DT_GREY);
    ++m_next;
    return 1;
  }
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }

 private:
  std::vector<unsigned char> m_pixels;
  int m_next = 0;
};

struct Run {
  double ns = -1;  // per line, -1 when lines were lost
  double allocations = 0;
};

double g_deviceNs = 0;  // the device loop's time per line, for the ratio

Run DeviceLoop(MemoryImage& image) {
  image.Rewind();
  const long long before = g_allocations.load();
  const auto start = Clock::now();
  CIImageData line;
  int lines = 0;
  while (image.Read(nullptr, 0, &line)) {
    benchmark::DoNotOptimize(line.R());
    ++lines;
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  if (lines != g_lines || image.GetLastError() != CI_ERR_END_OF_DATA) return {};
  return {ns / lines, double(g_allocations.load() - before) / lines};
}

Run PipeLoop(MemoryImage& image) {
  image.Rewind();
  CIReadPipe pipe(&image, nullptr);
  pipe.Open();
  const long long before = g_allocations.load();
  const auto start = Clock::now();
  unsigned char* buffer = nullptr;
  CIImageData* line = nullptr;
  int lines = 0;
  while (pipe.Read(&buffer, &line)) {
    benchmark::DoNotOptimize(line->R());
    delete[] buffer;
    delete line;
    ++lines;
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  if (lines != g_lines || pipe.GetLastError() != CI_ERR_END_OF_DATA) return {};
  return {ns / lines, double(g_allocations.load() - before) / lines};
}

MemoryImage* g_image = nullptr;

void Report(benchmark::State& state, const Run& run, bool pipe) {
  if (run.ns < 0) {
    state.SkipWithError("lines were lost");
    return;
  }
  state.SetIterationTime(run.ns * g_lines / 1e9);
  state.counters["ns_per_line"] = run.ns;
  state.counters["allocs_per_line"] = run.allocations;
  if (pipe && g_deviceNs > 0) state.counters["ratio"] = run.ns / g_deviceNs;
  if (!pipe) g_deviceNs = run.ns;
}

void BM_DeviceLoop(benchmark::State& state) {
  for (auto _ : state) Report(state, DeviceLoop(*g_image), false);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_lines) + " grey");
}

void BM_ReadPipe(benchmark::State& state) {
  for (auto _ : state) Report(state, PipeLoop(*g_image), true);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_lines) + " grey");
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small image; the options still choose another
    g_width = 640;
    g_lines = 100;
  }
  TakeOwnOptions(argc, argv, {{"pipes_width", &g_width}, {"pipes_lines", &g_lines}});
  benchmark::Initialize(&argc, argv);
  if (g_width <= 0 || g_lines <= 0) {
    std::fprintf(stderr, "bench_rastra_pipes: unusable size %dx%d\n", g_width, g_lines);
    return 2;
  }
  MemoryImage image(g_width, g_lines);
  image.Open(0);
  g_image = &image;
  auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  // The device loop first (the pipe's ratio needs its time), each run three
  // times in turn so that neither alone meets cold caches.
  for (int round = 0; round < 3; ++round) {
    once(benchmark::RegisterBenchmark("read/device", BM_DeviceLoop));
    once(benchmark::RegisterBenchmark("read/pipe", BM_ReadPipe));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  image.Close();
  return 0;
}
