#!/usr/bin/env bash
# Installs what building and running need, builds the suite (release preset),
# registers its control modules in the user's registry and starts the main
# program qiv.
#
#   run.sh [qiv's arguments]               qiv on the machine's SCSI scanners
#   run.sh --simulated [qiv's arguments]   qiv on the simulated SCSI bus of
#                                          scripts/simulated-bus/bus.conf: a
#                                          colour scanner with a sample page
#                                          and an Xpress printer
set -euo pipefail
cd "$(dirname "$0")/.."

bus=""
if [ "${1:-}" = "--simulated" ]; then
  bus=$(pwd)/scripts/simulated-bus/bus.conf
  shift
fi

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

# Every control module the build lists is registered before the program runs
# (registering again changes nothing).
regcontrol=build/release/platform/olectl/regcontrol/regcontrol
mapfile -t modules < <(grep -v '^$' build/release/control_modules.txt)
echo "== registering the control modules in your registry (\$XDG_CONFIG_HOME/scanner-suite/registry/)"
"$regcontrol" "${modules[@]}"

if [ -n "$bus" ]; then
  echo "== the simulated SCSI bus of $bus"
  export PF_ASPI_SIMBUS=$bus
fi
exec build/release/modules/qiv/qiv "$@"
