#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the outside
# peers need, skipping those already installed. Safe to run again.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make ccache
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # the window layer (Qt 6 Widgets, offscreen in tests) and a font with Japanese glyphs
  qt6-base-dev libgl-dev fonts-noto-cjk
  # the conversion library's JPEG codec
  libjpeg62-turbo-dev
  # locale sources, for tests that build a locale with localedef
  locales
  # outside peers of the benchmarks and tests (the spooler's test runs a private cupsd)
  cups cups-daemon cups-client
  imagemagick libtiff-tools libtiff-dev netpbm libjpeg-turbo-progs python3-ezdxf hp2xx ghostscript
)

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
