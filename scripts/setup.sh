#!/usr/bin/env bash
# Installs what is missing, builds, and then either starts helixor on the sample data (run)
# or runs every test (test). Works as root or through sudo on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

packages=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-ipafont-mincho qt6-qpa-plugins xvfb xauth python3 xdg-utils
  time bc xxd desktop-file-utils libxml2-utils
  help2man man-db lintian appstream debootstrap libglib2.0-bin shared-mime-info
  zlib1g-dev libcli11-dev libdeflate-dev
  imagemagick x11-utils
  libfile-mimeinfo-perl)
# pdfinfo, pdftotext and pdftoppm: the checks of the presentation's PDF pages.
packages+=(poppler-utils)
# Sanger traces are read by io_lib, reads aligned by parasail.
packages+=(libstaden-read-dev libparasail-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
# run and test build the same folder with the same settings, so whichever comes second
# rebuilds nothing; like every build of this code, it fails on a compiler warning.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHELIXOR_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

case "$mode" in
  run)
    # The data files are found by their bare names in the working folder.
    cd data
    if [ -z "${DISPLAY:-}" ]; then
      # No X display to show the window on (the window needs X, or XWayland on a Wayland
      # desktop): run it on a virtual X display, and show what it shows.
      . ../scripts/headless_run.sh
      headless_run ../build/bin
      exit $?
    fi
    exec ../build/bin/helixor ECOLAC.gb
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    (cd build && ctest --output-on-failure -j "$jobs")
    # The whole suite again under the address and undefined-behaviour sanitizers.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHELIXOR_SANITIZE=ON \
      -DHELIXOR_BENCH=OFF -DHELIXOR_WERROR=ON >/dev/null
    cmake --build build-asan -j "$jobs"
    (cd build-asan &&
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
      LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp":print_suppressions=0 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --output-on-failure -j "$jobs")
    # Each reader of outside files fuzzed for a bounded time (HELIXOR_FUZZ_SECONDS, 30 s).
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHELIXOR_FUZZ=ON -DHELIXOR_BENCH=OFF -DHELIXOR_WERROR=ON -DHELIXOR_FUZZ_SECONDS="${HELIXOR_FUZZ_SECONDS:-30}" >/dev/null
    cmake --build build-fuzz --target fuzz_all -j "$jobs"
    (cd build-fuzz && UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 ASAN_OPTIONS=halt_on_error=1 \
      ctest --output-on-failure -j "$jobs")
    ;;
  *)
    echo "usage: scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac
