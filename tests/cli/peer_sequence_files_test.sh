#!/usr/bin/env bash
# Our reader against Biopython on FASTA variants, several records, GenBank entries one after
# another and a gzipped EMBL file; our FASTA writer read back by Biopython, seqkit and EMBOSS
# seqret. The peers are only compared with: without them the check is skipped (77).
set -u
hx=$(readlink -f "$1"); src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
py=$(biopython)
if [ -z "$py" ]; then echo "SKIP: Biopython (python3-biopython) is not installed"; exit 77; fi

# Each record's sequence, one per line, as Biopython reads it.
bio() {  # file layout
  "$py" - "$1" "$2" <<'PY'
import gzip, sys
from Bio import SeqIO
path, layout = sys.argv[1], sys.argv[2]
opener = gzip.open if open(path, "rb").read(2) == b"\x1f\x8b" else open
with opener(path, "rt", newline=None) as handle:
    for rec in SeqIO.parse(handle, layout):
        print(str(rec.seq))
PY
}
# Each record's sequence as we read it, through `records` and --record N.
ours() {
  local n
  n=$("$hx" records "$1" | wc -l)
  for i in $(seq 1 "$n"); do "$hx" read "$1" --record "$i" 2>/dev/null | tail -n 1; done
}

lines() {  # width: the letters of $letters wrapped at width, LF
  printf '%s' "$letters" | fold -w "$1"; echo
}
letters=$("$py" -c 'import random; random.seed(16); print("".join(random.choice("ACGTN") for _ in range(437)))')
printf '>w60 wrapped at sixty\n' > w60.fa; lines 60 >> w60.fa
printf '>w70\n' > w70.fa; lines 70 >> w70.fa
printf '>w80\n' > w80.fa; lines 80 >> w80.fa
printf '>long one line\n%s\n' "$letters" > long.fa
sed 's/$/\r/' w70.fa > crlf.fa
printf '>noeol\nACGT\nGGCC' > noeol.fa
printf '>lower case\nacgtnnacgt\nggcc\n' > lower.fa
printf '>seq1 some description 123\nACGTACGTNN\nGGCC\n>seq2\nTTTT\n' > two.fa
cat "$src/data/ECOLAC.gb" "$src/data/ECOLAC.gb" "$src/data/ECOLAC.gb" | tr -d '\r' > three.gb
# Let the entries differ, so that reading the wrong one shows.
"$py" - <<'PY'
t = open("three.gb").read().split("//\n")
t[1] = t[1].replace("GACACCATCG", "TTTTTTTTTT", 1)
t[2] = t[2].replace("GACACCATCG", "CCCCCCCCCC", 1)
assert len({t[0], t[1], t[2]}) == 3
open("three.gb", "w").write("//\n".join(t))
PY
gzip -c "$src/data/AB031077.embl" > ab.embl.gz

for f in w60.fa w70.fa w80.fa long.fa crlf.fa noeol.fa lower.fa two.fa:fasta three.gb:genbank ab.embl.gz:embl; do
  file=${f%%:*}; layout=${f##*:}; [ "$layout" = "$f" ] && layout=fasta
  want=$(bio "$file" "$layout")
  [ -n "$want" ] || { echo "FAIL: Biopython read nothing from $file"; fails=$((fails + 1)); continue; }
  got=$(ours "$file")
  # Biopython upper-cases GenBank and EMBL sequences; we keep the letters as they stand.
  [ "$layout" = fasta ] || got=$(printf '%s\n' "$got" | tr '[:lower:]' '[:upper:]')
  check "$file as Biopython reads it" "$want" "$got"
done
# FASTA as the peers write it (seqret at 60, seqkit at 70 and 80, Biopython's own writer):
# our reading equals Biopython's.
"$py" - "$src/data/ECOLAC.gb" <<'PY'
import sys
from Bio import SeqIO
recs = list(SeqIO.parse(sys.argv[1], "genbank"))
recs[0].seq = recs[0].seq.lower()
SeqIO.write(recs, "bio.fa", "fasta")
PY
peer_written=(bio.fa)
if command -v seqret >/dev/null; then
  seqret -auto -sequence "$src/data/AB031077.embl" -outseq seqret.fa -osformat2 fasta && peer_written+=(seqret.fa)
fi
if command -v seqkit >/dev/null; then
  "$hx" convert "$src/data/ECOLAC.gb" lac.fa --format fasta
  seqkit seq -w 70 two.fa lac.fa > seqkit70.fa && seqkit seq -w 80 lac.fa two.fa > seqkit80.fa &&
    peer_written+=(seqkit70.fa seqkit80.fa)
fi
for f in "${peer_written[@]}"; do
  check "$f, written by a peer" "$(bio "$f" fasta)" "$(ours "$f")"
done

check "records of two.fa" "$(printf '1\tseq1\t14\tFASTA\n2\tseq2\t4\tFASTA')" "$("$hx" records two.fa)"
check "records of three.gb" 3 "$("$hx" records three.gb | wc -l)"

# Our FASTA read back by the peers: the same sequence, the defline kept.
for f in three.gb w70.fa lower.fa; do
  for i in $(seq 1 "$("$hx" records "$f" | wc -l)"); do
    out=rt_${f%%.*}_$i.fa
    "$hx" convert "$f" "$out" --format fasta --record "$i" 2>/dev/null
    mine=$("$hx" read "$out" | tail -n 1)
    check "$out read back by us" "$("$hx" read "$f" --record "$i" 2>/dev/null | tail -n 1)" "$mine"
    check "$out in Biopython" "$mine" "$(bio "$out" fasta)"
    if command -v seqkit >/dev/null; then
      check "$out in seqkit" "$mine" "$(seqkit seq -s -w 0 "$out")"
    else
      echo "NOTE: seqkit is not installed; its read-back was not compared"
    fi
    if command -v seqret >/dev/null; then
      check "$out in seqret" "$mine" "$(seqret -auto -sequence "$out" -outseq stdout -osformat2 raw | tr -d '\n')"
    else
      echo "NOTE: EMBOSS seqret is not installed; its read-back was not compared"
    fi
  done
done
# A gzipped FASTA of ours, read by Biopython through gzip.
"$hx" convert two.fa two_out.fa.gz --format fasta --record 2 2>/dev/null
check "our .gz in Biopython" TTTT "$(bio two_out.fa.gz fasta)"

finish "all peer sequence-file checks passed"
