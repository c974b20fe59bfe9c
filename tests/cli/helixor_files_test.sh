#!/usr/bin/env bash
# helixor-cli read, convert, revcomp and translate against the bundled samples.
set -u
cli=$1; src=$3
data=$src/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# expect_rc WANT CMD...: runs CMD, keeps stdout in $work/out and stderr in $work/err.
expect_rc() {
  local want=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "$* exited $rc, wanted $want ($(head -c 200 "$work/err"))"
  if [ "$want" -ne 0 ] && [ ! -s "$work/err" ]; then fail "$* gave no reason on stderr"; fi
}
sequence_of() { "$cli" read "$1" | tail -n 1; }
upper() { tr '[:lower:]' '[:upper:]'; }

# read: format code, header bytes, one line of sequence.
expect_rc 0 "$cli" read "$data/ECOLAC.gb"
[ "$(head -n 1 "$work/out")" = 1 ] || fail "ECOLAC.gb format code"
sed -n 2p "$work/out" | grep -q '^LOCUS       ECOLAC' || fail "header starts at LOCUS"
[ "$(tail -n 2 "$work/out" | head -n 1)" = $'ORIGIN\r' ] || fail "header ends at ORIGIN with CR LF"
gb=$(tail -n 1 "$work/out")
[ ${#gb} -eq 7477 ] || fail "ECOLAC.gb holds ${#gb} letters, not 7477"

expect_rc 0 "$cli" read "$data/J01636.embl"
[ "$(head -n 1 "$work/out")" = 2 ] || fail "J01636.embl: numbered full lines read as EMBL"
embl=$(tail -n 1 "$work/out")
# The same entry from the two databases: the same letters, in another case.
[ "$(printf %s "$embl" | upper)" = "$gb" ] || fail "J01636.embl and ECOLAC.gb differ"
expect_rc 0 "$cli" read "$data/AB031077.embl"
[ "$(head -n 1 "$work/out")" = 2 ] || fail "AB031077.embl format code"
ab=$(tail -n 1 "$work/out")
[ ${#ab} -eq 5680 ] || fail "AB031077.embl holds ${#ab} letters, not 5680"

# convert: each layout --format offers reads back to the same letters and to the code it
# names; a new layout gets the short header.
offered=$("$cli" convert --help | grep -o 'value in {[^}]*}' | head -n 1 | sed 's/^value in {//; s/}$//' | tr ',' ' ')
for f in genbank:1 embl:2 old-embl:3 staden:0 fasta:4; do
  [[ " $offered " == *" ${f%%:*}->${f##*:} "* ]] || fail "--format does not offer ${f%%:*} as ${f##*:} ($offered)"
done
for f in $offered; do
  name=${f%%->*} code=${f##*->}
  out="$work/lac.$name"
  expect_rc 0 "$cli" convert "$data/ECOLAC.gb" "$out" --format "$name"
  [ "$(sequence_of "$out")" = "$gb" ] || fail "convert to $name changed the letters"
  got=$("$cli" read "$out" | head -n 1)
  # The EMBL layout's short last line carries no number; the full lines keep it EMBL.
  want=$code
  [ "$got" = "$want" ] || fail "convert to $name reads back as format $got"
done
cmp -s <(head -c 400 "$data/ECOLAC.gb" | tr -d '\r') <(head -c 400 "$work/lac.genbank" | tr -d '\r') ||
  fail "same layout keeps the header"
# Another layout gets the entry's header translated, named by the entry, its length stated.
[ "$(head -n 1 "$work/lac.embl")" = $'ID   J01636; SV 1; linear; genomic DNA; STD; PRO; 7477 BP.\r' ] ||
  fail "EMBL header after a layout change: $(head -n 1 "$work/lac.embl")"
[ "$(head -n 1 "$work/lac.old-embl")" = $'ID   J01636; SV 1; linear; genomic DNA; STD; PRO; 7477 BP.\r' ] ||
  fail "old EMBL header after a layout change"
[ "$(grep -c '^FT   [a-zA-Z]' "$work/lac.embl")" -eq 22 ] || fail "the 22 features go to EMBL"
[ "$(head -n 1 "$work/lac.fasta")" = $'>ECOLAC E.coli lactose operon with lacI, lacZ, lacY and lacA genes\r' ] ||
  fail "FASTA defline from the entry: $(head -n 1 "$work/lac.fasta")"
grep -q $'^     7441 cagcccgccc atggtaacca ccggcagagc ggtcgac\r$' <("$cli" convert "$data/J01636.embl" /dev/stdout --format genbank) ||
  fail "GenBank numbering of the last line"
[ "$(sed -n '/^SQ/{n;p;q}' "$work/lac.embl" | tr -d '\r' | wc -c)" -eq 81 ] || fail "full EMBL line is 80 characters"

# revcomp: against an independent reverse complement.
expect_rc 0 "$cli" revcomp "$data/ECOLAC.gb"
[ "$(cat "$work/out")" = "$(printf %s "$gb" | rev | tr ACGT TGCA)" ] || fail "revcomp of the whole sequence"
expect_rc 0 "$cli" revcomp "$data/ECOLAC.gb" --select 2:4
[ "$(head -c 12 "$work/out")" = "GAGGTGATCGAA" ] || fail "revcomp of a selection"
[ "$(wc -c <"$work/out")" -eq 7478 ] || fail "revcomp keeps the length"

# translate: the first codons of lacI's upstream frame, and a selection only.
expect_rc 0 "$cli" translate "$data/ECOLAC.gb" --select 0:30
[ "$(cat "$work/out")" = "DTIEWRKTFR" ] || fail "translate of a selection: $(cat "$work/out")"
expect_rc 0 "$cli" translate "$data/ECOLAC.gb"
[ "$(wc -c <"$work/out")" -eq 2494 ] || fail "translate gives ceil(7477/3) letters"
printf 'ATGGC\r\n' >"$work/short.nuc"
expect_rc 0 "$cli" translate "$work/short.nuc"
[ "$(cat "$work/out")" = "M?" ] || fail "cut-short codon"

# Failures and usage.
expect_rc 1 "$cli" read "$work/missing.gb"
expect_rc 1 "$cli" revcomp "$data/ECOLAC.gb" --select 7470:8
expect_rc 1 "$cli" convert "$data/ECOLAC.gb" "$work/no/such/dir/x.gb" --format genbank
[ -e "$work/no" ] && fail "failed convert left something behind"
expect_rc 1 "$cli" convert "$data/ECOLAC.gb" /dev/full --format genbank
printf 'keep\r\n' >"$work/keep.nuc"
expect_rc 1 "$cli" convert "$work/missing.gb" "$work/keep.nuc" --format staden
[ "$(cat "$work/keep.nuc")" = $'keep\r' ] || fail "failed convert changed the output file"
expect_rc 2 "$cli" read
expect_rc 2 "$cli" read a b
expect_rc 2 "$cli" convert "$data/ECOLAC.gb" "$work/x" --format fastq
expect_rc 2 "$cli" convert "$data/ECOLAC.gb" --format genbank
expect_rc 2 "$cli" revcomp "$data/ECOLAC.gb" --select 5
expect_rc 2 "$cli" translate "$data/ECOLAC.gb" --select -1:3
expect_rc 2 "$cli" translate

[ "$fails" -eq 0 ] && echo "all helixor-cli file checks passed"
exit $((fails > 0))
