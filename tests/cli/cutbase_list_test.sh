#!/usr/bin/env bash
# cutbase-cli list commands on a small catalogue in a scratch working directory.
set -u
cli=$(readlink -f "$2")
. "$(dirname "$0")/check_helpers.sh"
T=$'\t'

# Missing enzyme list: the message, exit 1, and no empty file left behind. A copy of the
# program without installed data, so that nothing is found outside this folder either.
mkdir -p "$work/bin" && cp "$cli" "$work/bin/"
bare="$work/bin/cutbase-cli"
out=$("$bare" make-list 2>&1); rc=$?
check "missing list exit code" 1 "$rc"
case "$out" in *"Cutbase.INI was not found in the working folder $work/"*) ;; *) echo "FAIL: message: $out"; fails=$((fails + 1));; esac
[ -e Cutbase.INI ] && { echo "FAIL: empty Cutbase.INI left"; fails=$((fails + 1)); }
"$bare" objects --by name >/dev/null 2>&1; check "objects without a list" 1 "$?"
"$bare" preinstalled >/dev/null 2>&1; check "preinstalled without a list" 1 "$?"

printf '%s\r\n' \
  '; test catalogue' \
  '{MAKER=' 'Alpha,1' 'Beta,1' '"Gamma, Inc.",0.5' '},0' \
  '{MENU=' 'by name,by site,,,,' \
  '{RESTRICTION ENZYMES=' \
  'EcoRI,GAATTC,2,1,1000,100' \
  'BamHI,GGATCC,2,1,500,100' \
  'BstI,GGATCC,2,2,400,100' \
  'EcoRI,GAATTC,2,2,900,100' \
  'BamHI,GGATCC,2,3,600,100' \
  'ecoXI,GAATTC,2,1,2000,100' \
  'BsaI,GGTCTC,"8,-5",1,1000,12' \
  '},0' > Cutbase.INI
printf 'EcoRII\t1\r\nBamHI\t23\r\n' > Cut_buf.dat

check "make-list" \
"BamHI${T}GGATCC${T}2${T}H${T}Gamma, Inc.${T}3.${T}
BsaI${T}GGTCTC${T}8,-5${T}${T}Alpha${T}83.33${T}
EcoRI${T}GAATTC${T}2${T}L${T}Beta${T}9.${T}
${T}${T}${T}${T}${T}${T}" "$("$cli" make-list)"

check "make-list --no-isoschizomers" \
"BamHI BsaI BstI EcoRI ecoXI  " "$("$cli" make-list --no-isoschizomers | cut -f1 | tr '\n' ' ')"

check "search --name" \
"BamHI${T}GGATCC${T}2${T}H${T}Gamma, Inc.${T}3.${T}
BstI${T}GGATCC${T}2${T}${T}Beta${T}4.${T}
BamHI${T}GGATCC${T}2${T}H${T}Alpha${T}5.${T}
${T}${T}${T}${T}${T}${T}" "$("$cli" search --name BamHI)"
check "search --name --no-isoschizomers" "BamHI BamHI  " \
  "$("$cli" search --name BamHI --no-isoschizomers | cut -f1 | tr '\n' ' ')"
check "search --site" "EcoRI EcoRI ecoXI  " "$("$cli" search --site GAATTC | cut -f1 | tr '\n' ' ')"
check "search for nothing" "${T}${T}${T}${T}${T}${T}" "$("$cli" search --site TTTT)"

check "objects by name" "BamHI BsaI BstI EcoRI ecoXI " "$("$cli" objects --by name | tr '\n' ' ')"
check "objects by site" "GAATTC GGATCC GGTCTC " "$("$cli" objects --by site | tr '\n' ' ')"

printf 'A\tAA\t1\tL\tm\t2.\texcepted\t\r\nB\tCC\t1\t\tm\t3.\t\t\r\n' > Cutbase.dat
check "preinstalled" "A${T}AA${T}1${T}L${T}m${T}2.${T}excepted
B${T}CC${T}1${T}${T}m${T}3.${T}" "$("$cli" preinstalled)"

"$cli" >/dev/null 2>&1; check "no command" 2 "$?"
"$cli" search >/dev/null 2>&1; check "search without target" 2 "$?"
"$cli" objects --by maker >/dev/null 2>&1; check "objects bad mode" 2 "$?"
"$cli" make-list --bogus >/dev/null 2>&1; check "unknown list option" 2 "$?"

finish "all cutbase-cli list checks passed"
