// The conversion core's JPEG and BMP formats against outside peers on one
// large photo-like RGB image.
//
// JPEG: our writer (ci_write, line by line from memory) against cjpeg on a
// PPM of the same image at the same quality, and our reader (ci_read, line
// by line into memory) against djpeg decoding the same file into
// /dev/null. Goal: our time within 10 % of the peer's.
// BMP: our writer and reader against ImageMagick's convert (PPM to BMP3,
// BMP to its null output). ImageMagick's resource policy may refuse the
// full size; its pair then runs on the tallest crop that it takes, and
// ours runs on that crop too (for the ratio) as well as on the full size.
//
// Each pair reports both times and the counter "ratio" (ours over the
// peer's). Options (before Google Benchmark's own): --raster_width=N,
// --raster_height=N (default 14400 x 10000), --raster_quality=N (default
// 90). Files lie in $TMPDIR (else /tmp) and are removed after the run.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "peer_process.h"
#include "bench_support.h"
#include "rastra_ci.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCjpeg = "/usr/bin/cjpeg";
constexpr const char* kDjpeg = "/usr/bin/djpeg";
constexpr const char* kConvert = "/usr/bin/convert";

int g_width = 14400;
int g_height = 10000;
int g_quality = 90;
std::vector<uint8_t> g_rgb;  // rows top down
std::string g_dir;
int g_peerRows = 0;          // rows ImageMagick takes
double g_last = 0;           // the last "ours" time, for the ratio

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string PathOf(const std::string& name) { return g_dir + "/" + name; }

// A photo-like picture: crossed waves per channel and sensor-like noise,
// made on all cores.
void Generate() {
  g_rgb.resize(size_t(g_width) * size_t(g_height) * 3);
  auto rows = [](int first, int last) {
    uint32_t s = 0x9E3779B9u ^ uint32_t(first) * 2654435761u;
    for (int y = first; y < last; ++y) {
      uint8_t* row = &g_rgb[size_t(y) * size_t(g_width) * 3];
      for (int x = 0; x < g_width; ++x) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        for (int c = 0; c < 3; ++c) {
          const double v = 128 + 60 * std::sin(x / (700.0 + 90 * c)) * std::cos(y / (500.0 + 70 * c)) +
                           30 * std::sin((x + y) / (60.0 + 11 * c)) + double(int((s >> (8 * c)) & 15) - 8);
          row[3 * x + c] = uint8_t(std::clamp(v, 0.0, 255.0));
        }
      }
    }
  };
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(rows, int(int64_t(g_height) * t / threads), int(int64_t(g_height) * (t + 1) / threads));
  for (auto& t : pool) t.join();
}

bool WritePpm(const std::string& path, int rows) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", g_width, rows);
  const size_t bytes = size_t(g_width) * size_t(rows) * 3;
  const bool ok = std::fwrite(g_rgb.data(), 1, bytes, f) == bytes;
  return std::fclose(f) == 0 && ok;
}

// Runs a program without a shell, its output thrown away; its exit status.
int Run(const std::vector<std::string>& args) { return suite_test::RunPeer(args, "", "", ""); }

// Writes `rows` rows of the image through the core as `type`; ms or -1.
double WriteOurs(const std::string& path, int type, int rows) {
  const auto start = Clock::now();
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.height = rows;
  if (ci_open(&req) != 1) return -1;
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = 300;
  line.pixdesc.kind = 4;
  line.pixdesc.form = 4;
  line.length = g_width * 3;
  for (int y = 0; y < rows; ++y) {
    line.buffer = &g_rgb[size_t(y) * size_t(g_width) * 3];
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return -1;
    }
  }
  if (ci_close(CI_HANDLE_WRITE) < 0) return -1;
  return MsSince(start);
}

// Reads every line of `path` as `type`; ms or -1.
double ReadOurs(const std::string& path, int type) {
  const auto start = Clock::now();
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_READ;
  if (ci_open(&req) != 1) return -1;
  std::vector<uint8_t> buffer(size_t(req.width) * 3 + 16);
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer.data();
  line.capacity = int(buffer.size());
  int lines = 0;
  while (ci_read(&line) == 1) ++lines;
  ci_close(CI_HANDLE_READ);
  if (lines != req.height) return -1;
  return MsSince(start);
}

double RunTimed(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  if (Run(args) != 0) return -1;
  return MsSince(start);
}

void Report(benchmark::State& state, double ms, bool peer) {
  if (ms < 0) {
    state.SkipWithError("the run failed");
    return;
  }
  state.SetIterationTime(ms / 1000);
  state.counters["ms"] = ms;
  if (peer) state.counters["ratio"] = g_last / ms;
  else g_last = ms;
}

void SetQuality() {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_JPEG;
  block.words[0] = g_quality;
  block.words[1] = 0;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
}

void BM_JpegWriteOurs(benchmark::State& state) {
  SetQuality();
  for (auto _ : state) Report(state, WriteOurs(PathOf("ours.jpg"), CI_TYPE_JPEG, g_height), false);
}

void BM_JpegWriteCjpeg(benchmark::State& state) {
  for (auto _ : state)
    Report(state,
           RunTimed({kCjpeg, "-quality", std::to_string(g_quality), "-outfile", PathOf("peer.jpg"), PathOf("in.ppm")}),
           true);
}

void BM_JpegReadOurs(benchmark::State& state) {
  for (auto _ : state) Report(state, ReadOurs(PathOf("ours.jpg"), CI_TYPE_JPEG), false);
}

void BM_JpegReadDjpeg(benchmark::State& state) {
  for (auto _ : state) Report(state, RunTimed({kDjpeg, "-pnm", "-outfile", "/dev/null", PathOf("ours.jpg")}), true);
}

void BM_BmpWriteOurs(benchmark::State& state, int rows) {
  const std::string path = PathOf("ours" + std::to_string(rows) + ".bmp");
  for (auto _ : state) Report(state, WriteOurs(path, CI_TYPE_BMP, rows), false);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(rows));
}

void BM_BmpWriteConvert(benchmark::State& state) {
  for (auto _ : state) Report(state, RunTimed({kConvert, PathOf("crop.ppm"), "BMP3:" + PathOf("peer.bmp")}), true);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_peerRows));
}

void BM_BmpReadOurs(benchmark::State& state, int rows) {
  const std::string path = PathOf("ours" + std::to_string(rows) + ".bmp");
  for (auto _ : state) Report(state, ReadOurs(path, CI_TYPE_BMP), false);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(rows));
}

void BM_BmpReadConvert(benchmark::State& state) {
  const std::string ours = PathOf("ours" + std::to_string(g_peerRows) + ".bmp");
  for (auto _ : state) Report(state, RunTimed({kConvert, ours, "null:"}), true);
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_peerRows));
}

// The tallest crop, in steps of 100 rows, that ImageMagick converts: probed
// with a sparse file of the right length, which costs no disk writes.
int TallestPeerCrop() {
  auto takes = [](int rows) {
    const std::string probe = PathOf("probe.ppm");
    const std::string head = "P6\n" + std::to_string(g_width) + " " + std::to_string(rows) + "\n255\n";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return false;
    std::fputs(head.c_str(), f);
    std::fclose(f);
    if (truncate(probe.c_str(), off_t(head.size() + size_t(g_width) * size_t(rows) * 3)) != 0) return false;
    const bool ok = Run({kConvert, probe, "BMP3:" + PathOf("probe.bmp")}) == 0;
    std::remove(probe.c_str());
    std::remove(PathOf("probe.bmp").c_str());
    return ok;
  };
  if (takes(g_height)) return g_height;
  int lo = 0, hi = g_height / 100;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (takes(mid * 100)) lo = mid;
    else hi = mid - 1;
  }
  return lo * 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small image; the options still choose another
    g_width = 640;
    g_height = 480;
  }
  TakeOwnOptions(argc, argv, {{"raster_width", &g_width}, {"raster_height", &g_height}, {"raster_quality", &g_quality}});
  benchmark::Initialize(&argc, argv);
  if (g_width <= 0 || g_height <= 0 || g_width > 65500 || g_height > 65500) {
    std::fprintf(stderr, "bench_rastra_raster: unusable size %dx%d\n", g_width, g_height);
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_raster_bench_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_raster: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  const auto start = Clock::now();
  Generate();
  std::printf("generated a %dx%d RGB image in %.0f ms\n", g_width, g_height, MsSince(start));

  auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  const bool jpegPeers = access(kCjpeg, X_OK) == 0 && access(kDjpeg, X_OK) == 0;
  if (jpegPeers && WritePpm(PathOf("in.ppm"), g_height)) {
    once(benchmark::RegisterBenchmark("jpeg/write/ours", BM_JpegWriteOurs));
    once(benchmark::RegisterBenchmark("jpeg/write/cjpeg", BM_JpegWriteCjpeg));
    once(benchmark::RegisterBenchmark("jpeg/read/ours", BM_JpegReadOurs));
    once(benchmark::RegisterBenchmark("jpeg/read/djpeg", BM_JpegReadDjpeg));
  } else {
    std::printf("cjpeg or djpeg is missing: the JPEG pair is skipped\n");
  }
  if (access(kConvert, X_OK) == 0) g_peerRows = TallestPeerCrop();
  if (g_peerRows > 0 && WritePpm(PathOf("crop.ppm"), g_peerRows)) {
    if (g_peerRows < g_height)
      std::printf("ImageMagick's policy takes %dx%d of the image: the BMP pair runs on that crop\n", g_width,
                  g_peerRows);
    once(benchmark::RegisterBenchmark("bmp/write/ours", BM_BmpWriteOurs, g_peerRows));
    once(benchmark::RegisterBenchmark("bmp/write/imagemagick", BM_BmpWriteConvert));
    once(benchmark::RegisterBenchmark("bmp/read/ours", BM_BmpReadOurs, g_peerRows));
    once(benchmark::RegisterBenchmark("bmp/read/imagemagick", BM_BmpReadConvert));
  } else {
    std::printf("ImageMagick is missing or takes no crop of the image: the BMP pair is skipped\n");
  }
  if (g_peerRows != g_height) {
    once(benchmark::RegisterBenchmark("bmp/write/ours/full", BM_BmpWriteOurs, g_height));
    once(benchmark::RegisterBenchmark("bmp/read/ours/full", BM_BmpReadOurs, g_height));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"in.ppm", "crop.ppm", "ours.jpg", "peer.jpg", "peer.bmp"}) std::remove(PathOf(name).c_str());
  std::remove(PathOf("ours" + std::to_string(g_peerRows) + ".bmp").c_str());
  std::remove(PathOf("ours" + std::to_string(g_height) + ".bmp").c_str());
  rmdir(g_dir.c_str());
  return 0;
}
