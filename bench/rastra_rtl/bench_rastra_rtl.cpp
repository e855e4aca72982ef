// The raster transfer language writer on a large bilevel drawing: the rows
// written through the writing channel (ci_open, ci_write a line, ci_close)
// with compression method 1 (run-length), 2 (PackBits) and 3 (delta row),
// against fwrite of the same packed rows, uncoded, to a file of their own,
// in the same run.
//
// The drawing is generated, 14400 x 20000 pixels by default
// (--rtl_width=N --rtl_height=N --rtl_rounds=N before Google Benchmark's
// options; a smoke run takes 640 x 480 once). Each side runs `rounds` times
// (default 5), alternating, and its fastest run counts. Reported: the
// milliseconds of each, the ratio of each method to fwrite (goal: not above
// 3) and the coded sizes. The files lie in this benchmark's build folder
// and are removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_ci.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string PathOf(const std::string& name) { return std::string(RASTRA_RTL_BENCH_DIR) + "/" + name; }

struct Drawing {
  int width = 0, height = 0, rowBytes = 0;
  std::vector<uint8_t> rows;  // packed bits, 1 = white, row after row
  const uint8_t* Row(int y) const { return rows.data() + size_t(y) * size_t(rowBytes); }
};

// A drawing sheet (bench_support.h) with title block and hatching, made on
// all cores.
Drawing Generate(int width, int height) {
  Drawing d;
  d.width = width;
  d.height = height;
  d.rowBytes = (width + 7) / 8;
  d.rows.assign(size_t(d.rowBytes) * size_t(height), 0xFF);
  const Sheet sheet(width, height, {59, true, true, height / 3 + 1});
  auto rows = [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint8_t* row = d.rows.data() + size_t(y) * size_t(d.rowBytes);
      sheet.Row(y, [row](int x0, int x1) {
        for (int x = x0; x < x1; ++x) row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
      });
    }
  };
  ForRowsOnAllCores(height, rows);
  return d;
}

Drawing g_drawing;

// Writes the drawing as a raster transfer language job with `method`.
bool WriteRtl(int method, const std::string& file) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_RTL;
  const int32_t words[5] = {g_drawing.rowBytes, 300, method, 0, 0};
  std::copy(words, words + 5, cmd.words);
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd);
  o_i out{};
  out.path = file.c_str();
  out.type = CI_TYPE_RTL;
  out.mode = CI_MODE_WRITE;
  out.width = g_drawing.width;
  out.height = g_drawing.height;
  if (ci_open(&out) != 1) return false;
  for (int y = 0; y < g_drawing.height; ++y) {
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 300;
    line.pixdesc.kind = CI_KIND_BILEVEL;
    line.pixdesc.form = CI_FORM_PACKED;
    line.length = g_drawing.rowBytes;
    line.buffer = const_cast<uint8_t*>(g_drawing.Row(y));
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return false;
    }
  }
  return ci_close(CI_HANDLE_WRITE) >= 0;
}

// The same rows uncoded, one fwrite a row.
bool WriteRaw(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (int y = 0; y < g_drawing.height && ok; ++y)
    ok = std::fwrite(g_drawing.Row(y), 1, size_t(g_drawing.rowBytes), f) == size_t(g_drawing.rowBytes);
  return std::fclose(f) == 0 && ok;
}

int64_t FileSize(const std::string& file) {
  std::ifstream f(file, std::ios::binary | std::ios::ate);
  return f ? int64_t(f.tellg()) : -1;
}

struct Side {
  double fastest = 1e30;
  int64_t bytes = 0;
};
Side g_raw;
Side g_methods[4];  // indexes 1 to 3

void BM_Rtl(benchmark::State& state, int method) {
  const std::string file = PathOf("bench" + std::to_string(method) + ".rtl");
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!WriteRtl(method, file)) {
      state.SkipWithError("the raster transfer language writer failed");
      return;
    }
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    g_methods[method].fastest = std::min(g_methods[method].fastest, ms);
  }
  g_methods[method].bytes = FileSize(file);
  state.counters["bytes"] = double(g_methods[method].bytes);
}

void BM_Raw(benchmark::State& state) {
  const std::string file = PathOf("bench.raw");
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!WriteRaw(file)) {
      state.SkipWithError("fwrite failed");
      return;
    }
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    g_raw.fastest = std::min(g_raw.fastest, ms);
  }
  g_raw.bytes = FileSize(file);
  state.counters["bytes"] = double(g_raw.bytes);
}

}  // namespace

int main(int argc, char** argv) {
  int width = SuiteBenchSmoke() ? 640 : 14400, height = SuiteBenchSmoke() ? 480 : 20000;
  int rounds = SuiteBenchSmoke() ? 1 : 5;
  TakeOwnOptions(argc, argv, {{"rtl_width", &width}, {"rtl_height", &height}, {"rtl_rounds", &rounds}});
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || rounds <= 0) {
    std::fprintf(stderr, "bench_rastra_rtl: unusable size %dx%d\n", width, height);
    return 2;
  }
  const auto start = Clock::now();
  g_drawing = Generate(width, height);
  std::printf("generated a %dx%d drawing in %.0f ms\n", width, height, MsSince(start));

  auto unit = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  // The sides alternate, so that none profits alone from a warm cache.
  for (int round = 0; round < rounds; ++round) {
    unit(benchmark::RegisterBenchmark("rtl/fwrite", BM_Raw));
    for (int method = 1; method <= 3; ++method)
      unit(benchmark::RegisterBenchmark(("rtl/method" + std::to_string(method)).c_str(), BM_Rtl, method));
  }
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\n%dx%d drawing, fastest of %d runs each; fwrite of the raw rows %.0f ms (%lld bytes)\n", width, height,
              rounds, g_raw.fastest, static_cast<long long>(g_raw.bytes));
  for (int method = 1; method <= 3; ++method)
    std::printf("method %d: %.0f ms (%lld bytes), ratio to fwrite %.2f (goal: not above 3)\n", method,
                g_methods[method].fastest, static_cast<long long>(g_methods[method].bytes),
                g_methods[method].fastest / g_raw.fastest);
  std::remove(PathOf("bench.raw").c_str());
  for (int method = 1; method <= 3; ++method) std::remove(PathOf("bench" + std::to_string(method) + ".rtl").c_str());
  benchmark::Shutdown();
  return 0;
}
