// What the benchmarks that draw into windows of the window layer share: Qt's
// offscreen display (no screen needed; the layer starts Qt on the main
// thread with the first window), the main thread's queue emptied between
// runs, the error of a run without a window, and the common main with the
// --lines option.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_support.h"
#include "pf/ui.h"

namespace bench_offscreen {

inline constexpr const char* kNoWindowError = "no layer window (the window layer could not start Qt offscreen)";

// Lets the main thread's queue and Qt's events catch up.
inline void Pump() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
}

// The benchmarks' main on the offscreen display; --lines=N sets `*lines`.
inline int RunBenchmarks(int argc, char** argv, int* lines) {
  TakeOwnOptions(argc, argv, {OwnOption("lines", lines)});
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_offscreen
