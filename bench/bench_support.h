// What the benchmark programs share.
#pragma once

#include <cstdlib>

// True when the program runs as a smoke test (SUITE_BENCH_SMOKE set and not
// "0"): it then takes a small input and few iterations, so that a test run
// checks that it works without measuring anything.
inline bool SuiteBenchSmoke() {
  const char* value = std::getenv("SUITE_BENCH_SMOKE");
  return value && *value && !(value[0] == '0' && value[1] == '\0');
}
