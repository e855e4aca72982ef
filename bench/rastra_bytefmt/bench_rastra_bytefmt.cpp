// The conversion core's GEM, PICT and Intergraph CIT formats against
// outside peers on one generated bilevel drawing (default 14400 x 20000:
// frames, lines, hatched areas, text-like noise blocks and empty stretches).
//
// GEM: our writer (ci_write, line by line from memory) against pbmtogem on
// a PBM of the same drawing, and our reader (ci_read, line by line into
// memory) against gemtopnm decoding our file into /dev/null.
// PICT: our writer against ppmtopict on the same PBM, and our reader
// against ImageMagick's convert reading our file to its null output.
// ImageMagick's resource policy refuses images as large as this one; its
// pair then runs on the tallest crop (in steps of 100 rows) that it takes,
// and ours on that crop too (for the ratio) as well as on the full size.
// CIT (T.6 coded): our writer against libtiff's `tiffcp -c g4` coding an
// uncompressed one-strip TIFF of the drawing into one T.6 strip, and our
// reader against `tiffcp -c none` decoding our own T.6 stream wrapped as a
// TIFF (fill order 2, one strip) into an uncompressed TIFF.
//
// Each pair reports both times and the counter "ratio" (ours over the
// peer's; goal: not above 1). Options (before Google Benchmark's own):
// --bytefmt_width=N, --bytefmt_height=N. Files lie in $TMPDIR (else /tmp)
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
#include <thread>
#include <vector>

#include "bench_support.h"
#include "peer_process.h"
#include "rastra_ci.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPbmtogem = "/usr/bin/pbmtogem";
constexpr const char* kGemtopnm = "/usr/bin/gemtopnm";
constexpr const char* kPpmtopict = "/usr/bin/ppmtopict";
constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kTiffcp = "/usr/bin/tiffcp";
constexpr int kCitHeader = 1024;

int g_width = 14400;
int g_height = 20000;
int g_rowBytes = 0;
std::vector<uint8_t> g_packed;  // rows top down, 1 = white (the core's lines)
std::string g_dir;
int g_peerRows = 0;  // rows ImageMagick takes
double g_last = 0;   // the last "ours" time, for the ratio

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string PathOf(const std::string& name) { return g_dir + "/" + name; }

void SetBlack(uint8_t* row, int x) { row[x / 8] = uint8_t(row[x / 8] & ~(0x80 >> (x % 8))); }

// A drawing: a frame, a grid of thin lines, hatched boxes, text-like blocks
// of noise, long empty stretches. Made on all cores.
void Generate() {
  g_rowBytes = (g_width + 7) / 8;
  g_packed.assign(size_t(g_rowBytes) * size_t(g_height), 0xFF);
  auto rows = [](int first, int last) {
    uint32_t s = 0x9E3779B9u ^ uint32_t(first) * 2654435761u;
    for (int y = first; y < last; ++y) {
      uint8_t* row = &g_packed[size_t(y) * size_t(g_rowBytes)];
      const bool frame = y < 40 || y >= g_height - 40;
      for (int x = 0; x < g_width; ++x) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        bool black = frame || x < 40 || x >= g_width - 40;
        black = black || (y % 600 < 3) || (x % 900 < 3);  // grid
        const int bx = x / 1800, by = y / 1500;
        if ((bx + by) % 4 == 1) black = black || ((x + y) % 24 < 2);  // hatching
        if ((bx * 3 + by) % 5 == 2 && y % 40 < 28 && x % 1800 > 200 && x % 1800 < 1500)
          black = black || (s & 7) == 0;  // text-like noise
        if (black) SetBlack(row, x);
      }
    }
  };
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(rows, int(int64_t(g_height) * t / threads), int(int64_t(g_height) * (t + 1) / threads));
  for (auto& t : pool) t.join();
}

// The drawing's first `rows` rows as a PBM (1 = black).
bool WritePbm(const std::string& path, int rows) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P4\n%d %d\n", g_width, rows);
  std::vector<uint8_t> row(static_cast<size_t>(g_rowBytes));
  bool ok = true;
  for (int y = 0; y < rows && ok; ++y) {
    const uint8_t* in = &g_packed[size_t(y) * size_t(g_rowBytes)];
    for (int i = 0; i < g_rowBytes; ++i) row[size_t(i)] = uint8_t(~in[i]);
    if (g_width % 8) row.back() = uint8_t(row.back() & (0xFF00 >> (g_width % 8)));
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

// Writes `rows` rows of the drawing through the core as `type`; ms or -1.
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
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_PACKED;
  line.length = g_rowBytes;
  for (int y = 0; y < rows; ++y) {
    line.buffer = &g_packed[size_t(y) * size_t(g_rowBytes)];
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
  std::vector<uint8_t> buffer(size_t(req.width) / 8 + 16);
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

// Runs a program without a shell, its output to `out` (or thrown away);
// ms, or -1 when it failed.
double RunTimed(const std::vector<std::string>& args, const std::string& out = "") {
  const auto start = Clock::now();
  if (suite_test::RunPeer(args, "", out, "") != 0) return -1;
  return MsSince(start);
}

// A little-endian TIFF of one strip: `width` x `rows` bilevel pixels, the
// strip's bytes from `data` (`bytes` of them), with the compression,
// photometric interpretation and fill order given.
bool WriteStripTiff(const std::string& path, int rows, uint16_t compression, uint16_t photometric, uint16_t fillOrder,
                    const uint8_t* data, size_t bytes) {
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  const Entry entries[] = {
      {256, 4, uint32_t(g_width)}, {257, 4, uint32_t(rows)},  {258, 3, 1}, {259, 3, compression},
      {262, 3, photometric},       {266, 3, fillOrder},       {273, 4, 0}, {277, 3, 1},
      {278, 4, uint32_t(rows)},    {279, 4, uint32_t(bytes)},
  };
  const uint16_t count = uint16_t(sizeof entries / sizeof entries[0]);
  const uint32_t dataAt = 8 + 2 + 12u * count + 4;
  std::vector<uint8_t> head;
  auto u16 = [&](uint32_t v) {
    head.push_back(uint8_t(v));
    head.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  head = {'I', 'I', 42, 0};
  u32(8);
  u16(count);
  for (const Entry& e : entries) {
    u16(e.tag);
    u16(e.type);
    u32(1);
    const uint32_t value = e.tag == 273 ? dataAt : e.value;
    if (e.type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  }
  u32(0);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
                  (bytes == 0 || std::fwrite(data, 1, bytes, f) == bytes);
  return std::fclose(f) == 0 && ok;
}

// Our CIT file's T.6 stream as a TIFF of fill order 2.
bool WrapCit(const std::string& cit, const std::string& tif) {
  std::FILE* f = std::fopen(cit.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t block[1 << 16];
  for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.insert(bytes.end(), block, block + n);
  std::fclose(f);
  if (bytes.size() < size_t(kCitHeader)) return false;
  return WriteStripTiff(tif, g_height, 4, 0, 2, bytes.data() + kCitHeader, bytes.size() - kCitHeader);
}

void Report(benchmark::State& state, double ms, bool peer) {
  if (ms < 0) {
    state.SkipWithError("the run failed");
    return;
  }
  state.SetIterationTime(ms / 1000);
  state.counters["ms"] = ms;
  if (peer)
    state.counters["ratio"] = g_last / ms;
  else
    g_last = ms;
}

std::string Size(int rows) { return std::to_string(g_width) + "x" + std::to_string(rows); }

void BM_GemWriteOurs(benchmark::State& state) {
  for (auto _ : state) Report(state, WriteOurs(PathOf("ours.img"), CI_TYPE_IMG_GEM, g_height), false);
}
void BM_GemWritePbmtogem(benchmark::State& state) {
  for (auto _ : state) Report(state, RunTimed({kPbmtogem, PathOf("in.pbm")}, PathOf("peer.img")), true);
}
void BM_GemReadOurs(benchmark::State& state) {
  for (auto _ : state) Report(state, ReadOurs(PathOf("ours.img"), CI_TYPE_IMG_GEM), false);
}
void BM_GemReadGemtopnm(benchmark::State& state) {
  for (auto _ : state) Report(state, RunTimed({kGemtopnm, PathOf("ours.img")}), true);
}
void BM_PictWriteOurs(benchmark::State& state) {
  for (auto _ : state) Report(state, WriteOurs(PathOf("ours.pic"), CI_TYPE_PICT, g_height), false);
}
void BM_PictWritePpmtopict(benchmark::State& state) {
  for (auto _ : state) Report(state, RunTimed({kPpmtopict, PathOf("in.pbm")}, PathOf("peer.pic")), true);
}
void BM_PictReadOurs(benchmark::State& state, int rows) {
  const std::string path = PathOf("ours" + std::to_string(rows) + ".pic");
  for (auto _ : state) Report(state, ReadOurs(path, CI_TYPE_PICT), false);
  state.SetLabel(Size(rows));
}
void BM_PictReadConvert(benchmark::State& state) {
  const std::string path = PathOf("ours" + std::to_string(g_peerRows) + ".pic");
  for (auto _ : state) Report(state, RunTimed({kConvert, "PICT:" + path, "null:"}), true);
  state.SetLabel(Size(g_peerRows));
}

void BM_CitWriteOurs(benchmark::State& state) {
  for (auto _ : state) Report(state, WriteOurs(PathOf("ours.cit"), CI_TYPE_CIT, g_height), false);
}
void BM_CitWriteTiffcp(benchmark::State& state) {
  const std::string rows = std::to_string(g_height);
  for (auto _ : state)
    Report(state, RunTimed({kTiffcp, "-c", "g4", "-r", rows, PathOf("in.tif"), PathOf("peer-g4.tif")}), true);
}
void BM_CitReadOurs(benchmark::State& state) {
  for (auto _ : state) Report(state, ReadOurs(PathOf("ours.cit"), CI_TYPE_CIT), false);
}
void BM_CitReadTiffcp(benchmark::State& state) {
  // Our file, written by cit/write/ours, wrapped before the timed run.
  if (!WrapCit(PathOf("ours.cit"), PathOf("ours-cit.tif"))) {
    state.SkipWithError("our CIT file could not be wrapped as a TIFF");
    for (auto _ : state) {
    }
    return;
  }
  const std::string rows = std::to_string(g_height);
  for (auto _ : state)
    Report(state, RunTimed({kTiffcp, "-c", "none", "-r", rows, PathOf("ours-cit.tif"), PathOf("peer-none.tif")}), true);
}

// The tallest crop, in steps of 100 rows, whose PICT ImageMagick reads.
int TallestPeerCrop() {
  auto takes = [](int rows) {
    const std::string probe = PathOf("probe.pic");
    const bool ok = WriteOurs(probe, CI_TYPE_PICT, rows) >= 0 && RunTimed({kConvert, "PICT:" + probe, "null:"}) >= 0;
    std::remove(probe.c_str());
    return ok;
  };
  if (takes(g_height)) return g_height;
  int lo = 0, hi = g_height / 100;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (takes(mid * 100))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo * 100;
}

void ParseOptions(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--bytefmt_width=", 16) == 0)
      g_width = std::atoi(argv[i] + 16);
    else if (std::strncmp(argv[i], "--bytefmt_height=", 17) == 0)
      g_height = std::atoi(argv[i] + 17);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
}

bool Have(const char* program) { return access(program, X_OK) == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small drawing; the options still choose another
    g_width = 800;
    g_height = 300;
  }
  ParseOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  // GEM holds 65535 pixels a line, PICT 32767 pixels and lines.
  if (g_width <= 0 || g_height <= 0 || g_width > 32752 || g_height > 32767) {
    std::fprintf(stderr, "bench_rastra_bytefmt: unusable size %dx%d\n", g_width, g_height);
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_bytefmt_bench_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_bytefmt: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  const auto start = Clock::now();
  Generate();
  std::printf("generated a %s drawing in %.0f ms\n", Size(g_height).c_str(), MsSince(start));
  if (!WritePbm(PathOf("in.pbm"), g_height)) {
    std::fprintf(stderr, "bench_rastra_bytefmt: cannot write the PBM\n");
    return 2;
  }

  auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  once(benchmark::RegisterBenchmark("gem/write/ours", BM_GemWriteOurs));
  if (Have(kPbmtogem))
    once(benchmark::RegisterBenchmark("gem/write/pbmtogem", BM_GemWritePbmtogem));
  else
    std::printf("pbmtogem is missing: the GEM write pair is skipped\n");
  once(benchmark::RegisterBenchmark("gem/read/ours", BM_GemReadOurs));
  if (Have(kGemtopnm))
    once(benchmark::RegisterBenchmark("gem/read/gemtopnm", BM_GemReadGemtopnm));
  else
    std::printf("gemtopnm is missing: the GEM read pair is skipped\n");
  once(benchmark::RegisterBenchmark("pict/write/ours", BM_PictWriteOurs));
  if (Have(kPpmtopict))
    once(benchmark::RegisterBenchmark("pict/write/ppmtopict", BM_PictWritePpmtopict));
  else
    std::printf("ppmtopict is missing: the PICT write pair is skipped\n");
  if (Have(kConvert)) g_peerRows = TallestPeerCrop();
  if (g_peerRows > 0 &&
      WriteOurs(PathOf("ours" + std::to_string(g_peerRows) + ".pic"), CI_TYPE_PICT, g_peerRows) >= 0) {
    if (g_peerRows < g_height)
      std::printf("ImageMagick's policy takes %s of the drawing: the PICT read pair runs on that crop\n",
                  Size(g_peerRows).c_str());
    once(benchmark::RegisterBenchmark("pict/read/ours", BM_PictReadOurs, g_peerRows));
    once(benchmark::RegisterBenchmark("pict/read/imagemagick", BM_PictReadConvert));
  } else {
    std::printf("ImageMagick is missing or takes no crop of the drawing: the PICT read pair is skipped\n");
  }
  if (g_peerRows != g_height) {
    if (WriteOurs(PathOf("ours" + std::to_string(g_height) + ".pic"), CI_TYPE_PICT, g_height) >= 0)
      once(benchmark::RegisterBenchmark("pict/read/ours/full", BM_PictReadOurs, g_height));
  }
  // CIT: the write pair first (our file is then the read pairs' input).
  const bool tiffcp =
      Have(kTiffcp) && WriteStripTiff(PathOf("in.tif"), g_height, 1, 1, 1, g_packed.data(), g_packed.size());
  once(benchmark::RegisterBenchmark("cit/write/ours", BM_CitWriteOurs));
  if (tiffcp)
    once(benchmark::RegisterBenchmark("cit/write/tiffcp-g4", BM_CitWriteTiffcp));
  else
    std::printf("tiffcp is missing: the CIT write pair is skipped\n");
  once(benchmark::RegisterBenchmark("cit/read/ours", BM_CitReadOurs));
  if (tiffcp) once(benchmark::RegisterBenchmark("cit/read/tiffcp-none", BM_CitReadTiffcp));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"in.pbm", "ours.img", "peer.img", "ours.pic", "peer.pic", "in.tif", "ours.cit",
                           "peer-g4.tif", "ours-cit.tif", "peer-none.tif"})
    std::remove(PathOf(name).c_str());
  std::remove(PathOf("ours" + std::to_string(g_peerRows) + ".pic").c_str());
  std::remove(PathOf("ours" + std::to_string(g_height) + ".pic").c_str());
  rmdir(g_dir.c_str());
  return 0;
}
