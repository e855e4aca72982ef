// A batch of bilevel A0 Group 4 TIFFs converted to Group 4 TIFFs through the
// image library's facade, against libtiff's tiffcp on the same files in the
// same run.
//
//   ours:   rastra::CreateInputFile, rastra::CreateOutputFile(path, 31, type)
//           with the stored TIFF options set for Group 4, Open, a write
//           pipe from rastra::CreateWritePipe, every line read and written,
//           Flush, Close
//   tiffcp: tiffcp -c g4 <in> <out>, one run a file
//
// The inputs are generated drawing sheets (frame, grid, title block,
// hatching, strokes, circles, text blocks), A0 at 400 dpi: 13248 x 18720
// pixels, the size of the other A0 benchmarks. A few distinct sheets are
// drawn (each of its own seed) and copied to make up the batch, so that the
// generation takes seconds, not minutes.
//
// Options (before Google Benchmark's): --facade_files=N (default 200),
// --facade_sheets=N distinct sheets (default 8), --facade_width=N,
// --facade_height=N, --facade_rounds=N (default 1: a round is two batches),
// --facade_settings_on_disk (the settings store in this benchmark's build
// folder instead of $TMPDIR: the cost of its writes on a real disk).
//
// After the runs, tiffcmp (when installed) compares the pixels of our
// output of each distinct sheet with its input; a difference fails the run.
//
// Reported: each side's wall and processor time for the batch, the counter
// "ratio" (ours / tiffcp wall time, goal at most 1.2) and the counter
// "settings_writes_per_file": the writes the settings store makes to its
// file during our conversions, divided by the number of files. They are
// counted from outside the library: every write makes a new hidden
// temporary file that then replaces the registry's file, and inotify
// reports each creation (the renames themselves would not do: inotify folds
// repeated identical events into one).
//
// Files lie in $TMPDIR (else /tmp); run with TMPDIR=/dev/shm for figures
// that measure the conversions, not the disk. The settings store lies in
// a folder of its own (XDG_CONFIG_HOME), so that the user's settings are
// not touched and the store starts empty. Everything is removed at the end.
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "rastra_bench_convert.h"
#include "rastra_ci.h"
#include "rastra_facade.h"
#include "rastra_tiffoutputfile.h"

namespace {

constexpr const char* kTiffcp = "/usr/bin/tiffcp";
constexpr const char* kTiffcmp = "/usr/bin/tiffcmp";
constexpr int kTiffFormat = 31;  // the facade's public number of TIFF

std::string g_dir;       // the run's folder under $TMPDIR
std::string g_settings;  // XDG_CONFIG_HOME of the run
int g_files = 200;

std::string InputPath(int i) { return g_dir + "/in_" + std::to_string(i) + ".tif"; }
std::string OutputPath(bool ours, int i) {
  return g_dir + (ours ? "/ours_" : "/peer_") + std::to_string(i) + ".tif";
}

// ---- The inputs ----

// A drawing sheet of its own seed, as run bytes, drawn on all cores.
RunsDrawing GenerateSheet(int width, int height, unsigned seed) {
  RunsDrawing d;
  d.width = width;
  d.height = height;
  d.runs.resize(size_t(height));
  const Sheet sheet(width, height, {seed, true, true, height / 3});
  ForRowsOnAllCores(height, [&](int first, int last) {
    std::vector<uint8_t> px;
    for (int y = first; y < last; ++y) {
      sheet.Pixels(y, px);
      AppendRuns(px, width, d.runs[size_t(y)]);
    }
  });
  return d;
}

// Writes `sheets` distinct Group 4 sheets and copies them round to make up
// the batch of g_files inputs.
bool WriteInputs(int width, int height, int sheets) {
  const std::string plain = g_dir + "/plain.tif";
  for (int s = 0; s < sheets && s < g_files; ++s) {
    const RunsDrawing d = GenerateSheet(width, height, 1000u + unsigned(s));
    if (!WriteDrawingTiff(d, plain)) return false;
    SetTiffCompression(2);
    if (!ConvertThroughChannels(plain, CI_TYPE_TIFF, InputPath(s), CI_TYPE_TIFF)) return false;
  }
  std::remove(plain.c_str());
  std::error_code error;
  for (int i = sheets; i < g_files; ++i) {
    std::filesystem::copy_file(InputPath(i % sheets), InputPath(i), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) return false;
  }
  return true;
}

// ---- Counting the settings writes ----

// Watches the registry's folder for new hidden files: each is the temporary
// file of one write of the settings store.
class SettingsWriteCounter {
 public:
  explicit SettingsWriteCounter(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~SettingsWriteCounter() {
    if (fd_ >= 0) close(fd_);
  }
  SettingsWriteCounter(const SettingsWriteCounter&) = delete;
  SettingsWriteCounter& operator=(const SettingsWriteCounter&) = delete;

  // Takes the events that are queued; false when they cannot be counted
  // (no watch, or the queue overflowed).
  bool Drain() {
    if (fd_ < 0) return false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_Q_OVERFLOW) lost_ = true;
        // Each temporary file has a name of its own, so no two creations
        // are folded into one event.
        if ((event->mask & IN_CREATE) && event->len > 0 && event->name[0] == '.') ++count_;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return !lost_;
  }
  // The writes counted since the last Reset (after a Drain).
  int64_t Count() const { return count_; }
  void Reset() {
    Drain();
    count_ = 0;
    lost_ = false;
  }

 private:
  int fd_ = -1;
  int64_t count_ = 0;
  bool lost_ = false;
};

std::unique_ptr<SettingsWriteCounter> g_writes;

// ---- Our road ----

// Sets the stored TIFF options for bilevel Group 4 (the value is written
// back when it goes).
void StoreGroup4Option() {
  CITiffBWCompression compression;
  compression = CI_TIFF_GROUP4;
}

// Converts one file through the facade: false at the first call that fails.
bool ConvertThroughFacade(const std::string& from, const std::string& to) {
  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(from.c_str())));
  if (!input || input->Open(0) != 1) return false;
  std::unique_ptr<CFOutputDevice> output(
      rastra::CreateOutputFile(const_cast<char*>(to.c_str()), kTiffFormat, input->GetDataType()));
  if (!output || output->Open(input.get(), 0) != 1) {
    input->Close();
    return false;
  }
  std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(output.get(), input->GetPalette()));
  bool ok = pipe && pipe->Open(input->GetMaxBufferSize()) == 1;
  std::vector<unsigned char> buffer(size_t(input->GetMaxBufferSize()) + 1);
  CIImageData line;
  while (ok && input->Read(buffer.data(), unsigned(buffer.size()), &line) == 1) ok = pipe->Write(&line) == 1;
  ok = ok && pipe->Flush() == 1;
  ok = output->Close() == 1 && ok;
  ok = input->Close() == 1 && ok;
  return ok;
}

// ---- The runs ----

struct Results {
  FastestTimes ours, peer;
  int64_t oursBytes = 0, peerBytes = 0;
  double writesPerFile = -1;
  bool hasPeer = false;
} g_results;

int64_t OutputBytes(bool ours) {
  int64_t total = 0;
  for (int i = 0; i < g_files; ++i) total += FileSize(OutputPath(ours, i));
  return total;
}

void BM_Batch(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    if (ours) g_writes->Reset();
    const auto job = [ours] {
      double peerCpu = 0;  // the peer's processor time is the sum of its runs
      for (int i = 0; i < g_files; ++i) {
        const bool ok = ours ? ConvertThroughFacade(InputPath(i), OutputPath(true, i))
                             : RunProgramCpu({kTiffcp, "-c", "g4", InputPath(i), OutputPath(false, i)}) == 0;
        if (!ok) {
          std::fprintf(stderr, "bench_rastra_facade_g4: %s failed on %s\n", ours ? "the facade" : "tiffcp",
                       InputPath(i).c_str());
          return false;
        }
        if (!ours) peerCpu += g_programCpuMs;
      }
      if (!ours) g_programCpuMs = peerCpu;
      return true;
    };
    if (!TimedRun(ours, job, ours ? g_results.ours : g_results.peer, state)) return;
    if (ours) {
      const bool counted = g_writes->Drain();
      g_results.writesPerFile = counted ? double(g_writes->Count()) / g_files : -1;
      state.counters["settings_writes_per_file"] = g_results.writesPerFile;  // -1: could not be counted
    }
    if (g_results.ours.wall < 1e30 && g_results.peer.wall < 1e30)
      state.counters["ratio"] = g_results.ours.wall / g_results.peer.wall;
  }
  const int64_t bytes = OutputBytes(ours);
  (ours ? g_results.oursBytes : g_results.peerBytes) = bytes;
  state.counters["files"] = g_files;
  state.counters["g4_bytes"] = double(bytes);
}

bool g_onDisk = false;

// Compares our outputs of the first `count` inputs with them, pixel by
// pixel (tiffcmp -t: the tags differ by design, the compression does not
// matter). True when all are equal or tiffcmp is not installed.
bool OutputsMatchInputs(int count) {
  if (access(kTiffcmp, X_OK) != 0) {
    std::printf("tiffcmp is not installed (%s missing): the outputs are not compared\n", kTiffcmp);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    if (RunProgramCpu({kTiffcmp, "-t", InputPath(i), OutputPath(true, i)}) != 0) {
      std::fprintf(stderr, "bench_rastra_facade_g4: %s differs from its input %s\n", OutputPath(true, i).c_str(),
                   InputPath(i).c_str());
      return false;
    }
  }
  std::printf("our outputs of the %d distinct sheets have the pixels of their inputs\n", count);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A smoke run takes a few small files once (the options still choose
  // others).
  const bool smoke = SuiteBenchSmoke();
  int width = smoke ? 640 : 13248, height = smoke ? 480 : 18720;  // A0 at 400 dpi: 841 x 1189 mm
  int sheets = smoke ? 2 : 8, rounds = 1;
  if (smoke) g_files = 3;
  TakeOwnOptions(argc, argv,
                 {{"facade_files", &g_files},
                  {"facade_sheets", &sheets},
                  {"facade_width", &width},
                  {"facade_height", &height},
                  {"facade_rounds", &rounds},
                  {"facade_settings_on_disk", &g_onDisk}});
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || g_files <= 0 || sheets <= 0 || rounds <= 0) {
    std::fprintf(stderr, "bench_rastra_facade_g4: unusable options\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_facade_g4_bench_" + std::to_string(getpid());
  g_settings = (g_onDisk ? std::filesystem::current_path().string() : g_dir) + "/settings_" +
               std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_facade_g4: cannot make %s\n", g_dir.c_str());
    return 2;
  }
  setenv("XDG_CONFIG_HOME", g_settings.c_str(), 1);
  g_writes = std::make_unique<SettingsWriteCounter>(g_settings + "/scanner-suite/registry");
  StoreGroup4Option();

  int result = 1;
  const auto start = BenchClock::now();
  if (WriteInputs(width, height, sheets)) {
    std::printf("%d bilevel Group 4 TIFFs of %dx%d pixels (A0 at 400 dpi by default), %d distinct sheets, written in "
                "%.0f ms; settings in %s\n",
                g_files, width, height, std::min(sheets, g_files), MsSince(start), g_settings.c_str());
    g_results.hasPeer = access(kTiffcp, X_OK) == 0;
    if (!g_results.hasPeer) std::printf("tiffcp is not installed (%s missing): the peer is skipped\n", kTiffcp);
    auto unit = [](benchmark::internal::Benchmark* b) {
      b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // The sides alternate, so that neither profits alone from a warm cache;
    // the fastest batch of each counts.
    for (int round = 0; round < rounds; ++round) {
      unit(benchmark::RegisterBenchmark("facade_g4/batch/ours", BM_Batch, true));
      if (g_results.hasPeer) unit(benchmark::RegisterBenchmark("facade_g4/batch/tiffcp", BM_Batch, false));
    }
    benchmark::RunSpecifiedBenchmarks();

    const Results& r = g_results;
    std::printf("\n%d files of %dx%d, Group 4 to Group 4: ours %lld bytes", g_files, width, height,
                static_cast<long long>(r.oursBytes));
    if (r.hasPeer) {
      std::printf(", tiffcp %lld bytes\nfastest batch of %d each (wall clock; processor time)\n",
                  static_cast<long long>(r.peerBytes), rounds);
      PrintPair("batch", "tiffcp", r.ours, r.peer);
      std::printf("ratio ours / tiffcp %.3f (goal at most 1.2)\n", r.ours.wall / r.peer.wall);
    } else {
      std::printf("\nbatch: ours %.0f ms\n", r.ours.wall);
    }
    if (r.writesPerFile >= 0)
      std::printf("settings writes per output file: %.2f\n", r.writesPerFile);
    else
      std::printf("settings writes per output file: not counted (no inotify watch, or its queue overflowed)\n");
    result = r.ours.wall < 1e30 && OutputsMatchInputs(std::min(sheets, g_files)) ? 0 : 1;
  } else {
    std::fprintf(stderr, "bench_rastra_facade_g4: the inputs could not be written\n");
  }
  benchmark::Shutdown();
  g_writes.reset();
  std::error_code error;
  std::filesystem::remove_all(g_dir, error);
  std::filesystem::remove_all(g_settings, error);
  return result;
}
