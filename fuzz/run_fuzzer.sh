#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEED_DIR SECONDS: fuzzes on a scratch copy of the seeds, so the
# repository's corpus stays as committed. Any crash, leak, sanitizer report or slow input
# (over 1 s) makes libFuzzer exit non-zero, and so this test fails. Its mutations follow a
# fixed seed, so every run tries the same inputs in the same order (as far as the time
# allows) and a failure comes back; HELIXOR_FUZZ_SEED picks another seed.
set -euo pipefail
fuzzer=$1; seeds=$2; seconds=$3
seed=${HELIXOR_FUZZ_SEED:-27}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds"/. "$work/" 2>/dev/null || true
cd "$work"
# Stop at the first report of either sanitizer (the build also makes undefined behaviour fatal).
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Coverage feedback also sees addresses, so the seed repeats the inputs only while they stay
# put: their randomisation is turned off where the system allows it.
same=()
if setarch -R true 2>/dev/null; then same=(setarch -R); fi
"${same[@]}" "$fuzzer" -seed="$seed" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work" 2>"$work/log.txt" || {
  tail -60 "$work/log.txt"
  echo "fuzzed with -seed=$seed"
  for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* ; do
    [ -e "$a" ] && { echo "failing input: $(basename "$a")"; xxd "$a" | head -20; }
  done
  exit 1
}
grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work/log.txt" || true
