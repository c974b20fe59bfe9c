#!/usr/bin/env bash
# Entries assembled from others (CON: GenBank CONTIG, EMBL CO, no letters) are refused by
# name, with the entries they are built from; `records` still lists them.
set -u
hx=$1; src=$3
. "$src/tests/cli/check_helpers.sh"

printf '%s\n' 'LOCUS       CONTEST      700 bp    DNA     linear   CON 01-JAN-2000' \
  'ACCESSION   CONTEST' 'FEATURES             Location/Qualifiers' '     source          1..700' \
  'CONTIG      join(AB000001.1:1..300,gap(100),' '            complement(AB000002.2:1..300))' '//' >con.gb
printf '%s\n' 'ID   CONEMBL; SV 1; linear; genomic DNA; CON; HUM; 600 BP.' 'XX' \
  'CO   join(AJ229041.1:1..300,' 'CO   AJ229042.1:51..350)' '//' \
  'ID   PLAIN; SV 1; linear; genomic DNA; STD; HUM; 8 BP.' 'XX' 'SQ   Sequence 8 BP;' \
  '     acgtacgt                                                                 8' '//' >two.embl

for f in con.gb two.embl; do
  out=$("$hx" read "$f" 2>err); rc=$?
  check "read $f exits 1" 1 "$rc"
  check "read $f prints nothing" "" "$out"
done
check "the GenBank entry's reason" \
  "helixor-cli: The entry CONTEST in \"con.gb\" holds no sequence: it is assembled from other entries (AB000001.1, AB000002.2). Read those entries instead." \
  "$("$hx" read con.gb 2>&1)"
check "the EMBL entry's reason" \
  "helixor-cli: The entry CONEMBL in \"two.embl\" holds no sequence: it is assembled from other entries (AJ229041.1, AJ229042.1). Read those entries instead." \
  "$("$hx" read two.embl 2>&1 >/dev/null | grep 'holds no sequence')"
# Standard input is refused the same way.
"$hx" translate - <con.gb >/dev/null 2>err; check "translate from standard input exits 1" 1 "$?"
grep -q 'in "standard input" holds no sequence' err || check "standard input named" "named" "$(cat err)"
# convert writes nothing, not even the header beside it.
"$hx" convert --format fasta con.gb out.fa 2>/dev/null; check "convert exits 1" 1 "$?"
check "convert wrote nothing" "" "$(ls out.fa con.des 2>/dev/null)"
# The list of records still shows it, and its neighbour reads.
check "records" "$(printf '1\tCONEMBL\t0\tEMBL\n2\tPLAIN\t8\tEMBL')" "$("$hx" records two.embl 2>/dev/null)"
check "the second record reads" "acgtacgt" "$("$hx" read two.embl --record 2 2>/dev/null | tail -n 1)"

finish "assembled entries: refused by name, listed, neighbours read"
