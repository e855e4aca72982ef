// The plotter side of the conversion core, each against a peer in the same
// run:
//
//   versatec: a generated line drawing, 14400 x 20000 pixels by default,
//             written line by line through ci_write as a Versatec job
//             (records of 1800 bytes a row) against fwrite of the same
//             packed rows into a file. Goal: ours within 3 times fwrite.
//   screen:   a 14400-pixel RGB strip (400 lines by default) diffused into
//             the four ink planes (ci_ed_init, ci_ed_line, ci_ed_free) from
//             300 to 720 dpi, against netpbm's `pamditherbw -fs` of the
//             strip's grey at its own size. Ours makes 2.4 x 2.4 times the
//             pixels in four planes; the ratio per output pixel and plane is
//             reported beside the plain one.
//
// Each side runs `rounds` times (default 5), alternating, and its fastest
// run counts. Options, before Google Benchmark's own: --plot_width=N,
// --plot_height=N (the drawing), --plot_strip=N (lines of the strip),
// --plot_rounds=N. Files lie in this benchmark's build folder and are removed
// at the end. A smoke run (SUITE_BENCH_SMOKE) takes a small drawing and
// strip once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "printers/cicommon.h"
#include "peer_process.h"
#include "rastra_ci.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPamditherbw = "/usr/bin/pamditherbw";
constexpr int kInRes = 300;
constexpr int kOutRes = 720;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string PathOf(const char* name) { return std::string(RASTRA_PLOT_BENCH_DIR) + "/" + name; }

// Runs `rows(first, last)` over [0, count) on all cores.
void OnAllCores(int count, const std::function<void(int, int)>& rows) {
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(rows, int(int64_t(count) * t / threads), int(int64_t(count) * (t + 1) / threads));
  for (auto& t : pool) t.join();
}

// ---- The drawing: packed rows, 1 = white.

struct Drawing {
  int width = 0, height = 0, row_bytes = 0;
  std::vector<uint8_t> bits;  // rows top down
  const uint8_t* Row(int y) const { return &bits[size_t(y) * size_t(row_bytes)]; }
};

// A drawing sheet: frame, a grid, slanted lines, circles, hatched panels
// and blocks of dotted text.
Drawing Generate(int width, int height) {
  Drawing d;
  d.width = width;
  d.height = height;
  d.row_bytes = (width + 7) / 8;
  d.bits.assign(size_t(d.row_bytes) * size_t(height), 0xFF);
  OnAllCores(height, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint8_t* row = &d.bits[size_t(y) * size_t(d.row_bytes)];
      auto ink = [&](int x0, int x1) {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width);
        for (int x = x0; x < x1; ++x) row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
      };
      if (y < 30 || y >= height - 30) ink(0, width);
      ink(0, 30);
      ink(width - 30, width);
      if (y % 500 < 2) ink(0, width);
      for (int x = 500; x < width; x += 500) ink(x, x + 2);
      for (int k = 0; k < 24; ++k) {
        const int x = (k * 977 + y * (k % 5 + 1) / 3) % std::max(width, 1);
        ink(x, x + 3);
      }
      for (int k = 0; k < 16; ++k) {
        const double cx = (k * 1423) % std::max(width, 1), cy = (k * 2791) % std::max(height, 1), r = 80 + k * 37;
        const double dy = y - cy;
        if (std::fabs(dy) <= r) {
          const double h = std::sqrt(r * r - dy * dy);
          ink(int(cx - h), int(cx - h) + 3);
          ink(int(cx + h) - 3, int(cx + h));
        }
      }
      if ((y / 1800) % 4 == 2)
        for (int x = y % 20; x < width / 4; x += 20) ink(x, x + 2);
      if ((y / 12) % 9 < 7 && (y / 700) % 3 == 0)
        for (int x = width / 2; x < width / 2 + width / 5; x += 6)
          if (((x * 31 + y * 17) >> 3) % 3) ink(x, x + 4);
    }
  });
  return d;
}

// ---- A photo-like RGB strip and its grey.

std::vector<uint8_t> Strip(int width, int lines) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(lines) * 3);
  OnAllCores(lines, [&](int first, int last) {
    uint32_t s = 0x9E3779B9u ^ uint32_t(first) * 2654435761u;
    for (int y = first; y < last; ++y)
      for (int x = 0; x < width; ++x) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        for (int c = 0; c < 3; ++c) {
          const double v = 128 + 80 * std::sin(x / (900.0 + 110 * c)) * std::cos(y / (150.0 + 30 * c)) +
                           double(int((s >> (8 * c)) & 15) - 8);
          rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = uint8_t(std::clamp(v, 0.0, 255.0));
        }
      }
  });
  return rgb;
}

bool WriteGrey(const std::vector<uint8_t>& rgb, int width, int lines, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P5\n%d %d\n255\n", width, lines);
  std::vector<uint8_t> grey(static_cast<size_t>(width));
  bool ok = true;
  for (int y = 0; y < lines && ok; ++y) {
    const uint8_t* p = &rgb[size_t(y) * size_t(width) * 3];
    for (int x = 0; x < width; ++x)
      grey[size_t(x)] = uint8_t((299 * p[3 * x] + 587 * p[3 * x + 1] + 114 * p[3 * x + 2] + 500) / 1000);
    ok = std::fwrite(grey.data(), 1, grey.size(), f) == grey.size();
  }
  return std::fclose(f) == 0 && ok;
}

// ---- The runs.

struct Setup {
  Drawing drawing;
  std::vector<uint8_t> strip;
  int strip_width = 0, strip_lines = 0;
  bool peer = false;
} g_setup;

struct Fastest {
  double ms = 1e30;
  void Add(double v) { ms = std::min(ms, v); }
};

struct Results {
  Fastest versatec, fwrite_rows, screen, dither;
  int64_t planes_out = 0;  // bytes of ink planes made by one screening run
} g_results;

bool WriteVersatec(const Drawing& d) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_VERSATEC;
  const int32_t words[5] = {-1, d.row_bytes, 0, 400, 1};
  std::copy(words, words + 5, cmd.words);
  if (ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd) != 0) return false;
  const std::string path = PathOf("drawing.ver");
  o_i out{};
  out.path = path.c_str();
  out.type = CI_TYPE_VERSATEC;
  out.mode = CI_MODE_WRITE;
  out.width = d.width;
  out.height = d.height;
  if (ci_open(&out) != 1) return false;
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = 400;
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_PACKED;
  line.length = d.row_bytes;
  for (int y = 0; y < d.height; ++y) {
    line.buffer = const_cast<uint8_t*>(d.Row(y));
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return false;
    }
  }
  return ci_close(CI_HANDLE_WRITE) >= 0;
}

bool WriteRows(const Drawing& d) {
  std::FILE* f = std::fopen(PathOf("drawing.raw").c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (int y = 0; y < d.height && ok; ++y) ok = std::fwrite(d.Row(y), 1, size_t(d.row_bytes), f) == size_t(d.row_bytes);
  return std::fclose(f) == 0 && ok;
}

bool Screen() {
  const int width = g_setup.strip_width;
  if (ci_ed_init(width, kInRes, kOutRes, 1.0, 1.0) != 1) return false;
  const size_t plane = size_t(int64_t(width) * kOutRes / kInRes + 7) / 8 + 1;
  std::vector<uint8_t> c(plane), m(plane), y(plane), k(plane);
  int64_t made = 0;
  uint8_t sum = 0;
  for (int line = 0; line < g_setup.strip_lines; ++line) {
    const uint8_t* rgb = &g_setup.strip[size_t(line) * size_t(width) * 3];
    int again = 1;
    for (int pass = 0; again && pass < 8; ++pass) {
      int emit = 0;
      const int n = ci_ed_line(rgb, width * 3, c.data(), m.data(), y.data(), k.data(), &emit, &again);
      if (n <= 0) {
        ci_ed_free();
        return false;
      }
      if (emit) {
        made += 4 * int64_t(n);
        sum = uint8_t(sum ^ c[0] ^ m[size_t(n) / 2] ^ y[size_t(n) - 1] ^ k[0]);
      }
    }
  }
  ci_ed_free();
  benchmark::DoNotOptimize(sum);
  g_results.planes_out = made;
  return true;
}

bool Dither() {
  return suite_test::RunPeer({kPamditherbw, "-fs", PathOf("strip.pgm")}, "", "", "") == 0;
}

void Timed(benchmark::State& state, const std::function<bool()>& job, Fastest& fastest) {
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!job()) {
      state.SkipWithError("the run failed");
      return;
    }
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    fastest.Add(ms);
  }
}

void BM_Versatec(benchmark::State& state) { Timed(state, [] { return WriteVersatec(g_setup.drawing); }, g_results.versatec); }
void BM_Fwrite(benchmark::State& state) { Timed(state, [] { return WriteRows(g_setup.drawing); }, g_results.fwrite_rows); }
void BM_Screen(benchmark::State& state) { Timed(state, Screen, g_results.screen); }
void BM_Dither(benchmark::State& state) { Timed(state, Dither, g_results.dither); }

void ParseOwnOptions(int& argc, char** argv, int& width, int& height, int& strip, int& rounds) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--plot_width=", 13) == 0)
      width = std::atoi(argv[i] + 13);
    else if (std::strncmp(argv[i], "--plot_height=", 14) == 0)
      height = std::atoi(argv[i] + 14);
    else if (std::strncmp(argv[i], "--plot_strip=", 13) == 0)
      strip = std::atoi(argv[i] + 13);
    else if (std::strncmp(argv[i], "--plot_rounds=", 14) == 0)
      rounds = std::atoi(argv[i] + 14);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = SuiteBenchSmoke();
  int width = smoke ? 256 : 14400, height = smoke ? 64 : 20000, strip = smoke ? 8 : 400, rounds = smoke ? 1 : 5;
  ParseOwnOptions(argc, argv, width, height, strip, rounds);
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || strip <= 0 || rounds <= 0) {
    std::fprintf(stderr, "bench_rastra_plot: unusable size %dx%d, strip %d, rounds %d\n", width, height, strip, rounds);
    return 2;
  }
  const auto start = Clock::now();
  g_setup.drawing = Generate(width, height);
  g_setup.strip_width = width;
  g_setup.strip_lines = strip;
  g_setup.strip = Strip(width, strip);
  std::printf("generated a %dx%d drawing and a %dx%d strip in %.0f ms\n", width, height, width, strip, MsSince(start));
  if (!WriteGrey(g_setup.strip, width, strip, PathOf("strip.pgm"))) {
    std::fprintf(stderr, "bench_rastra_plot: cannot write %s\n", PathOf("strip.pgm").c_str());
    return 1;
  }
  g_setup.peer = access(kPamditherbw, X_OK) == 0;
  if (!g_setup.peer) std::printf("pamditherbw is not installed (%s missing): its side is skipped\n", kPamditherbw);

  auto unit = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  for (int round = 0; round < rounds; ++round) {
    unit(benchmark::RegisterBenchmark("versatec/ours", BM_Versatec));
    unit(benchmark::RegisterBenchmark("versatec/fwrite", BM_Fwrite));
    unit(benchmark::RegisterBenchmark("screen/ours", BM_Screen));
    if (g_setup.peer) unit(benchmark::RegisterBenchmark("screen/pamditherbw", BM_Dither));
  }
  benchmark::RunSpecifiedBenchmarks();

  const Results& r = g_results;
  std::printf("\nfastest of %d runs each (wall clock)\n", rounds);
  std::printf("versatec %dx%d: ours %.1f ms, fwrite of the rows %.1f ms, ratio %.2f (goal: at most 3)\n", width,
              height, r.versatec.ms, r.fwrite_rows.ms, r.versatec.ms / r.fwrite_rows.ms);
  if (g_setup.peer) {
    const double inPixels = double(width) * strip;
    const double outPlaneBytes = double(r.planes_out);
    // Per output pixel and plane: ours makes outPlaneBytes x 8 plane pixels,
    // pamditherbw one pixel per input pixel.
    const double perPixel = (r.screen.ms / (outPlaneBytes * 8)) / (r.dither.ms / inPixels);
    std::printf("screen %dx%d, %d to %d dpi: ours %.1f ms, pamditherbw -fs %.1f ms, ratio %.2f; per plane pixel %.2f\n",
                width, strip, kInRes, kOutRes, r.screen.ms, r.dither.ms, r.screen.ms / r.dither.ms, perPixel);
  } else {
    std::printf("screen %dx%d, %d to %d dpi: ours %.1f ms\n", width, strip, kInRes, kOutRes, r.screen.ms);
  }
  for (const char* name : {"drawing.ver", "drawing.raw", "strip.pgm"}) std::remove(PathOf(name).c_str());
  benchmark::Shutdown();
  return 0;
}
