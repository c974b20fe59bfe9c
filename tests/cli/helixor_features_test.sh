#!/usr/bin/env bash
# helixor-cli features: one TAB-separated line per feature; an unreadable location is listed
# and named on stderr, and the rest of the table still comes out.
set -u
cli=$1; src=$3
data=$src/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

"$cli" features "$data/ECOLAC.gb" >"$work/out" 2>"$work/err" || fail "features ECOLAC.gb exited $?"
[ "$(wc -l <"$work/out")" -eq 22 ] || fail "ECOLAC.gb lists $(wc -l <"$work/out") features, not 22"
grep -qx $'CDS\t1284\t4358\t+\tlacZ\t1284..4358' "$work/out" || fail "lacZ line"
grep -qx $'CDS\t4147\t4455\t-\t.*\tcomplement(4147..4455)' <("$cli" features "$data/AB031077.embl") ||
  fail "complement CDS of AB031077"
grep -qx $'mRNA\t1246\t4358\t+\t.*\t1246..>4358' "$work/out" || fail "a fuzzy end is kept in the location"

# A broken location between two good features.
printf 'LOCUS       FX 30 bp DNA linear\r\nFEATURES             Location/Qualifiers\r\n     gene            1..5\r\n                     /gene="a"\r\n     gene            join(3..4\r\n                     /gene="b"\r\n     gene            complement(7..9)\r\n                     /gene="c"\r\nORIGIN\r\n        1 acgtacgtac\r\n//\r\n' >"$work/fx.gb"
"$cli" features "$work/fx.gb" >"$work/out" 2>"$work/err" || fail "features with a broken location exited $?"
[ "$(cat "$work/out")" = $'gene\t1\t5\t+\ta\t1..5\ngene\t?\t?\t.\tb\tjoin(3..4\ngene\t7\t9\t-\tc\tcomplement(7..9)' ] ||
  fail "broken location listing: $(cat "$work/out")"
grep -q 'join(3..4' "$work/err" || fail "the unreadable location is named on stderr"

# A spliced CDS with a part in another entry, a control character in a value, two records.
e=$'\e'
{
  printf 'LOCUS       ONE 40 bp DNA linear\r\nFEATURES             Location/Qualifiers\r\n'
  printf '     CDS             join(complement(30..35),complement(Z84723.1:15..20),\r\n'
  printf '                     complement(<2..10))\r\n                     /codon_start=2\r\n'
  printf '                     /note="bad%s[2J one"\r\n                     /pseudo\r\n' "$e"
  printf 'ORIGIN\r\n        1 acgtacgtac acgtacgtac acgtacgtac acgtacgtac\r\n//\r\n'
  printf 'LOCUS       TWO 10 bp DNA linear\r\nFEATURES             Location/Qualifiers\r\n'
  printf '     gene            3^4\r\n                     /gene="t"\r\nORIGIN\r\n        1 acgtacgtac\r\n//\r\n'
} >"$work/two.gb"
"$cli" features "$work/two.gb" >"$work/out" 2>"$work/err" || fail "features two.gb exited $?"
[ "$(cat "$work/out")" = $'CDS\t2\t35\t-\tbad\\x1b[2J one\tjoin(complement(30..35),complement(Z84723.1:15..20),complement(<2..10))' ] ||
  fail "remote part and escaped value: $(cat "$work/out")"
"$cli" features "$work/two.gb" --record 2 >"$work/out" || fail "--record 2"
[ "$(cat "$work/out")" = $'gene\t3\t4\t+\tt\t3^4' ] || fail "--record 2: $(cat "$work/out")"
"$cli" features "$work/two.gb" --all-records >"$work/out" || fail "--all-records"
[ "$(grep -c '^# record' "$work/out")" -eq 2 ] || fail "--all-records lists both records: $(cat "$work/out")"
"$cli" features "$work/two.gb" --format json >"$work/json" || fail "--format json"
if command -v python3 >/dev/null; then
  python3 - "$work/json" <<'PY' || fail "JSON parts and qualifiers"
import json, sys
f = json.load(open(sys.argv[1]))
assert len(f) == 1, f
c = f[0]
assert c["type"] == "CDS" and c["location"].startswith("join(complement(30..35)"), c
assert c["parts"][0] == {"start": 30, "end": 35, "strand": "-"}, c["parts"]
assert c["parts"][1]["reference"] == "Z84723.1", c["parts"]
assert c["parts"][2] == {"start": 2, "end": 10, "strand": "-", "fuzzy_start": "<"}, c["parts"]
assert c["qualifiers"] == [["codon_start", "2"], ["note", "bad\x1b[2J one"], ["pseudo", None]], c["qualifiers"]
PY
fi
"$cli" features "$work/two.gb" --format gff3 >"$work/gff" || fail "--format gff3"
# The parts in this entry, one ID over two lines; the phase follows /codon_start.
[ "$(head -1 "$work/gff")" = "##gff-version 3" ] || fail "GFF3 version line"
[ "$(grep -v '^#' "$work/gff" | cut -f1-8)" = $'ONE\t.\tCDS\t30\t35\t.\t-\t1\nONE\t.\tCDS\t2\t10\t.\t-\t1' ] ||
  fail "GFF3 parts: $(cat "$work/gff")"
[ "$(grep -v '^#' "$work/gff" | cut -f9 | sort -u | wc -l)" -eq 1 ] || fail "GFF3 parts share one ID"
grep -q 'note=bad%1B\[2J one' "$work/gff" || fail "GFF3 escapes a control character"
"$cli" features "$work/two.gb" --format xml >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown format is bad usage"

"$cli" features "$work/missing.gb" >/dev/null 2>"$work/err" && fail "a missing file succeeded"
[ -s "$work/err" ] || fail "a missing file gave no reason"
"$cli" features >/dev/null 2>&1; [ $? -eq 2 ] || fail "features without a file is bad usage"

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
