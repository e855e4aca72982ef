#!/usr/bin/env bash
# Installs what building and running need, builds the suite (release preset),
# registers its control modules in the user's registry and starts the main
# program.
#
# While the main program is not built yet, it says which parts of the suite
# are built and which are not, then builds the demonstration programs and the
# picture tests (dev preset), runs them and lists the PNG pictures they saved
# of the windows they show: in $SUITE_SCREENSHOT_DIR when set, else in
# build/pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

# Every control module the build lists is registered before the program runs
# (registering again changes nothing).
regcontrol=build/release/platform/olectl/regcontrol/regcontrol
mapfile -t modules < <(grep -v '^$' build/release/control_modules.txt 2>/dev/null || true)
if [ "${#modules[@]}" -gt 0 ]; then
  echo "== registering the control modules in your registry (\$XDG_CONFIG_HOME/scanner-suite/registry/)"
  "$regcontrol" "${modules[@]}"
fi

program=build/release/modules/qiv/qiv
if [ -x "$program" ]; then
  exec "$program" "$@"
fi

# The deliverables, in the order of their layers, with what each is.
deliverables=(
  "huekit|colour management library: histograms, palettes, LUTs"
  "basekit|common extension classes: settings, translation of dialogs, dialog parts"
  "scsilink|SCSI transport"
  "plexor|scanner interface library"
  "rastra|image and conversion library: raster formats, printer languages, printing, its dialogs"
  "vengine|object and view engine"
  "panelhost|histogram, mini scroll and graph controls"
  "viewpane|image viewer control"
  "askbox|image dialogs"
  "setupkit|scanner setup dialog"
  "scan|scan control"
  "qiv|the main program"
  "luted|LUT editing controls"
  "pixtool|calibration engine"
  "tuner|calibration control"
)
built=()
not_yet=()
for entry in "${deliverables[@]}"; do
  name=${entry%%|*}
  what=${entry#*|}
  found=""
  for file in "build/release/modules/$name/lib$name.so" "build/release/modules/$name/$name"; do
    if [ -f "$file" ]; then found=$file; fi
  done
  if [ -n "$found" ]; then
    built+=("$(printf '  %-10s %s (%s)' "$name" "$what" "$found")")
  else
    not_yet+=("$(printf '  %-10s %s' "$name" "$what")")
  fi
done

echo
echo "== The main program qiv is not built yet. What exists so far:"
echo "  platform   the platform layer (libpf_*.so, regcontrol) under build/release/platform"
printf '%s\n' "${built[@]}"
echo "== Not built yet:"
printf '%s\n' "${not_yet[@]}"
echo "== To unregister the control modules again:"
echo "  $regcontrol -u \$(cat build/release/control_modules.txt)"

# The demonstration programs and the picture tests: each shows windows of the
# suite offscreen and saves pictures of them.
demonstrations=(
  "pf_ui_demo|Demonstration.*|the TIFF options dialog, made by the window layer alone"
  "pf_afx_demo|Demonstration.*|a frame with its menu bar, toolbars, a child window and a status bar"
  "pf_olectl_demo|Demonstration.*|a dialog hosting a control module's control"
  "panelhost_tests|Pictures.*|the histogram, mini scroll and graph controls"
  "rastra_dialog_tests|DialogPictures.*|the image library's print, printer, save-as and batch convert dialogs"
)
pictures=${SUITE_SCREENSHOT_DIR:-build/pictures}
mkdir -p "$pictures"
export SUITE_SCREENSHOT_DIR
SUITE_SCREENSHOT_DIR=$(cd "$pictures" && pwd)

targets=()
for entry in "${demonstrations[@]}"; do
  targets+=("${entry%%|*}")
done
echo
echo "== Building the demonstration programs and picture tests (dev preset): ${targets[*]}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target "${targets[@]}"

failed=0
for entry in "${demonstrations[@]}"; do
  target=${entry%%|*}
  rest=${entry#*|}
  filter=${rest%%|*}
  what=${rest#*|}
  binary=$(find build/dev -name "$target" -type f -perm -u+x | head -n 1)
  echo "== $target --gtest_filter='$filter': $what"
  if ! "$binary" --gtest_filter="$filter" --gtest_brief=1; then
    failed=1
  fi
done

echo
echo "== Pictures in $SUITE_SCREENSHOT_DIR:"
saved=$(find "$SUITE_SCREENSHOT_DIR" -maxdepth 1 -name '*.png' -printf '  %f\n' | sort)
if [ -n "$saved" ]; then
  echo "$saved"
else
  echo "  none: the programs above printed where they saved theirs (in a test folder that"
  echo "  PF_TEST_KEEP=1 keeps)"
fi
if [ "$failed" -ne 0 ]; then
  echo "== Some demonstrations failed (see above)."
  exit 1
fi
