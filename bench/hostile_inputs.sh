#!/usr/bin/env bash
# Large and hostile inputs through every reader of outside files, by way of the command-line
# companions (the same operations as the windows). Prints, per case, the exit code, wall time
# and peak memory next to the input size, and fails when any run is killed by a signal or a
# sanitizer. A run that refuses the input with a message (exit 1) is a pass.
# Usage: bench/hostile_inputs.sh BUILD_BIN_DIR [SCALE]. SCALE 1 (default) is the full size:
# 100 Mbp sequence, 10 Mbp genome, 1 MB header, 10 MB line, 100,000-line lists, a million
# positions; 0.1 is a tenth of each.
set -uo pipefail
bin=$(cd "${1:-build/bin}" && pwd); scale=${2:-1}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
n() { awk -v a="$1" -v s="$scale" 'BEGIN { printf "%d", a * s }'; }
failures=0

gen() { python3 - "$@" <<'PY'
import random, sys
kind, path = sys.argv[1], sys.argv[2]
size = int(sys.argv[3]) if len(sys.argv) > 3 else 0
rnd = random.Random(7)
with open(path, 'wb') as f:
    if kind == 'seq':           # bare sequence, lines of 60
        chunk = bytes(rnd.choice(b'ACGT') for _ in range(600000))
        left = size
        while left > 0:
            part = chunk[:min(left, len(chunk))]
            for i in range(0, len(part), 60):
                f.write(part[i:i + 60] + b'\r\n')
            left -= len(part)
    elif kind == 'bigheader':   # GenBank entry with a huge annotation block
        f.write(b'LOCUS       BIG\r\n')
        line = b'  /note="' + b'x' * 60 + b'"\r\n'
        for _ in range(size // len(line)):
            f.write(line)
        f.write(b'ORIGIN      \r\n        1 acgtacgtac\r\n//\r\n')
    elif kind == 'longline':    # one line without a line end
        f.write(b'ACGT' * (size // 4))
    elif kind == 'enzymes':     # helixor enzyme list, TAB layout
        for i in range(size):
            # catalogue-like sites: six bases, one in ten with an ambiguity letter
            site = bytearray(rnd.choice(b'ACGT') for _ in range(6))
            if i % 10 == 0:
                site[rnd.randrange(6)] = rnd.choice(b'NRY')
            site = bytes(site)
            f.write(b'E%d\t%s\t1,2\t\tM\t1.\t\t\r\n' % (i, site))
    elif kind == 'ini':         # cutbase enzyme list file
        f.write(b'{MAKER=\r\nAlpha,1\r\nBeta,0.8\r\n},0\r\n{MENU=\r\nby name,by site,3,4,5,6\r\n{RESTRICTION ENZYMES=\r\n')
        for i in range(size):
            site = bytes(rnd.choice(b'ACGT') for _ in range(rnd.choice([4, 6, 8])))
            f.write(b'E%d,%s,2,%d,%d,1000\r\n' % (i, site, 1 + i % 2, 1000 + i % 9000))
        f.write(b'}\r\n')
    elif kind == 'res':         # result file with very many positions
        f.write(b'EcoRI\tGAATTC\t[%d]' % size)
        for p in range(size):
            f.write(b'\t %d' % (1 + (p * 7919) % 100000))
        f.write(b'\r\n')
    elif kind == 'garbage':
        f.write(bytes(rnd.getrandbits(8) for _ in range(size)))
    elif kind == 'nul':
        f.write(b'ACGT\x00\x00LOCUS\x00\r\n\x00' * (size // 16))
    elif kind == 'sjis':        # not UTF-8: Shift_JIS and stray high bytes
        f.write((b'\x83\x56\x81\x5b\x83\x50\x83\x93\x83\x58 acgt \xff\xfe\r\n') * (size // 24))
PY
}

run() {  # run LABEL INPUT_BYTES COMMAND...
  local label=$1 bytes=$2; shift 2
  local t0 t1 rc rss
  t0=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>"$work/err"
  rc=$?
  t1=$(date +%s.%N)
  rss=$(tail -1 "$work/rss" | tr -dc 0-9)
  local verdict=ok
  if [ $rc -ge 128 ] || grep -qE 'Sanitizer|runtime error|terminate called|Segmentation' "$work/err"; then
    verdict=CRASH; failures=$((failures + 1)); sed -n 1,5p "$work/err"
  fi
  printf '%-44s %10d B  exit %3d  %7.2f s  %8d kB peak  %s\n' "$label" "$bytes" "$rc" \
    "$(echo "$t1 - $t0" | bc)" "${rss:-0}" "$verdict"
}
size() { stat -c %s "$1"; }

cp "$src/data/Cutbase.dat" "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" .
gen seq big.seq "$(n 100000000)";            run "long sequence: read"          "$(size big.seq)" "$bin/helixor-cli" read big.seq
                                             run "long sequence: revcomp"       "$(size big.seq)" "$bin/helixor-cli" revcomp big.seq
gen seq mid.seq "$(n 10000000)";             run "genome-size sequence: sites, sample list" "$(size mid.seq)" "$bin/helixor-cli" sites mid.seq
                                             run "genome-size sequence: present"        "$(size mid.seq)" "$bin/helixor-cli" present mid.seq
gen bigheader hdr.gb "$(n 1000000)";         run "huge GenBank header: read"               "$(size hdr.gb)" "$bin/helixor-cli" read hdr.gb
gen longline line.seq "$(n 10000000)";       run "one line without line end: read"   "$(size line.seq)" "$bin/helixor-cli" read line.seq
cp line.seq Helixor.dat;                     run "that line as Helixor.dat: sites" "$(size Helixor.dat)" "$bin/helixor-cli" sites hdr.gb
rm -f Helixor.dat
gen enzymes enz.txt "$(n 100000)"
printf 'resenz file=%s\r\nresenz mode= 0 \r\n' "$work/enz.txt" > Helixor.dat
gen seq small.seq 100000;                    run "long enzyme list (TAB): sites"  "$(size enz.txt)" "$bin/helixor-cli" sites small.seq
cp line.seq "$work/enz.txt";                 run "one-line enzyme list: sites" "$(size enz.txt)" "$bin/helixor-cli" sites small.seq
rm -f Helixor.dat
gen res small.res "$(n 1000000)";            run ".res with very many positions: present"   "$(size small.res)" "$bin/helixor-cli" present small.seq
gen ini Cutbase.INI "$(n 100000)";           run "long Cutbase.INI: make-list" "$(size Cutbase.INI)" "$bin/cutbase-cli" make-list
for kind in garbage nul sjis; do
  gen $kind bad.bin "$(n 2000000)"
  run "$kind: sequence read"  "$(size bad.bin)" "$bin/helixor-cli" read bad.bin
  cp bad.bin Helixor.dat;   run "$kind: Helixor.dat"        "$(size bad.bin)" "$bin/helixor-cli" sites small.seq; rm -f Helixor.dat
  cp bad.bin small.res;     run "$kind: .res for present"   "$(size bad.bin)" "$bin/helixor-cli" present small.seq
  cp bad.bin Cutbase.INI;   run "$kind: Cutbase.INI"        "$(size bad.bin)" "$bin/cutbase-cli" make-list
  cp bad.bin Cutbase.dat;   run "$kind: Cutbase.dat"        "$(size bad.bin)" "$bin/cutbase-cli" preinstalled
  cp "$src/data/Cutbase.INI" Cutbase.INI
  cp bad.bin Cut_buf.dat;   run "$kind: Cut_buf.dat"        "$(size bad.bin)" "$bin/cutbase-cli" make-list
  cp "$src/data/Cut_buf.dat" "$src/data/Cutbase.dat" .
done
echo "cases that crashed: $failures"
[ "$failures" -eq 0 ]
