#!/usr/bin/env bash
# Installs what is missing, builds the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the `ci` preset) and runs every test. Also builds
# the benchmarks, replays each fuzz target's corpus, and runs the tests of the
# threaded layers under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== benchmarks: build"
cmake --preset bench >/dev/null
cmake --build --preset bench --target suite_benchmarks

echo "== fuzz targets: build and replay their corpora"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target suite_fuzzers
bash scripts/replay-fuzz-corpora.sh build/fuzz

echo "== ThreadSanitizer: the threaded layers"
cmake --preset tsan >/dev/null
tsan_labels=()
for label in platform plexor; do
  if ninja -C build/tsan -t query "tests_$label" >/dev/null 2>&1; then
    tsan_labels+=("$label")
  fi
done
cmake --build --preset tsan --target "${tsan_labels[@]/#/tests_}"
ctest --preset tsan -L "^($(IFS='|'; echo "${tsan_labels[*]}"))\$"

echo "== tests (ci preset)"
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
