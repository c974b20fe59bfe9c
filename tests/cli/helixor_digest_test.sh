#!/usr/bin/env bash
# helixor-cli digest and cutters on the shipped plasmid AB031077 (circular by its ID line)
# with the shipped list. The fragment lengths and the 35 enzymes cutting once were checked
# against Biopython's Restriction module (search with linear=False, catalyse).
set -u
hx=$(readlink -f "$1")
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
cp "$src/data/AB031077.embl" p.embl

check "combined circular digest" "$(printf '3881\t4385\t505\tHindIII\tHindIII\n4386\t4436\t51\tHindIII\tEcoRI\n4437\t3880\t5124\tEcoRI\tHindIII')" \
  "$("$hx" digest p.embl --enzymes EcoRI,HindIII)"
check "one cut on the circle: one full-length piece" "$(printf '4437\t4436\t5680\tEcoRI\tEcoRI')" \
  "$("$hx" digest p.embl --enzymes EcoRI)"
check "the same taken as linear" "$(printf '1\t4436\t4436\t\tEcoRI\n4437\t5680\t1244\tEcoRI\t')" \
  "$("$hx" digest p.embl --enzymes EcoRI --linear)"
check "no cut: the uncut circle" "$(printf '1\t5680\t5680\t\t')" "$("$hx" digest p.embl --enzymes AbsI)"

once=$("$hx" cutters p.embl --cuts 1)
check "enzymes cutting once" 35 "$(printf '%s\n' "$once" | wc -l)"
check "each cuts once" "" "$(printf '%s\n' "$once" | awk -F'\t' '$3 != 1')"
check "cheapest first" "" "$(printf '%s\n' "$once" | awk -F'\t' 'NR > 1 && $6 + 0 < last { print } { last = $6 + 0 }')"
check "cheapest once-cutter" "$(printf 'SgfI\tGCGATCGC\t1\t3763\tPromega Corporation\t9.2')" "$(printf '%s\n' "$once" | head -1)"
check "--max 2 keeps one and two cuts" "" "$("$hx" cutters p.embl --max 2 | awk -F'\t' '$3 < 1 || $3 > 2')"

"$hx" digest p.embl --enzymes EcoRI,Nope > /dev/null 2> err; rc=$?
check "unknown enzyme exit" 1 "$rc"
check "unknown enzyme message" "helixor-cli: Nope is not in the enzyme list" "$(cat err)"
"$hx" digest p.embl > /dev/null 2>&1; check "digest without enzymes" 2 "$?"
"$hx" cutters p.embl --cuts x > /dev/null 2>&1; check "cutters bad number" 2 "$?"
"$hx" cutters p.embl --cuts 1 --max 2 > /dev/null 2>&1; check "cutters both filters" 2 "$?"
# Helixor.dat is read as the site search reads it: the list it names is used, and a value it
# refuses is told on stderr rather than passed over in silence.
printf 'EcoRI\tGAATTC\t2\r\n' > own.dat
printf 'resenz file=%s\r\nfontsize=huge\r\n' "$PWD/own.dat" > Helixor.dat
"$hx" cutters p.embl > out 2> err; rc=$?
check "cutters with Helixor.dat exit" 0 "$rc"
check "the list Helixor.dat names" "$(printf 'EcoRI\tGAATTC\t1\t4437')" "$(cat out)"
check "a refused setting is told" "helixor-cli: Helixor.dat: huge can not be found! Please fix it in SETUP" "$(cat err)"
rm Helixor.dat
finish "helixor-cli digest and cutters: all checks passed"
