#!/usr/bin/env bash
# Installs what is missing, builds the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the `ci` preset) and runs every test. Also builds
# the benchmarks and replays each fuzz target's corpus, so neither rots.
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

echo "== tests (ci preset)"
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
