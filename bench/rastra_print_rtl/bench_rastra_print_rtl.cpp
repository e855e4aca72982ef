// An A0 bilevel drawing at 600 dpi (19866 x 28087 pixels) printed through
// the RTL profile road of a printer, against the bare core RTL writer on
// the same rows, in the same run.
//
//   ours: rastra_Initialize, the printer "Plotter 1" whose stored "Profile"
//         is the built-in RTL profile "HP DesignJet 2500C" (HP PJL), its
//         CreateOutputDevice, Open at 600 dpi for the drawing's lines, every
//         row written as a packed line, Close
//   bare: ci_open of the RTL writer (type 59) on the same printer queue with
//         the option words the profile's device sets (bytes per line, 600
//         dpi, uncompressed, render type -1, quality 0), ci_write of the
//         same rows, ci_close
//
// Both sides print to the recording back end of the printer queues
// (PF_SPOOL_RECORD: each job becomes a file), so that both pay the same
// spooling. After the runs the job of each side is read back: ours must be
// the bare job framed by the PJL header and trailer, else the run fails.
//
// Options (before Google Benchmark's): --print_width=N, --print_height=N,
// --print_rounds=N (default 3; the sides alternate, the fastest run of each
// counts). A smoke run takes 640 x 480 once.
//
// Reported: each side's wall and processor time, the counter "ratio" (ours /
// bare wall time, goal at most 1.1) and the job sizes. Files lie in $TMPDIR
// (else /tmp); run with TMPDIR=/dev/shm for figures that measure the
// printing, not the disk. The settings store lies in the run's folder
// (XDG_CONFIG_HOME). Everything is removed at the end.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "rastra_app.h"
#include "rastra_ci.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"

namespace {

constexpr const char* kDevice = "Plotter 1";
constexpr const char* kProfile = "HP DesignJet 2500C";
constexpr int kResolution = 600;

std::string g_dir;    // the run's folder under $TMPDIR
std::string g_jobs;   // the recording back end's folder
struct Drawing {
  int width = 0, height = 0, rowBytes = 0;
  std::vector<uint8_t> rows;  // packed bits, 1 = white, row after row
  uint8_t* Row(int y) { return rows.data() + size_t(y) * size_t(rowBytes); }
} g_drawing;

// A drawing sheet (bench_support.h) with title block and hatching, made on
// all cores.
void Generate(int width, int height) {
  Drawing& d = g_drawing;
  d.width = width;
  d.height = height;
  d.rowBytes = (width + 7) / 8;
  d.rows.assign(size_t(d.rowBytes) * size_t(height), 0xFF);
  const Sheet sheet(width, height, {600, true, true, height / 3 + 1});
  ForRowsOnAllCores(height, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint8_t* row = d.Row(y);
      sheet.Row(y, [row](int x0, int x1) {
        for (int x = x0; x < x1; ++x) row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
      });
    }
  });
}

// The printer's stored options: the profile road of the RTL profile.
void StorePrinterOptions() {
  CIIniStorage* store = rastra_GetGlobalStorage();
  store->SetSection("PrintOptions");
  store->ChangeSection("Printers");
  store->ChangeSection(kDevice);
  store->WriteValue("UseWindowsDriver", 0);
  store->WriteValue("Profile", kProfile);
  store->SetSection("PrintOptions");
}

// Removes the recorded jobs; the last one's path is kept by the caller.
void ClearJobs() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(g_jobs, error)) std::filesystem::remove(entry, error);
}

// The one recorded job's bytes (its description cut off), or empty.
std::string TakeJob() {
  std::error_code error;
  std::string path;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(g_jobs, error)) {
    path = entry.path().string();
    ++count;
  }
  if (count != 1) return {};
  std::ifstream in(path, std::ios::binary);
  std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t body = record.find("\n\n");
  return body == std::string::npos ? std::string() : record.substr(body + 2);
}

bool PrintThroughProfile() {
  CIPrinter printer{CXString(kDevice)};
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  if (!device || device->Open(kResolution, g_drawing.height) != 1) return false;
  bool ok = true;
  for (int y = 0; ok && y < g_drawing.height; ++y) {
    CIImageData line(g_drawing.Row(y), g_drawing.width, 1, CI_DT_PACKED);
    ok = device->Write(&line) == 1;
  }
  return device->Close() == 1 && ok;
}

bool PrintBare() {
  o_i request{};
  request.path = kDevice;
  request.type = CI_TYPE_RTL;
  request.mode = CI_MODE_WRITE;
  request.sink = CI_SINK_QUEUE;
  request.height = g_drawing.height;
  if (ci_open(&request) != 1) {
    std::fprintf(stderr, "bench_rastra_print_rtl: the bare writer did not open: %s\n", ci_errtext(request.error));
    return false;
  }
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_RTL;
  const int32_t words[5] = {g_drawing.rowBytes, kResolution, 0, -1, 0};
  for (int i = 0; i < 5; ++i) block.words[i] = words[i];
  ci_ioctl(request.handle, CI_IOCTL_SET, &block);
  ci_line line{};
  line.handle = request.handle;
  line.resolution = kResolution;
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_PACKED;
  line.pixdesc.palkind = CI_PAL_NONE;
  bool ok = true;
  for (int y = 0; ok && y < g_drawing.height; ++y) {
    line.buffer = g_drawing.Row(y);
    line.length = g_drawing.rowBytes;
    line.error = 0;
    ok = ci_write(&line) == 1;
  }
  const int closed = ci_close(request.handle);
  if (!ok || closed < 0) std::fprintf(stderr, "bench_rastra_print_rtl: the bare writer failed (close %d)\n", closed);
  return closed >= 0 && ok;
}

struct Results {
  FastestTimes ours, bare;
  std::string oursJob, bareJob;
} g_results;

void BM_Print(benchmark::State& state, bool ours) {
  for (auto _ : state) {
    ClearJobs();
    const auto job = [ours] { return ours ? PrintThroughProfile() : PrintBare(); };
    if (!TimedRun(true, job, ours ? g_results.ours : g_results.bare, state)) return;
    (ours ? g_results.oursJob : g_results.bareJob) = TakeJob();
    ClearJobs();
    if (g_results.ours.wall < 1e30 && g_results.bare.wall < 1e30)
      state.counters["ratio"] = g_results.ours.wall / g_results.bare.wall;
  }
  state.counters["job_bytes"] = double((ours ? g_results.oursJob : g_results.bareJob).size());
}

// Ours must be the bare job framed by the PJL header and trailer.
bool OursIsBareFramed() {
  const std::string& ours = g_results.oursJob;
  const std::string& bare = g_results.bareJob;
  if (ours.empty() || bare.empty()) {
    std::fprintf(stderr, "bench_rastra_print_rtl: a job was not recorded\n");
    return false;
  }
  const std::string uel = "\x1b%-12345X";
  const std::string trailer = uel + "@PJL EOJ\r\n@PJL RESET\r\n" + uel;
  const size_t at = ours.find(bare);
  if (ours.rfind(uel + "@PJL RESET\r\n", 0) != 0 || at == std::string::npos ||
      at + bare.size() + trailer.size() != ours.size() || ours.compare(at + bare.size(), trailer.size(), trailer) != 0) {
    std::fprintf(stderr, "bench_rastra_print_rtl: our job is not the bare job framed by PJL\n");
    return false;
  }
  std::printf("our job is the bare job framed by a %zu-byte PJL header and a %zu-byte trailer\n", at, trailer.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = SuiteBenchSmoke();
  int width = smoke ? 640 : 19866, height = smoke ? 480 : 28087;  // A0 at 600 dpi: 841 x 1189 mm
  int rounds = smoke ? 1 : 3;
  TakeOwnOptions(argc, argv, {{"print_width", &width}, {"print_height", &height}, {"print_rounds", &rounds}});
  benchmark::Initialize(&argc, argv);
  if (width <= 0 || height <= 0 || rounds <= 0) {
    std::fprintf(stderr, "bench_rastra_print_rtl: unusable options\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_print_rtl_bench_" + std::to_string(getpid());
  g_jobs = g_dir + "/jobs";
  if (mkdir(g_dir.c_str(), 0700) != 0 || mkdir(g_jobs.c_str(), 0700) != 0) {
    std::fprintf(stderr, "bench_rastra_print_rtl: cannot make %s\n", g_jobs.c_str());
    return 2;
  }
  setenv("XDG_CONFIG_HOME", (g_dir + "/settings").c_str(), 1);
  setenv("PF_SPOOL_RECORD", g_jobs.c_str(), 1);
  rastra_Initialize("\\Software\\Bxl\\Qiv");
  StorePrinterOptions();

  const auto start = BenchClock::now();
  Generate(width, height);
  std::printf("a bilevel drawing of %dx%d pixels (A0 at 600 dpi by default), drawn in %.0f ms\n", width, height,
              MsSince(start));
  auto unit = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  for (int round = 0; round < rounds; ++round) {
    unit(benchmark::RegisterBenchmark("print_rtl/ours", BM_Print, true));
    unit(benchmark::RegisterBenchmark("print_rtl/bare", BM_Print, false));
  }
  benchmark::RunSpecifiedBenchmarks();

  const Results& r = g_results;
  std::printf("\njobs: ours %zu bytes, bare %zu bytes; fastest of %d each (wall clock; processor time)\n",
              r.oursJob.size(), r.bareJob.size(), rounds);
  PrintPair("print", "bare", r.ours, r.bare);
  std::printf("ratio ours / bare %.3f (goal at most 1.1)\n", r.ours.wall / r.bare.wall);
  const int result = r.ours.wall < 1e30 && r.bare.wall < 1e30 && OursIsBareFramed() ? 0 : 1;
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove_all(g_dir, error);
  return result;
}
