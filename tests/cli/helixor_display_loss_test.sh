#!/usr/bin/env bash
# The helixor window on a virtual X display that goes away (Ctrl+C in a terminal ends the
# display server too): the toolkit ends the program, and the settings and the backup are
# still written in full.
set -u
hx=$(dirname "$(readlink -f "$1")")/helixor
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
command -v Xvfb >/dev/null || { echo "Xvfb not installed"; exit 77; }
unset QT_QPA_PLATFORM

# Xvfb picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>display.txt 2>/dev/null & xvfb=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
display=:$(head -1 display.txt)

cp "$src/data/ECOLAC.gb" lac.gb
printf 'autoload= 0 \r\noutput line=55\r\n' > Helixor.dat
DISPLAY=$display "$hx" "$work/lac.gb" >/dev/null 2>err.txt & pid=$!
# The program catches SIGTERM (bit 15 of SigCgt) once its startup has read the files.
for _ in $(seq 300); do
  cgt=$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$cgt" ] && (( (16#$cgt >> 14) & 1 )) && break
  sleep 0.1
done
# and once its window is up: a display gone while the window is still being made is
# another case (the toolkit may abort there, before any handler of ours can run).
for _ in $(seq 300); do
  id=$(xwininfo -display "$display" -root -tree 2>/dev/null | awk '/\("helixor" "Helixor"\)/ { print $1; exit }')
  [ -n "$id" ] && xwininfo -display "$display" -id "$id" 2>/dev/null | grep -q IsViewable && break
  sleep 0.1
done
kill "$xvfb"
wait "$xvfb"
wait "$pid"
check "the program ended" "1" "$(grep -c 'X11 connection broke' err.txt)"
check "settings lines" "17" "$(wc -l < Helixor.dat | tr -d ' ')"
check "last seq" "last seq=$work/lac.gb" "$(head -1 Helixor.dat | tr -d '\r')"
check "setting kept" "output line=55" "$(grep '^output line=' Helixor.dat | tr -d '\r')"
check "backup holds the sequence" "GACACCATCGAATGG" "$(head -c 15 helixor.nuc 2>/dev/null)"
check "backup ends in CR LF" "0d0a" "$(tail -c 2 helixor.nuc 2>/dev/null | od -An -tx1 | tr -d ' \n')"

finish "all display-loss checks passed"
