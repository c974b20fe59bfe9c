#!/usr/bin/env bash
# The README's run without a display: it says what runs where, saves a picture of the window
# and names it, prints the sample's site map as helixor-cli makes it, and on Ctrl+C helixor
# writes its settings and backup before the display goes.
set -u
bin=$(dirname "$(readlink -f "$1")")
src=$(readlink -f "$3")
. "$src/tests/cli/check_helpers.sh"
for c in Xvfb import xwininfo setsid; do command -v $c >/dev/null || { echo "$c not installed"; exit 77; }; done
unset DISPLAY QT_QPA_PLATFORM
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR" run ref
cp "$src"/data/* run/
cp "$src/data/ECOLAC.gb" "$src/data/Cutbase.dat" ref/
(cd ref && "$bin/helixor-cli" sites ECOLAC.gb > /dev/null)

cd run
setsid bash -c '. "$1/scripts/headless_run.sh"; headless_run "$2"' _ "$src" "$bin" > ../out.txt 2>&1 & group=$!
# It is ready when it says how to end it.
for _ in $(seq 600); do grep -q 'Ctrl+C ends it\.' ../out.txt && break; sleep 0.1; done
check "it waits for Ctrl+C" 1 "$(grep -c 'Ctrl+C ends it\.' ../out.txt)"
check "the program named" "  helixor      $bin/helixor ECOLAC.gb" "$(grep '^  helixor ' ../out.txt | sed 's/ (process [0-9]*)//')"
check "the folder named" "  folder       $work/run (its settings Helixor.dat and backup helixor.nuc are written here)" \
  "$(grep '^  folder ' ../out.txt)"
display=$(sed -n 's/^  display      \(:[0-9]*\), Xvfb process [0-9]*$/\1/p' ../out.txt)
check "the display named" 1 "$([ -n "$display" ] && [ -e "/tmp/.X11-unix/X${display#:}" ] && echo 1)"
picture=$(sed -n 's/^  picture      \(.*\.png\) (the window after start)$/\1/p' ../out.txt)
check "a picture saved" "PNG" "$(head -c 4 "$picture" 2>/dev/null | tail -c 3)"
# A window is drawn on it, not a bare screen.
check "the window is on the picture" 1 "$([ "$(identify -format %k "$picture" 2>/dev/null || echo 0)" -gt 16 ] && echo 1)"
res=$(sed -n 's/^The restriction sites of ECOLAC.gb, from helixor-cli sites (\(.*\)):$/\1/p' ../out.txt)
sed -n '/^The restriction sites of ECOLAC.gb/,/^([0-9]* enzymes/p' ../out.txt | sed '1d;$d' > shown.res
cmp -s shown.res ../ref/ECOLAC.res
check "the site map shown is helixor-cli's" 0 $?
check "and kept where it says" 0 "$(cmp -s "$res" ../ref/ECOLAC.res; echo $?)"
check "no result written in the working folder by it" "" "$(ls ECOLAC.res 2>/dev/null)"

# Ctrl+C in the terminal: the whole group gets SIGINT.
kill -INT -- "-$group"
for _ in $(seq 300); do kill -0 "$group" 2>/dev/null || break; sleep 0.1; done
check "it ended" 1 "$(kill -0 "$group" 2>/dev/null || echo 1)"
check "settings written" "17" "$(wc -l < Helixor.dat | tr -d ' ')"
check "last seq" "last seq=ECOLAC.gb" "$(head -1 Helixor.dat | tr -d '\r')"
check "backup holds the sequence" "GACACCATCG" "$(head -c 10 helixor.nuc 2>/dev/null)"
check "the display outlived the program" "" "$(grep 'X11 connection broke' "$(dirname "$picture")/helixor.log")"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] || break; sleep 0.1; done
check "the display is gone" "" "$(ls "/tmp/.X11-unix/X${display#:}" 2>/dev/null)"
finish "headless run: all checks passed"
