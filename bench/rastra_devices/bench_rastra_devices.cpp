// The cost of the image library's devices over the conversion core: a large
// grey TIFF copied line by line, once read through CIStdInputDevice and
// written through CIStdOutputDevice, once with bare ci_read / ci_write
// loops. Both copies run in the same process on the same file; the device
// pair reports the counter "ratio" (devices over bare loops). Goal: at most
// 1.05.
//
// Options (before Google Benchmark's own): --devices_width=N,
// --devices_height=N (default 14400 x 20000). Files lie in $TMPDIR (else
// /tmp) and are removed after the run.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_ci.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stdoutputdevice.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_width = 14400;
int g_height = 20000;
std::string g_dir;
double g_bare = 0;  // the bare loops' time, for the ratio
// The fastest copy of each kind over all rounds: the ratio printed at the end.
double g_fastestBare = 0;
double g_fastestDevices = 0;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string PathOf(const std::string& name) { return g_dir + "/" + name; }

// The input: an uncompressed grey TIFF with a pattern that changes along
// both axes.
bool WriteInput(const std::string& path) {
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_TIFF;
  req.mode = CI_MODE_WRITE;
  req.height = g_height;
  if (ci_open(&req) != 1) return false;
  std::vector<uint8_t> row(static_cast<size_t>(g_width));
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = 300;
  line.pixdesc.kind = CI_KIND_GREY;
  line.length = g_width;
  line.buffer = row.data();
  for (int y = 0; y < g_height; ++y) {
    for (int x = 0; x < g_width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>((x / 7 + y / 5) * 3);
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return false;
    }
  }
  return ci_close(CI_HANDLE_WRITE) >= 0;
}

// The bare loops: ms, or -1 when a call failed or lines were lost.
double CopyBare(const std::string& from, const std::string& to) {
  const auto start = Clock::now();
  o_i in{};
  in.path = from.c_str();
  in.type = CI_TYPE_TIFF;
  in.mode = CI_MODE_READ;
  if (ci_open(&in) != 1) return -1;
  o_i out{};
  out.path = to.c_str();
  out.type = CI_TYPE_TIFF;
  out.mode = CI_MODE_WRITE;
  out.height = in.height;
  if (ci_open(&out) != 1) {
    ci_close(CI_HANDLE_READ);
    return -1;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(in.width) + 16);
  ci_rline r{};
  r.handle = CI_HANDLE_READ;
  r.buffer = buffer.data();
  r.capacity = static_cast<int32_t>(buffer.size());
  ci_line w{};
  w.handle = CI_HANDLE_WRITE;
  w.resolution = in.resolution;
  int lines = 0;
  bool ok = true;
  while (ci_read(&r) == 1) {
    w.pixdesc = r.pixdesc;
    w.length = r.length;
    w.buffer = r.buffer;
    if (ci_write(&w) != 1) {
      ok = false;
      break;
    }
    ++lines;
  }
  ci_close(CI_HANDLE_READ);
  if (ci_close(CI_HANDLE_WRITE) < 0 || !ok || lines != in.height) return -1;
  return MsSince(start);
}

// The devices: ms, or -1.
double CopyDevices(const std::string& from, const std::string& to) {
  const auto start = Clock::now();
  CIStdInputDevice input(from.c_str());
  if (!input.Open()) return -1;
  CIStdOutputDevice output(CI_TYPE_TIFF, 0, to.c_str(), CI_SINK_FILE);
  if (!output.Open(&input, 0, 0)) return -1;
  output.GetScaling(input.GetWidth(), input.GetHeight(), nullptr, nullptr, nullptr, nullptr);
  CIImageData line;
  int lines = 0;
  bool ok = true;
  while (input.Read(nullptr, 0, &line)) {
    if (!output.Write(&line)) {
      ok = false;
      break;
    }
    ++lines;
  }
  const bool endOfData = input.GetLastError() == CI_ERR_NONE;
  input.Close();
  if (!output.Close() || !ok || !endOfData || lines != input.GetHeight()) return -1;
  return MsSince(start);
}

void Report(benchmark::State& state, double ms, bool devices) {
  if (ms < 0) {
    state.SkipWithError("the copy failed");
    return;
  }
  state.SetIterationTime(ms / 1000);
  state.counters["ms"] = ms;
  if (devices && g_bare > 0) state.counters["ratio"] = ms / g_bare;
  if (!devices) g_bare = ms;
  double& fastest = devices ? g_fastestDevices : g_fastestBare;
  if (fastest == 0 || ms < fastest) fastest = ms;
}

void BM_CopyBare(benchmark::State& state) {
  for (auto _ : state) Report(state, CopyBare(PathOf("in.tif"), PathOf("bare.tif")), false);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_height) + " grey");
}

void BM_CopyDevices(benchmark::State& state) {
  for (auto _ : state) Report(state, CopyDevices(PathOf("in.tif"), PathOf("devices.tif")), true);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_height) + " grey");
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small image; the options still choose another
    g_width = 640;
    g_height = 480;
  }
  TakeOwnOptions(argc, argv, {{"devices_width", &g_width}, {"devices_height", &g_height}});
  benchmark::Initialize(&argc, argv);
  if (g_width <= 0 || g_height <= 0) {
    std::fprintf(stderr, "bench_rastra_devices: unusable size %dx%d\n", g_width, g_height);
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_devices_bench_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_devices: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  const auto start = Clock::now();
  const bool made = WriteInput(PathOf("in.tif"));
  std::printf("wrote a %dx%d grey TIFF in %.0f ms\n", g_width, g_height, MsSince(start));
  int result = 1;
  if (made) {
    auto once = [](benchmark::internal::Benchmark* b) {
      b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // Bare first (the devices' ratio needs its time), each run in turn in
    // several rounds so that neither alone meets a cold page cache; the
    // fastest of each kind gives the ratio that counts.
    const int rounds = SuiteBenchSmoke() ? 1 : 5;
    for (int round = 0; round < rounds; ++round) {
      once(benchmark::RegisterBenchmark("copy/bare", BM_CopyBare));
      once(benchmark::RegisterBenchmark("copy/devices", BM_CopyDevices));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fastestBare > 0 && g_fastestDevices > 0) {
      std::printf("fastest copies: bare %.0f ms, devices %.0f ms, ratio %.3f (goal at most 1.05)\n", g_fastestBare,
                  g_fastestDevices, g_fastestDevices / g_fastestBare);
    }
    result = 0;
  } else {
    std::fprintf(stderr, "bench_rastra_devices: the input could not be written\n");
  }
  for (const char* name : {"in.tif", "bare.tif", "devices.tif"}) std::remove(PathOf(name).c_str());
  rmdir(g_dir.c_str());
  return result;
}
