#!/usr/bin/env bash
# Makes the guide's pictures again: each program runs on a private X display with a window
# manager, in a scratch copy of data/, is driven by keys, and the active window is saved.
# Needs Debian's xvfb, openbox, xdotool and imagemagick. Usage: scripts/make_screenshots.sh [BIN]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$src/build/bin}" && pwd)
out=$src/docs/images
mkdir -p "$out"
for c in Xvfb openbox xdotool import; do command -v $c >/dev/null || { echo "missing $c" >&2; exit 1; }; done

# The server takes the first free display number and says which: a number of our own
# choosing may be another's display, and the pictures would be of its windows.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xpid=$!
wpid=""
trap 'kill $xpid $wpid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "the virtual X display (Xvfb) did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 & wpid=$!
sleep 0.5

# shot NAME PROGRAM ARGS... -- KEYS...: start fresh, type the keys, save the active window.
# ONLY=NAME makes that one picture; PREP runs in the scratch folder before the program starts.
shot() {
  local name=$1; shift
  [ -n "${ONLY:-}" ] && [ "$name" != "$ONLY" ] && return 0
  local cmd=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmd+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  rm -rf "$work/run"; mkdir -p "$work/run"; cp "$src"/data/* "$work/run/"
  [ -z "${SETTINGS:-}" ] || printf '%b' "$SETTINGS" > "$work/run/Helixor.dat"
  [ -z "${PREP:-}" ] || (cd "$work/run" && eval "$PREP")
  (cd "$work/run" && exec "${cmd[@]}") >/dev/null 2>&1 & local pid=$!
  sleep 2
  for k in "$@"; do
    case "$k" in
      type:*) xdotool type --delay 60 "${k#type:}" ;;
      sleep:*) sleep "${k#sleep:}" ;;
      click:*) local xy=${k#click:}
               xdotool mousemove --window "$(xdotool getactivewindow)" "${xy%,*}" "${xy#*,}" click 1 ;;
      *) xdotool key "$k" ;;
    esac
    sleep 0.6
  done
  local win
  win=$(xdotool getactivewindow 2>/dev/null || true)
  if [ -n "$win" ]; then import -window "$win" -frame "$out/$name.png"; else import -window root "$out/$name.png"; fi
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  echo "saved docs/images/$name.png"
}

H="$bin/helixor"; C="$bin/cutbase"
SETTINGS='autoload= 0 \r\nvoice?= 0 \r\nopen editor= 0 \r\n'
shot helixor-main      "$H" ECOLAC.gb
shot helixor-load      "$H" ECOLAC.gb -- ctrl+l
shot helixor-setup     "$H" ECOLAC.gb -- alt+s
shot helixor-find      "$H" ECOLAC.gb -- ctrl+f type:ATGACC
shot helixor-orf       "$H" ECOLAC.gb -- click:230,72 ctrl+a type:1500 Return ctrl+o
shot helixor-mw        "$H" ECOLAC.gb -- ctrl+a ctrl+t ctrl+a ctrl+m
shot helixor-about     "$H" ECOLAC.gb -- alt+h Up Return
shot helixor-save      "$H" ECOLAC.gb -- click:49,40
shot helixor-description "$H" ECOLAC.gb -- alt+u Up Up Return
# A FASTA file of three records, loaded: the record chooser with the second one picked.
PREP='{ printf ">ECOLAC E.coli lactose operon\r\n"; "$bin/helixor-cli" read ECOLAC.gb | tail -n 1 | fold -w 60;
  printf ">pUC19-MCS polylinker of pUC19\r\nGAATTCGAGCTCGGTACCCGGGGATCCTCTAGAGTCGACCTGCAGGCATGCAAGCTT\r\n";
  printf ">lacZ-alpha first codons of lacZ\r\nATGACCATGATTACGCCAAGCTTGCATGCCTGCAGGTCGAC\r\n"; } > three.seq'
shot helixor-records   "$H" ECOLAC.gb -- ctrl+l Home Return Down
PREP=""
# The circular plasmid: enzymes cutting once, cheapest first, two of the cheapest ticked.
shot helixor-digest    "$H" AB031077.embl -- alt+f Up Up Up Up Return Down Down alt+h Tab space Down space Down Down space
# The Features window on ECOLAC: its CDSs, the second chosen.
shot helixor-features  "$H" ECOLAC.gb -- alt+f Up Up Up Up Up Up Up Return sleep:1 Down Tab Tab Down Down
# Maps: the plasmid as a circle, ECOLAC straight with its lac genes.
shot helixor-map-circular "$H" AB031077.embl -- alt+f Up Up Up Return sleep:1
shot helixor-map-linear   "$H" ECOLAC.gb -- alt+f Up Up Up Return sleep:1
# A cloning plan: the plasmid opened in its cloning sites, a piece of lacZ between XbaI and
# EcoRI as the insert.
PREP='printf ">lacZ-part\n%s\n" "ACACACTCTAGA$("$bin/helixor-cli" read ECOLAC.gb | tail -n 1 | cut -c1500-2499)GAATTCACACAC" > insert.fa'
shot helixor-plan      "$H" AB031077.embl -- alt+f Up Up Return sleep:1 alt+o m alt+f sleep:1 type:insert.fa Return sleep:1 alt+k type:13..1012 alt+p sleep:1
PREP=""

SETTINGS=""
shot cutbase-main           "$C"
shot cutbase-result         "$C" -- alt+f p
shot cutbase-sizes          "$C" -- alt+f p ctrl+l
shot cutbase-prices         "$C" -- alt+f p ctrl+p
shot cutbase-cutting-sites  "$C" -- alt+f p ctrl+b
shot cutbase-save           "$C" -- alt+f p ctrl+f

# The product of a cloning plan: lacY of ECOLAC in the plasmid's cloning sites, as a map.
if [ -z "${ONLY:-}" ] || [ "$ONLY" = helixor-plan-product ]; then
  rm -rf "$work/run"; mkdir -p "$work/run"; cp "$src"/data/* "$work/run/"
  (cd "$work/run" &&
   "$bin/helixor-cli" ligate AB031077.embl ECOLAC.gb --region 4385..4441 --keep 4410..5663 --enzymes SalI,EcoRI \
     --list Cutbase.dat --name pLacY --out pLacY.gb 2>/dev/null &&
   "$bin/helixor-cli" map pLacY.gb --list Cutbase.dat --max-cuts 1 --width 900 --out "$out/helixor-plan-product.png" 2>/dev/null)
  echo "saved docs/images/helixor-plan-product.png"
fi

# The first page of ECOLAC's presentation as printed to PDF.
if [ -z "${ONLY:-}" ] || [ "$ONLY" = helixor-presentation-page ]; then
  rm -rf "$work/run"; mkdir -p "$work/run"; cp "$src"/data/* "$work/run/"
  (cd "$work/run" && "$bin/helixor-cli" sites ECOLAC.gb >/dev/null &&
   "$bin/helixor-cli" present ECOLAC.gb --pdf ECOLAC.pdf >/dev/null &&
   pdftoppm -f 1 -l 1 -png -r 90 -singlefile ECOLAC.pdf "$out/helixor-presentation-page")
  echo "saved docs/images/helixor-presentation-page.png"
fi
