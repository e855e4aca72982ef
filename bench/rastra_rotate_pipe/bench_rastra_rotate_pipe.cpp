// A 14400 x 19200 bilevel sheet turned by 90 degrees through a write pipe
// (a rotate filter with the line count, into an output device that writes
// the turned lines as PBM rows to /dev/null) against netpbm's pamflip -r90
// reading the same PBM file and writing to /dev/null, in the same run.
//
// Ours reads the PBM rows itself, as a batch conversion reads its input, so
// both sides read and write the same bytes. Each side runs three times; the
// summary line gives the fastest wall and processor times and the ratio
// ours / pamflip (goal: not above 1). In smoke mode (SUITE_BENCH_SMOKE) the
// sheet is a tenth of each side, each side runs once and both outputs go to
// files that are compared byte for byte.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "rastra_outputdevice.h"
#include "rastra_rotatefilter.h"
#include "rastra_writepipe.h"

namespace {

constexpr const char* kPamflip = "/usr/bin/pamflip";

int g_width = 14400;
int g_height = 19200;
std::string g_dir;
FastestTimes g_ours, g_peer;
bool g_failed = false;

std::string PathOf(const std::string& name) { return g_dir + "/" + name; }
std::string OutputPath(const std::string& name) { return SuiteBenchSmoke() ? PathOf(name) : "/dev/null"; }

bool WriteSheet(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P4\n%d %d\n", g_width, g_height);
  const Sheet sheet(g_width, g_height, SheetOptions{});
  std::vector<uint8_t> row(static_cast<size_t>((g_width + 7) / 8));
  bool ok = true;
  for (int y = 0; y < g_height && ok; ++y) {
    std::fill(row.begin(), row.end(), 0);
    sheet.Row(y, [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    });
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

// Writes the lines it is given as PBM rows (1 = black) to a file.
class PbmOutputDevice : public CIOutputDevice {
 public:
  PbmOutputDevice(std::FILE* f, int width) : m_file(f), m_row(static_cast<size_t>((width + 7) / 8)) {}
  int rows = 0;

 protected:
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  int DevWrite(CIImageData* line) override {
    const unsigned char* p = line->GetBuffer();
    const size_t n = std::min(m_row.size(), static_cast<size_t>(line->GetBufferLength()));
    for (size_t i = 0; i < n; ++i) m_row[i] = static_cast<uint8_t>(~p[i]);
    const int pad = static_cast<int>(m_row.size() * 8) - line->GetWidth();
    if (pad > 0 && pad < 8) m_row.back() = static_cast<uint8_t>(m_row.back() & (0xFF << pad));
    if (std::fwrite(m_row.data(), 1, m_row.size(), m_file) != m_row.size()) {
      SetLastError(CI_ERR_WRITE);
      return 0;
    }
    ++rows;
    return 1;
  }
  int DevSetDeviceName(char*) override { return 1; }
  CXString DevGetDeviceName() override { return CXString("pbm"); }
  void OnCancel() override {}

 private:
  std::FILE* m_file;
  std::vector<uint8_t> m_row;
};

// Ours: the sheet read row by row and written into the pipe, then flushed.
bool Ours(const std::string& out) {
  std::FILE* in = std::fopen(PathOf("sheet.pbm").c_str(), "rb");
  int width = 0, height = 0;
  if (!in || std::fscanf(in, "P4 %d %d", &width, &height) != 2 || std::fgetc(in) == EOF) {
    if (in) std::fclose(in);
    return false;
  }
  std::FILE* o = std::fopen(out.c_str(), "wb");
  if (!o) {
    std::fclose(in);
    return false;
  }
  std::setvbuf(o, nullptr, _IOFBF, 1 << 20);
  std::fprintf(o, "P4\n%d %d\n", height, width);
  bool ok = true;
  {
    PbmOutputDevice device(o, height);
    device.Open(400, width);
    CIWritePipe pipe(&device, nullptr);
    pipe.AddFilter(new CIRotateFilter(90000, height, nullptr));
    const int rowBytes = (width + 7) / 8;
    pipe.Open(rowBytes + 1);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (int y = 0; y < height && ok; ++y) {
      ok = std::fread(row.data(), 1, row.size(), in) == row.size();
      for (auto& b : row) b = static_cast<uint8_t>(~b);
      CIImageData line(row.data(), width, 1, CI_DT_PACKED);
      ok = ok && pipe.Write(&line) != 0;
    }
    pipe.Flush();
    ok = ok && device.rows == width;
    device.Close();
  }
  std::fclose(in);
  return std::fclose(o) == 0 && ok;
}

// pamflip -r90 with its output in `out`.
bool Peer(const std::string& out) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    ExecProgram({kPamflip, "-r90", PathOf("sheet.pbm")});
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  g_programCpuMs = CpuMs(u);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Pamflip(benchmark::State& state) {
  for (auto _ : state)
    if (!TimedRun(false, [] { return Peer(OutputPath("peer.pbm")); }, g_peer, state)) g_failed = true;
}

void BM_Ours(benchmark::State& state) {
  for (auto _ : state)
    if (!TimedRun(true, [] { return Ours(OutputPath("ours.pbm")); }, g_ours, state)) g_failed = true;
  if (g_peer.wall < 1e30) state.counters["ratio"] = g_ours.wall / g_peer.wall;
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {
    g_width = 1440;
    g_height = 1920;
  }
  benchmark::Initialize(&argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastra_rotate_pipe_" + std::to_string(getpid());
  if (mkdir(g_dir.c_str(), 0700) != 0 || !WriteSheet(PathOf("sheet.pbm"))) {
    std::fprintf(stderr, "bench_rastra_rotate_pipe: cannot write the sheet in %s\n", g_dir.c_str());
    return 2;
  }
  const int runs = SuiteBenchSmoke() ? 1 : 3;
  const bool havePeer = access(kPamflip, X_OK) == 0;
  if (havePeer)
    benchmark::RegisterBenchmark("rot90_pipe/pamflip", BM_Pamflip)
        ->Iterations(1)->Repetitions(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
  else
    std::printf("pamflip is missing: ours runs without a ratio\n");
  benchmark::RegisterBenchmark("rot90_pipe/ours", BM_Ours)
      ->Iterations(1)->Repetitions(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (havePeer && !g_failed) {
    PrintPair("90-degree turn through a write pipe", "pamflip -r90", g_ours, g_peer);
    if (SuiteBenchSmoke()) {
      const auto read = [](const std::string& p) {
        std::vector<char> b;
        if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
          for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<char>(c));
          std::fclose(f);
        }
        return b;
      };
      if (read(PathOf("ours.pbm")) != read(PathOf("peer.pbm"))) {
        std::fprintf(stderr, "the turned sheets differ\n");
        g_failed = true;
      }
    }
  }
  for (const char* name : {"sheet.pbm", "peer.pbm", "ours.pbm"}) std::remove(PathOf(name).c_str());
  rmdir(g_dir.c_str());
  return g_failed ? 1 : 0;
}
