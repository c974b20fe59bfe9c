#!/usr/bin/env bash
# helixor-cli on today's files: FASTA from the issue's example, gzip whatever the name, and
# files that are not sequences (a picture, a sound, a program, random bytes) refused with
# exit 1 and nothing written.
set -u
hx=$(readlink -f "$1"); src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"

printf '>seq1 some description 123\nACGTACGTNN\nGGCC\n>seq2\nTTTT\n' > two.fa
check "FASTA: the sequence, not the defline" "ACGTACGTNNGGCC" "$("$hx" read two.fa 2>/dev/null | tail -n 1)"
check "FASTA: layout code 4, defline as the header" "$(printf '4\n>seq1 some description 123\r')" \
  "$("$hx" read two.fa 2>/dev/null | head -n 2)"
"$hx" read two.fa 2>err >/dev/null
grep -q 'holds 2 records' err || { echo "FAIL: not told of the second record: $(cat err)"; fails=$((fails + 1)); }
check "--record 2" "TTTT" "$("$hx" read two.fa --record 2 | tail -n 1)"
check "--record 3 is outside the file" 1 "$("$hx" read two.fa --record 3 >/dev/null 2>&1; echo $?)"
check "--record on an analysis" "AAAA" "$("$hx" revcomp two.fa --record 2)"

gzip -c "$src/data/ECOLAC.gb" > ECOLAC.gb.gz
cp ECOLAC.gb.gz disguised.seq
want=$("$hx" read "$src/data/ECOLAC.gb")
check "gzip by content" "$want" "$("$hx" read ECOLAC.gb.gz)"
check "gzip whatever the name" "$want" "$("$hx" read disguised.seq)"
check "gzip on standard input" "$want" "$("$hx" read - < ECOLAC.gb.gz)"
"$hx" convert ECOLAC.gb.gz out.gb.gz --format genbank
"$hx" convert "$src/data/ECOLAC.gb" plain.gb --format genbank
gzip -dc out.gb.gz > unpacked.gb
cmp -s plain.gb unpacked.gb || { echo "FAIL: the .gz holds other bytes than the plain write"; fails=$((fails + 1)); }

# Not sequences: refused, the file named, nothing written.
# Random bytes from a fixed seed, so every run reads the same file. No line may begin with
# ">" and the front may not be a LOCUS/ID line or a gzip mark: those would make it a
# sequence layout, not binary.
python3 - <<'PY'
import random
data = bytearray(random.Random(27).randbytes(1 << 20))
for i in range(len(data)):
    if data[i] == 0x3E and (i == 0 or data[i - 1] in b"\n\r"):
        data[i] = 0x3F
if data[:2] == b"\x1f\x8b" or data.startswith((b"LOCUS", b"ID   ")):
    data[0] = 0x00
open("random.bin", "wb").write(data)
PY
cp "$src/data/ABC.wav" sound.wav
cp "$(ls "$src"/docs/images/*.png | head -n 1)" picture.png
cp "$hx" program.elf
: > out; : > err
for f in picture.png sound.wav program.elf random.bin; do
  before=$(ls | sort)
  "$hx" read "$f" >out 2>err; rc=$?
  check "$f refused" 1 "$rc"
  [ -s out ] && { echo "FAIL: $f printed a sequence"; fails=$((fails + 1)); }
  grep -q "$f.*not a sequence file" err || { echo "FAIL: $f: $(cat err)"; fails=$((fails + 1)); }
  "$hx" convert "$f" "$f.out" --format staden >/dev/null 2>&1
  check "$f not converted" 1 "$?"
  check "$f: nothing written" "$before" "$(ls | sort)"
done

finish "all helixor-cli sequence kind checks passed"
