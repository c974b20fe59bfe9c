#!/usr/bin/env bash
# Sourced by setup.sh for its run without a display; the tests source it too.
# headless_run [BIN]: helixor (from BIN, ../build/bin by default) on ECOLAC.gb in the working
# folder, on a virtual X display: says what runs where, saves a picture of the window
# once it is up, shows the sample's restriction-site map (.res) through helixor-cli, and
# waits; Ctrl+C ends helixor, which writes its settings and backup, then the display.
headless_run() {
  local bin out hx shot res cli
  bin=$(readlink -f "${1:-../build/bin}")
  cli=$bin/helixor-cli
  out=$(mktemp -d "${TMPDIR:-/tmp}/helixor-run.XXXXXX")
  # Its own session: the Ctrl+C meant for helixor must not end the display before it.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$out/display" 2>"$out/xvfb.log" & xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
  if [ ! -s "$out/display" ]; then
    echo "The virtual X display (Xvfb) did not start; see $out/xvfb.log." >&2
    kill "$xvfb_pid" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$(head -1 "$out/display")"
  trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
  # Its messages (sound device, toolkit) go to a log, so that what follows stays readable.
  "$bin/helixor" ECOLAC.gb >"$out/helixor.log" 2>&1 & hx=$!
  echo "No display found (DISPLAY is not set), so helixor runs on a virtual X display:"
  echo "  helixor      $bin/helixor ECOLAC.gb (process $hx)"
  echo "  folder       $PWD (its settings Helixor.dat and backup helixor.nuc are written here)"
  echo "  display      $DISPLAY, Xvfb process $xvfb_pid"
  echo "  messages     $out/helixor.log"
  # The picture once the window is mapped (the toolkit needs a moment on a cold start).
  shot="$out/helixor-window.png"
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Helixor' && break
    kill -0 "$hx" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  if import -window root "$shot" 2>/dev/null; then
    echo "  picture      $shot (the window after start)"
  else
    echo "  picture      none: import (imagemagick) could not take one" >&2
  fi
  # What F5 in the window makes: the sites of the pre-installed enzyme list in the sample.
  cp ECOLAC.gb "$out/"
  for f in Cutbase.dat Helixor.dat; do [ -f "$f" ] && cp "$f" "$out/"; done
  if res=$(cd "$out" && "$cli" sites ECOLAC.gb 2>&1); then
    echo
    echo "The restriction sites of ECOLAC.gb, from helixor-cli sites ($out/$res):"
    cat "$out/$res"
    echo "($(wc -l < "$out/$res") enzymes; the same file as F5 writes in the window.)"
  else
    echo "helixor-cli sites ECOLAC.gb failed: $res" >&2
  fi
  echo
  echo "helixor runs on $DISPLAY; picture: $shot. Ctrl+C ends it."
  # Ctrl+C reaches helixor itself (same terminal); a kill of this script is passed on.
  trap ':' INT
  trap 'kill -TERM "$hx" 2>/dev/null' TERM HUP
  local rc=0
  while kill -0 "$hx" 2>/dev/null; do
    wait "$hx" && rc=0 || rc=$?
  done
  return "$rc"
}

