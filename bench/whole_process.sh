#!/usr/bin/env bash
# Whole-process figures of helixor-cli against yardsticks measured in the same run, medians
# of five: F5 (`sites`) against copying its own .res and against writing it durably (sync
# and rename), reading 100 Mbp (GenBank and FASTA, plain and gzipped) against cat and zcat,
# `records` on 100,000 records against seqkit (a peer, used here only when installed), and
# `present --pdf` on 1 Mbp against groff and ps2pdf setting the same .doc text.
#
#   bench/whole_process.sh [BUILD_DIR]        (default build/)
#   BENCH_SIZES="5000000 10000000" bench/...  F5 on other sizes (default 5, 10 and 100 Mbp)
#   BENCH_ONLY=f5|read|records|pdf             one part
#   HX_OTHER=/path/to/other/helixor-cli        the same figures for another build, beside
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=$(cd "${1:-build}" && pwd)
hx=$build/bin/helixor-cli
cmake --build "$build" -j "${BENCH_JOBS:-4}" --target helixor-cli bench_sites >/dev/null
work=${BENCH_WORK:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"
sizes=${BENCH_SIZES:-5000000 10000000 100000000}
case ${BENCH_ONLY:-} in pdf | records) ;; *) "$build/bench/bench_sites" --make-inputs . "${HX_REBASE_TSV:-/work/shared/data/rebase_enzymes.tsv}" $sizes 100000000 >/dev/null ;; esac

# median NAME COMMAND...: the median wall seconds of five runs (after one not counted) into
# secs[NAME], the largest peak resident memory of the five into kb[NAME]. Timed here, not by
# /usr/bin/time, whose hundredths are too coarse beside a copy of a few MB.
declare -A secs kb
median() {
  local name=$1
  shift
  local out
  out=$(python3 - "$@" <<'PY'
import os, subprocess, sys, time
def run():
    t0 = time.monotonic()
    p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit("failed: " + " ".join(sys.argv[1:]))
    return time.monotonic() - t0, usage.ru_maxrss
run()
runs = [run() for _ in range(5)]
print("%.4f %d" % (sorted(r[0] for r in runs)[2], max(r[1] for r in runs)))
PY
  ) || { echo "$name: $out" >&2; exit 1; }
  read -r "secs[$name]" "kb[$name]" <<< "$out"
}
ratio() { python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }
builds=("$hx")
[ -n "${HX_OTHER:-}" ] && builds+=("$HX_OTHER")

if [ "${BENCH_ONLY:-f5}" = f5 ] || [ -z "${BENCH_ONLY:-}" ]; then
  printf 'resenz file=%s\r\nresenz mode= 0 \r\nopen editor= 0 \r\n' "$PWD/enzymes.dat" > Helixor.dat
  echo "== F5 (helixor-cli sites, every REBASE enzyme with a supplier)"
  for n in $sizes; do
    name=genome$((n / 1000000))m
    [ $((n % 1000000)) -eq 0 ] || name=genome$n
    "$hx" sites "$name.nuc" >/dev/null
    median copy cp "$name.res" copy.res
    median durable sh -c "cp $name.res d.tmp && sync d.tmp && mv d.tmp d.res"
    for b in "${builds[@]}"; do
      median f5 "$b" sites "$name.nuc"
      printf '%-10s %-40s %7.3f s %8d kB  x%s copying the .res (%.3f s), x%s its durable write (%.3f s)\n' \
        "$name" "$b" "${secs[f5]}" "${kb[f5]}" "$(ratio "${secs[f5]}" "${secs[copy]}")" "${secs[copy]}" \
        "$(ratio "${secs[f5]}" "${secs[durable]}")" "${secs[durable]}"
    done
    rm -f copy.res d.res "$name.res"
  done
fi

if [ "${BENCH_ONLY:-read}" = read ] || [ -z "${BENCH_ONLY:-}" ]; then
  echo "== reading 100 Mbp (helixor-cli read to /dev/null)"
  python3 - <<'PY'
seq = open("genome100m.nuc").read().strip().lower()
with open("genome100m.gb", "w") as f:
    f.write("LOCUS       G100M %d bp    DNA     linear   SYN 02-JAN-2027\nORIGIN\n" % len(seq))
    for i in range(0, len(seq), 60):
        c = seq[i:i + 60]
        f.write("%9d %s\n" % (i + 1, " ".join(c[j:j + 10] for j in range(0, len(c), 10))))
    f.write("//\n")
PY
  gzip -1 -k -f genome100m.gb
  gzip -1 -k -f genome100m.fa
  for f in genome100m.gb genome100m.fa genome100m.gb.gz genome100m.fa.gz; do
    case $f in
      *.gz) median yard sh -c "exec zcat $f > /dev/null"; yard=zcat ;;
      *) median yard sh -c "exec cat $f > /dev/null"; yard=cat ;;
    esac
    for b in "${builds[@]}"; do
      median read sh -c "exec $b read $f > /dev/null"
      printf '%-18s %-40s %6.3f s %8d kB  x%s %s (%.3f s); peak %.2fx the sequence\n' "$f" "$b" "${secs[read]}" \
        "${kb[read]}" "$(ratio "${secs[read]}" "${secs[yard]}")" "$yard" "${secs[yard]}" \
        "$(python3 -c "print(${kb[read]} * 1024 / 1e8)")"
    done
  done
fi
if [ "${BENCH_ONLY:-records}" = records ] || [ -z "${BENCH_ONLY:-}" ]; then
  echo "== records of 100,000 FASTA records of 1 kbp (helixor-cli records to /dev/null)"
  if command -v seqkit >/dev/null; then
    python3 - <<'PY'
import random
r = random.Random(33)
with open("records100k.fa", "w") as f:
    for i in range(100000):
        s = "".join(r.choice("ACGT") for _ in range(1000))
        f.write(">r%d some description %d\n" % (i, i) + "".join(s[j:j + 60] + "\n" for j in range(0, 1000, 60)))
PY
    median yard sh -c "exec seqkit fx2tab -n -l records100k.fa > /dev/null"
    for b in "${builds[@]}"; do
      median records sh -c "exec $b records records100k.fa > /dev/null"
      printf '%-40s %6.3f s %8d kB  x%s seqkit fx2tab -n -l (%.3f s)\n' "$b" "${secs[records]}" "${kb[records]}" \
        "$(ratio "${secs[records]}" "${secs[yard]}")" "${secs[yard]}"
    done
  else
    echo "seqkit is not installed: skipped"
  fi
fi
if [ "${BENCH_ONLY:-pdf}" = pdf ] || [ -z "${BENCH_ONLY:-}" ]; then
  echo "== present --pdf on 1 Mbp (complement, six frames, sites of the bundled catalogue)"
  mkdir -p pdf && cd pdf
  cp "$repo/data/Cutbase.dat" .
  printf 'resenz file= Cutbase.dat \r\nresenz mode= 0 \r\nopen editor= 0 \r\noutput comp?= 1 \r\noutput orf= 0 \r\n' > Helixor.dat
  python3 -c "
import random
r = random.Random(7)
s = ''.join(r.choice('ACGT') for _ in range(1000000))
open('g1m.fa', 'w').write('>g1m\n' + ''.join(s[i:i + 60] + '\n' for i in range(0, len(s), 60)))"
  "$hx" sites g1m.fa >/dev/null
  "$hx" present g1m.fa >/dev/null
  # The same text for groff: no filling, a fixed-pitch face, backslashes and leading dots kept as text.
  (printf '.pl 29.7c\n.ll 18c\n.nf\n.ft CR\n.ps 8\n.vs 9.6p\n'
   tr -d '\r' < g1m.doc | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/") > g1m.roff
  if command -v groff >/dev/null && command -v ps2pdf >/dev/null; then
    median yard sh -c "groff -Tps -P-pa4 g1m.roff | ps2pdf - groff.pdf"
    for b in "${builds[@]}"; do
      median pdf "$b" present g1m.fa --pdf g1m.pdf
      printf '%-40s %6.3f s %8d kB  x%s groff -Tps | ps2pdf (%.3f s), %s times faster\n' "$b" "${secs[pdf]}" \
        "${kb[pdf]}" "$(ratio "${secs[pdf]}" "${secs[yard]}")" "${secs[yard]}" "$(ratio "${secs[yard]}" "${secs[pdf]}")"
    done
  else
    echo "groff or ps2pdf is not installed: skipped"
  fi
  cd ..
fi
[ -n "${BENCH_WORK:-}" ] || rm -rf "$work"
