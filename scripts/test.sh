#!/usr/bin/env bash
# Installs what is missing, builds the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the `ci` preset: every test, each benchmark run
# once as a smoke test, each fuzz target replaying its corpus) and runs all of
# it; then builds and runs the tests of the threaded layers (labels platform,
# plexor and vengine) under ThreadSanitizer. Prints the wall time of each phase.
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

# ThreadSanitizer covers the threaded layers (platform, plexor), vengine's
# object core (registration, lookups and ids on several threads), the printer
# writer whose abort comes from another thread and the output device that
# closes a SCSI print job on a worker thread, the scan views that take
# lines on the scan control's read thread, the scan machine whose state the
# read thread queries, the scanning road (the read thread paused while
# lines flow, a print job whose end comes from the close worker) and the
# scan control as a host runs it (prescans, scans, a scan to the SCSI
# printer); their tests are programs of their own, so the rest of rastra
# and scan is built only as far as they need it.
tsan_build() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target tests_platform tests_plexor vengine_tests rastra_xpress_abort_tests rastra_close_worker_tests \
    scan_views_threads_tests scan_machine_threads_tests scan_road_threads_tests scan_ctrl_threads_tests
}
tsan_tests() {
  ctest --preset tsan -j "$jobs" -L '^(platform|plexor|vengine)$'
  ctest --preset tsan -j "$jobs" -R '^(rastra_(xpress_abort|close_worker)|scan_(views|machine|road|ctrl)_threads)_tests\.'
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
run_phase "tsan: build (platform, plexor, vengine, printer abort, close worker, scan views, scan machine, scan road, scan control)" tsan_build
run_phase "tsan: tests (platform, plexor, vengine, printer abort, close worker, scan views, scan machine, scan road, scan control)" tsan_tests
if command -v ccache >/dev/null; then
  ccache --show-stats | grep -E 'Hits|Misses|Cache size' || true
fi
