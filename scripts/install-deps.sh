#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs, skipping those already
# installed. Safe to run again.
#
#   install-deps.sh           what building and running the suite need
#                             (scripts/run.sh)
#   install-deps.sh --tests   that, and what the tests need besides: the
#                             libraries of the benchmarks and fuzz targets and
#                             the outside peers the tests check the suite
#                             against (scripts/test.sh)
set -euo pipefail

build_packages=(
  # toolchain (mold: a faster linker, harmless where the build does not use it)
  g++ cmake ninja-build pkg-config make ccache mold
  # GoogleTest: the demonstration programs are test programs
  libgtest-dev libgmock-dev
  # the window layer (Qt 6 Widgets, offscreen without a display) and a font
  # with Japanese glyphs
  qt6-base-dev libgl-dev fonts-noto-cjk
  # the conversion library's JPEG codec
  libjpeg62-turbo-dev
)

test_packages=(
  # benchmarks
  libbenchmark-dev
  # the ci preset's compiler, its sanitizer runtimes (libFuzzer among them)
  # and the symbolizer the sanitizers' reports and suppressions need
  clang libclang-rt-14-dev llvm
  # locale sources, for tests that build a locale with localedef
  locales
  # outside peers of the benchmarks and tests (the spooler's test runs a private cupsd)
  cups cups-daemon cups-client
  imagemagick libtiff-tools libtiff-dev liblcms2-dev netpbm libjpeg-turbo-progs python3-ezdxf python3-scipy hp2xx ghostscript
  # reads printed pages (recorded as PDF) back as pixels
  poppler-utils
  # a real X server, a window manager and real input for the programs' tests
  # under X
  xvfb openbox xdotool
)

packages=("${build_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
