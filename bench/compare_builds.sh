#!/usr/bin/env bash
# Runs the genome-scale figures of an older commit and of this checkout one after the
# other, the older tree built with this checkout's bench/ sources, so both print the same
# figures. The older build is kept in $BASE_BUILD for the next run.
#
#   bench/compare_builds.sh COMMIT [N_EDITOR] [N_SITES]
#       COMMIT      the "before" (for example the merge base with main)
#       N_EDITOR    letters for the editor's memory run (default 100000000)
#       N_SITES     letters for the F5 and presentation memory run (default 20000000)
#   SKIP_EDITOR=1 leaves out the editor's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: bench/compare_builds.sh COMMIT [N_EDITOR] [N_SITES]}
n_editor=${2:-100000000}
n_sites=${3:-20000000}
new_build=$(cd "${BUILD_DIR:-build}" && pwd)
base_src=${BASE_SRC:-/tmp/helixor-bench-base-src}
base_build=${BASE_BUILD:-/tmp/helixor-bench-base-build}
rm -rf "$base_src"
mkdir -p "$base_src"
git archive "$commit" | tar -x -C "$base_src"
cp bench/*.cpp bench/*.h "$base_src/bench/"
cmake -S "$base_src" -B "$base_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$base_build" -j "${BENCH_JOBS:-4}" --target bench_editor bench_sites >/dev/null
cmake --build "$new_build" -j "${BENCH_JOBS:-4}" --target bench_editor bench_sites >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for side in before after; do
  if [ $side = before ]; then dir=$base_build/bench; else dir=$new_build/bench; fi
  echo "=== $side"
  if [ -z "${SKIP_EDITOR:-}" ]; then
  "$dir/bench_editor" --benchmark_filter='keystroke/ours|undo/ours|load/ours' 2>/dev/null | sed -n '/^size/,$p'
  "$dir/bench_editor" --memory="$n_editor" 2>/dev/null
  fi
  "$dir/bench_sites" --benchmark_filter='Crowded|Presentation1Mbp|SearchAgainst|F5Against' 2>/dev/null | grep -E '^BM_'
  "$dir/bench_sites" --memory="$n_sites" 2>/dev/null
done
