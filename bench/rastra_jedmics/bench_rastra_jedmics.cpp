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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_ci.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kTiffcp = "/usr/bin/tiffcp";

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string dir() { return RASTRA_JEDMICS_BENCH_DIR; }
std::string path(const char* name) { return dir() + "/" + name; }

// ---- The drawing ----

struct Drawing {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> runs;  // run bytes a line, without the terminator
};

// A drawing sheet (bench_support.h) with title block and hatching, drawn
// row by row on all cores.
Drawing generate(int width, int height) {
  Drawing d;
  d.width = width;
  d.height = height;
  d.runs.resize(size_t(height));
  const Sheet sheet(width, height, {1234, true, true, height / 3});
  auto rows = [&](int first, int last) {
    std::vector<uint8_t> px;
    for (int y = first; y < last; ++y) {
      sheet.Pixels(y, px);
      AppendRuns(px, width, d.runs[size_t(y)]);
    }
  };
  ForRowsOnAllCores(height, rows);
  return d;
}

// ---- Our road ----

void setTiff(int compression) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_TIFF;
  const int32_t words[7] = {512, compression, -1, 0, 256, 256, 0};
  std::copy(words, words + 7, cmd.words);
  ci_ioctl(CI_HANDLE_WRITE, 1, &cmd);
}

bool writeDrawing(const Drawing& d, const std::string& file) {
  setTiff(0);
  o_i out{};
  out.path = file.c_str();
  out.type = CI_TYPE_TIFF;
  out.mode = CI_MODE_WRITE;
  out.height = d.height;
  if (ci_open(&out) != 1) return false;
  std::vector<uint8_t> copy;
  for (const auto& runs : d.runs) {
    copy.assign(runs.begin(), runs.end());
    copy.push_back(0);
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 400;
    line.pixdesc.kind = CI_KIND_BILEVEL;
    line.pixdesc.form = CI_FORM_RUNS;
    line.length = int(runs.size());
    line.buffer = copy.data();
    line.capacity = int(copy.size());
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return false;
    }
  }
  return ci_close(CI_HANDLE_WRITE) >= 0;
}

// Converts a file of one type into a file of another through the channels:
// ci_open both, ci_copy_line every line, ci_close both. TIFF output is
// uncompressed.
bool convert(const std::string& from, int fromType, const std::string& to, int toType) {
  if (toType == CI_TYPE_TIFF) setTiff(0);
  o_i in{};
  in.path = from.c_str();
  in.type = fromType;
  in.mode = CI_MODE_READ;
  if (ci_open(&in) != 1) return false;
  o_i out{};
  out.path = to.c_str();
  out.type = toType;
  out.mode = CI_MODE_WRITE;
  out.height = in.height;
  if (ci_open(&out) != 1) {
    ci_close(CI_HANDLE_READ);
    return false;
  }
  std::vector<uint8_t> a(size_t(in.width) * 2 + 64), b(size_t(in.width) * 2 + 64);
  bool ok = true;
  for (int y = 0; y < in.height && ok; ++y) {
    ci_rline r{};
    r.handle = CI_HANDLE_READ;
    r.buffer = a.data();
    r.capacity = int(a.size());
    ci_line w{};
    w.handle = CI_HANDLE_WRITE;
    w.buffer = b.data();
    w.capacity = int(b.size());
    ok = ci_copy_line(&r, &w) == 1;
  }
  ci_close(CI_HANDLE_READ);
  return ci_close(CI_HANDLE_WRITE) >= 0 && ok;
}

// ---- The peer ----

double cpuMs(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Processor time of this process so far, user and system.
double selfCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return cpuMs(u);
}

double g_childCpuMs = 0;  // processor time of the last program run

int run(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  g_childCpuMs = cpuMs(u);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int64_t fileSize(const std::string& file) {
  std::ifstream f(file, std::ios::binary | std::ios::ate);
  return f ? int64_t(f.tellg()) : -1;
}

struct Times {
  double wall = 1e30, cpu = 1e30;  // the fastest run of each
  void add(double w, double c) {
    wall = std::min(wall, w);
    cpu = std::min(cpu, c);
  }
};

struct Results {
  Times oursWrite, peerWrite, oursRead, peerRead;
  int64_t oursSize = 0, peerSize = 0;
  bool peer = false;
} g_results;

// Times one conversion: wall and processor milliseconds.
bool timed(bool ours, const std::function<bool()>& job, Times& times, benchmark::State& state) {
  const auto start = Clock::now();
  const double cpu0 = selfCpuMs();
  const bool ok = job();
  const double ms = msSince(start);
  if (!ok) {
    state.SkipWithError("the conversion failed");
    return false;
  }
  const double cpu = ours ? selfCpuMs() - cpu0 : g_childCpuMs;
  state.SetIterationTime(ms / 1000);
  state.counters["cpu_ms"] = cpu;
  times.add(ms, cpu);
  return true;
}

void BM_Write(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    const auto job = [ours] {
      return ours ? convert(path("plain.tif"), CI_TYPE_TIFF, path("ours.c4"), CI_TYPE_JEDMICS)
                  : run({kTiffcp, "-c", "g4", "-t", "-w", "512", "-l", "512", path("plain.tif"),
                         path("peer_tiles.tif")}) == 0;
    };
    if (!timed(ours, job, ours ? g_results.oursWrite : g_results.peerWrite, state)) return;
  }
  const int64_t size = fileSize(path(ours ? "ours.c4" : "peer_tiles.tif"));
  (ours ? g_results.oursSize : g_results.peerSize) = size;
  state.counters["file_bytes"] = double(size);
}

void BM_Read(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    const auto job = [ours] {
      return ours ? convert(path("ours.c4"), CI_TYPE_JEDMICS, path("ours_plain.tif"), CI_TYPE_TIFF)
                  : run({kTiffcp, "-c", "none", path("peer_tiles.tif"), path("peer_plain.tif")}) == 0;
    };
    if (!timed(ours, job, ours ? g_results.oursRead : g_results.peerRead, state)) return;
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
  const auto start = Clock::now();
  const Drawing d = generate(width, height);
  std::printf("generated a %dx%d drawing in %.0f ms\n", width, height, msSince(start));
  if (!writeDrawing(d, path("plain.tif"))) {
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
    const auto line = [](const char* what, const Times& ours, const Times& peer) {
      std::printf("%s: ours %.0f ms, tiffcp %.0f ms, ratio %.3f; processor %.0f ms against %.0f ms, ratio %.3f\n",
                  what, ours.wall, peer.wall, ours.wall / peer.wall, ours.cpu, peer.cpu, ours.cpu / peer.cpu);
    };
    line("write", r.oursWrite, r.peerWrite);
    line("read", r.oursRead, r.peerRead);
  } else {
    std::printf("\nwrite: ours %.0f ms; read: ours %.0f ms\n", r.oursWrite.wall, r.oursRead.wall);
  }
  if (!g_keep)
    for (const char* name : {"plain.tif", "ours.c4", "peer_tiles.tif", "ours_plain.tif", "peer_plain.tif"})
      std::remove(path(name).c_str());
  benchmark::Shutdown();
  return 0;
}
