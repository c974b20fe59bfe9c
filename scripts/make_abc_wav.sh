#!/usr/bin/env bash
# Builds data/ABC.wav: the letters A to Z spoken one after another, each inside its slot of
# the letter marks, so "play ABC from <mark k> to <mark k+1>" says letter k.
# Needs Debian's espeak-ng and sox.
set -euo pipefail
cd "$(dirname "$0")/.."
marks=(0 250 650 1187 1560 1860 2120 2500 2820 3300 3770 4100 4420 4750 5100 5390 5750
       6100 6440 6670 6990 7350 7700 8100 8550 8900 9250)
rate=22050
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
parts=()
for i in $(seq 0 25); do
  l=${letters:$i:1}
  slot=$(( marks[i + 1] - marks[i] ))
  # A short lead-in and tail keep neighbouring letters apart.
  room=$(( slot - 40 ))
  espeak-ng -v en -s 220 -w "$tmp/raw_$l.wav" "$l"
  sox "$tmp/raw_$l.wav" -r $rate -c 1 -b 16 "$tmp/trim_$l.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
  len=$(soxi -D "$tmp/trim_$l.wav")
  ms=$(awk -v s="$len" 'BEGIN { printf "%d", s * 1000 }')
  if [ "$ms" -gt "$room" ]; then
    factor=$(awk -v a="$ms" -v b="$room" 'BEGIN { printf "%.3f", a / b }')
    sox "$tmp/trim_$l.wav" "$tmp/fit_$l.wav" tempo -s "$factor"
  else
    cp "$tmp/trim_$l.wav" "$tmp/fit_$l.wav"
  fi
  # Pad to exactly the slot: 20 ms before, the rest after, then cut to the slot's samples.
  samples=$(( (marks[i + 1] * rate / 1000) - (marks[i] * rate / 1000) ))
  sox "$tmp/fit_$l.wav" "$tmp/slot_$l.wav" pad 0.02 "$(awk -v s="$slot" 'BEGIN { printf "%.3f", s / 1000 }')" \
    trim 0s "${samples}s"
  parts+=("$tmp/slot_$l.wav")
done
sox "${parts[@]}" -r $rate -c 1 -b 16 -e signed-integer data/ABC.wav
soxi data/ABC.wav
