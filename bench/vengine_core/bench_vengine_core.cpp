// The object core of vengine, timed on its own (there is no outside peer):
//
// - Method lookup by name (ocMethode, and ocMethodAs with its signature
//   check) of a hit at index 0 and of a hit at index 30 of an own-method
//   list, on one and on two threads. Each thread asks its own object, so two
//   threads meet only on the core's lock. A hit moves its method one place
//   forward; asking the methods at 29 and 30 in turn keeps every hit at 30.
// - ocCreate and ocDestroy of one object.
// - ocCopyHandle of a tree of 200 objects (a root, 19 children with 9 or 10
//   children each); the destruction of the copy is not timed.
//
// Goal: a lookup under 100 ns uncontended.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "bench_support.h"
#include "vengine_core.h"

namespace {

std::int32_t Answer(OCHANDLE) { return 1; }

OCHANDLE BenchClass() {
  static const MethodDef methods[] = {ocMethodRow("mAnswer", &Answer), ocMethodEnd()};
  ClassDescriptor d{};
  d.type = 0x7e57be00u;
  d.methods = methods;
  return ocRegisterClass("benchClass", &d);
}

std::vector<std::string> g_names;

// One object per thread with 31 own methods n0 ... n30.
OCHANDLE ThreadObject(int thread) {
  static std::mutex lock;
  static std::vector<OCHANDLE> objects;
  std::lock_guard<std::mutex> guard(lock);
  if (g_names.empty())
    for (int i = 0; i <= 30; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "n%d", i);
      g_names.emplace_back(name);
    }
  while (static_cast<int>(objects.size()) <= thread) {
    OCHANDLE o = ocCreate(BenchClass(), 16, nullptr);
    for (const std::string& name : g_names) ocAddMethod(o, name.c_str(), &Answer);
    objects.push_back(o);
  }
  return objects[thread];
}

void BM_MethodeHitAt0(benchmark::State& state) {
  OCHANDLE o = ThreadObject(state.thread_index());
  for (auto _ : state) benchmark::DoNotOptimize(ocMethode(o, "n0"));
  state.SetItemsProcessed(state.iterations());
}

void BM_MethodeHitAt30(benchmark::State& state) {
  OCHANDLE o = ThreadObject(state.thread_index());
  const char* a = g_names[29].c_str();
  const char* b = g_names[30].c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ocMethode(o, b));
    std::swap(a, b);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MethodAsHitAt0(benchmark::State& state) {
  OCHANDLE o = ThreadObject(state.thread_index());
  for (auto _ : state) benchmark::DoNotOptimize(ocMethodAs<OcVerifyFn>(o, "n0"));
  state.SetItemsProcessed(state.iterations());
}

void BM_CreateDestroy(benchmark::State& state) {
  OCHANDLE cls = BenchClass();
  for (auto _ : state) {
    OCHANDLE o = ocCreate(cls, 64, nullptr);
    benchmark::DoNotOptimize(o);
    ocDestroy(o);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CopyHandle200(benchmark::State& state) {
  OCHANDLE cls = BenchClass();
  OCHANDLE root = ocCreate(cls, 64, nullptr);
  int count = 1;
  for (int c = 0; c < 19; ++c) {
    OCHANDLE child = ocCreate(cls, 64, nullptr);
    ocLinkAsChild(root, child);
    ++count;
    for (int g = 0; g < (c < 9 ? 10 : 9); ++g) {
      ocLinkAsChild(child, ocCreate(cls, 64, nullptr));
      ++count;
    }
  }
  if (count != 200) state.SkipWithError("the tree is not 200 objects");
  for (auto _ : state) {
    OCHANDLE copy = ocCopyHandle(root, nullptr);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    ocDestroy(copy);
    state.ResumeTiming();
  }
  ocDestroy(root);
  state.counters["objects"] = count;
}

BENCHMARK(BM_MethodeHitAt0)->Threads(1)->Threads(2);
BENCHMARK(BM_MethodeHitAt30)->Threads(1)->Threads(2);
BENCHMARK(BM_MethodAsHitAt0)->Threads(1)->Threads(2);
BENCHMARK(BM_CreateDestroy);
BENCHMARK(BM_CopyHandle200)->Iterations(SuiteBenchSmoke() ? 3 : 2000);

}  // namespace

BENCHMARK_MAIN();
