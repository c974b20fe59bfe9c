#!/usr/bin/env bash
# convert keeps the header it replaces in a ".des" beside the output and says where; a
# ".des" that holds something else (notes of the user's own) is never replaced.
set -u
hx=$1; src=$3
. "$src/tests/cli/check_helpers.sh"

cp "$src/data/ECOLAC.gb" .
header=$("$hx" read ECOLAC.gb | sed '1d;$d')
echo "my notes" >ECOLAC.des

"$hx" convert --format fasta ECOLAC.gb out.fa 2>err; rc=$?
check "exit" 0 "$rc"
check "says where" "helixor-cli: the old header is kept in out.des" "$(cat err)"
check "the notes beside the input stay" "my notes" "$(cat ECOLAC.des)"
check "the header beside the output" "$header" "$(cat out.des)"

# Again: the same header is there already, so nothing new is made.
"$hx" convert --format fasta ECOLAC.gb out.fa 2>err
check "again: the same file" "helixor-cli: the old header is kept in out.des" "$(cat err)"
check "again: no second copy" "" "$(ls out-2.des 2>/dev/null)"

# A ".des" beside the output that holds something else: the next free name, and said.
echo "other notes" >other.des
echo "more notes" >other-2.des
"$hx" convert --format embl ECOLAC.gb other.embl 2>err; rc=$?
check "taken: exit" 0 "$rc"
check "taken: says both" "helixor-cli: other.des holds something else and is left as it was
helixor-cli: the old header is kept in other-3.des" "$(cat err)"
check "taken: first notes" "other notes" "$(cat other.des)"
check "taken: second notes" "more notes" "$(cat other-2.des)"
check "taken: header" "$header" "$(cat other-3.des)"

# Into another folder; to standard output the header stays beside the input.
mkdir sub
"$hx" convert --format fasta ECOLAC.gb sub/lac.fa.gz 2>err
check "other folder" "helixor-cli: the old header is kept in sub/lac.des" "$(cat err)"
"$hx" convert --format fasta ECOLAC.gb - >/dev/null 2>err
check "standard output" "helixor-cli: ECOLAC.des holds something else and is left as it was
helixor-cli: the old header is kept in ECOLAC-2.des" "$(cat err)"
check "standard output: notes stay" "my notes" "$(cat ECOLAC.des)"

# A folder where the ".des" would go counts as taken, never as a place to write.
mkdir dir.des
"$hx" convert --format fasta ECOLAC.gb dir.fa 2>err
check "a folder of that name" "helixor-cli: dir.des holds something else and is left as it was
helixor-cli: the old header is kept in dir-2.des" "$(cat err)"

finish "convert keeps replaced headers beside the output and replaces no one's notes"
