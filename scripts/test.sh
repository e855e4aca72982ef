#!/usr/bin/env bash
# Installs what is missing, builds the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the `ci` preset: every test, each benchmark run
# once as a smoke test, each fuzz target replaying its corpus) and runs all of
# it; then builds and runs the test programs of the `tsan` label under
# ThreadSanitizer, whose build starts beside the ci tests (below). Prints the
# wall time of each phase.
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
    printf '   %-64s %5d s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
    total=$((total + phase_seconds[i]))
  done
  printf '   %-64s %5d s\n' "total" "$total"
}
trap 'stop_tsan_build; print_phases' EXIT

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

# The ThreadSanitizer build needs nothing of the ci tests, and those leave
# the cores idle for about a sixth of their time (waits on X servers, on the
# simulated scanners and on the peers they start). So it starts with them,
# at the idle scheduling class (the lowest niceness where that class is not
# available): it gets only the time the tests leave, and a test that wakes
# has its core back at once. Its output goes to a log that is shown when it
# fails; the phase that waits for it reports the time it took beyond the
# tests.
tsan_build_log=build/tsan-build.log
tsan_build_pid=
start_tsan_build_beside_the_tests() {
  mkdir -p build
  local lowest=(nice -n 19)
  if chrt --idle 0 true 2>/dev/null; then lowest=(chrt --idle 0); fi
  # A session of its own, so that a failure of the tests stops the whole
  # build (stop_tsan_build), not only its shell.
  export jobs
  export -f tsan_build
  setsid "${lowest[@]}" bash -c tsan_build >"$tsan_build_log" 2>&1 &
  tsan_build_pid=$!
}
finish_tsan_build() {
  local status=0
  wait "$tsan_build_pid" || status=$?
  tsan_build_pid=
  if ((status != 0)); then
    tail -n 200 "$tsan_build_log"
    echo "the ThreadSanitizer build failed (whole log: $tsan_build_log)"
    return "$status"
  fi
  tail -n 1 "$tsan_build_log"
}
stop_tsan_build() {
  if [[ -n $tsan_build_pid ]]; then kill -- "-$tsan_build_pid" 2>/dev/null || true; fi
}

run_phase "install what is missing" bash scripts/install-deps.sh --tests
if command -v ccache >/dev/null; then
  # Room for the sanitizer builds of several clones.
  ccache --max-size=20G >/dev/null
  ccache --zero-stats >/dev/null
fi
run_phase "ci: configure" cmake --preset ci
run_phase "ci: build" cmake --build --preset ci -j "$jobs"
start_tsan_build_beside_the_tests
run_phase "ci: tests, benchmark smoke, fuzz corpora (tsan build beside)" ctest --preset ci -j "$jobs"
run_phase "tsan: rest of its build (the programs of the tsan label)" finish_tsan_build
run_phase "tsan: tests (the programs of the tsan label)" tsan_tests
if command -v ccache >/dev/null; then
  ccache --show-stats | grep -E 'Hits|Misses|Cache size' || true
fi
