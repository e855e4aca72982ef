// The view engine on large images: loading and the first picture against
// netpbm, drawing a 1920 x 1080 window at several views and filter chains
// against one 60 Hz frame, and peak memory against the line stores.
//
// Images (BMP files made with the engine's own BMP writer): 8-bit grey and
// 1-bit of 30000 x 40000, 24-bit of 14400 x 10000 with --view_full; a tenth
// of that in each direction by default; smaller still in a smoke run.
//
// Per image:
//   load/<image>/ours     read the BMP row by row into an engine, port
//                         1920 x 1080, fit, first "mUpdate"; peak RSS of the
//                         process against the bytes of the line stores and
//                         their reduced levels;
//                         counter "MB_s", the file's megabytes a second
//                         (goal: at least 1000); the image's first load in
//                         the process, which faults in the stores' memory;
//   load/<image>/again    the same once more, after the first engine was
//                         destroyed: a later load of the process;
//   load/<image>/cat      cat IN.bmp > /dev/null, the speed of reading the
//                         file alone; counters "ratio" = first load / cat and
//                         "again_ratio" = later load / cat in time (goal at
//                         most 1.5 each);
//   load/<image>/copy     the file read in 1 MiB blocks straight into a new
//                         block of the stores' size, faulted in at once as
//                         the engine faults its stores in: the least that a
//                         load into memory of its own costs; counters
//                         "over_cat" = copy / cat in time, "again_ratio" =
//                         later load / copy;
//   load/<image>/touch    a new block of the stores' size written once: the
//                         least that filling the stores costs on this
//                         machine; counter "ratio" = ours / touch;
//   load/<image>/netpbm   bmptopnm IN.bmp | pamscale -xyfit 1920 1080 >
//                         /dev/null; counter "ratio" = ours / netpbm (goal <= 1);
//   load/<image>/budget   ours with the engine in budget mode (stores of
//                         --view_budget_mb MiB); its peak RSS;
//   draw/<image>/<view>/<filters>   ms of one 1920 x 1080 "mUpdatePartial" at
//                         fit, 1:1, 8:1 with the grid ("mUpdateGrid" too) and
//                         30 degrees at 1:1, without filters and with contrast,
//                         gamma, LUT or all three; counter "frames" = ms / 16.7;
//                         the fit draws of the bilevel and grey images read
//                         the stores' reduced levels, counters "levels_MiB"
//                         and "stores_MiB";
//   draw/<image>/fit-store/none   the fit drawn straight from the stores, as
//                         without reduced levels;
//   pan/<image>/<dir>     ms of the strip a 10 % pan uncovers at 1:1.
// A summary of every figure against its goal follows the benchmark table.
// --view_image=N runs the Nth image only (1 grey, 2 bilevel, 3 rgb);
// --view_draws=N draws each figure N times (the best counts; 5 by default).
// The files lie in $TMPDIR (else /tmp) and are removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "huekit_colorhist.h"
#include "pf/large_block.h"
#include "vengine_bitmap.h"
#include "vengine_bmpfile.h"
#include "vengine_filters.h"
#include "vengine_store.h"
#include "vengine_view.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kPortW = 1920, kPortH = 1080;
const char* const kBmptopnm = "/usr/bin/bmptopnm";
const char* const kPamscale = "/usr/bin/pamscale";
const char* const kCat = "/bin/cat";

bool g_full = false;
int g_budgetMb = 64;
int g_only = 0;   // --view_image=N: only the Nth image (1 grey, 2 bilevel, 3 rgb), 0 all
int g_draws = 0;  // --view_draws=N: passes per drawing figure (the best counts), 0 the default
std::string g_dir;

template <class F, class... A>
auto Call(OCHANDLE o, const char* name, A... args) {
  return ocMethodAs<F>(o, name)(o, args...);
}

struct ImageSpec {
  const char* name;
  std::int32_t bmpType;     // the BMP file's data type
  std::int32_t engineType;  // the engine's input type
  std::int32_t width, height;
  std::size_t StoreBytes() const {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t stride = engineType == 2 ? ((w + 31) / 8) & ~std::size_t{3}
                               : engineType == 4 ? (w + 3) & ~std::size_t{3}
                                                 : (3 * w + 3) & ~std::size_t{3};
    return stride * static_cast<std::size_t>(height);
  }
  std::string Path() const { return g_dir + "/" + name + ".bmp"; }
};

std::vector<ImageSpec> g_images;

// ---- Memory of this process.

long StatusKb(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(f, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

// Lets the peak resident size start again from the present one.
void ResetPeak() {
  malloc_trim(0);
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

double PeakMiB() { return StatusKb("VmHWM:") / 1024.0; }

// ---- The BMP files, written with the engine's BMP writer.

bool WriteImage(const ImageSpec& s) {
  OCHANDLE bmp = ocCreateBmpFile(s.Path().c_str());
  if (!bmp) return false;
  bool ok = Call<OcBmpSetInfoFn>(bmp, "mSetInfo", s.width, s.bmpType) == 1;
  std::uint8_t grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = static_cast<std::uint8_t>(i);
  const std::uint8_t bw[2] = {0, 255};
  if (s.bmpType == OCBMP_8BIT) ok = ok && Call<OcBmpSetPaletteFn>(bmp, "mSetPalette", 256, 1, grey, grey, grey) == 1;
  if (s.bmpType == OCBMP_1BIT) ok = ok && Call<OcBmpSetPaletteFn>(bmp, "mSetPalette", 2, 1, bw, bw, bw) == 1;
  ok = ok && Call<OcBmpOpenFn>(bmp, "mOpen", 0) == 1;
  const auto w = static_cast<std::size_t>(s.width);
  std::vector<std::uint8_t> r(w), g(w), b(w), packed((w + 7) / 8);
  auto insert = ocMethodAs<OcBmpInsertFn>(bmp, "mInsert");
  for (std::int32_t y = 0; ok && y < s.height; ++y) {
    const auto yy = static_cast<std::uint32_t>(y);
    if (s.bmpType == OCBMP_1BIT) {
      // Ruled lines every 64 rows, a slanted stroke, dotted columns.
      std::fill(packed.begin(), packed.end(), 0xff);
      if (y % 64 < 2) std::fill(packed.begin(), packed.end(), 0);
      for (std::size_t x = (yy / 3) % w; x < w; x += 977) packed[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
      for (std::size_t x = 0; x < w; x += 512)
        if (y % 8 < 4) packed[x / 8] = 0;
      ok = insert(bmp, s.width, 1, packed.data(), nullptr, nullptr) == 1;
    } else {
      for (std::size_t x = 0; x < w; ++x) {
        const auto xx = static_cast<std::uint32_t>(x);
        r[x] = static_cast<std::uint8_t>((xx >> 4) + (yy >> 5));
        g[x] = static_cast<std::uint8_t>((xx ^ yy) >> 3);
        b[x] = static_cast<std::uint8_t>(((xx * 7) ^ (yy * 13)) >> 6);
      }
      ok = insert(bmp, s.width, 1, r.data(), g.data(), b.data()) == 1;
    }
  }
  ok = Call<OcBmpCloseFn>(bmp, "mClose") == 1 && ok;
  ocDestroy(bmp);
  // On disk before anything is timed: the kernel's writeback of a fresh
  // file would otherwise run through whichever load comes first.
  const int fd = open(s.Path().c_str(), O_RDONLY);
  ok = ok && fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

// ---- Loading into an engine.

// Reads the BMP row by row into a new engine (budget mode with budgetMb > 0),
// sets the port, fits and draws the first picture; the engine, or null.
OCHANDLE LoadAndShow(const ImageSpec& s, int budgetMb) {
  OCHANDLE bmp = ocCreateBmpFile(s.Path().c_str());
  if (!bmp || Call<OcBmpOpenFn>(bmp, "mOpen", 1) != 1) {
    ocDestroy(bmp);
    return nullptr;
  }
  std::int32_t type = 0, width = 0, height = 0;
  Call<OcBmpGetInfoFn>(bmp, "mGetInfo", &type, &width, &height);
  OCHANDLE cls = ocInitViewEngineClass();
  OCHANDLE engine = ocMethodAs<OcViewCreateExFn>(cls, "mCreateEx")(cls, s.engineType, width, height,
                                                                    budgetMb > 0 ? 1 : 0, budgetMb);
  bool ok = engine != nullptr;
  if (ok && type != OCBMP_24BIT) {
    std::int32_t count = 0, step = 0;
    std::uint8_t *pr = nullptr, *pg = nullptr, *pb = nullptr;
    Call<OcBmpGetPaletteFn>(bmp, "mGetPalette", &count, &step, &pr, &pg, &pb);
    Call<OcViewSetPaletteFn>(engine, "mSetPalette", count, step, static_cast<const std::uint8_t*>(pr),
                             static_cast<const std::uint8_t*>(pg), static_cast<const std::uint8_t*>(pb));
  }
  auto exportRow = ocMethodAs<OcBmpExportFn>(bmp, "mExport");
  auto insert = ocMethodAs<OcViewInsertFn>(engine, "mInsert");
  for (std::int32_t n = 0; ok && n < height; ++n) {
    std::int32_t line = 0, w = 0, step = 0;
    std::uint8_t *r = nullptr, *g = nullptr, *b = nullptr;
    ok = exportRow(bmp, &line, &w, &step, &r, &g, &b) == 1 && insert(engine, line, w, step, r, g, b) == 1;
  }
  Call<OcBmpCloseFn>(bmp, "mClose");
  ocDestroy(bmp);
  if (ok) {
    Call<OcViewPairFn>(engine, "mSetPort", double{kPortW}, double{kPortH});
    Call<OcViewScaleExFn>(engine, "mScaleEx", 0.0, 0.0, std::int32_t{1});
    OCHANDLE picture = Call<OcViewUpdateFn>(engine, "mUpdate");
    ok = picture != nullptr;
    ocDestroy(picture);
  }
  if (!ok) {
    ocDestroy(engine);
    return nullptr;
  }
  return engine;
}

// The engine of the image the draw benchmarks use, loaded on first need.
struct Loaded {
  const ImageSpec* spec = nullptr;
  OCHANDLE engine = nullptr;
  ColorHist* lut = nullptr;
} g_loaded;

void Unload() {
  if (g_loaded.engine) ocDestroy(g_loaded.engine);
  if (g_loaded.lut) ColorHistDestroy(g_loaded.lut);
  g_loaded = Loaded{};
  malloc_trim(0);
}

OCHANDLE EngineFor(const ImageSpec& s) {
  if (g_loaded.spec == &s && g_loaded.engine) return g_loaded.engine;
  Unload();
  g_loaded.spec = &s;
  g_loaded.engine = LoadAndShow(s, 0);
  return g_loaded.engine;
}

// ---- The summary.

struct Figure {
  std::string what;
  double value;
  double goal;
  const char* unit;
  bool atLeast;  // the goal is a floor, not a ceiling
};
std::vector<Figure> g_figures;
double g_lastOursMs = 0;   // the image's first load in the process
double g_againOursMs = 0;  // a later one

void Note(const std::string& what, double value, double goal, const char* unit, bool atLeast = false) {
  g_figures.push_back({what, value, goal, unit, atLeast});
}

double FileMB(const ImageSpec& s) {
  struct stat st {};
  return stat(s.Path().c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0;
}

// The engine's data manager.
OCHANDLE DataManagerOf(OCHANDLE engine) {
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, 15); c; c = ocFind(c, OCF_NEXT, 15))
    if (ocGetID(c) == OC_ID_VIEW_DATA_MANAGER) return c;
  return nullptr;
}

// ---- Benchmarks.

enum class Load { kFirst, kAgain, kBudget };

void BM_LoadOurs(benchmark::State& state, const ImageSpec* s, Load load) {
  const int budgetMb = load == Load::kBudget ? g_budgetMb : 0;
  for (auto _ : state) {
    Unload();
    ResetPeak();
    const double before = StatusKb("VmRSS:") / 1024.0;
    const auto start = BenchClock::now();
    OCHANDLE engine = LoadAndShow(*s, budgetMb);
    const double ms = MsSince(start);
    if (!engine) {
      state.SkipWithError("loading failed");
      return;
    }
    const double peak = PeakMiB();
    // The first picture is a fit: the stores' reduced levels are part of the image's memory.
    const double stores = static_cast<double>(s->StoreBytes() + ocDataManagerLevelBytes(DataManagerOf(engine))) / 1048576.0;
    state.SetIterationTime(ms / 1000);
    state.counters["ms"] = ms;
    state.counters["peak_MiB"] = peak;
    state.counters["stores_MiB"] = stores;
    state.counters["over_stores_MiB"] = peak - before - stores;
    state.counters["MB_s"] = FileMB(*s) / (ms / 1000);
    const std::string which = load == Load::kAgain ? " (later load)" : "";
    if (budgetMb == 0)
      Note(std::string(s->name) + ": load, fit and first picture" + which, FileMB(*s) / (ms / 1000), 1000, "MB/s", true);
    const std::string mode = budgetMb > 0 ? " (budget " + std::to_string(budgetMb) + " MiB)" : which;
    Note(std::string(s->name) + ": peak RSS above the line stores" + mode, peak - before - stores, 64, "MiB");
    if (budgetMb > 0) {
      ocDestroy(engine);
    } else {
      (load == Load::kAgain ? g_againOursMs : g_lastOursMs) = ms;
      g_loaded.spec = s;
      g_loaded.engine = engine;
    }
  }
}

// bmptopnm IN | pamscale -xyfit W H > /dev/null, without a shell; ms or -1.
double RunNetpbm(const std::string& in) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const auto start = BenchClock::now();
  const pid_t first = fork();
  if (first == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);  // the peers' progress notes
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram({kBmptopnm, in});
  }
  const pid_t second = fork();
  if (second == 0) {
    dup2(pipeFds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram({kPamscale, "-xyfit", std::to_string(kPortW), std::to_string(kPortH)});
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  int s1 = -1, s2 = -1;
  if (first > 0) waitpid(first, &s1, 0);
  if (second > 0) waitpid(second, &s2, 0);
  const double ms = MsSince(start);
  const bool ok = first > 0 && second > 0 && WIFEXITED(s1) && WEXITSTATUS(s1) == 0 && WIFEXITED(s2) &&
                  WEXITSTATUS(s2) == 0;
  return ok ? ms : -1;
}

// cat IN > /dev/null; ms or -1.
double RunCat(const std::string& in) {
  const auto start = BenchClock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    ExecProgram({kCat, in});
  }
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  const double ms = MsSince(start);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double g_catMs = 0;  // the image's cat

// The file into a new block of the stores' size, faulted in at once; ms or -1.
double CopyIntoMemory(const ImageSpec& s) {
  const auto start = BenchClock::now();
  const int fd = open(s.Path().c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat st {};
  const bool sized = fstat(fd, &st) == 0;
  const std::size_t bytes = std::max(s.StoreBytes(), sized ? static_cast<std::size_t>(st.st_size) : 0);
  auto* block = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
  bool ok = sized && block;
  if (ok) PfCommitLargeBlock(block, bytes);
  for (std::size_t at = 0; ok && at < bytes;) {
    const ssize_t got = read(fd, block + at, std::min<std::size_t>(bytes - at, std::size_t{1} << 20));
    ok = got >= 0;
    if (got <= 0) break;
    at += static_cast<std::size_t>(got);
  }
  const double ms = MsSince(start);
  close(fd);
  PfFreeLargeBlock(block, bytes);
  return ok ? ms : -1;
}

void BM_Copy(benchmark::State& state, const ImageSpec* s) {
  for (auto _ : state) {
    // In the memory the engine leaves, as a later load finds it.
    Unload();
    const double ms = CopyIntoMemory(*s);
    if (ms < 0) {
      state.SkipWithError("reading the file failed");
      return;
    }
    state.SetIterationTime(ms / 1000);
    state.counters["ms"] = ms;
    if (g_catMs > 0) state.counters["over_cat"] = ms / g_catMs;
    if (g_againOursMs > 0) {
      state.counters["again_ratio"] = g_againOursMs / ms;
      Note(std::string(s->name) + ": later load over the file copied into new memory", g_againOursMs / ms, 1.5, "");
    }
  }
}

// A new block of the stores' size (huge pages asked for, as the stores do),
// written once: what the first touch of that much memory costs here.
void BM_Touch(benchmark::State& state, const ImageSpec* s) {
  for (auto _ : state) {
    const std::size_t bytes = s->StoreBytes();
    const auto start = BenchClock::now();
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
      state.SkipWithError("no memory");
      return;
    }
    madvise(block, bytes, MADV_HUGEPAGE);
    std::memset(block, 1, bytes);
    const double ms = MsSince(start);
    munmap(block, bytes);
    state.SetIterationTime(ms / 1000);
    state.counters["MB_s"] = static_cast<double>(bytes) / 1e6 / (ms / 1000);
    if (g_lastOursMs > 0) {
      state.counters["ratio"] = g_lastOursMs / ms;
      Note(std::string(s->name) + ": load over the first touch of the stores' bytes", g_lastOursMs / ms, 1, "");
    }
  }
}

// A peer reading the same file (cat, or the netpbm pipeline): its time
// against ours, counter "ratio" = ours / peer.
void BM_LoadPeer(benchmark::State& state, const ImageSpec* s, double (*run)(const std::string&), const char* peer) {
  for (auto _ : state) {
    const double ms = run(s->Path());
    if (ms < 0) {
      state.SkipWithError("the peer failed");
      return;
    }
    state.SetIterationTime(ms / 1000);
    state.counters["ms"] = ms;
    state.counters["MB_s"] = FileMB(*s) / (ms / 1000);
    // cat reads the file as fast as it comes: the loads may take half as
    // long again; netpbm's pipeline does more than ours.
    const double goal = run == RunCat ? 1.5 : 1;
    if (run == RunCat) g_catMs = ms;
    if (g_lastOursMs > 0) {
      state.counters["ratio"] = g_lastOursMs / ms;
      Note(std::string(s->name) + ": load, fit and first picture, ours over " + peer, g_lastOursMs / ms, goal, "");
    }
    if (g_againOursMs > 0 && run == RunCat) {
      state.counters["again_ratio"] = g_againOursMs / ms;
      Note(std::string(s->name) + ": later load, ours over " + peer, g_againOursMs / ms, goal, "");
    }
  }
}

enum class View { kFit, kOne, kEight, kRotated };
const char* ViewName(View v) {
  switch (v) {
    case View::kFit: return "fit";
    case View::kOne: return "1:1";
    case View::kEight: return "8:1+grid";
    default: return "30deg";
  }
}

void SetView(OCHANDLE engine, View v) {
  Call<OcViewValueClearFn>(engine, "mRotateDeg", 0.0, std::int32_t{1});
  Call<OcViewScaleExFn>(engine, "mScaleEx", 0.0, 0.0, std::int32_t{1});  // fit
  Call<OcViewFlagFn>(engine, "mFlag", OC_VIEW_FLAG_GRID, std::int32_t{v == View::kEight ? 1 : 0});
  if (v == View::kFit) return;
  double sx = 1, sy = 1;
  Call<OcViewGetPairFn>(engine, "mGetScale", &sx, &sy);
  const double target = v == View::kEight ? 0.125 : 1.0;
  Call<OcViewScaleExFn>(engine, "mScaleEx", target / sx, target / sy, std::int32_t{0});
  if (v == View::kRotated) Call<OcViewValueClearFn>(engine, "mRotateDeg", 30.0, std::int32_t{0});
}

// Filter chains: bit 0 contrast and brightness, bit 1 gamma, bit 2 LUT.
std::string ChainName(int chain) {
  if (chain == 0) return "none";
  if (chain == 7) return "all";
  return chain == 1 ? "contrast" : chain == 2 ? "gamma" : "lut";
}

std::vector<OCHANDLE> AddChain(OCHANDLE engine, int chain) {
  std::vector<OCHANDLE> filters;
  auto add = [&](const char* stock) {
    OCHANDLE f = Call<OcViewCreateStockFilterFn>(engine, "mCreateStockFilter", stock);
    if (f && Call<OcViewObjectFn>(engine, "mAddFilter", f) == 1) {
      filters.push_back(f);
      return f;
    }
    ocDestroy(f);
    return OCHANDLE{};
  };
  if (chain & 1) {
    OCHANDLE f = add(OC_STOCK_ADJUST_CB);
    Call<OcFilterSetParam2Fn>(f, "mSetParam", std::int32_t{40}, std::int32_t{10});
    Call<OcFilterEnableFn>(f, "mEnable", std::int32_t{1});
  }
  if (chain & 2) Call<OcFilterSetGammaFn>(add(OC_STOCK_GAMMA), "mSetParam", 1.8, 1.8, 1.8);
  if (chain & 4) {
    if (!g_loaded.lut) {
      g_loaded.lut = ColorHistCreate();
      for (int i = 0; i < 256; ++i) ColorHistSetIndexRgb(g_loaded.lut, 255 - i, i, i / 2, i);
      ColorHistEnableMapping(g_loaded.lut, 1);
    }
    Call<OcFilterSetLutFn>(add(OC_STOCK_LUT), "mSetParam", g_loaded.lut);
  }
  return filters;
}

void BM_Draw(benchmark::State& state, const ImageSpec* s, View v, int chain, bool levels) {
  OCHANDLE engine = EngineFor(*s);
  if (!engine) {
    state.SkipWithError("no engine");
    return;
  }
  OCHANDLE dm = DataManagerOf(engine);
  ocDataManagerUseLevels(dm, levels ? 1 : 0);
  SetView(engine, v);
  const std::vector<OCHANDLE> filters = AddChain(engine, chain);
  double best = 1e30;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    OCHANDLE picture = Call<OcViewUpdatePartialFn>(engine, "mUpdatePartial", 0.0, 0.0, double{kPortW}, double{kPortH});
    OCHANDLE grid = v == View::kEight ? Call<OcViewUpdateGridFn>(engine, "mUpdateGrid", std::int32_t{0},
                                                                   std::int32_t{0}, kPortW, kPortH)
                                      : nullptr;
    const double ms = MsSince(start);
    const bool ok = picture && (v != View::kEight || grid);
    ocDestroy(picture);
    ocDestroy(grid);
    if (!ok) {
      state.SkipWithError("drawing failed");
      break;
    }
    state.SetIterationTime(ms / 1000);
    best = std::min(best, ms);
  }
  for (OCHANDLE f : filters) ocDestroy(f);
  ocDataManagerUseLevels(dm, 1);
  if (best < 1e30) {
    state.counters["best_ms"] = best;
    state.counters["frames"] = best / kFrameMs;
    const std::string path = levels ? "" : " from the stores";
    Note(std::string(s->name) + ": draw " + ViewName(v) + path + ", filters " + ChainName(chain), best, kFrameMs, "ms");
    if (v == View::kFit && chain == 0) {
      const double levelMiB = static_cast<double>(ocDataManagerLevelBytes(dm)) / 1048576.0;
      const double storeMiB = static_cast<double>(s->StoreBytes()) / 1048576.0;
      state.counters["levels_MiB"] = levelMiB;
      state.counters["stores_MiB"] = storeMiB;
      if (levels && s->engineType != 6)
        Note(std::string(s->name) + ": reduced levels over the stores' bytes", levelMiB / storeMiB, 1.0 / 3, "");
    }
  }
}

// The strip a pan by 10 % of the port uncovers, at 1:1: right (192 x 1080)
// or down (1920 x 108).
void BM_Pan(benchmark::State& state, const ImageSpec* s, bool down) {
  OCHANDLE engine = EngineFor(*s);
  if (!engine) {
    state.SkipWithError("no engine");
    return;
  }
  SetView(engine, View::kOne);
  const double dx = down ? 0 : kPortW / 10.0, dy = down ? kPortH / 10.0 : 0;
  double best = 1e30;
  int n = 0;
  for (auto _ : state) {
    // Back and forth, so that the view stays inside the image.
    const double sign = (n++ / 4) % 2 ? -1 : 1;
    const auto start = BenchClock::now();
    Call<OcViewPairFn>(engine, "mMove", sign * dx, sign * dy);
    const double x = down ? 0 : (sign > 0 ? kPortW - dx : 0);
    const double y = down ? (sign > 0 ? kPortH - dy : 0) : 0;
    OCHANDLE strip = Call<OcViewUpdatePartialFn>(engine, "mUpdatePartial", x, y, down ? double{kPortW} : dx,
                                                 down ? dy : double{kPortH});
    const double ms = MsSince(start);
    ocDestroy(strip);
    if (!strip) {
      state.SkipWithError("drawing failed");
      break;
    }
    state.SetIterationTime(ms / 1000);
    best = std::min(best, ms);
  }
  if (best < 1e30) {
    state.counters["best_ms"] = best;
    state.counters["frames"] = best / kFrameMs;
    Note(std::string(s->name) + ": 10 % pan strip " + (down ? "down" : "right"), best, kFrameMs, "ms");
  }
}

void RemoveFiles() {
  for (const ImageSpec& s : g_images) std::remove(s.Path().c_str());
  rmdir(g_dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  TakeOwnOptions(argc, argv, {{"view_full", &g_full}, {"view_budget_mb", &g_budgetMb}, {"view_image", &g_only},
                              {"view_draws", &g_draws}});
  benchmark::Initialize(&argc, argv);
  const bool smoke = SuiteBenchSmoke() && !g_full;
  const int div = g_full ? 1 : smoke ? 50 : 10;
  g_images = {
      {"grey8", OCBMP_8BIT, 4, 30000 / div, 40000 / div},
      {"bilevel", OCBMP_1BIT, 2, 30000 / div, 40000 / div},
      {"rgb24", OCBMP_24BIT, 6, 14400 / div, 10000 / div},
  };
  // One image at a time keeps the disk and memory of a full-size run small.
  if (g_only >= 1 && g_only <= static_cast<int>(g_images.size())) g_images = {g_images[g_only - 1]};
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vengine_view_bench_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_vengine_view: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  for (const ImageSpec& s : g_images) {
    const auto start = BenchClock::now();
    if (!WriteImage(s)) {
      std::fprintf(stderr, "bench_vengine_view: cannot write %s\n", s.Path().c_str());
      RemoveFiles();
      return 2;
    }
    std::printf("wrote %s, %d x %d, in %.0f ms\n", s.name, s.width, s.height, MsSince(start));
  }

  const bool netpbm = access(kBmptopnm, X_OK) == 0 && access(kPamscale, X_OK) == 0;
  if (!netpbm) std::printf("bmptopnm or pamscale is missing: the netpbm side is skipped\n");
  const int draws = g_draws > 0 ? g_draws : smoke ? 1 : 5;
  auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  for (const ImageSpec& s : g_images) {
    const std::string n = s.name;
    once(benchmark::RegisterBenchmark(("load/" + n + "/ours").c_str(), BM_LoadOurs, &s, Load::kFirst));
    once(benchmark::RegisterBenchmark(("load/" + n + "/again").c_str(), BM_LoadOurs, &s, Load::kAgain));
    if (access(kCat, X_OK) == 0) once(benchmark::RegisterBenchmark(("load/" + n + "/cat").c_str(), BM_LoadPeer, &s, RunCat, "cat"));
    once(benchmark::RegisterBenchmark(("load/" + n + "/copy").c_str(), BM_Copy, &s));
    once(benchmark::RegisterBenchmark(("load/" + n + "/touch").c_str(), BM_Touch, &s));
    if (netpbm) once(benchmark::RegisterBenchmark(("load/" + n + "/netpbm").c_str(), BM_LoadPeer, &s, RunNetpbm, "netpbm"));
    auto draw = [&](const std::string& name, View v, int chain, bool levels) {
      benchmark::RegisterBenchmark(("draw/" + n + "/" + name).c_str(), BM_Draw, &s, v, chain, levels)
          ->Iterations(draws)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    };
    for (View v : {View::kFit, View::kOne, View::kEight, View::kRotated})
      for (int chain : {0, 1, 2, 4, 7}) draw(std::string(ViewName(v)) + "/" + ChainName(chain), v, chain, true);
    draw("fit-store/none", View::kFit, 0, false);
    for (bool down : {false, true})
      benchmark::RegisterBenchmark(("pan/" + n + (down ? "/down" : "/right")).c_str(), BM_Pan, &s, down)
          ->Iterations(smoke ? 8 : 16)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    once(benchmark::RegisterBenchmark(("load/" + n + "/budget").c_str(), BM_LoadOurs, &s, Load::kBudget));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Unload();

  std::printf("\nsummary (goal: ratios at most 1 (1.5 against cat), loading at least 1000 MB/s, drawing within one 60 Hz frame of "
              "%.1f ms, peak RSS at most the line stores + 64 MiB, reduced levels at most a third of the stores)\n",
              kFrameMs);
  for (const Figure& f : g_figures)
    std::printf("  %-62s %10.3f %-5s goal %7.3f  %s\n", f.what.c_str(), f.value, f.unit, f.goal,
                (f.atLeast ? f.value >= f.goal : f.value <= f.goal) ? "met" : "missed");
  RemoveFiles();
  return 0;
}
