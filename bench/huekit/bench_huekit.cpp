// Colour reduction of a large photo-like RGB scan to 256 colours: huekit
// (count the pixels, build the adaptive palette, map the pixels) against
// ImageMagick's `convert IN.ppm +dither -colors 256 OUT.png` on the same P6
// file, with the mean squared error of both against the original, and the
// time of one interactive LUT remap.
//
// Options (before Google Benchmark's own): --huekit_width=N --huekit_height=N
// (default 14400 x 10000). The peer's input is written to the build folder
// of this benchmark and removed with the peer's outputs after use.
//
// ImageMagick's resource policy may refuse the full size; the peer then runs
// on the tallest crop of the same image that it accepts, ours on that crop
// too (for the ratio) and on the full size.
#include "bench_peer.h"
#include "bench_photo_image.h"
#include "bench_support.h"
#include "huekit.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

std::string benchDir() { return HUEKIT_BENCH_DIR; }

using Image = PhotoImage;

bool writePpm(const std::string& path, const std::uint8_t* rgb, int width, int height) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb), std::streamsize(std::size_t(width) * height * 3));
  return bool(out);
}

bool readPpm(const std::string& path, Image& img) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img.width >> img.height >> maxval;
  if (!in || magic != "P6" || maxval != 255) return false;
  in.get();
  img.rgb.resize(img.pixels() * 3);
  in.read(reinterpret_cast<char*>(img.rgb.data()), std::streamsize(img.rgb.size()));
  return bool(in);
}

double meanSquaredError(const std::uint8_t* a, const std::uint8_t* b, std::size_t pixels) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < pixels * 3; ++i) {
    const int d = int(a[i]) - int(b[i]);
    sum += std::uint64_t(d * d);
  }
  return double(sum) / (3.0 * double(pixels));
}

// Runs a program without a shell; its stderr goes to `errText`.
int runProgram(const std::vector<std::string>& args, std::string* errText) {
  const std::string errPath = benchDir() + "/peer_stderr.txt";
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) dup2(fd, 2);
    ExecProgram(args);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (errText) {
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    *errText = text.str();
  }
  std::remove(errPath.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- Results shared between the runs ----

struct OursResult {
  double countMs = 0, quantiseMs = 0, mapMs = 0, totalMs = 0, mse = 0;
  int colours = 0;
};

struct Run {
  Image image;
  int peerHeight = 0;  // rows of the crop the peer accepts; 0 without the peer
  std::string peerNote;
  OursResult oursFull, oursPeerSize;
  double peerMs = 0, peerMse = 0;
  bool peerDone = false;
  ColorHist* lut = nullptr;  // the full image's LUT, for the remap timing
  double remapMedian[2] = {0, 0};
  int remapEntries = 0;
};

Run g_run;

OursResult reduceOurs(const std::uint8_t* rgb, int width, int height, bool keepLut) {
  OursResult r;
  const int n = width * height;
  std::vector<std::uint8_t> out(std::size_t(n) * 3, 0);
  const auto start = BenchClock::now();
  ColorHist* h = ColorHistCreate();
  ColorHistIncCountEx(h, rgb, rgb + 1, rgb + 2, n, 3);
  r.countMs = MsSince(start);
  auto phase = BenchClock::now();
  ColorHistQuantisize(h, 0, 0, 256);
  r.quantiseMs = MsSince(phase);
  phase = BenchClock::now();
  ColorHistEnableMapping(h, 1);
  ColorHistMapColors(h, out.data(), out.data() + 1, out.data() + 2, rgb, rgb + 1, rgb + 2, 3, n);
  r.mapMs = MsSince(phase);
  r.totalMs = MsSince(start);
  r.mse = meanSquaredError(rgb, out.data(), std::size_t(n));
  r.colours = ColorHistGetUsedPalColors(h);
  if (keepLut) {
    if (g_run.lut) ColorHistDestroy(g_run.lut);
    g_run.lut = h;
  } else {
    ColorHistDestroy(h);
  }
  return r;
}

void report(benchmark::State& state, const OursResult& r) {
  state.counters["count_ms"] = r.countMs;
  state.counters["quantise_ms"] = r.quantiseMs;
  state.counters["map_ms"] = r.mapMs;
  state.counters["mse"] = r.mse;
  state.counters["colours"] = r.colours;
}

// Whether ImageMagick's policy takes an image of this size. The probe is a
// sparse file of the right length (black pixels), so asking costs no disk
// writes; a refused size fails at once when the pixel cache is opened.
bool peerTakes(int width, int height) {
  const std::string probe = benchDir() + "/peer_probe.ppm", out = benchDir() + "/peer_probe.png";
  {
    std::ofstream header(probe, std::ios::binary | std::ios::trunc);
    header << "P6\n" << width << " " << height << "\n255\n";
  }
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  if (truncate(probe.c_str(), off_t(header.size() + std::size_t(width) * height * 3)) != 0) return false;
  std::string err;
  const int rc = runProgram({kConvert, probe, "+dither", "-colors", "256", out}, &err);
  std::remove(probe.c_str());
  std::remove(out.c_str());
  return rc == 0;
}

int tallestPeerCrop(int width, int height) {
  if (peerTakes(width, height)) return height;
  int lo = 0, hi = height / 100;  // in steps of 100 rows
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (peerTakes(width, mid * 100)) lo = mid;
    else hi = mid - 1;
  }
  return lo * 100;
}

// ---- The benchmarks ----

void BM_OursFull(benchmark::State& state) {
  for (auto _ : state) {
    g_run.oursFull = reduceOurs(g_run.image.rgb.data(), g_run.image.width, g_run.image.height, true);
    state.SetIterationTime(g_run.oursFull.totalMs / 1000);
  }
  if (g_run.peerHeight == g_run.image.height) g_run.oursPeerSize = g_run.oursFull;
  report(state, g_run.oursFull);
  state.SetLabel(std::to_string(g_run.image.width) + "x" + std::to_string(g_run.image.height));
}

void BM_OursPeerSize(benchmark::State& state) {
  for (auto _ : state) {
    g_run.oursPeerSize = reduceOurs(g_run.image.rgb.data(), g_run.image.width, g_run.peerHeight, false);
    state.SetIterationTime(g_run.oursPeerSize.totalMs / 1000);
  }
  report(state, g_run.oursPeerSize);
  state.SetLabel(std::to_string(g_run.image.width) + "x" + std::to_string(g_run.peerHeight));
}

void BM_Peer(benchmark::State& state) {
  const int width = g_run.image.width;
  const std::string in = benchDir() + "/huekit_in_" + std::to_string(width) + "x" + std::to_string(g_run.peerHeight) + ".ppm";
  const std::string out = benchDir() + "/huekit_peer_out.png";
  const std::string decoded = benchDir() + "/huekit_peer_out.ppm";
  if (!writePpm(in, g_run.image.rgb.data(), width, g_run.peerHeight)) {
    state.SkipWithError("cannot write the peer's input");
    return;
  }
  for (auto _ : state) {
    std::string err;
    const auto start = BenchClock::now();
    const int rc = runProgram({kConvert, in, "+dither", "-colors", "256", out}, &err);
    g_run.peerMs = MsSince(start);
    state.SetIterationTime(g_run.peerMs / 1000);
    if (rc != 0) {
      state.SkipWithError(("convert failed: " + err).c_str());
      return;
    }
  }
  Image result;
  if (runProgram({kConvert, out, "-depth", "8", decoded}, nullptr) != 0 || !readPpm(decoded, result) ||
      result.width != width || result.height != g_run.peerHeight) {
    state.SkipWithError("cannot read the peer's output back");
  } else {
    g_run.peerMse = meanSquaredError(g_run.image.rgb.data(), result.rgb.data(), result.pixels());
    g_run.peerDone = true;
    state.counters["mse"] = g_run.peerMse;
    state.counters["ratio_ours_to_peer"] = g_run.oursPeerSize.totalMs / g_run.peerMs;
  }
  state.SetLabel(std::to_string(width) + "x" + std::to_string(g_run.peerHeight));
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(decoded.c_str());
}

// One LutRemap of a LUT with all 256 entries in use, restored before each
// call; the median over the iterations is reported.
void BM_LutRemap(benchmark::State& state, bool hsv) {
  if (!g_run.lut) reduceOurs(g_run.image.rgb.data(), g_run.image.width, g_run.image.height, true);
  ColorHist* prepared = ColorHistCopyHandle(g_run.lut);
  for (int e = 0; e < 256; ++e) ColorHistReusedPalColor(prepared, e);
  ColorHistSetHsvSpace(prepared, hsv ? 1 : 0);
  ColorHist* h = ColorHistCopyHandle(prepared);
  std::vector<double> samples;
  for (auto _ : state) {
    ColorHistDuplicate(h, prepared);
    const auto start = BenchClock::now();
    benchmark::DoNotOptimize(LutRemap(h));
    const double ms = MsSince(start);
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  const double median = MedianOf(samples);
  g_run.remapMedian[hsv ? 1 : 0] = median;
  g_run.remapEntries = ColorHistGetUsedPalColors(prepared);
  state.counters["median_ms"] = median;
  state.counters["entries"] = g_run.remapEntries;
  ColorHistDestroy(h);
  ColorHistDestroy(prepared);
}

void parseOwnOptions(int& argc, char** argv, int& width, int& height) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--huekit_width=", 15) == 0) width = std::atoi(argv[i] + 15);
    else if (std::strncmp(argv[i], "--huekit_height=", 16) == 0) height = std::atoi(argv[i] + 16);
    else argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  // A smoke run takes a small image (the options still choose another).
  int width = SuiteBenchSmoke() ? 320 : 14400, height = SuiteBenchSmoke() ? 240 : 10000;
  parseOwnOptions(argc, argv, width, height);
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || std::int64_t(width) * height > INT32_MAX / 3) {
    std::fprintf(stderr, "bench_huekit: unusable size %dx%d\n", width, height);
    return 2;
  }

  const auto start = BenchClock::now();
  g_run.image = GeneratePhotoImage(width, height);
  std::printf("generated a %dx%d photo-like image in %.0f ms\n", width, height, MsSince(start));

  if (access(kConvert, X_OK) != 0) {
    g_run.peerNote = "ImageMagick is not installed (/usr/bin/convert missing): the peer is skipped";
  } else {
    g_run.peerHeight = tallestPeerCrop(width, height);
    if (g_run.peerHeight == 0) g_run.peerNote = "ImageMagick's policy refuses even 100 rows: the peer is skipped";
    else if (g_run.peerHeight < height)
      g_run.peerNote = "ImageMagick's resource policy refuses " + std::to_string(width) + "x" + std::to_string(height) +
                       "; both run on the tallest crop it takes, " + std::to_string(width) + "x" +
                       std::to_string(g_run.peerHeight);
  }
  if (!g_run.peerNote.empty()) std::printf("%s\n", g_run.peerNote.c_str());

  auto unit = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  unit(benchmark::RegisterBenchmark("huekit/ours/full", BM_OursFull));
  if (g_run.peerHeight > 0) {
    if (g_run.peerHeight < height) unit(benchmark::RegisterBenchmark("huekit/ours/peer_size", BM_OursPeerSize));
    unit(benchmark::RegisterBenchmark("huekit/imagemagick/peer_size", BM_Peer));
  }
  const int remapRuns = SuiteBenchSmoke() ? 3 : 51;
  benchmark::RegisterBenchmark("huekit/LutRemap/rgb", BM_LutRemap, false)
      ->Iterations(remapRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("huekit/LutRemap/hsv", BM_LutRemap, true)
      ->Iterations(remapRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

  benchmark::RunSpecifiedBenchmarks();

  const OursResult& f = g_run.oursFull;
  std::printf("\nhuekit on %dx%d: count %.0f ms, quantise %.0f ms, map %.0f ms, total %.0f ms, %d colours, MSE %.2f\n",
              width, height, f.countMs, f.quantiseMs, f.mapMs, f.totalMs, f.colours, f.mse);
  if (g_run.peerDone) {
    const OursResult& p = g_run.oursPeerSize;
    std::printf("on %dx%d: huekit %.0f ms (MSE %.2f), ImageMagick %.0f ms (MSE %.2f), ratio %.4f\n", width,
                g_run.peerHeight, p.totalMs, p.mse, g_run.peerMs, g_run.peerMse, p.totalMs / g_run.peerMs);
  }
  std::printf("LutRemap with %d entries in use: median %.2f ms (RGB), %.2f ms (HSV-like)\n", g_run.remapEntries,
              g_run.remapMedian[0], g_run.remapMedian[1]);
  if (g_run.lut) ColorHistDestroy(g_run.lut);
  benchmark::Shutdown();
  return 0;
}
