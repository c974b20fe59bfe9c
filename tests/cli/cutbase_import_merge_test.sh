#!/usr/bin/env bash
# cutbase-cli import-rebase on the sample's REBASE files as a careful user tries it: an
# unreadable list is refused, a narrowed or shorter release keeps every price, Cutbase.new's
# priced lines survive, bad input is refused with its file and line, and a price sheet goes in.
set -u
cli=$(readlink -f "$2")
src=$(readlink -f "$3")
reb="$src/tests/cli/rebase"
. "$src/tests/cli/check_helpers.sh"
E="$reb/emboss_e.000" R="$reb/emboss_r.000" S="$reb/emboss_s.000"
fresh() { rm -f Cutbase.* && cp "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" .; }
offers() { tr -d '\r' < "$1" | sed -n '/^{RESTRICTION ENZYMES=/,/^}/p' | grep -v '^[{}]' | sort; }
# The records as enzyme, site, cut, maker name, price, units: maker numbers differ between tables.
named() {
  tr -d '\r' < "$1" | awk -F, '/^\{MAKER=/{m=1; n=0; next} m && /^}/{m=0; next} m{gsub(/"/, "", $1); name[++n]=$1; next}
    /^\{RESTRICTION ENZYMES=/{e=1; next} e && /^}/{e=0; next}
    e && !/^;/{ if ($3 ~ /^"/) { cut=$3 "," $4; k=5 } else { cut=$3; k=4 } print $1 "," $2 "," cut "," name[$k] "," $(k+1) "," $(k+2) }' | sort
}
fresh
named Cutbase.INI > original.txt
check "the sample has 1308 priced offers" 1308 "$(wc -l < original.txt)"

# 1. A list the user cannot read is not a missing list: refused, nothing written.
# Root reads any file, so as root the command runs as nobody (where nobody can reach the program).
as_user=() can_test=yes
if [ "$(id -u)" = 0 ]; then
  can_test=no
  if command -v setpriv > /dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 777 .
    "${as_user[@]}" "$cli" --version > /dev/null 2>&1 && can_test=yes
  fi
fi
[ "$can_test" = yes ] || echo "note: the unreadable-list check needs a user other than root that can run $cli; skipped"
chmod 202 Cutbase.INI
if [ "$can_test" = yes ]; then
  "${as_user[@]}" "$cli" import-rebase "$E" "$R" "$S" > out.txt 2> err.txt
  check "unreadable list: exit 1" 1 $?
  check "unreadable list: the reason" 1 "$(grep -c 'Cannot read.*Cutbase.INI.*nothing was written' err.txt)"
  check "unreadable list: untouched" 39092 "$(stat -c %s Cutbase.INI)"
  check "unreadable list: nothing written" "" "$(ls Cutbase.new Cutbase.INI.*.bak 2>/dev/null)"
fi
chmod 644 Cutbase.INI

# 2. --makers B keeps the other makers' priced offers and names them; a plain import after it
# gives back the list, and the backups still hold the full list.
"$cli" import-rebase "$E" "$R" "$S" --makers B > out.txt
check "narrowed: runs" 0 $?
check "narrowed: every priced offer kept" 1308 "$(offers Cutbase.INI | wc -l)"
check "narrowed: 1102 named in the summary" 1102 "$(grep -c '^  kept: ' out.txt)"
check "narrowed: the kept ones marked" 1102 "$(grep -c '^; Not in REBASE release 000 and kept for its price: ' Cutbase.INI)"
check "narrowed: names the count" 1 "$(grep -c '^1102 priced offers not in REBASE release 000' out.txt)"
"$cli" import-rebase "$E" "$R" "$S" > /dev/null
check "full again: the sample's offers, prices and factors" "" "$(diff <(grep -v '^; REBASE release' Cutbase.INI) "$src/data/Cutbase.INI")"
check "full again: the import recorded" 1 "$(grep -c '^; REBASE release 000 imported [0-9-]*.$' Cutbase.INI)"
check "backups: the newest is the narrowed list" 1102 "$(grep -c '^; Not in REBASE' Cutbase.INI.1.bak)"
cmp -s Cutbase.INI.2.bak "$src/data/Cutbase.INI"
check "backups: the full list is still there" 0 $?
"$cli" import-rebase "$E" "$R" "$S" --makers B --drop-unlisted > out.txt
check "dropped on request, and named" "206 1102" "$(offers Cutbase.INI | wc -l) $(grep -c '^  dropped: ' out.txt)"

# An enzyme missing from the release keeps its priced offer, with the reason.
fresh
grep -v '^AanI' "$E" > e2
"$cli" import-rebase e2 "$R" "$S" > out.txt
check "missing enzyme: 1308 priced" "1308 priced offers, their prices kept from the old file." "$(sed -n 2p out.txt)"
check "missing enzyme: named" "  kept: AanI by Thermo Fisher Scientific at 40000: enzyme not in the release" "$(grep '^  kept' out.txt)"
check "missing enzyme: the same offers" "" "$(diff <(named Cutbase.INI) original.txt)"

# 3. Cutbase.new: a line priced there survives the next import, first, and the old file is backed up.
fresh
grep -v '^AatII,GACGTC,6,4,' "$src/data/Cutbase.INI" > Cutbase.INI
"$cli" import-rebase "$E" "$R" "$S" > /dev/null
sed -i 's/^AatII,GACGTC,6,4,0,0/AatII,GACGTC,6,4,1234,500/' Cutbase.new
cp Cutbase.new priced.new
"$cli" import-rebase "$E" "$R" "$S" > out.txt
check "Cutbase.new: the priced line kept" "AatII,GACGTC,6,4,1234,500" "$(grep '^AatII' Cutbase.new | tr -d '\r')"
check "Cutbase.new: said" 1 "$(grep -c '^1 priced offers kept at the head of Cutbase.new' out.txt)"
cmp -s Cutbase.new.1.bak priced.new
check "Cutbase.new: backed up" 0 $?

# 4 and 5. Bad input: refused with the file, line and reason; nothing written; no raw bytes.
fresh
bad() {  # what, line to add to emboss_e (or a whole file), expected part of the message
  printf '%s\n' "$2" | cat "$E" - > bad_e
  "$cli" import-rebase bad_e "$R" "$S" > out.txt 2> err.txt
  local rc=$?
  check "$1: exit 1" 1 $rc
  check "$1: the reason" 1 "$(grep -c -F -- "$3" err.txt)"
  check "$1: nothing written" "39092 none" "$(stat -c %s Cutbase.INI) $(ls Cutbase.new Cutbase.INI.*.bak 2>/dev/null || echo none)"
}
n=$(($(wc -l < "$E") + 1))
bad "huge cut" $'Huge1\tGAATTC\t6\t2\t0\t9223372036854775807\t5\t0\t0' "bad_e, line $n: the cut 9223372036854775807 of Huge1 lies more than 40 bases outside its site of 6."
bad "far cut" $'Far\tGGTCTC\t6\t2\t0\t1000\t1004\t0\t0' "bad_e, line $n: the cut 1000 of Far lies more than 40"
bad "comment name" $';Semi\tGAATTC\t6\t2\t0\t1\t5\t0\t0' "bad_e, line $n: the enzyme name \";Semi\" cannot go into the list"
bad "section name" $'{MAKER=\tGAATTC\t6\t2\t0\t1\t5\t0\t0' "the enzyme name \"{MAKER=\" cannot go into the list"
bad "quote name" $'Quo"te\tGAATTC\t6\t2\t0\t1\t5\t0\t0' "the enzyme name \"Quo\"te\" cannot go into the list"
bad "section end name" $'"},0"\tGAATTC\t6\t2\t0\t1\t5\t0\t0' "line $n: the enzyme name"
head -c 3000 /dev/urandom | tr -d '\n' > long_s
printf 'Z\t' | cat - long_s > s2 && cat "$S" >> s2
"$cli" import-rebase "$E" "$R" s2 2> err.txt
check "long supplier line refused" 1 "$(grep -c 's2, line 1: the line is longer than 1000 bytes.' err.txt)"
printf '\x89PNG\r\n\x1a\n\x00\x01\x02\x1b[2J\xff\xfe\n' > binary_e
"$cli" import-rebase binary_e "$R" "$S" 2> err.txt
check "binary sites file: refused" 1 $?
check "binary sites file: no raw bytes said" "" "$(LC_ALL=C grep -P '[^\x20-\x7e]' err.txt)"
check "binary sites file: escaped" 1 "$(grep -c -F 'not in the REBASE layout: "\x89PNG"' err.txt)"

# The price sheet goes in, and info says where the list came from.
fresh
printf 'Maker,Enzyme,Units,Price,Catalogue number,Date\n"Thermo Fisher Scientific",AatII,300,3300,ER0991,2026-12-01\nNobody Ltd,AatII,1,1,,\n' > prices.csv
"$cli" import-prices prices.csv > out.txt
check "prices: runs" 0 $?
check "prices: the summary" "2 rows read: 1 offers priced anew, 0 new offers, 0 prices as before, 1 rows not matched." "$(sed -n 1p out.txt)"
check "prices: the offer" "AatII,GACGTC,6,1,3300,300" "$(grep '^AatII,GACGTC,6,1,' Cutbase.INI | tr -d '\r')"
cmp -s Cutbase.INI.1.bak "$src/data/Cutbase.INI"
check "prices: the old list kept" 0 $?
printf 'maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,3.3.0\n' > bad.csv
"$cli" import-prices bad.csv 2> err.txt
check "prices: a bad row refused" "1 1" "$? $(grep -c -F 'bad.csv, line 2: the price "3.3.0" is not a plain number' err.txt)"
"$cli" import-rebase e2 "$R" "$S" > /dev/null
"$cli" info > info.txt
check "info" "Enzyme list: Cutbase.INI
15 makers, 1308 offers, 1308 of them priced.
REBASE release 000 imported $(date -u +%F)
Prices last read in $(date -u +%F) from prices.csv" "$(cat info.txt)"
finish "cutbase-cli import merges, checks and tells: all checks passed"
