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
  zlib1g-dev libcli11-dev
  imagemagick x11-utils)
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

# The window on a virtual X display: says what runs where, saves a picture of the window
# once it is up, shows the sample's restriction-site map (.res) through helixor-cli, and
# waits; Ctrl+C ends helixor, which writes its settings and backup, then the display.
headless_run() {
  local out hx shot res cli
  cli=$(readlink -f ../build/bin/helixor-cli)
  out=$(mktemp -d "${TMPDIR:-/tmp}/helixor-run.XXXXXX")
  # Its own session: the Ctrl+C meant for helixor must not end the display before it.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$out/display" 2>"$out/xvfb.log" & xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
  if [ ! -s "$out/display" ]; then
    echo "The virtual X display (Xvfb) did not start; see $out/xvfb.log." >&2
    kill "$xvfb_pid" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$(head -1 "$out/display")"
  trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
  # Its messages (sound device, toolkit) go to a log, so that what follows stays readable.
  ../build/bin/helixor ECOLAC.gb >"$out/helixor.log" 2>&1 & hx=$!
  echo "No display found (DISPLAY is not set), so helixor runs on a virtual X display:"
  echo "  helixor      $(readlink -f ../build/bin/helixor) ECOLAC.gb (process $hx)"
  echo "  folder       $PWD (its settings Helixor.dat and backup helixor.nuc are written here)"
  echo "  display      $DISPLAY, Xvfb process $xvfb_pid"
  echo "  messages     $out/helixor.log"
  # The picture once the window is mapped (the toolkit needs a moment on a cold start).
  shot="$out/helixor-window.png"
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Helixor' && break
    kill -0 "$hx" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  if import -window root "$shot" 2>/dev/null; then
    echo "  picture      $shot (the window after start)"
  else
    echo "  picture      none: import (imagemagick) could not take one" >&2
  fi
  # What F5 in the window makes: the sites of the pre-installed enzyme list in the sample.
  cp ECOLAC.gb "$out/"
  for f in Cutbase.dat Helixor.dat; do [ -f "$f" ] && cp "$f" "$out/"; done
  if res=$(cd "$out" && "$cli" sites ECOLAC.gb 2>&1); then
    echo
    echo "The restriction sites of ECOLAC.gb, from helixor-cli sites ($out/$res):"
    cat "$out/$res"
    echo "($(wc -l < "$out/$res") enzymes; the same file as F5 writes in the window.)"
  else
    echo "helixor-cli sites ECOLAC.gb failed: $res" >&2
  fi
  echo
  echo "helixor runs on $DISPLAY; picture: $shot. Ctrl+C ends it."
  # Ctrl+C reaches helixor itself (same terminal); a kill of this script is passed on.
  trap ':' INT
  trap 'kill -TERM "$hx" 2>/dev/null' TERM HUP
  local rc=0
  while kill -0 "$hx" 2>/dev/null; do
    wait "$hx" && rc=0 || rc=$?
  done
  return "$rc"
}

jobs=$(nproc)
# The test builds fail on any compiler warning; a build to run only shows them.
werror=OFF
if [ "$mode" = test ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHELIXOR_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"

case "$mode" in
  run)
    # The data files are found by their bare names in the working folder.
    cd data
    if [ -z "${DISPLAY:-}" ]; then
      # No X display to show the window on (the window needs X, or XWayland on a Wayland
      # desktop): run it on a virtual X display, and show what it shows.
      headless_run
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
    (cd build-fuzz && ctest --output-on-failure -j "$jobs")
    ;;
  *)
    echo "usage: scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac
