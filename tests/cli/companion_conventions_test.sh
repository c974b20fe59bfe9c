#!/usr/bin/env bash
# The conventions both companions share: --help on stdout with exit 0, --version, --opt=value,
# unknown options named, "-" for the standard streams, write errors reported, and one set of
# exit codes (0 done, 1 the work failed, 2 bad usage).
set -u
hx=$(readlink -f "$1"); cb=$(readlink -f "$2"); src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
lac=$src/data/ECOLAC.gb
rc() { "$@" >out 2>err; echo $?; }

for prog in "$hx" "$cb"; do
  name=$(basename "$prog")
  check "$name --version" "$name $(sed -n 's/^project(Helixor VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" \
    "$("$prog" --version | head -n 1)"
  check "$name --version licence" "License GPL-3.0-or-later: GNU General Public License, version 3 or later" \
    "$("$prog" --version | sed -n 2p)"
  # Every command's help, and the program's, on stdout; nothing on stderr.
  commands=$("$prog" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { on = 0 }')
  [ -n "$commands" ] || { echo "FAIL: $name --help lists no commands"; fails=$((fails + 1)); }
  for c in "" $commands; do
    check "$name $c --help exit" 0 "$(rc "$prog" $c --help)"
    [ -s out ] && [ ! -s err ] || { echo "FAIL: $name $c --help is not on stdout alone"; fails=$((fails + 1)); }
  done
  check "$name -h" 0 "$(rc "$prog" -h)"
  check "$name without command" 2 "$(rc "$prog")"
  check "$name unknown command" 2 "$(rc "$prog" frobnicate)"
done

# Unknown options are named; bad values are bad usage.
check "unknown option" 2 "$(rc "$hx" read "$lac" --bogus)"
grep -q -- --bogus err || { echo "FAIL: the unknown option is not named: $(cat err)"; fails=$((fails + 1)); }
check "cutbase unknown option" 2 "$(rc "$cb" make-list --bogus)"
grep -q -- --bogus err || { echo "FAIL: cutbase does not name the unknown option: $(cat err)"; fails=$((fails + 1)); }

# --opt=value and --opt value are the same.
printf 'AT\r\n' > at.seq
check "--kind=ssdna" "$("$hx" mw at.seq --kind ssdna)" "$("$hx" mw at.seq --kind=ssdna)"
check "--select=2:4" "$("$hx" revcomp "$lac" --select 2:4)" "$("$hx" revcomp "$lac" --select=2:4)"

# Standard input and output.
check "read - < file" "$("$hx" read "$lac")" "$("$hx" read - < "$lac")"
check "revcomp - < file" "$("$hx" revcomp "$lac")" "$("$hx" revcomp - < "$lac")"
"$hx" convert "$lac" - --format genbank > to_stdout; rc_convert=$?
check "convert IN - exit" 0 "$rc_convert"
"$hx" convert "$lac" to_file.gb --format genbank
cmp -s to_stdout to_file.gb || { echo "FAIL: convert IN - differs from the file written"; fails=$((fails + 1)); }
[ -e ./- ] && { echo "FAIL: convert IN - made a file named -"; fails=$((fails + 1)); }
check "convert - - exit" 0 "$(rc "$hx" convert - - --format fasta < "$lac")"
# Named after the entry, not after standard input.
check "convert - - first line" ">ECOLAC E.coli lactose operon with lacI, lacZ, lacY and lacA genes" "$(head -n 1 out | tr -d '\r')"

# Output lost to a full device is a failure.
"$hx" read "$lac" > /dev/full 2>err; check "read > /dev/full exit" 1 "$?"
grep -q 'standard output' err || { echo "FAIL: no reason for the lost output: $(cat err)"; fails=$((fails + 1)); }
"$hx" convert "$lac" - --format fasta > /dev/full 2>/dev/null; check "convert - > /dev/full" 1 "$?"
"$hx" --help > /dev/full 2>/dev/null; check "--help > /dev/full" 1 "$?"
cp "$src/data/Cutbase.INI" . 2>/dev/null || printf '[Makers]\r\n' > Cutbase.INI
"$cb" objects --by name > /dev/full 2>/dev/null; check "cutbase > /dev/full" 1 "$?"

# A selection or caret outside the text is the work failing, in every command.
for args in "revcomp $lac --select 7470:8" "translate $lac --select 7470:8" "present $lac --select 7470:8" \
            "orf $lac --caret 7478" "find $lac GAATTC --mode next --select 7470:8" "mw $lac --select 7470:8"; do
  check "outside: $args" 1 "$(rc "$hx" $args)"
done
# A malformed one is bad usage.
for args in "revcomp $lac --select 5" "mw $lac --select x:1" "orf $lac --caret x" "read $lac --record 0"; do
  check "malformed: $args" 2 "$(rc "$hx" $args)"
done

# cutbase: a save to "-" prints what the file would hold.
if [ -f "$src/data/Cutbase.INI" ]; then
  cp "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" . 2>/dev/null
  "$cb" make-list --save-cbl LIST.CBL && "$cb" make-list --save-cbl - > stdout.cbl
  cmp -s LIST.CBL stdout.cbl || { echo "FAIL: --save-cbl - differs from the file"; fails=$((fails + 1)); }
  [ -e ./- ] && { echo "FAIL: --save-cbl - made a file named -"; fails=$((fails + 1)); }
  check "options applied in order: except, then clear" 0 "$("$cb" make-list --except-all --clear-all | grep -c excepted)"
  [ "$("$cb" make-list --clear-all --except-all | grep -c excepted)" -gt 0 ] ||
    { echo "FAIL: clear, then except left nothing excepted"; fails=$((fails + 1)); }
fi

finish "all companion convention checks passed"
