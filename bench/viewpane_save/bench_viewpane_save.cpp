// The image viewer control writing large scans back to TIFF.
//
//   save/<kind>: SaveFile of the opened TIFF to a new file, against
//     tiffcp -c <compression> IN.tif OUT.tif in the same run, where the
//     compression is the one the image library wrote (read back from the
//     saved file's compression tag). Counters: ours_rows_per_s,
//     peer_rows_per_s, ratio (ours / peer time; goals: at most 1
//     bilevel, at most 0.7 grey), and
//     peer_input_compression_ms: tiffcp keeping the input's compression.
//
// Kinds: bilevel_g4 (1-bit, Group 4) and grey8 (8-bit grey, uncompressed),
// 30000 x 40000 pixels at 300 dpi, written at start-up with ppm2tiff and
// tiffcp -c g4 from a generated pattern (grid lines and bands, a ramp for
// grey). The control is created by its ProgID after regcontrol registered
// the module in a settings folder of the run's own, in a window on Qt's
// offscreen display. Files lie in $TMPDIR (else /tmp), removed at the end.
// A bilevel image is saved with the bilevel TIFF compression of the stored
// TIFF options: save/bilevel_g4 with nothing stored (a new installation
// writes it uncompressed), save/bilevel_g4/stored_g4 with Group 4 stored.
//
// Options (before Google Benchmark's): --save_width=N, --save_height=N. A
// smoke run takes 900 x 1200 images.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "pf/registry.h"
#include "viewer_control_host.h"

namespace {

int g_width = 30000, g_height = 40000;
std::string g_dir;

enum Kind { kBilevel = 0, kGrey = 1 };
const char* const kKindNames[] = {"bilevel_g4", "grey8"};
const char* const kInputCompression[] = {"g4", "none"};

std::string InputPath(int kind) { return g_dir + "/" + kKindNames[kind] + ".tif"; }
std::string OursPath() { return g_dir + "/ours.tif"; }
std::string PeerPath() { return g_dir + "/peer.tif"; }

bool WriteInput(int kind) {
  const std::string pnm = g_dir + "/input.pnm", raw = g_dir + "/raw.tif";
  {
    std::ofstream out(pnm, std::ios::binary);
    out << (kind == kBilevel ? "P4\n" : "P5\n") << g_width << ' ' << g_height << '\n';
    if (kind == kGrey) out << "255\n";
    std::vector<unsigned char> row(kind == kBilevel ? (g_width + 7) / 8 : g_width);
    for (int y = 0; y < g_height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < g_width; ++x) {
        const bool dark = x % 400 < 2 || y % 400 < 2 || ((x - y) / 32) % 19 == 0;
        if (kind == kBilevel && dark) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        if (kind == kGrey) row[x] = dark ? 10 : static_cast<unsigned char>(100 + (x / 50 + y / 70) % 150);
      }
      out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    if (!out) return false;
  }
  const std::string made = kind == kBilevel ? raw : InputPath(kind);
  const bool ok = RunProgramCpu({"/usr/bin/ppm2tiff", "-R", "300", "-c", "none", pnm, made}) == 0 &&
                  (kind != kBilevel || RunProgramCpu({"/usr/bin/tiffcp", "-c", "g4", raw, InputPath(kind)}) == 0);
  std::remove(pnm.c_str());
  std::remove(raw.c_str());
  return ok;
}

// The compression tag (259) of the first directory of a little- or
// big-endian TIFF, as tiffcp's -c name; "none" when it cannot be read.
std::string CompressionOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[8] = {};
  if (!in.read(reinterpret_cast<char*>(h), 8)) return "none";
  const bool little = h[0] == 'I';
  auto u16 = [little](const unsigned char* p) { return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; };
  auto u32 = [little](const unsigned char* p) {
    return little ? p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24
                  : static_cast<unsigned>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  in.seekg(u32(h + 4));
  unsigned char n[2];
  if (!in.read(reinterpret_cast<char*>(n), 2)) return "none";
  for (int i = 0; i < u16(n); ++i) {
    unsigned char e[12];
    if (!in.read(reinterpret_cast<char*>(e), 12)) break;
    if (u16(e) != 259) continue;
    switch (u16(e + 8)) {
      case 3: return "g3";
      case 4: return "g4";
      case 5: return "lzw";
      case 8:
      case 32946: return "zip";
      case 32773: return "packbits";
      default: return "none";
    }
  }
  return "none";
}

// The stored bilevel TIFF compression: nullptr removes it (nothing stored),
// "2" is Group 4.
bool StoreBilevelCompression(const char* value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\bxl\\qiv\\rastra\\TiffOptions", 0, nullptr, 0, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG result = value ? RegSetValueExA(key, "BWCompression", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                             static_cast<DWORD>(std::strlen(value) + 1))
                            : RegDeleteValueA(key, "BWCompression");
  RegCloseKey(key);
  return value ? result == ERROR_SUCCESS : true;
}

ViewerControlHost* g_viewer = nullptr;

void BM_Save(benchmark::State& state, int kind, const char* stored) {
  if (!StoreBilevelCompression(stored)) {
    state.SkipWithError("the bilevel compression could not be stored");
    return;
  }
  if (!WriteInput(kind) || !g_viewer->CallWithName("OpenFile", InputPath(kind))) {
    state.SkipWithError("the input could not be made or opened");
    return;
  }
  double oursMs = 0, peerMs = 0, peerInputMs = 0;
  for (auto _ : state) {
    std::remove(OursPath().c_str());
    const auto start = BenchClock::now();
    const bool saved = g_viewer->CallWithName("SaveFile", OursPath());
    const double ms = MsSince(start);
    if (!saved) {
      state.SkipWithError("SaveFile failed");
      return;
    }
    const std::string compression = CompressionOf(OursPath());
    const auto peerStart = BenchClock::now();
    if (RunProgramCpu({"/usr/bin/tiffcp", "-c", compression, InputPath(kind), PeerPath()}) != 0) {
      state.SkipWithError("tiffcp failed");
      return;
    }
    peerMs = MsSince(peerStart);
    const auto inputStart = BenchClock::now();
    RunProgramCpu({"/usr/bin/tiffcp", "-c", kInputCompression[kind], InputPath(kind), PeerPath()});
    peerInputMs = MsSince(inputStart);
    state.SetIterationTime(ms / 1000);
    oursMs = ms;
  }
  state.counters["ours_rows_per_s"] = oursMs > 0 ? g_height * 1000.0 / oursMs : 0;
  state.counters["peer_rows_per_s"] = peerMs > 0 ? g_height * 1000.0 / peerMs : 0;
  state.counters["ratio"] = peerMs > 0 ? oursMs / peerMs : 0;
  state.counters["peer_input_compression_ms"] = peerInputMs;
  state.SetLabel(std::string("written as ") + CompressionOf(OursPath()));
  for (const std::string& file : {InputPath(kind), OursPath(), PeerPath()}) std::remove(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) g_width = 900, g_height = 1200;
  TakeOwnOptions(argc, argv, {OwnOption("save_width", &g_width), OwnOption("save_height", &g_height)});
  g_dir = PrepareViewerRun("viewpane-save-bench", PF_REGCONTROL, VIEWPANE_MODULE);
  if (g_dir.empty()) return 1;
  int status = 1;
  ViewerControlHost viewer;
  if (!viewer.Create(640, 480)) {
    std::fprintf(stderr, "the viewer control could not be created\n");
  } else {
    g_viewer = &viewer;
    struct Case {
      int kind;
      const char* stored;  // the stored bilevel compression
      const char* suffix;
    };
    for (const Case& c : {Case{kBilevel, nullptr, ""}, Case{kBilevel, "2", "/stored_g4"}, Case{kGrey, nullptr, ""}})
      benchmark::RegisterBenchmark((std::string("save/") + kKindNames[c.kind] + c.suffix).c_str(), BM_Save, c.kind,
                                   c.stored)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    status = 0;
  }
  viewer.Destroy();
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return status;
}
