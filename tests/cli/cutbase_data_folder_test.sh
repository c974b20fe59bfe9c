#!/usr/bin/env bash
# cutbase-cli started where there is no Cutbase.INI works in the window program's data
# folder (~/.local/share/cutbase, filled from the installed data as the window fills it);
# paths given on the command line still name files from where it was started; a missing
# list is told in English with the folders looked in.
set -u
cli=$(readlink -f "$2")
src=$(readlink -f "$3")
. "$src/tests/cli/check_helpers.sh"
unset XDG_DATA_HOME
export HOME="$work/home"
mkdir -p "$HOME" here
user="$HOME/.local/share/cutbase"

# What the list is in a data folder of its own.
mkdir own && cp "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" "$src/data/Cutbase.dat" own/
(cd own && "$cli" make-list --sizes 6:6 > ../want.txt)

cd here
"$cli" make-list --sizes 6:6 > got.txt 2> err.txt
check "runs outside a data folder" "0" "$?"
check "nothing on stderr" "" "$(cat err.txt)"
cmp -s got.txt ../want.txt
check "the list of the shipped catalogue" 0 $?
check "the data folder filled from the installed data" "Cut_buf.dat Cutbase.INI Cutbase.dat" "$(ls "$user" | tr '\n' ' ' | sed 's/ $//')"
"$cli" make-list --sizes 6:6 --save-txt LIST.TXT --save-cbl sub.cbl 2> err.txt
check "a named list file lands where we started" "err.txt got.txt LIST.TXT sub.cbl" "$(ls | sort -f | tr '\n' ' ' | sed 's/ $//')"
check "nothing saved in the data folder" "" "$(ls "$user" | grep -v -x -e Cut_buf.dat -e Cutbase.INI -e Cutbase.dat)"
"$cli" make-list --save-preinstalled 2> err.txt
check "no Cutbase.dat where we started" "" "$(ls Cutbase.dat 2>/dev/null)"
test "$user/Cutbase.dat" -nt "$user/Cutbase.INI"
check "Cutbase.dat written in the data folder" 0 $?

# The user's own edits there are what later runs read.
sed -i 's/^AatII,GACGTC,6,1,3000,300/AatII,GACGTC,6,1,1,300/' "$user/Cutbase.INI"
check "the edit is read" "AatII	Thermo Fisher Scientific	." \
  "$("$cli" search --name AatII --no-isoschizomers | head -1 | cut -f1,5,6)"
cd ..

# A program without installed data and a home without a list: an English message naming
# both folders, exit 1, nothing made.
mkdir bin && cp "$cli" bin/
rm -rf "$HOME/.local"
mkdir there && cd there
for cmd in make-list "search --name EcoRI" "objects --by name"; do
  "$work/bin/cutbase-cli" $cmd > out.txt 2> err.txt
  check "$cmd: fails" 1 $?
  check "$cmd: the message" \
    "cutbase-cli: Cutbase.INI was not found in the working folder $work/there/ nor in the data folder $user/." \
    "$(cat err.txt)"
  check "$cmd: ASCII only" "" "$(LC_ALL=C grep -P '[^\x00-\x7f]' err.txt)"
done
check "no data folder made" "no" "$(test -e "$HOME/.local/share/cutbase" && echo yes || echo no)"
"$work/bin/cutbase-cli" preinstalled 2> err.txt
check "preinstalled: the message" \
  "cutbase-cli: Cutbase.dat was not found in the working folder $work/there/ nor in the data folder $user/." \
  "$(cat err.txt)"

# Without installed data, a list the user keeps in the data folder is used.
mkdir -p "$user" && cp "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" "$user/"
"$work/bin/cutbase-cli" make-list --sizes 6:6 > got.txt
check "the user's own data folder" 0 "$(cmp -s got.txt ../want.txt; echo $?)"
# A working folder with a list keeps it, whatever the data folder holds.
cd "$work/own" && "$work/bin/cutbase-cli" search --name AatII --no-isoschizomers | head -1 | cut -f6 > price.txt
check "the working folder's list first" "9.2" "$(cat price.txt)"
finish "cutbase-cli data folder: all checks passed"
