// The speckle and resize commands' re-read of a large scan from its file.
//
//   reread/bilevel_g4: DoResizeImage at 50 % on a view whose filter log
//     already holds a speckle filter (pixel removal, size 2), so that the
//     file road reads every line through both filters into the viewer's
//     engine, against the pipeline
//       tifftopnm IN.tif | pamscale 0.5 > /dev/null
//     in the same run. The dialog is answered by a timer at once. Counters:
//     ours_ms, peer_ms, ratio (ours / peer, goal at most 2), lines_per_s
//     (input lines a second, ours) and peer_lines_per_s.
//
// The input is a 30000 x 40000 bilevel TIFF (Group 4, 300 dpi) written at
// start-up with netpbm's and libtiff's tools (ppm2tiff, tiffcp -c g4) from a
// generated drawing with specks: a grid of lines every 500 pixels, diagonal
// bands and single dark pixels. The viewer control is hosted by its ProgID
// through the framework's control containment, as the host program holds
// it, after regcontrol registered the module in a settings folder of the
// run's own. Files lie in $TMPDIR (else /tmp) and are removed at the end.
//
// Options (before Google Benchmark's): --reread_width=N, --reread_height=N.
// A smoke run takes a 900 x 1200 image.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "bxl_common_dialogs.h"
#include "pf/afxdisp.h"
#include "pf/controls.h"
#include "viewer_control_host.h"

// The dialogs' font comes from the font library, which keeps a few blocks
// for the life of the process.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

int g_width = 30000, g_height = 40000;
std::string g_dir;

std::string TiffPath() { return g_dir + "/bilevel_g4.tif"; }

bool Dark(int x, int y) {
  return x % 500 < 3 || y % 500 < 3 || ((x + y) / 40) % 23 == 0 || (x % 37 == 5 && y % 41 == 7);
}

bool MakeInput() {
  const std::string pnm = g_dir + "/input.pbm", raw = g_dir + "/raw.tif";
  {
    std::ofstream out(pnm, std::ios::binary);
    out << "P4\n" << g_width << ' ' << g_height << '\n';
    std::vector<unsigned char> row(static_cast<std::size_t>((g_width + 7) / 8));
    for (int y = 0; y < g_height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < g_width; ++x)
        if (Dark(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
      out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    if (!out) return false;
  }
  const bool ok = RunProgramCpu({"/usr/bin/ppm2tiff", "-R", "300", "-c", "none", pnm, raw}) == 0 &&
                  RunProgramCpu({"/usr/bin/tiffcp", "-c", "g4", raw, TiffPath()}) == 0;
  std::remove(pnm.c_str());
  std::remove(raw.c_str());
  return ok;
}

// ---- The dialog, answered at once ----

std::function<void(HWND)> g_fill;

void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ::GetActiveWindow();
  if (!dialog || !::GetDlgItem(dialog, IDOK) || !::GetDlgItem(dialog, 1007)) return;
  ::KillTimer(nullptr, id);
  g_fill(dialog);
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Runs a command whose dialog `fill` answers; the command's result.
int Answered(const std::function<void(HWND)>& fill, const std::function<int()>& command) {
  g_fill = fill;
  ::SetTimer(nullptr, 0, 1, &AnswerDialog);
  return command();
}

// ---- The peer: tifftopnm IN | pamscale 0.5 > /dev/null ----

bool RunPeer(double* ms) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const auto start = BenchClock::now();
  const pid_t reader = fork();
  if (reader == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram({"/usr/bin/tifftopnm", "-quiet", TiffPath()});
  }
  const pid_t scaler = fork();
  if (scaler == 0) {
    dup2(pipeFds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram({"/usr/bin/pamscale", "0.5"});
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  if (reader < 0 || scaler < 0) return false;
  bool ok = true;
  for (pid_t pid : {reader, scaler}) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  *ms = MsSince(start);
  return ok;
}

// A frame with the viewer control in it.
struct HostedViewer {
  bool Create() {
    AfxEnableControlContainer();
    if (!frame.CreateEx(0, nullptr, "askbox bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr))
      return false;
    const RECT rect{0, 0, 800, 600};
    return control.CreateControl(kProgIdBxlViewer, "", WS_CHILD | WS_VISIBLE, rect, &frame, 100);
  }
  bool Open(const std::string& path) {
    BOOL opened = FALSE;
    control.InvokeHelper(viewer_dispid::kOpenFile, DISPATCH_METHOD, VT_BOOL, &opened, VTS_BSTR, path.c_str());
    return opened != FALSE;
  }
  void Destroy() {
    if (control.m_hWnd) control.DestroyWindow();
    if (frame.m_hWnd) frame.DestroyWindow();
  }
  CWnd frame;
  CWnd control;
};

CWnd* g_viewer = nullptr;

void BM_Reread(benchmark::State& state) {
  CWnd* viewer = g_viewer;
  double oursMs = 0, peerMs = 0;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    const int result = Answered([](HWND dialog) { ::SetDlgItemTextA(dialog, 1007, "50"); },
                                [&] { return BxlCommonDialogs().DoResizeImage(viewer); });
    const double ms = MsSince(start);
    if (result != 1) {
      state.SkipWithError("DoResizeImage failed");
      return;
    }
    if (!RunPeer(&peerMs)) {
      state.SkipWithError("tifftopnm | pamscale failed");
      return;
    }
    state.SetIterationTime(ms / 1000);
    oursMs = ms;
  }
  state.counters["ours_ms"] = oursMs;
  state.counters["peer_ms"] = peerMs;
  state.counters["ratio"] = peerMs > 0 ? oursMs / peerMs : 0;
  state.counters["lines_per_s"] = oursMs > 0 ? g_height / (oursMs / 1000) : 0;
  state.counters["peer_lines_per_s"] = peerMs > 0 ? g_height / (peerMs / 1000) : 0;
}

// Opens the image and logs the speckle filter through the speckle command.
bool Prepare(HostedViewer& host) {
  if (!host.Open(TiffPath())) return false;
  CWnd* viewer = &host.control;
  return Answered(
             [](HWND dialog) {
               ::SetDlgItemTextA(dialog, 1004, "2");
               ::CheckDlgButton(dialog, 1006, BST_CHECKED);
             },
             [&] { return BxlCommonDialogs().DoSpeckleFilter(viewer); }) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) g_width = 900, g_height = 1200;
  TakeOwnOptions(argc, argv, {OwnOption("reread_width", &g_width), OwnOption("reread_height", &g_height)});
  g_dir = PrepareViewerRun("askbox-bench", PF_REGCONTROL, VIEWPANE_MODULE);
  if (g_dir.empty()) return 1;
  int status = 1;
  HostedViewer host;
  if (!MakeInput()) {
    std::fprintf(stderr, "the input TIFF could not be made (ppm2tiff, tiffcp)\n");
  } else if (!host.Create()) {
    std::fprintf(stderr, "the viewer control could not be created\n");
  } else if (!Prepare(host)) {
    std::fprintf(stderr, "the image could not be opened and its speckle filter logged\n");
  } else {
    g_viewer = &host.control;
    benchmark::RegisterBenchmark("reread/bilevel_g4", BM_Reread)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(SuiteBenchSmoke() ? 1 : 2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    status = 0;
  }
  host.Destroy();
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return status;
}
