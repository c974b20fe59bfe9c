#!/usr/bin/env bash
# The helixor program's startup, offscreen: a signal while a startup warning waits for OK ends
# it without writing the settings or the backup from what it had not finished reading, and a
# file named like a Qt option is opened as the file.
set -u
hx=$(dirname "$(readlink -f "$1")")/helixor
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
export QT_QPA_PLATFORM=offscreen
crlf() { printf '%s\r\n' "$@"; }
# Waits (up to a minute) for the process to end; false when it did not.
ended() {
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

cp "$src/data/ECOLAC.gb" lac.gb
for sig in TERM INT; do
  crlf "last seq=$work/lac.gb" 'autoload= 1 ' 'fontsize=2000000000' 'output line=55' 'voice?= 0 ' > Helixor.dat
  crlf 'SAFETY COPY' > helixor.nuc
  cp Helixor.dat settings.before; cp helixor.nuc backup.before
  "$hx" > /dev/null 2> err & pid=$!
  # The warning is written to stderr as its box opens: the marker that the startup waits.
  for _ in $(seq 600); do grep -q 'can not be found' err && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  check "SIG$sig: the startup warns" "helixor: 2000000000 can not be found! Please fix it in SETUP" "$(grep '^helixor: ' err)"
  kill -$sig $pid
  if ended $pid; then
    wait $pid
  else
    echo "FAIL: SIG$sig during the startup warning did not end the program"; fails=$((fails + 1))
    kill -9 $pid; wait $pid
  fi
  cmp -s settings.before Helixor.dat || { echo "FAIL: SIG$sig: Helixor.dat was rewritten"; fails=$((fails + 1)); }
  cmp -s backup.before helixor.nuc || { echo "FAIL: SIG$sig: helixor.nuc was rewritten"; fails=$((fails + 1)); }
done

# A file named like one of Qt's options is the file to open, not an option.
rm -f Helixor.dat helixor.nuc
cp lac.gb ./-reverse
"$hx" -reverse > /dev/null 2>&1 & pid=$!
# Ready once SIGTERM is caught and the pair of sockets that carries it to the window is
# open: the cleanup of temporary files catches SIGTERM too, earlier in the startup.
for _ in $(seq 600); do
  cgt=$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  sockets=$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -c 'socket:')
  [ -n "$cgt" ] && (( (16#$cgt >> 14) & 1 )) && [ "$sockets" -ge 2 ] && break
  sleep 0.1
done
kill -TERM $pid; wait $pid
check "-reverse: last seq" "last seq=-reverse" "$(head -n 1 Helixor.dat | tr -d '\r')"
check "-reverse: the file was read" "GACACCATCGAATGG" "$(head -c 15 helixor.nuc 2>/dev/null)"

finish "all helixor startup checks passed"
