#!/usr/bin/env bash
# A list narrowed in cutbase (sizes 6-6, price at most 15: 49 of 217 rows kept, the rest
# marked "excepted") means the same enzymes to every companion command that reads it: the
# site search, the cut counts, the digest and the map. The fixture was made with
# `cutbase-cli make-list --sizes 6:6 --price-limit 15 --save-preinstalled` on the sample
# catalogue; the kept names are read here from its marks, apart from the programs.
set -u
hx=$(readlink -f "$1")
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
cp "$src/data/ECOLAC.gb" ECOLAC.gb
cp "$src/tests/data/narrowed.dat" narrowed.dat
printf 'resenz file=%s\r\nresenz mode=0\r\nopen editor=0\r\n' "$PWD/narrowed.dat" > Helixor.dat

kept=$(tr -d '\r' < narrowed.dat | awk -F'\t' 'NF && $7 != "excepted" { print $1 }' | sort)
excepted=$(tr -d '\r' < narrowed.dat | awk -F'\t' '$7 == "excepted" { print $1 }' | sort)
check "the fixture keeps 49 of 217" "49 168" "$(printf '%s\n' "$kept" | wc -l) $(printf '%s\n' "$excepted" | wc -l)"

"$hx" sites ECOLAC.gb > /dev/null; check "sites exit" 0 "$?"
check "sites: one line per kept enzyme" "$kept" "$(tr -d '\r' < ECOLAC.res | cut -f1 | sort)"
check "cutters: the kept enzymes" "$kept" "$("$hx" cutters ECOLAC.gb | cut -f1 | sort)"
check "cutters: no stray warning" "" "$("$hx" cutters ECOLAC.gb 2>&1 >/dev/null)"

first_excepted=$(printf '%s\n' "$excepted" | head -1)
"$hx" digest ECOLAC.gb --enzymes "$first_excepted" > /dev/null 2> err; rc=$?
check "digest: an excepted enzyme is refused" "1 helixor-cli: $first_excepted is not in the enzyme list" "$rc $(cat err)"
"$hx" digest ECOLAC.gb --enzymes AatII > /dev/null; check "digest: a kept enzyme cuts" 0 "$?"

# The map labels sites with the names of the enzymes drawn: every kept enzyme that cuts,
# no excepted one.
"$hx" map ECOLAC.gb --all-enzymes --out map.svg 2> /dev/null; check "map exit" 0 "$?"
cutting=$("$hx" cutters ECOLAC.gb | awk -F'\t' '$3 > 0 { print $1 }' | sort)
labelled() { for n in $1; do grep -qE ">$n( \([0-9]+\))?<" map.svg && echo "$n"; done; }
check "map: every kept enzyme that cuts is labelled" "$cutting" "$(labelled "$cutting")"
check "map: no excepted enzyme is labelled" "" "$(labelled "$excepted")"

# A list that ends early at a line that is no enzyme line is said so, not passed over.
printf 'EcoRI\tGAATTC\t2\r\njunk\r\nBamHI\tGGATCC\t2\r\n' > short.dat
printf 'resenz file=%s\r\n' "$PWD/short.dat" > Helixor.dat
check "cutters: the enzymes before the line" "EcoRI" "$("$hx" cutters ECOLAC.gb 2>/dev/null | cut -f1)"
check "cutters: the line is told" "helixor-cli: $PWD/short.dat: line 2 is no enzyme line; only the enzymes above it are used" \
  "$("$hx" cutters ECOLAC.gb 2>&1 >/dev/null)"
finish "the narrowed list is the same to sites, cutters, digest and map"
