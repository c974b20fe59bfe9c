#!/usr/bin/env bash
# Builds and runs every benchmark program (bench/bench_*.cpp) of a build folder; each one
# prints its figures against a baseline measured in the same run, so the ratios are what to
# compare between two versions. Arguments go to every program.
#
#   scripts/bench.sh                                   all of them, from build/
#   scripts/bench.sh --benchmark_repetitions=5         medians of five runs
#   BENCH_ONLY="bench_analysis bench_core_io" scripts/bench.sh
#   BUILD_DIR=build-rel scripts/bench.sh
#
# scripts/bench_sites.sh is the other kind: the site search against the peer programs.
# bench/whole_process.sh times whole helixor-cli runs against cp, sync, cat, zcat and seqkit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${BUILD_DIR:-build}" && pwd)
if [ -n "${BENCH_ONLY:-}" ]; then
  read -r -a names <<< "$BENCH_ONLY"
else
  names=()
  for f in bench/bench_*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
grep -q '^HELIXOR_BENCH:BOOL=ON' "$build/CMakeCache.txt" ||
  { echo "$build is configured without the benchmarks (-DHELIXOR_BENCH=ON)" >&2; exit 2; }
cmake --build "$build" -j "${BENCH_JOBS:-4}" --target "${names[@]}" >/dev/null

# The programs run in a scratch folder, so nothing they write lands in the checkout; the
# editor's needs no screen.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
failed=()
for name in "${names[@]}"; do
  echo "== $name"
  "$build/bench/$name" "$@" || failed+=("$name")
  echo
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
