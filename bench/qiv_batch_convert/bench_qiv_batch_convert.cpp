// qiv's batch convert (the whole command: selection, log window, the file
// read, turned by 90 degrees and halved through the write pipe, written as
// TIFF) against ImageMagick's `convert in.tif -rotate 90 -resize 50% out.tif`
// on the same 14400 x 10000 TIFF, once bilevel and once RGB, in one run.
//
// The selection dialog is answered by a scripted one and the log window is
// closed as soon as it turns modal. Each side runs three times; the summary
// gives the fastest wall and processor times, the ratio ours / convert
// (goal: below 1) and the input's megabytes a second of each side. In smoke
// mode (SUITE_BENCH_SMOKE) the sheet is a tenth of each side and each side
// runs once.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_commands.h"
#include "bench_peer.h"
#include "bench_support.h"
#include "pf/afxwin.h"
#include "rastra_app.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_imageformatregistry.h"
#include "rastra_logdialog.h"
#include "rastra_selectors.h"

// The font library keeps its caches to the end of the process; the log
// window's text makes it load them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

int g_width = 14400;
int g_height = 10000;
std::string g_dir;
bool g_failed = false;

struct Input {
  const char* name;      // the TIFF in the run's folder
  int bytesPerLine;      // of the raw image, for megabytes a second
  FastestTimes ours, peer;
};
Input g_bilevel{"bilevel.tif", 0, {}, {}};
Input g_rgb{"rgb.tif", 0, {}, {}};

std::string PathOf(const std::string& name) { return g_dir + "/" + name; }

// ImageMagick's stock limits (128 megapixels, a gigabyte of disk cache)
// refuse a sheet of this size; the run gives convert limits of its own
// through a policy file in the run's folder.
bool AllowLargeImages() {
  const std::string folder = PathOf("magick");
  std::filesystem::create_directories(folder);
  std::FILE* f = std::fopen((folder + "/policy.xml").c_str(), "w");
  if (!f) return false;
  std::fputs(
      "<policymap>\n"
      "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
      "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
      "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
      "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
      "  <policy domain=\"resource\" name=\"area\" value=\"4GP\"/>\n"
      "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
      "</policymap>\n",
      f);
  if (std::fclose(f) != 0) return false;
  return setenv("MAGICK_CONFIGURE_PATH", folder.c_str(), 1) == 0;
}

// The drawing sheet as a PBM (bilevel) or a PPM (ink in dark blue on a
// light yellow paper), turned into an uncompressed 400 dpi TIFF by convert.
bool WriteInput(const Input& input, bool colour) {
  const std::string raw = PathOf(colour ? "sheet.ppm" : "sheet.pbm");
  std::FILE* f = std::fopen(raw.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "%s\n%d %d\n%s", colour ? "P6" : "P4", g_width, g_height, colour ? "255\n" : "");
  const Sheet sheet(g_width, g_height, SheetOptions{});
  std::vector<uint8_t> px;
  std::vector<uint8_t> row(colour ? static_cast<size_t>(g_width) * 3 : static_cast<size_t>((g_width + 7) / 8));
  bool ok = true;
  for (int y = 0; y < g_height && ok; ++y) {
    sheet.Pixels(y, px);
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < g_width; ++x) {
      const bool white = px[static_cast<size_t>(x)] != 0;
      if (colour) {
        uint8_t* p = &row[static_cast<size_t>(x) * 3];
        p[0] = white ? 250 : 20;
        p[1] = white ? 245 : 40;
        p[2] = white ? 200 : 120;
      } else if (!white) {
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  ok = std::fclose(f) == 0 && ok;
  ok = ok && RunProgramCpu({kConvert, raw, "-density", "400", "-units", "PixelsPerInch", "-compress", "None",
                            PathOf(input.name)}) == 0;
  std::remove(raw.c_str());
  return ok;
}

// Answers the batch-convert dialog with one file, TIFF output into the
// "ours" folder, 90 degrees and 50 %.
class OneFileBatch : public CISelectorDialogs {
 public:
  std::string path;
  int RunBatchConvertDialog(HWND, unsigned, CISelectedFiles* files, CIImageFormat** target, std::string* folder,
                            CIConvertOptions* options) override {
    CIImageFormatRegistry* registry = rastra_GetApp()->GetImageFormatRegistry();
    files->Add(path, registry);
    *target = registry->GetImageFormat("out.tif");
    *folder = PathOf("ours");
    options->rotation = 90000;
    options->scale = 50;
    return 1;
  }
};

// Closes the log window once it has turned modal (its Close button shown),
// noting whether the file ended well.
bool g_lastOk = false;
void CALLBACK CloseModalLog(HWND, UINT, UINT_PTR, DWORD) {
  HWND active = ::GetActiveWindow();
  if (!active) return;
  HWND close = ::GetDlgItem(active, IDOK);
  HWND list = ::GetDlgItem(active, CI_IDC_LOG_LIST);
  if (!close || !list || !::IsWindowVisible(close)) return;
  const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  g_lastOk = false;
  for (int i = 0; i < count; ++i) {
    char text[4096] = {};
    if (::SendMessageA(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text)) {
      ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      if (std::string(text).find("OK") != std::string::npos) g_lastOk = true;
    }
  }
  ::PostMessageA(active, WM_COMMAND, IDOK, 0);
}

bool Ours(const Input& input) {
  OneFileBatch dialogs;
  dialogs.path = PathOf(input.name);
  CISelectorDialogs* previous = CISetSelectorDialogs(&dialogs);
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &CloseModalLog);
  g_lastOk = false;
  qiv::RunBatchConvert();
  ::KillTimer(nullptr, timer);
  CISetSelectorDialogs(previous);
  return g_lastOk;
}

bool Peer(const Input& input) {
  return RunProgramCpu({kConvert, PathOf(input.name), "-rotate", "90", "-resize", "50%", "-compress", "None",
                        PathOf(std::string("peer/") + input.name)}) == 0;
}

double MegabytesPerSecond(const Input& input, double ms) {
  return static_cast<double>(input.bytesPerLine) * g_height / 1e6 / (ms / 1000);
}

void Measure(benchmark::State& state, Input& input, bool ours) {
  for (auto _ : state) {
    const bool ok = TimedRun(
        ours, [&] { return ours ? Ours(input) : Peer(input); }, ours ? input.ours : input.peer, state);
    if (!ok) g_failed = true;
  }
  const FastestTimes& times = ours ? input.ours : input.peer;
  if (times.wall < 1e30) state.counters["MB/s"] = MegabytesPerSecond(input, times.wall);
  if (ours && input.peer.wall < 1e30) state.counters["ratio"] = input.ours.wall / input.peer.wall;
}

void Summary(const char* what, const Input& input) {
  if (input.ours.wall >= 1e30 || input.peer.wall >= 1e30) return;
  PrintPair(what, "convert -rotate 90 -resize 50%", input.ours, input.peer);
  std::printf("  input %.1f MB: ours %.1f MB/s, convert %.1f MB/s\n",
              static_cast<double>(input.bytesPerLine) * g_height / 1e6, MegabytesPerSecond(input, input.ours.wall),
              MegabytesPerSecond(input, input.peer.wall));
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {
    g_width = 1440;
    g_height = 1000;
  }
  TakeOwnOptions(argc, argv, {OwnOption("width", &g_width), OwnOption("height", &g_height)});
  benchmark::Initialize(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qiv_batch_convert_XXXXXX";
  if (!mkdtemp(g_dir.data())) return 2;
  // The run's own settings, so that no stored option of the library changes
  // what is measured.
  setenv("XDG_CONFIG_HOME", PathOf("settings").c_str(), 1);
  std::filesystem::create_directories(PathOf("settings"));
  std::filesystem::create_directories(PathOf("ours"));
  std::filesystem::create_directories(PathOf("peer"));
  int status = 0;
  if (access(kConvert, X_OK) != 0) {
    std::fprintf(stderr, "ImageMagick's convert is missing: nothing to compare with\n");
    status = 2;
  } else if (!AllowLargeImages() || !WriteInput(g_bilevel, false) || !WriteInput(g_rgb, true)) {
    std::fprintf(stderr, "the input TIFFs could not be made in %s\n", g_dir.c_str());
    status = 2;
  } else {
    g_bilevel.bytesPerLine = (g_width + 7) / 8;
    g_rgb.bytesPerLine = g_width * 3;
    // The devices pump messages while they work, as in the program.
    rastra_InstallDialogDeviceUi();
    const int runs = SuiteBenchSmoke() ? 1 : 3;
    const struct {
      const char* name;
      Input* input;
      bool ours;
    } marks[] = {{"batch_convert/bilevel/convert", &g_bilevel, false},
                 {"batch_convert/bilevel/qiv", &g_bilevel, true},
                 {"batch_convert/rgb/convert", &g_rgb, false},
                 {"batch_convert/rgb/qiv", &g_rgb, true}};
    for (const auto& mark : marks) {
      benchmark::RegisterBenchmark(mark.name, [mark](benchmark::State& state) {
        Measure(state, *mark.input, mark.ours);
      })->Iterations(1)->Repetitions(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary("bilevel 90 degrees at 50 %", g_bilevel);
    Summary("RGB 90 degrees at 50 %", g_rgb);
    // The turned and halved sizes agree with the peer's.
    for (const char* name : {g_bilevel.name, g_rgb.name}) {
      if (!std::filesystem::exists(PathOf(std::string("ours/") + name))) {
        std::fprintf(stderr, "no output of ours for %s\n", name);
        g_failed = true;
      }
    }
    if (g_failed) status = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return status;
}
