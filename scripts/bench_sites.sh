#!/usr/bin/env bash
# The restriction-site search and the presentation file against Debian's emboss (restrict,
# remap) and seqkit (locate -d), on a 5 Mbp and a 1 Mbp sequence with every REBASE enzyme
# that has a supplier (rapid mode off). The peers are installed here for this comparison
# only; nothing of helixor builds, links or tests against them.
#
#   scripts/bench_sites.sh            everything (restrict takes minutes, remap longer)
#   BENCH_SKIP_REMAP=1 scripts/...    without the presentation peer
#   BENCH_SEQKIT=genome1m scripts/... seqkit on the 1 Mbp sequence (on 5 Mbp it ran for
#                                     more than 50 minutes here)
#
# Prints wall time and peak memory of each run, the ratios, and whether the hits agree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tsv=${HX_REBASE_TSV:-/work/shared/data/rebase_enzymes.tsv}
work=${BENCH_WORK:-$(mktemp -d)}
mkdir -p "$work"

peers=(emboss seqkit time)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j4 --target helixor-cli bench_sites >/dev/null
hx=$root/build/bin/helixor-cli
bench=$root/build/bench/bench_sites
"$bench" --make-inputs "$work" "$tsv"
cd "$work"

# measure NAME COMMAND...: wall seconds and peak resident memory of one run.
declare -A secs kb
measure() {
  local name=$1
  shift
  /usr/bin/time -f '%e %M' -o time.txt "$@" > "$name.out" 2> "$name.err" || {
    echo "$name failed:"; cat "$name.err"; exit 1
  }
  read -r secs[$name] kb[$name] < time.txt
  printf '%-22s %8.2f s %9d kB\n' "$name" "${secs[$name]}" "${kb[$name]}"
}

echo "== site search, 5 Mbp, $(grep -c . enzymes.dat) enzymes"
printf 'resenz file=%s\r\nresenz mode= 0 \r\nopen editor= 0 \r\n' "$work/enzymes.dat" > Helixor.dat
measure helixor-sites "$hx" sites genome5m.nuc
seqkit_on=${BENCH_SEQKIT:-genome5m}
if [ "$seqkit_on" != genome5m ]; then
  measure helixor-sites-$seqkit_on "$hx" sites "$seqkit_on.nuc"
  cp "$seqkit_on.res" seqkit-ours.res
else
  cp genome5m.res seqkit-ours.res
fi
measure seqkit-locate seqkit locate -d -f enzymes.fa "$seqkit_on.fa" -o seqkit.tsv
measure emboss-restrict restrict -sequence genome5m.fa -datafile enzymes.enz -sitelen 2 -nolimit \
  -nocommercial -enzymes all -rformat excel -outfile restrict.tsv

python3 - <<'EOF'
import collections
# Ours: every start of both passes. seqkit reports both strands of every pattern; the
# second strand counts where the list line asks for it. restrict reports cuts, one line
# per cut, so its distinct starts are compared.
comma = {}
for line in open("enzymes.dat", newline="").read().split("\r\n"):
    if line:
        comma[line.split("\t")[0]] = "," in line
def read_ours(path):
    out = {}
    for line in open(path, newline="").read().split("\r\n"):
        if line:
            f = line.split("\t")
            out[f[0]] = sorted(int(p.strip().rstrip(".")) for p in f[3:])
    return out
ours = read_ours("genome5m.res")
mine = read_ours("seqkit-ours.res")
seq = collections.defaultdict(list)
for line in open("seqkit.tsv"):
    f = line.rstrip("\n").split("\t")
    if f[0] != "seqID" and (f[3] == "+" or comma[f[1]]):
        seq[f[1]].append(int(f[4]))
rest = collections.defaultdict(set)
for line in open("restrict.tsv"):
    f = line.split("\t")
    if len(f) > 4 and f[1].isdigit():
        rest[f[4]].add(int(f[1]))
print("hits against seqkit: ours %d, seqkit %d" % (sum(map(len, mine.values())), sum(map(len, seq.values()))))
diff = [n for n in mine if sorted(seq[n]) != mine[n]]
print("same positions as seqkit for %d of %d enzymes" % (len(mine) - len(diff), len(mine)))
for n in diff:
    print("  %-10s ours %d, seqkit %d" % (n, len(mine[n]), len(seq[n])))
print("hits against restrict: ours %d, restrict %d distinct starts"
      % (sum(map(len, ours.values())), sum(map(len, rest.values()))))
diff = [n for n in ours if set(ours[n]) != rest[n]]
print("same start positions as restrict for %d of %d enzymes" % (len(ours) - len(diff), len(ours)))
for n in diff:
    mine = set(ours[n])
    print("  %-10s only ours %d, only restrict's %d" % (n, len(mine - rest[n]), len(rest[n] - mine)))
EOF

echo "== in-process: search against writing the same bytes, and one scan per site"
"$bench" --benchmark_filter='SearchAgainst|OneScan' 2>/dev/null | grep -E '^BM_'

echo "== presentation file, 1 Mbp, complement, six frames, every site"
printf 'resenz file=%s\r\nresenz mode= 0 \r\nopen editor= 0 \r\noutput comp?= 1 \r\noutput orf?= 1 \r\noutput orf= 0 \r\nadjust orf?= 0 \r\noutput res?= 1 \r\noutput num= 0 \r\noutput line=100\r\n' \
  "$work/enzymes.dat" > Helixor.dat
measure helixor-sites-1m "$hx" sites genome1m.nuc
measure helixor-present "$hx" present genome1m.nuc
echo "layout file $(stat -c %s genome1m.tmp) bytes, presentation file $(stat -c %s genome1m.doc) bytes"
if [ -z "${BENCH_SKIP_REMAP:-}" ]; then
  # remap takes no enzyme file argument; it finds one under REBASE/ in the working folder.
  mkdir -p REBASE
  cp enzymes.enz REBASE/embossre.enz
  measure emboss-remap remap -sequence genome1m.fa -sitelen 2 -nolimit -nocommercial \
    -enzymes all -frame 6 -width 100 -outfile remap.txt
fi

echo "== ratios"
python3 - "${secs[helixor-sites]}" "${secs[emboss-restrict]}" "${secs[seqkit-locate]}" \
  "${secs[helixor-present]}" "${kb[helixor-present]}" "$(stat -c %s genome1m.tmp)" "${secs[emboss-remap]:-0}" \
  "${kb[emboss-remap]:-0}" "${secs[helixor-sites-$seqkit_on]:-${secs[helixor-sites]}}" "$seqkit_on" <<'EOF'
import sys
ours, restrict, seqkit, present, present_kb, layout, remap, remap_kb, ours_seqkit = map(float, sys.argv[1:10])
print("restrict / helixor sites: %.0f times (target at least 50)" % (restrict / ours))
print("seqkit locate / helixor sites on %s: %.0f times" % (sys.argv[10], seqkit / ours_seqkit))
print("presentation peak memory %.1f MB against a layout file of %.1f MB" % (present_kb / 1024, layout / 1e6))
if remap:
    print("remap / helixor present: %.0f times (target at least 100); remap peak memory %.1f MB"
          % (remap / present, remap_kb / 1024))
EOF
echo "inputs and outputs in $work"
