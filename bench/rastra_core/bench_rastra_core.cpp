// The conversion core's line path against the C library's stream writes.
//
// Channel: 10000 grey lines and 10000 RGB lines of 43200 pixels (a 144-inch
// scan at 300 dpi) go through ci_write into the debug dump writer
// (CI_TYPE_BXL_DEBUG) on a file; the peer fwrites exactly the bytes that
// writer produces (its header, then a 5-byte record head and the line)
// through a stream with the same 16 KiB buffer, into another file. Both run
// in the same benchmark; the counter "ratio" is the core's time over the
// peer's (goal: at most 1.5).
//
// Conversion: MB/s of im_convert for each pair of line forms the channel
// converts between, on lines of 43200 pixels.
//
// Options (before Google Benchmark's own): --rastra_lines=N (default 10000),
// --rastra_width=N (default 43200). The files lie in $TMPDIR (else /tmp) and
// are removed after each run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_ci.h"
#include "rastra_im.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_lines = 10000;
int g_width = 43200;

std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

std::vector<uint8_t> MakeLine(size_t bytes, unsigned seed) {
  std::vector<uint8_t> line(bytes);
  std::mt19937 random(seed);
  for (size_t i = 0; i < bytes; ++i) line[i] = static_cast<uint8_t>((i / 7 + random() % 16) & 0xFF);
  return line;
}

void Put32(std::vector<uint8_t>& out, char tag, uint32_t value, bool withValue = true) {
  out.push_back(static_cast<uint8_t>(tag));
  const uint32_t length = withValue ? 4 : 0;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
  if (withValue)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One channel run and one peer run on the same lines; returns the seconds.
void BM_Channel(benchmark::State& state) {
  const bool rgb = state.range(0) != 0;
  const int bytesPerPixel = rgb ? 3 : 1;
  const std::vector<uint8_t> source = MakeLine(static_cast<size_t>(g_width) * bytesPerPixel, 1);
  const std::string ours = TempPath("rastra-core-bench.bxd");
  const std::string peer = TempPath("rastra-core-peer.bxd");
  double oursSeconds = 0, peerSeconds = 0;
  for (auto _ : state) {
    // The core.
    auto start = Clock::now();
    o_i req{};
    req.path = ours.c_str();
    req.type = CI_TYPE_BXL_DEBUG;
    req.mode = CI_MODE_WRITE;
    req.height = g_lines;
    if (ci_open(&req) != 1) {
      state.SkipWithError("ci_open failed");
      return;
    }
    std::vector<uint8_t> bytes = source;
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 300;
    line.pixdesc.kind = rgb ? CI_KIND_COLOUR : CI_KIND_GREY;
    line.pixdesc.form = rgb ? CI_FORM_RGB : 0;
    line.length = static_cast<int32_t>(bytes.size());
    line.buffer = bytes.data();
    for (int i = 0; i < g_lines; ++i) {
      if (ci_write(&line) != 1) {
        state.SkipWithError("ci_write failed");
        ci_close(CI_HANDLE_WRITE);
        return;
      }
    }
    ci_close(CI_HANDLE_WRITE);
    oursSeconds += Seconds(start);

    // The peer: the same bytes through fwrite.
    start = Clock::now();
    std::FILE* file = std::fopen(peer.c_str(), "w+b");
    if (!file || std::setvbuf(file, nullptr, _IOFBF, 16384) != 0) {
      state.SkipWithError("fopen failed");
      return;
    }
    std::vector<uint8_t> header;
    Put32(header, 'D', 300);
    Put32(header, 'W', static_cast<uint32_t>(g_width));
    Put32(header, 'H', static_cast<uint32_t>(g_lines));
    Put32(header, 'E', 0, false);
    std::fwrite(header.data(), 1, header.size(), file);
    uint8_t head[5] = {static_cast<uint8_t>(rgb ? 'C' : 'G')};
    for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(bytes.size()) >> (8 * i));
    for (int i = 0; i < g_lines; ++i) {
      std::fwrite(head, 1, 5, file);
      std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
    peerSeconds += Seconds(start);
    std::remove(ours.c_str());
    std::remove(peer.c_str());
  }
  const double megabytes = double(g_lines) * g_width * bytesPerPixel / 1e6 * double(state.iterations());
  state.counters["ours_MB/s"] = megabytes / oursSeconds;
  state.counters["fwrite_MB/s"] = megabytes / peerSeconds;
  state.counters["ratio"] = oursSeconds / peerSeconds;
}

struct Pair {
  const char* name;
  ci_pixdesc from;
  ci_pixdesc to;
};

ci_pixdesc Desc(int kind, int form, int palkind) {
  ci_pixdesc d{};
  d.kind = kind;
  d.form = form;
  d.palkind = palkind;
  for (int i = 0; i < 256; ++i) d.palette[i][0] = d.palette[i][1] = d.palette[i][2] = static_cast<uint8_t>(i);
  return d;
}

const Pair kPairs[] = {
    {"packed_to_runs", Desc(1, 1, 0), Desc(1, 2, 0)},  {"runs_to_packed", Desc(1, 2, 0), Desc(1, 1, 0)},
    {"grey_to_packed", Desc(2, 0, 0), Desc(1, 1, 0)},  {"grey_to_runs", Desc(2, 0, 0), Desc(1, 2, 0)},
    {"rgb_to_grey", Desc(4, 4, 0), Desc(2, 0, 0)},     {"rgb_to_packed", Desc(4, 4, 0), Desc(1, 1, 0)},
    {"rgb_to_runs", Desc(4, 4, 0), Desc(1, 2, 0)},     {"grey_to_rgb", Desc(2, 0, 0), Desc(4, 4, 0)},
    {"bgr_to_rgb", Desc(4, 8, 0), Desc(4, 4, 0)},      {"palette256_to_rgb", Desc(4, 8, 2), Desc(4, 4, 0)},
    {"palette16_to_rgb", Desc(4, 8, 1), Desc(4, 4, 0)}, {"grey256_to_grey", Desc(2, 0, 2), Desc(2, 0, 0)},
};

// A line of the source form: a scanned drawing, mostly white with black
// strokes, as grey values, RGB, packed bits or runs.
std::vector<uint8_t> SourceLine(const ci_pixdesc& d) {
  std::vector<uint8_t> grey(static_cast<size_t>(g_width));
  std::mt19937 random(3);
  for (int x = 0; x < g_width;) {
    const int white = 20 + static_cast<int>(random() % 200);
    const int black = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < white && x < g_width; ++i) grey[x++] = static_cast<uint8_t>(200 + random() % 56);
    for (int i = 0; i < black && x < g_width; ++i) grey[x++] = static_cast<uint8_t>(random() % 60);
  }
  ci_pixdesc greyDesc = Desc(2, 0, 0);
  if (d.kind == CI_KIND_GREY && d.palkind == 0) return grey;
  std::vector<uint8_t> out(static_cast<size_t>(g_width) * 3 + 1);
  ci_pixdesc target = d;
  if (d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_16) {
    std::vector<uint8_t> nibbles(static_cast<size_t>(g_width + 1) / 2);
    for (size_t i = 0; i < nibbles.size(); ++i) nibbles[i] = static_cast<uint8_t>((grey[2 * i] >> 4) << 4 | 0x3);
    return nibbles;
  }
  if (d.palkind == CI_PAL_256) return grey;
  const int n = im_convert(out.data(), static_cast<int>(out.size()), &target, grey.data(), g_width, &greyDesc);
  out.resize(static_cast<size_t>(n > 0 ? n : 0) + ((d.kind == 1 && d.form == 2) ? 1 : 0));
  if (d.kind == CI_KIND_COLOUR && d.form == CI_FORM_BGR) {
    // grey to colour makes RGB; the byte order does not matter for timing.
  }
  return out;
}

void BM_Convert(benchmark::State& state, Pair pair) {
  const std::vector<uint8_t> in = SourceLine(pair.from);
  int length = static_cast<int>(in.size());
  if (pair.from.kind == CI_KIND_BILEVEL && pair.from.form == CI_FORM_RUNS) length -= 1;
  ci_pixdesc target = pair.to;
  std::vector<uint8_t> out(static_cast<size_t>(im_convert_size(&target, in.data(), length, &pair.from)));
  for (auto _ : state) {
    ci_pixdesc t = pair.to;
    const int n = im_convert(out.data(), static_cast<int>(out.size()), &t, in.data(), length, &pair.from);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

}  // namespace

int main(int argc, char** argv) {
  if (SuiteBenchSmoke()) {  // a small image; the options still choose another
    g_lines = 100;
    g_width = 800;
  }
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--rastra_lines=", 0) == 0) g_lines = std::atoi(arg.c_str() + 15);
    else if (arg.rfind("--rastra_width=", 0) == 0) g_width = std::atoi(arg.c_str() + 15);
    else rest.push_back(argv[i]);
  }
  if (g_lines <= 0 || g_width <= 0) {
    std::fprintf(stderr, "bench_rastra_core: lines and width must be positive\n");
    return 2;
  }
  int count = static_cast<int>(rest.size());
  benchmark::RegisterBenchmark("rastra/ci_write_vs_fwrite/grey", BM_Channel)
      ->Arg(0)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rastra/ci_write_vs_fwrite/rgb", BM_Channel)
      ->Arg(1)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  for (const Pair& pair : kPairs)
    benchmark::RegisterBenchmark((std::string("rastra/im_convert/") + pair.name).c_str(), BM_Convert, pair)
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
