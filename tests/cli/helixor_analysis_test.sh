#!/usr/bin/env bash
# helixor-cli orf, find and mw on small sequences and on the bundled lac operon.
set -u
cli=$1; src=$3
data=$src/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# check WANT_RC WANT_STDOUT CMD...: runs CMD and compares exit code and output.
check() {
  local want_rc=$1 want_out=$2; shift 2
  local out rc
  out=$("$@" 2>"$work/err"); rc=$?
  [ "$rc" -eq "$want_rc" ] || fail "$* exited $rc, wanted $want_rc ($(head -c 200 "$work/err"))"
  [ "$out" = "$want_out" ] || fail "$* printed '$out', wanted '$want_out'"
  if [ "$want_rc" -ne 0 ] && [ ! -s "$work/err" ]; then fail "$* gave no reason on stderr"; fi
}
seq() { printf '%s\r\n' "$2" >"$work/$1"; echo "$work/$1"; }

orf=$(seq orf.seq TAAATGAAACCCTGAGG)
check 0 "3 12" "$cli" orf "$orf" --caret 6
check 0 "3 12" "$cli" orf "$orf" --caret 6 --extended
check 0 "0 3" "$cli" orf "$orf" --caret 0 --extended
check 0 "3 0" "$cli" orf "$orf" --caret 0
check 0 "5 6" "$cli" orf "$(seq gg.seq GGTAAGGGCCC)" --caret 5
# The codons begin right after the caret in every frame, also right before a start behind a stop.
check 0 "5 12" "$cli" orf "$(seq ccorf.seq CCTAAATGAAACCCTGAGG)" --caret 5
check 0 "5 12" "$cli" orf "$(seq ccorf.seq CCTAAATGAAACCCTGAGG)" --caret 5 --extended
check 0 "0 12" "$cli" orf "$(seq nom.seq GGGAAAGGGTAA)" --caret 0
check 1 "" "$cli" orf "$orf" --caret 18
check 2 "" "$cli" orf "$orf"
check 2 "" "$cli" orf "$orf" --caret x
check 1 "" "$cli" orf "$work/missing.seq" --caret 0

# lacZ (1284..4358) and lacY (4410..5663) from a caret inside each gene.
check 0 "1283 3075" "$cli" orf "$data/ECOLAC.gb" --caret 2000
check 0 "4409 1254" "$cli" orf "$data/ECOLAC.gb" --caret 5000

mixed=$(seq mixed.seq acgtACGT)
check 0 "1 3" "$cli" find "$mixed" CGT --mode first
check 0 "1 3" "$cli" find "$mixed" cgt --mode next --select 1:3
check 0 "5 3" "$cli" find "$mixed" CGT --mode next --select 1:3 --skip 1
check 1 "" "$cli" find "$mixed" CGT --mode next --select 5:3 --skip 1
[ "$(cat "$work/err")" = "It is Not found!" ] || fail "find: not-found text is '$(cat "$work/err")'"
check 0 "1 2" "$cli" find "$(seq a.seq AAAA)" AA --mode previous --select 3:0
check 0 "1 6" "$cli" find "$(seq amino.seq CATGGCC)" MA --mode amino
check 0 "0 2" "$cli" find "$(seq nuc.seq MAK)" ATGGCC --mode nuc
check 1 "" "$cli" find "$(seq nuc2.seq MAK)" TTTTTT --mode nuc
[ "$(cat "$work/err")" = "It is NOT found!" ] || fail "find: coded not-found text is '$(cat "$work/err")'"
check 1 "" "$cli" find "$mixed" "   " --mode first
check 2 "" "$cli" find "$mixed" CGT --mode sideways
check 1 "" "$cli" find "$mixed" CGT --mode next --select 7:3
check 2 "" "$cli" find "$mixed" CGT --mode next --skip 2
check 0 "4301 6" "$cli" find "$data/ECOLAC.gb" gaattc --mode first

gg=$(seq gg2.seq GG)
"$cli" mw "$gg" >"$work/mw" || fail "mw GG failed"
[ "$(head -n 1 "$work/mw")" = 132.12 ] || fail "mw GG weight $(head -n 1 "$work/mw")"
[ "$(wc -l <"$work/mw")" -eq 21 ] || fail "mw prints the weight and 20 rows"
[ "$(sed -n 9p "$work/mw")" = $'G\t2\t100' ] || fail "mw GG row G is '$(sed -n 9p "$work/mw")'"
[ "$(sed -n 2p "$work/mw")" = $'A\t0\t0' ] || fail "mw GG row A is '$(sed -n 2p "$work/mw")'"
at=$(seq at.seq AT)
[ "$("$cli" mw "$at" --kind ssdna | head -n 1)" = 635.42 ] || fail "mw AT single strand"
[ "$("$cli" mw "$at" --kind oligo | head -n 1)" = 555.44 ] || fail "mw AT oligo"
[ "$("$cli" mw "$(seq v.seq ACGV)" --kind ssdna | head -n 1)" = 1260.14 ] || fail "mw ACGV single strand"
[ "$("$cli" mw "$(seq u.seq ACGU)" --kind ssdna | head -n 1)" = 1239.77 ] || fail "mw ACGU single strand"
[ "$("$cli" mw "$(seq ax.seq GGAX)" --select 2:2 | sed -n '1p;2p' | tr '\n' ' ')" = $'89.09 A\t1\t50 ' ] ||
  fail "mw of the selection AX"
check 2 "" "$cli" mw "$gg" --kind rna
check 1 "" "$cli" mw "$gg" --select 1:5

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "all passed"
