// The 90-degree rotation module against netpbm's pamflip -r90 on one bilevel
// A0 sheet at 400 dpi (13248 x 18720 pixels), in the same run.
//
// Both sides are processes of their own that read the same PBM file and
// write the turned image as PBM to /dev/null: pamflip, and this program
// started again as a child that feeds the file's rows to rot90fil_line as
// packed lines and writes the lines it hands out. Each side runs five times
// and reports its shortest wall time in ms, its peak resident memory (MiB,
// from the child's resource use), and for ours the module's memory, its
// temporary bytes and its bands; "ratio" is our time over pamflip's (goal:
// not above 1). Ours runs with the budget the machine's memory gives, then
// with the memory status forced so that the budget is 64 MiB, then 8 MiB
// (the smallest budget, which takes bands).
//
// Options (before Google Benchmark's own): --rotate_width=N,
// --rotate_height=N, --rotate_sheet=PATH (writes the sheet there and ends,
// to run either side by hand). In smoke mode (SUITE_BENCH_SMOKE) the sheet
// is a tenth of each side, each side runs once and the two outputs are
// compared byte for byte. Files lie in $TMPDIR (else /tmp) and are removed
// after the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "pf/memory_status.h"
#include "rastra_ci.h"
#include "filters/rot90fil.h"

namespace {

constexpr const char* kPamflip = "/usr/bin/pamflip";
constexpr const char* kChildFlag = "--rotate_child";
constexpr int kChildSeconds = 600;
constexpr uint64_t kMiB = uint64_t{1} << 20;

int g_width = 13248;   // A0 at 400 dpi: 841 mm
int g_height = 18720;  // 1189 mm
std::string g_dir;
std::string g_self;
std::string g_sheetOnly;  // --rotate_sheet
double g_peerMs = 0;
bool g_failed = false;  // a run failed: the program's exit status says so

void Fail(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  g_failed = true;
}

std::string PathOf(const std::string& name) { return g_dir + "/" + name; }

// ---------------------------------------------------------------------------
// The sheet: a plan with a frame, a grid, lines of "text" (small blocks of
// strokes), diagonals, circles and a sprinkling of specks; 1 = black as PBM
// stores it. Written row by row.

struct Rng {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};

void Black(std::vector<uint8_t>& row, int from, int to) {
  for (int x = std::max(from, 0); x < std::min(to, g_width); ++x) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

bool WriteSheet(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P4\n%d %d\n", g_width, g_height);
  const int rowBytes = (g_width + 7) / 8;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  const int margin = g_width / 40, grid = std::max(g_width / 26, 16), line = std::max(g_width / 2000, 2);
  const int cx = g_width / 2, cy = g_height / 2;
  bool ok = true;
  for (int y = 0; y < g_height && ok; ++y) {
    std::fill(row.begin(), row.end(), 0);
    Rng rng{0x9E3779B9u ^ static_cast<uint32_t>(y) * 2654435761u};
    const bool inside = y >= margin && y < g_height - margin;
    if ((y >= margin && y < margin + 3 * line) || (y >= g_height - margin - 3 * line && y < g_height - margin))
      Black(row, margin, g_width - margin);
    if (inside) {
      Black(row, margin, margin + 3 * line);
      Black(row, g_width - margin - 3 * line, g_width - margin);
      if ((y - margin) % grid < line) Black(row, margin, g_width - margin);
      for (int x = margin; x < g_width - margin; x += grid) Black(row, x, x + line);
      // Text: rows of glyph-sized blocks of strokes in the cells' upper parts.
      const int cellY = (y - margin) % grid;
      if (cellY > grid / 8 && cellY < grid / 2 && (cellY / 3) % 4 != 3) {
        const uint32_t band = static_cast<uint32_t>((y - margin) / grid);
        for (int x = margin + grid / 10; x < g_width - margin - grid / 10; x += 6) {
          const uint32_t h = (static_cast<uint32_t>(x / 6) * 2246822519u) ^ (band * 3266489917u) ^
                             static_cast<uint32_t>(cellY / 3) * 668265263u;
          if ((h >> 7) % 3 == 0 && (x - margin) % grid < grid * 3 / 4) Black(row, x, x + 2 + (h >> 20) % 3);
        }
      }
      // Two diagonals and a circle.
      const int64_t d = static_cast<int64_t>(y) * g_width / g_height;
      Black(row, static_cast<int>(d) - line, static_cast<int>(d) + line);
      Black(row, g_width - static_cast<int>(d) - line, g_width - static_cast<int>(d) + line);
      const int64_t r = g_width / 4, dy = y - cy;
      if (dy * dy <= (r + line) * (r + line)) {
        const int64_t outer = static_cast<int64_t>(std::sqrt(double((r + line) * (r + line) - dy * dy)));
        const int64_t inner2 = (r - line) * (r - line) - dy * dy;
        const int64_t inner = inner2 > 0 ? static_cast<int64_t>(std::sqrt(double(inner2))) : 0;
        Black(row, static_cast<int>(cx - outer), static_cast<int>(cx - inner));
        Black(row, static_cast<int>(cx + inner), static_cast<int>(cx + outer));
      }
    }
    // Specks of a scan.
    for (int n = 0; n < 3; ++n) {
      const int x = static_cast<int>(rng.Next() % static_cast<uint32_t>(g_width));
      if (rng.Next() % 8 == 0) Black(row, x, x + 1);
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------
// The child: reads the PBM, turns it by 90 degrees through rot90fil_line
// with a budget of `budgetMiB` MiB (0: the machine's) and writes the result
// as PBM; the module's figures go to `statsPath`.

int Child(const char* in, const char* statsPath, int budgetMiB, const char* out) {
  std::FILE* f = std::fopen(in, "rb");
  int width = 0, height = 0;
  if (!f || std::fscanf(f, "P4 %d %d", &width, &height) != 2 || std::fgetc(f) == EOF || width <= 0 || height <= 0)
    return 3;
  // With the memory status forced: half of what lies above the 8 MiB
  // reserve, and as much available above it, make the budget.
  std::unique_ptr<PfManualMemoryStatus> memory;
  if (budgetMiB > 0)
    memory = std::make_unique<PfManualMemoryStatus>((2 * budgetMiB + 8) * kMiB, (budgetMiB + 8) * kMiB);
  const int rowBytes = (width + 7) / 8, outBytes = (height + 7) / 8;
  std::vector<uint8_t> row(static_cast<size_t>(std::max(rowBytes, outBytes)));
  ci_pixdesc packed{};
  packed.kind = CI_KIND_BILEVEL;
  packed.form = CI_FORM_PACKED;
  std::FILE* o = std::fopen(out, "wb");
  if (!o) return 3;
  std::setvbuf(o, nullptr, _IOFBF, 1 << 20);
  for (int y = 0; y < height; ++y) {
    if (std::fread(row.data(), 1, static_cast<size_t>(rowBytes), f) != static_cast<size_t>(rowBytes)) return 4;
    for (int i = 0; i < rowBytes; ++i) row[static_cast<size_t>(i)] = static_cast<uint8_t>(~row[static_cast<size_t>(i)]);
    if (rot90fil_line(row.data(), static_cast<int>(row.size()), row.data(), &packed, rowBytes, ROT90FIL_90, height,
                      width) != 0)
      return 5;
  }
  std::fclose(f);
  std::fprintf(o, "P4\n%d %d\n", height, width);
  int lines = 0;
  for (int r; (r = rot90fil_line(row.data(), static_cast<int>(row.size()), nullptr, &packed, 0, ROT90FIL_90, height,
                                 width)) > 0;) {
    for (int i = 0; i < r; ++i) row[static_cast<size_t>(i)] = static_cast<uint8_t>(~row[static_cast<size_t>(i)]);
    if (std::fwrite(row.data(), 1, static_cast<size_t>(r), o) != static_cast<size_t>(r)) return 6;
    ++lines;
  }
  if (std::fclose(o) != 0 || lines != width) return 7;
  rot90fil_info info{};
  rot90fil_status(&info);
  std::FILE* s = std::fopen(statsPath, "w");
  if (!s) return 3;
  std::fprintf(s, "%lld %d %lld %lld\n", static_cast<long long>(info.tmp_bytes), info.bands,
               static_cast<long long>(info.band_rows), static_cast<long long>(info.memory));
  return std::fclose(s) == 0 ? 0 : 3;
}

// ---------------------------------------------------------------------------
// Running a process: its wall time and peak resident memory.

struct Ran {
  bool ok = false;
  double ms = 0;
  double peakMiB = 0;
};

Ran RunOnce(const std::vector<std::string>& args, const std::string& out) {
  Ran ran;
  const auto start = BenchClock::now();
  const pid_t pid = fork();
  if (pid < 0) return ran;
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    ExecProgram(args);
  }
  int status = 0;
  rusage usage{};
  const auto deadline = start + std::chrono::seconds(kChildSeconds);
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) return ran;
    if (BenchClock::now() >= deadline) {
      std::fprintf(stderr, "%s did not finish within %d s and was killed\n", args[0].c_str(), kChildSeconds);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return ran;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ran.ms = MsSince(start);
  ran.peakMiB = usage.ru_maxrss / 1024.0;  // kB
  ran.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ran.ok) std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
  return ran;
}

// The process run kRuns times (once in smoke mode): the shortest time and
// the largest peak, so that a busy machine does not decide the ratio.
constexpr int kRuns = 5;

Ran RunProcess(const std::vector<std::string>& args, const std::string& out) {
  Ran best;
  const int runs = SuiteBenchSmoke() ? 1 : kRuns;
  for (int i = 0; i < runs; ++i) {
    const Ran ran = RunOnce(args, out);
    if (!ran.ok) return ran;
    best.ms = i == 0 ? ran.ms : std::min(best.ms, ran.ms);
    best.peakMiB = std::max(best.peakMiB, ran.peakMiB);
    best.ok = true;
  }
  return best;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(f);
  return bytes;
}

std::string OutputPath(const std::string& name) { return SuiteBenchSmoke() ? PathOf(name) : "/dev/null"; }

void BM_Pamflip(benchmark::State& state) {
  for (auto _ : state) {
    const Ran ran = RunProcess({kPamflip, "-r90", PathOf("sheet.pbm")}, OutputPath("peer.pbm"));
    if (!ran.ok) {
      Fail(state, "pamflip failed");
      return;
    }
    state.SetIterationTime(ran.ms / 1000);
    state.counters["ms"] = ran.ms;
    state.counters["peak_MiB"] = ran.peakMiB;
    g_peerMs = ran.ms;
  }
  state.SetLabel(std::to_string(g_width) + "x" + std::to_string(g_height));
}

void BM_Ours(benchmark::State& state, int budgetMiB) {
  const std::string name = "ours" + std::to_string(budgetMiB) + ".pbm";
  for (auto _ : state) {
    const std::string stats = PathOf("stats.txt");
    const Ran ran = RunProcess(
        {g_self, kChildFlag, PathOf("sheet.pbm"), stats, std::to_string(budgetMiB), OutputPath(name)}, "/dev/null");
    if (!ran.ok) {
      Fail(state, "the rotation failed");
      return;
    }
    long long tmpBytes = 0, bandRows = 0, memory = 0;
    int bands = 0;
    std::FILE* s = std::fopen(stats.c_str(), "r");
    if (!s || std::fscanf(s, "%lld %d %lld %lld", &tmpBytes, &bands, &bandRows, &memory) != 4) {
      if (s) std::fclose(s);
      Fail(state, "no figures from the rotation");
      return;
    }
    std::fclose(s);
    state.SetIterationTime(ran.ms / 1000);
    state.counters["ms"] = ran.ms;
    state.counters["peak_MiB"] = ran.peakMiB;
    state.counters["module_MiB"] = static_cast<double>(memory) / kMiB;
    state.counters["tmp_MiB"] = static_cast<double>(tmpBytes) / kMiB;
    state.counters["bands"] = bands;
    if (g_peerMs > 0) state.counters["ratio"] = ran.ms / g_peerMs;
    if (SuiteBenchSmoke() && g_peerMs > 0 && Bytes(PathOf(name)) != Bytes(PathOf("peer.pbm")))
      Fail(state, "our turned sheet differs from pamflip's");
  }
  state.SetLabel(budgetMiB == 0 ? "budget from the machine" : "budget " + std::to_string(budgetMiB) + " MiB");
}

void ParseOptions(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--rotate_width=", 0) == 0)
      g_width = std::atoi(a.c_str() + 15);
    else if (a.rfind("--rotate_height=", 0) == 0)
      g_height = std::atoi(a.c_str() + 16);
    else if (a.rfind("--rotate_sheet=", 0) == 0)
      g_sheetOnly = a.substr(15);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], kChildFlag) == 0) return Child(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
  if (SuiteBenchSmoke()) {
    g_width = 1324;
    g_height = 1872;
  }
  ParseOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (g_width <= 0 || g_height <= 0 || g_width > 200000 || g_height > 200000) {
    std::fprintf(stderr, "bench_rastra_rotate: unusable size %dx%d\n", g_width, g_height);
    return 2;
  }
  if (!g_sheetOnly.empty()) return WriteSheet(g_sheetOnly) ? 0 : 2;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 2;
  g_self.assign(self, static_cast<size_t>(n));
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_rotate_bench_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_rotate: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  const auto start = BenchClock::now();
  if (!WriteSheet(PathOf("sheet.pbm"))) {
    std::fprintf(stderr, "bench_rastra_rotate: cannot write the sheet\n");
    return 2;
  }
  std::printf("wrote a %dx%d PBM sheet in %.0f ms\n", g_width, g_height, MsSince(start));

  auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  if (access(kPamflip, X_OK) == 0)
    once(benchmark::RegisterBenchmark("rot90/pamflip", BM_Pamflip));
  else
    std::printf("pamflip is missing: ours runs without a ratio\n");
  once(benchmark::RegisterBenchmark("rot90/ours", BM_Ours, 0));
  once(benchmark::RegisterBenchmark("rot90/ours/64MiB", BM_Ours, 64));
  once(benchmark::RegisterBenchmark("rot90/ours/8MiB", BM_Ours, 8));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"sheet.pbm", "peer.pbm", "ours0.pbm", "ours64.pbm", "ours8.pbm", "stats.txt"})
    std::remove(PathOf(name).c_str());
  rmdir(g_dir.c_str());
  return g_failed ? 1 : 0;
}
