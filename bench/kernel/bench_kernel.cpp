// The kernel layer's synchronisation against the same patterns written
// directly on the C++ standard library (the outside peer), in one run:
//
// - Event ping-pong: two threads hand a turn back and forth, with two
//   auto-reset events (SetEvent / WaitForSingleObject) against a std::mutex
//   and std::condition_variable with a turn flag.
// - Semaphore ring: a producer and a consumer pass items through a ring of
//   slots guarded by a room and a data semaphore, as the scan data ring does,
//   with kernel semaphores against std::counting_semaphore.
//
// Each benchmark reports the time per hand-over of both and their ratio
// (kernel / peer: below 1 the kernel is faster).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "pf/kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Hand-overs per iteration (a smoke run takes a hundredth).
const int kRoundTrips = SuiteBenchSmoke() ? 20 : 2000;
const int kRingItems = SuiteBenchSmoke() ? 200 : 20000;
constexpr int kRingSlots = 20;

double NanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Runs the kernel's and the peer's version `count` hand-overs each per
// iteration and reports both times per hand-over and their ratio.
void RunPair(benchmark::State& state, double (*kernelRun)(int), double (*peerRun)(int), int count,
             const std::string& unit) {
  double kernel = 0, peer = 0;
  for (auto _ : state) {
    kernel += kernelRun(count);
    peer += peerRun(count);
  }
  const double handed = static_cast<double>(state.iterations()) * count;
  state.counters["kernel_ns_per_" + unit] = kernel / handed;
  state.counters["peer_ns_per_" + unit] = peer / handed;
  state.counters["kernel_to_peer"] = kernel / peer;
}

// ---- Event ping-pong ----

double KernelPingPong(int roundTrips) {
  HANDLE ping = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE partner = PfCreateThread(
      [=] {
        for (int i = 0; i < roundTrips; ++i) {
          WaitForSingleObject(ping, INFINITE);
          SetEvent(pong);
        }
        return 0u;
      },
      0, nullptr);
  const auto start = Clock::now();
  for (int i = 0; i < roundTrips; ++i) {
    SetEvent(ping);
    WaitForSingleObject(pong, INFINITE);
  }
  const double elapsed = NanosecondsSince(start);
  WaitForSingleObject(partner, INFINITE);
  CloseHandle(partner);
  CloseHandle(ping);
  CloseHandle(pong);
  return elapsed;
}

double PeerPingPong(int roundTrips) {
  std::mutex mutex;
  std::condition_variable cv;
  bool partnersTurn = false;
  std::thread partner([&] {
    for (int i = 0; i < roundTrips; ++i) {
      std::unique_lock<std::mutex> lock(mutex);
      cv.wait(lock, [&] { return partnersTurn; });
      partnersTurn = false;
      cv.notify_all();
    }
  });
  const auto start = Clock::now();
  for (int i = 0; i < roundTrips; ++i) {
    std::unique_lock<std::mutex> lock(mutex);
    partnersTurn = true;
    cv.notify_all();
    cv.wait(lock, [&] { return !partnersTurn; });
  }
  const double elapsed = NanosecondsSince(start);
  partner.join();
  return elapsed;
}

void BM_EventPingPong(benchmark::State& state) {
  RunPair(state, KernelPingPong, PeerPingPong, kRoundTrips, "round_trip");
}
BENCHMARK(BM_EventPingPong)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Semaphore ring ----

double KernelRing(int items) {
  HANDLE room = CreateSemaphoreA(nullptr, kRingSlots, kRingSlots, nullptr);
  HANDLE data = CreateSemaphoreA(nullptr, 0, kRingSlots, nullptr);
  std::vector<int> ring(kRingSlots);
  long long sum = 0;
  const auto start = Clock::now();
  HANDLE consumer = PfCreateThread(
      [&] {
        for (int i = 0; i < items; ++i) {
          WaitForSingleObject(data, INFINITE);
          sum += ring[i % kRingSlots];
          ReleaseSemaphore(room, 1, nullptr);
        }
        return 0u;
      },
      0, nullptr);
  for (int i = 0; i < items; ++i) {
    WaitForSingleObject(room, INFINITE);
    ring[i % kRingSlots] = i;
    ReleaseSemaphore(data, 1, nullptr);
  }
  WaitForSingleObject(consumer, INFINITE);
  const double elapsed = NanosecondsSince(start);
  benchmark::DoNotOptimize(sum);
  CloseHandle(consumer);
  CloseHandle(room);
  CloseHandle(data);
  return elapsed;
}

double PeerRing(int items) {
  std::counting_semaphore<kRingSlots> room(kRingSlots);
  std::counting_semaphore<kRingSlots> data(0);
  std::vector<int> ring(kRingSlots);
  long long sum = 0;
  const auto start = Clock::now();
  std::thread consumer([&] {
    for (int i = 0; i < items; ++i) {
      data.acquire();
      sum += ring[i % kRingSlots];
      room.release();
    }
  });
  for (int i = 0; i < items; ++i) {
    room.acquire();
    ring[i % kRingSlots] = i;
    data.release();
  }
  consumer.join();
  const double elapsed = NanosecondsSince(start);
  benchmark::DoNotOptimize(sum);
  return elapsed;
}

void BM_SemaphoreRing(benchmark::State& state) {
  RunPair(state, KernelRing, PeerRing, kRingItems, "item");
}
BENCHMARK(BM_SemaphoreRing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
