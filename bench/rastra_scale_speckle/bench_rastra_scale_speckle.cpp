// The scaling and speckle removal modules of the conversion core on large
// bilevel images, each against a netpbm peer on the same PBM file.
//
// Scaling: a drawing of A0 at 400 dpi (13248 x 18720) to 50 % and to 200 %,
// ours (the PBM's rows read, scaled by the scaling module, the rows passed
// on written to /dev/null) against pamscale -nomix with the same factors.
// The counter "ratio" is our time over pamscale's (goal: not above 1).
//
// Speckle removal: a noisy scan of 14400 x 20000 pixels, despeckled with
// hole filling at sizes 1, 3 and 8 (packed lines from memory); "mpx_s" is
// the throughput in megapixels a second. pbmclean on the same PBM (basic
// mode at size 1, -extended -minneighbors=n*n otherwise, output to
// /dev/null) is the reference, with its own "mpx_s" and the "ratio" of the
// times; "changed_px" counts the pixels our run changed.
//
// SUITE_BENCH_SMOKE shrinks both images. Files lie in $TMPDIR (else /tmp)
// and are removed after the run.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "peer_process.h"
#include "rastra_ci.h"
#include "rastra_im.h"
#include "rastra_scalefil.h"
#include "rastra_speckle_1pass.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPamscale = "/usr/bin/pamscale";
constexpr const char* kPbmclean = "/usr/bin/pbmclean";

// A bilevel image in packed rows, 1 = white (the core's polarity).
struct Bitmap {
  int width = 0, height = 0;
  int row_bytes = 0;
  std::vector<uint8_t> bits;
  uint8_t* Row(int y) { return &bits[size_t(y) * size_t(row_bytes)]; }
  void Black(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) Row(y)[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
  }
  void White(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) Row(y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
  void Box(int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Black(x, y);
  }
};

struct Random {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int Below(int n) { return int(Next() % uint32_t(n)); }
};

Bitmap g_drawing;  // the A0 drawing
Bitmap g_scan;     // the noisy scan
std::string g_dir;
double g_last = 0;  // the last "ours" time, for the ratio

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
std::string PathOf(const std::string& name) { return g_dir + "/" + name; }

Bitmap Blank(int width, int height) {
  Bitmap b;
  b.width = width;
  b.height = height;
  b.row_bytes = (width + 7) / 8;
  b.bits.assign(size_t(b.row_bytes) * size_t(height), 0xFF);
  return b;
}

// A technical drawing: a frame, a grid of thin lines, boxes, and rows of
// text-like marks.
Bitmap Drawing(int width, int height) {
  Bitmap b = Blank(width, height);
  Random r{12345};
  const int unit = std::max(8, width / 33);
  b.Box(0, 0, width, 6), b.Box(0, height - 6, width, 6), b.Box(0, 0, 6, height), b.Box(width - 6, 0, 6, height);
  for (int x = unit; x < width; x += unit) b.Box(x, 0, 2, height);
  for (int y = unit; y < height; y += unit) b.Box(0, y, width, 2);
  for (int i = 0; i < width / 40; ++i) {
    const int x = r.Below(width), y = r.Below(height), w = 20 + r.Below(unit), h = 20 + r.Below(unit);
    b.Box(x, y, w, 3), b.Box(x, y + h, w, 3), b.Box(x, y, 3, h), b.Box(x + w, y, 3, h + 3);
  }
  for (int line = 0; line < height / 40; ++line) {
    const int y = r.Below(height), x0 = r.Below(width);
    for (int c = 0; c < 60; ++c) {
      const int x = x0 + c * 14;
      for (int k = 0; k < 6; ++k) b.Box(x + r.Below(10), y + r.Below(16), 2, 2 + r.Below(6));
    }
  }
  return b;
}

// A scan: the drawing with specks and holes of 1 to 4 pixels, some 1 % of
// the pixels flipped.
Bitmap Scan(int width, int height) {
  Bitmap b = Drawing(width, height);
  Random r{777};
  const int64_t specks = int64_t(width) * height / 300;
  for (int64_t i = 0; i < specks; ++i) {
    const int x = r.Below(width), y = r.Below(height), n = 1 + r.Below(4);
    const bool white = (b.Row(y)[x >> 3] >> (7 - (x & 7))) & 1;
    for (int dy = 0; dy < n; ++dy)
      for (int dx = 0; dx < n; ++dx) white ? b.Black(x + dx, y + dy) : b.White(x + dx, y + dy);
  }
  return b;
}

bool WritePbm(const Bitmap& b, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P4\n%d %d\n", b.width, b.height);
  std::vector<uint8_t> row(static_cast<size_t>(b.row_bytes));
  bool ok = true;
  for (int y = 0; y < b.height && ok; ++y) {
    const uint8_t* in = &b.bits[size_t(y) * size_t(b.row_bytes)];
    for (int i = 0; i < b.row_bytes; ++i) row[size_t(i)] = uint8_t(~in[i]);
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

double RunTimed(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  if (suite_test::RunPeer(args, "", "", "") != 0) return -1;
  return MsSince(start);
}

void Report(benchmark::State& state, double ms, bool peer, double mpx = 0) {
  if (ms < 0) {
    state.SkipWithError("the run failed");
    return;
  }
  state.SetIterationTime(ms / 1000);
  state.counters["ms"] = ms;
  if (mpx > 0) state.counters["mpx_s"] = mpx / (ms / 1000);
  if (peer) {
    state.counters["ratio"] = g_last / ms;
  } else {
    g_last = ms;
  }
}

// Ours, end to end as pamscale works: the PBM read row by row, each row
// scaled and passed on as many times as the module says, written as PBM to
// /dev/null. ms, or -1 when a step failed.
double ScaleOurs(int scale) {
  const auto start = Clock::now();
  std::FILE* in = std::fopen(PathOf("drawing.pbm").c_str(), "rb");
  std::FILE* out = std::fopen("/dev/null", "wb");
  int width = 0, height = 0;
  bool ok = in && out && std::fscanf(in, "P4 %d %d", &width, &height) == 2 && std::fgetc(in) != EOF;
  const int rowBytes = (width + 7) / 8;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  std::vector<uint8_t> scaled(size_t(rowBytes) * 2 * (size_t(scale) / 10000 + 1) + 16);
  const int slot = scalefil_open();
  const ci_pixdesc desc{CI_KIND_BILEVEL, CI_FORM_PACKED, 0, {}};
  const int64_t outWidth = rlc_round(scale, width);
  const int64_t outBytes = (outWidth + 7) / 8;
  if (ok) std::fprintf(out, "P4\n%lld %lld\n", (long long)outWidth, (long long)rlc_round(scale, height));
  for (int y = 0; ok && y < height; ++y) {
    ok = std::fread(row.data(), 1, row.size(), in) == row.size();
    for (uint8_t& b : row) b = uint8_t(~b);
    int repeat = 0;
    const int n =
        scalefil_line(scaled.data(), int(scaled.size()), row.data(), &desc, rowBytes, scale, scale, &repeat, slot);
    ok = ok && n > 0;
    if (repeat == 0) continue;
    for (int64_t i = 0; i < outBytes; ++i) scaled[size_t(i)] = uint8_t(~scaled[size_t(i)]);
    for (int i = 0; ok && i < repeat; ++i)
      ok = std::fwrite(scaled.data(), 1, size_t(outBytes), out) == size_t(outBytes);
  }
  scalefil_close(slot);
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  return ok ? MsSince(start) : -1;
}

void BM_ScaleOurs(benchmark::State& state, int scale) {
  for (auto _ : state) Report(state, ScaleOurs(scale), false);
  state.SetLabel(std::to_string(g_drawing.width) + "x" + std::to_string(g_drawing.height));
}

void BM_ScalePamscale(benchmark::State& state, int scale) {
  const std::string factor = scale == 5000 ? "0.5" : "2";
  for (auto _ : state)
    Report(state, RunTimed({kPamscale, "-nomix", "-xscale", factor, "-yscale", factor, PathOf("drawing.pbm")}), true);
}

Bitmap g_cleaned;  // the scan as the module handed it out

// Ours: every row of the scan through the module, then its flush calls;
// the rows handed out go to g_cleaned.
double DespeckleOurs(int size) {
  im_filters_reset(0x01);
  const auto start = Clock::now();
  const ci_pixdesc desc{CI_KIND_BILEVEL, CI_FORM_PACKED, 0, {}};
  const int capacity = g_scan.row_bytes;
  int handed = 0;
  for (int y = 0; y < g_scan.height; ++y) {
    uint8_t* out = g_cleaned.Row(std::min(handed, g_scan.height - 1));
    const int n =
        speckle_line(out, capacity, g_scan.Row(y), &desc, g_scan.row_bytes, size, SPECKLE_REMOVE | SPECKLE_FILL);
    if (n < 0) return -1;
    handed += n > 0;
  }
  for (int n; handed < g_scan.height && (n = speckle_line(g_cleaned.Row(handed), capacity, nullptr, &desc, 0, size,
                                                          SPECKLE_REMOVE | SPECKLE_FILL)) > 0;)
    ++handed;
  im_filters_close(0x01);
  return handed == g_scan.height ? MsSince(start) : -1;
}

double Megapixels() { return double(g_scan.width) * g_scan.height / 1e6; }

// The pixels the module changed.
int64_t Changed() {
  int64_t changed = 0;
  for (size_t i = 0; i < g_scan.bits.size(); ++i) changed += __builtin_popcount(g_scan.bits[i] ^ g_cleaned.bits[i]);
  return changed;
}

void BM_DespeckleOurs(benchmark::State& state, int size) {
  for (auto _ : state) Report(state, DespeckleOurs(size), false, Megapixels());
  state.counters["changed_px"] = double(Changed());
  state.SetLabel(std::to_string(g_scan.width) + "x" + std::to_string(g_scan.height));
}

void BM_Pbmclean(benchmark::State& state, int size) {
  std::vector<std::string> args = {kPbmclean};
  if (size > 1) {
    args.push_back("-extended");
    args.push_back("-minneighbors=" + std::to_string(size * size));
  }
  args.push_back(PathOf("scan.pbm"));
  for (auto _ : state) Report(state, RunTimed(args), true, Megapixels());
}

}  // namespace

int main(int argc, char** argv) {
  int drawingWidth = 13248, drawingHeight = 18720, scanWidth = 14400, scanHeight = 20000;
  if (SuiteBenchSmoke()) {
    drawingWidth = 1104, drawingHeight = 1560, scanWidth = 960, scanHeight = 640;
  }
  benchmark::Initialize(&argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_scale_speckle_bench_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_scale_speckle: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  const auto start = Clock::now();
  g_drawing = Drawing(drawingWidth, drawingHeight);
  g_scan = Scan(scanWidth, scanHeight);
  g_cleaned = g_scan;
  if (!WritePbm(g_drawing, PathOf("drawing.pbm")) || !WritePbm(g_scan, PathOf("scan.pbm"))) {
    std::fprintf(stderr, "bench_rastra_scale_speckle: cannot write the images\n");
    return 2;
  }
  std::printf("made a %dx%d drawing and a %dx%d scan in %.0f ms\n", drawingWidth, drawingHeight, scanWidth, scanHeight,
              MsSince(start));

  auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  const bool pamscale = access(kPamscale, X_OK) == 0;
  for (int scale : {5000, 20000}) {
    const std::string name = scale == 5000 ? "50" : "200";
    once(benchmark::RegisterBenchmark(("scale/" + name + "/ours").c_str(), BM_ScaleOurs, scale));
    if (pamscale) once(benchmark::RegisterBenchmark(("scale/" + name + "/pamscale").c_str(), BM_ScalePamscale, scale));
  }
  if (!pamscale) std::printf("pamscale is missing: the scaling runs without their peer\n");
  const bool pbmclean = access(kPbmclean, X_OK) == 0;
  for (int size : {1, 3, 8}) {
    const std::string name = std::to_string(size);
    once(benchmark::RegisterBenchmark(("speckle/" + name + "/ours").c_str(), BM_DespeckleOurs, size));
    if (pbmclean) once(benchmark::RegisterBenchmark(("speckle/" + name + "/pbmclean").c_str(), BM_Pbmclean, size));
  }
  if (!pbmclean) std::printf("pbmclean is missing: the speckle runs without their reference\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(PathOf("drawing.pbm").c_str());
  std::remove(PathOf("scan.pbm").c_str());
  rmdir(g_dir.c_str());
  return 0;
}
