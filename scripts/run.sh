#!/usr/bin/env bash
# Installs what is missing, builds the suite (release preset) and starts the
# main program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

# Every control module the build lists is registered before the program runs
# (registering again changes nothing).
mapfile -t modules < <(grep -v '^$' build/release/control_modules.txt 2>/dev/null || true)
if [ "${#modules[@]}" -gt 0 ]; then
  build/release/platform/olectl/regcontrol/regcontrol "${modules[@]}"
fi

program=build/release/modules/qiv/qiv
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "The suite's libraries are built in build/release; the main program qiv is not built yet."
