#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build once over its corpus (fuzz/corpus/<name>).
set -euo pipefail
build_dir=${1:-build/fuzz}
cd "$(dirname "$0")/.."
status=0
found=0
while IFS= read -r target; do
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  if [ -d "$corpus" ]; then
    if ! "$target" -runs=0 "$corpus" >"$build_dir/$name.log" 2>&1; then
      echo "$name: failed on its corpus (see $build_dir/$name.log)"
      status=1
    else
      echo "$name: corpus replayed"
    fi
  else
    echo "$name: no corpus in $corpus"
    status=1
  fi
  found=$((found + 1))
done < <(find "$build_dir/fuzz" -type f -name 'fuzz_*' -perm -u+x | sort)
echo "fuzz targets replayed: $found"
exit $status
