#!/usr/bin/env bash
# helixor-cli against names and kinds of file that could cost a user data: a sequence that is
# named like its own result, a FIFO, a link and a very long name as the target, and a
# convert that replaces the header.
set -u
hx=$(readlink -f "$1")
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
crlf() { printf '%s\r\n' "$@"; }
crlf 'EcoRI	GAATTC	2	' > list.dat
crlf "resenz file=$work/list.dat" > Helixor.dat

# A sequence named like one of its results is never replaced by it: not through its own
# name, nor through a link the result name is.
cp "$src/data/ECOLAC.gb" seq.gb
for case in "sites seq.res" "present seq.doc" "present seq.tmp"; do
  set -- $case
  cp seq.gb "$2"
  "$hx" "$1" "$2" > out 2> err; rc=$?
  check "$case: exit" 1 "$rc"
  check "$case: message" "helixor-cli: Cannot write \"$2\": it is the sequence file \"$2\" itself" "$(cat err)"
  cmp -s seq.gb "$2" || { echo "FAIL: $case: the sequence was changed"; fails=$((fails + 1)); }
done
cp seq.gb linked.gb && ln -s linked.gb linked.res
"$hx" sites linked.gb > out 2> err; rc=$?
check "a result that links to the sequence: exit" 1 "$rc"
check "a result that links to the sequence: message" \
  "helixor-cli: Cannot write \"linked.res\": it is the sequence file \"linked.gb\" itself" "$(cat err)"
cmp -s seq.gb linked.gb || { echo "FAIL: the linked sequence was changed"; fails=$((fails + 1)); }

# A FIFO as the target is refused at once; /dev/null and /dev/stdout are written.
mkfifo out.embl
timeout 20 "$hx" convert seq.gb out.embl --format embl > out 2> err; rc=$?
check "FIFO: exit" 1 "$rc"
check "FIFO: message" "helixor-cli: Cannot write \"out.embl\": it is not a regular file" "$(tail -n 1 err)"
timeout 20 "$hx" convert seq.gb /dev/null --format genbank > out 2> err; rc=$?
check "/dev/null: exit" 0 "$rc"
timeout 20 "$hx" convert seq.gb /dev/stdout --format genbank 2> err | head -c 12 > out; rc=${PIPESTATUS[0]}
check "/dev/stdout through a pipe: exit" 0 "$rc"
check "/dev/stdout through a pipe: bytes" "LOCUS       " "$(cat out)"

# A link as the target: the file it leads to is replaced, the link stays.
mkdir keep && cp seq.gb keep/real.gb && ln -s keep/real.gb link.gb
"$hx" convert seq.gb link.gb --format embl 2> err; rc=$?
check "link: exit" 0 "$rc"
[ -L link.gb ] || { echo "FAIL: the link was replaced"; fails=$((fails + 1)); }
check "link: the linked file is replaced" "ID   J01636; SV 1" "$(head -n 1 keep/real.gb | cut -c1-17)"
check "link: nothing else in its folder" "real.gb" "$(ls -A keep)"

# Every name the file system takes is written, however long.
long=$(printf 'n%.0s' $(seq 252)).gb
"$hx" convert seq.gb "$long" --format staden 2> err; rc=$?
check "255-byte name: exit" 0 "$rc"
check "255-byte name: written" "$("$hx" read seq.gb | tail -n 1)" "$("$hx" read "$long" | tail -n 1)"

# convert to another layout keeps the old header in the ".des", as the Save dialog does, and
# says where; the same layout leaves it alone.
mkdir des && cp seq.gb des/lac.gb
"$hx" convert des/lac.gb des/lac.embl --format embl > out 2> err; rc=$?
check "header kept: exit" 0 "$rc"
check "header kept: where" "helixor-cli: the old header is kept in des/lac.des" "$(cat err)"
check "header kept: bytes" "$("$hx" read seq.gb | sed '1d;$d')" "$(cat des/lac.des)"
rm des/lac.des
"$hx" convert des/lac.gb des/again.gb --format genbank > out 2> err
check "same layout: nothing said" "" "$(cat err)"
[ -e des/lac.des ] && { echo "FAIL: a .des was written for the same layout"; fails=$((fails + 1)); }
# A sequence that is its own ".des" is not replaced by its header: the header goes to the
# next free name, and only then is the sequence converted into itself.
cp seq.gb own.des
"$hx" convert own.des own.embl --format embl > out 2> err; rc=$?
check "own .des: exit" 0 "$rc"
check "own .des: message" "helixor-cli: own.des holds something else and is left as it was
helixor-cli: the old header is kept in own-2.des" "$(cat err)"
cmp -s seq.gb own.des || { echo "FAIL: own.des was changed"; fails=$((fails + 1)); }
check "own .des: header kept" "$("$hx" read seq.gb | sed '1d;$d')" "$(cat own-2.des)"
"$hx" convert own.des own.des --format embl > out 2> err; rc=$?
check "own .des into itself: exit" 0 "$rc"
check "own .des into itself: header already kept" "helixor-cli: own.des holds something else and is left as it was
helixor-cli: the old header is kept in own-2.des" "$(cat err)"
check "own .des into itself: converted, the entry's header translated" "ID   J01636; SV 1; linear; genomic DNA; STD; PRO; 7477 BP." "$(head -n 1 own.des | tr -d '\r')"

finish "all name and target checks passed"
