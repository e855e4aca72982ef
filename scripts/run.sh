#!/usr/bin/env bash
# Installs what is missing, builds the suite (release preset) and starts the
# main program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

program=build/release/modules/qiv/qiv
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "The suite's libraries are built in build/release; the main program qiv is not built yet."
