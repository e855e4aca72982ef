// The record file of the calibration engine against plain system calls on
// the same bytes, in one run:
//
// - records/write_read: "AddData" of N scan lines of 1272 bytes (424 pixels
//   of 3 bytes, kind 1) into a new record file, then "FindStart" and
//   "FindNext" through all of them; the peer write()s the same 1288-byte
//   records (header and line) one call each into a file of its own and
//   read()s them back one call each. Each pass is timed on its own and the
//   fastest of the iterations counts. Counters: write_MBps, read_MBps,
//   peer_write_MBps, peer_read_MBps, write_ratio and read_ratio (ours /
//   peer speed, goal at least 0.8).
// - lookup/methode_hit, lookup/method_as_hit: ocMethode and ocMethodAs of a
//   settings object's "GetResolution" (a hit in its class's list, kept first
//   by the move forward). Goal: under 100 ns.
//
// The files lie in $TMPDIR (else /tmp) and are removed afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "dynamic_data.h"
#include "scanner_settings.h"

namespace {

constexpr std::uint32_t kLineBytes = 1272;
constexpr std::size_t kRecordBytes = PX_RECORD_HEADER_SIZE + kLineBytes;

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string TempPath(const char* name) {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + name + std::to_string(getpid());
}

int LineCount() { return SuiteBenchSmoke() ? 64 : 20000; }

std::vector<std::uint8_t> Lines(int count) {
  std::vector<std::uint8_t> lines(static_cast<std::size_t>(count) * kLineBytes);
  std::uint32_t x = 12345;
  for (auto& b : lines) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return lines;
}

struct Passes {
  double write = 0, read = 0;
};

// Our passes; false when a record was refused or read back wrong.
bool OursOnce(const std::string& path, const std::vector<std::uint8_t>& lines, int count, Passes& t) {
  PXHANDLE cls = InitializeDynamicData();
  PXHANDLE records = ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, path.c_str());
  if (records == nullptr) return false;
  bool ok = true;
  auto addData = ocMethodAs<PxAddDataFn>(records, "AddData");
  auto start = Clock::now();
  for (int i = 0; i < count && ok; ++i) ok = addData(records, PX_RECORD_SCAN_LINE, kLineBytes, &lines[i * kLineBytes]) == 1;
  t.write = SecondsSince(start);
  start = Clock::now();
  std::uint32_t size = 0;
  auto* line = static_cast<std::uint8_t*>(ocMethodAs<PxFindStartFn>(records, "FindStart")(records, 0, &size));
  auto findNext = ocMethodAs<PxFindNextFn>(records, "FindNext");
  int read = 0;
  std::uint32_t check = 0;
  for (; line != nullptr; line = static_cast<std::uint8_t*>(findNext(records, &size))) {
    check += line[size - 1];
    ++read;
  }
  t.read = SecondsSince(start);
  benchmark::DoNotOptimize(check);
  ocDestroy(records);
  std::remove(path.c_str());
  return ok && read == count;
}

// The peer's passes: one write() and one read() per record of the same bytes.
bool PeerOnce(const std::string& path, const std::vector<std::uint8_t>& lines, int count, Passes& t) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<std::uint8_t> record(kRecordBytes);
  bool ok = true;
  auto start = Clock::now();
  for (int i = 0; i < count && ok; ++i) {
    const std::uint32_t header[4] = {PX_RECORD_MAGIC, PX_RECORD_SCAN_LINE, kLineBytes, static_cast<std::uint32_t>(i)};
    std::memcpy(record.data(), header, sizeof header);
    std::memcpy(record.data() + sizeof header, &lines[i * kLineBytes], kLineBytes);
    ok = write(fd, record.data(), kRecordBytes) == static_cast<ssize_t>(kRecordBytes);
  }
  t.write = SecondsSince(start);
  lseek(fd, 0, SEEK_SET);
  start = Clock::now();
  int read = 0;
  std::uint32_t check = 0;
  while (::read(fd, record.data(), kRecordBytes) == static_cast<ssize_t>(kRecordBytes)) {
    check += record[kRecordBytes - 1];
    ++read;
  }
  t.read = SecondsSince(start);
  benchmark::DoNotOptimize(check);
  close(fd);
  std::remove(path.c_str());
  return ok && read == count;
}

void BM_WriteRead(benchmark::State& state) {
  const int count = LineCount();
  const std::vector<std::uint8_t> lines = Lines(count);
  const std::string ours = TempPath("pixtool_records_ours");
  const std::string peer = TempPath("pixtool_records_peer");
  Passes best{1e9, 1e9}, bestPeer{1e9, 1e9};
  for (auto _ : state) {
    Passes t, p;
    if (!OursOnce(ours, lines, count, t) || !PeerOnce(peer, lines, count, p)) {
      state.SkipWithError("a record was refused or read back short");
      return;
    }
    best.write = std::min(best.write, t.write);
    best.read = std::min(best.read, t.read);
    bestPeer.write = std::min(bestPeer.write, p.write);
    bestPeer.read = std::min(bestPeer.read, p.read);
    state.SetIterationTime(t.write + t.read);
  }
  const double mb = static_cast<double>(count) * kRecordBytes / 1e6;
  state.counters["write_MBps"] = mb / best.write;
  state.counters["read_MBps"] = mb / best.read;
  state.counters["peer_write_MBps"] = mb / bestPeer.write;
  state.counters["peer_read_MBps"] = mb / bestPeer.read;
  state.counters["write_ratio"] = bestPeer.write / best.write;
  state.counters["read_ratio"] = bestPeer.read / best.read;
}

PXHANDLE Settings() {
  PXHANDLE cls = InitializeScannerSetting();
  static PXHANDLE object = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
  return object;
}

void BM_MethodeHit(benchmark::State& state) {
  PXHANDLE o = Settings();
  for (auto _ : state) benchmark::DoNotOptimize(ocMethode(o, "GetResolution"));
  state.SetItemsProcessed(state.iterations());
}

void BM_MethodAsHit(benchmark::State& state) {
  PXHANDLE o = Settings();
  for (auto _ : state) benchmark::DoNotOptimize(ocMethodAs<PxSettingsIntFn>(o, "GetResolution"));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("records/write_read", BM_WriteRead)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(SuiteBenchSmoke() ? 1 : 5);
  benchmark::RegisterBenchmark("lookup/methode_hit", BM_MethodeHit);
  benchmark::RegisterBenchmark("lookup/method_as_hit", BM_MethodAsHit);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ocDestroy(Settings());
  return 0;
}
