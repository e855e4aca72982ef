#!/usr/bin/env bash
# Installs what is missing, builds the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the `ci` preset: every test, each benchmark run
# once as a smoke test, each fuzz target replaying its corpus) and runs all of
# it; then builds and runs the test programs of the `tsan` label under
# ThreadSanitizer. Prints the wall time of each phase.
#
# Build and test jobs follow the cores this process may use (nproc honours
# taskset and cgroup limits). ccache, when installed, keeps objects between
# runs and between clones on one machine (see CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
phase_names=()
phase_seconds=()

run_phase() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  phase_names+=("$name")
  phase_seconds+=("$took")
  echo "== $name: ${took} s"
}

print_phases() {
  echo "== wall time of each phase ($jobs cores)"
  local total=0
  for i in "${!phase_names[@]}"; do
    printf '   %-40s %5d s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
    total=$((total + phase_seconds[i]))
  done
  printf '   %-40s %5d s\n' "total" "$total"
}
trap print_phases EXIT

# ThreadSanitizer runs the programs that carry the CTest label tsan: those of
# the threaded layers and of the code that other threads call (the platform
# layer, plexor and vengine whole, and programs of their own for rastra's and
# scan's threaded parts, so that the rest of those deliverables is built only
# as far as they need it). A program joins with that label in its
# CMakeLists.txt (cmake/SuiteTests.cmake).
tsan_build() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target tests_tsan
}
tsan_tests() {
  ctest --preset tsan -j "$jobs" -L '^tsan$'
}

run_phase "install what is missing" bash scripts/install-deps.sh --tests
if command -v ccache >/dev/null; then
  # Room for the sanitizer builds of several clones.
  ccache --max-size=20G >/dev/null
  ccache --zero-stats >/dev/null
fi
run_phase "ci: configure" cmake --preset ci
run_phase "ci: build" cmake --build --preset ci -j "$jobs"
run_phase "ci: tests, benchmark smoke, fuzz corpora" ctest --preset ci -j "$jobs"
run_phase "tsan: build (the programs of the tsan label)" tsan_build
run_phase "tsan: tests (the programs of the tsan label)" tsan_tests
if command -v ccache >/dev/null; then
  ccache --show-stats | grep -E 'Hits|Misses|Cache size' || true
fi
