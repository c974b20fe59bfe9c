# Sourced by the command-line checks: a scratch working folder (removed on exit), `check`
# to compare an expected and an actual text, and `finish` to report and set the exit code.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# cutbase-cli outside a data folder uses the user's own one: keep it in the scratch folder.
export XDG_DATA_HOME="$work/.user-data"
fails=0
check() {  # name expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"; echo "--- expected"; printf '%s\n' "$2"; echo "--- got"; printf '%s\n' "$3"
    fails=$((fails + 1))
  fi
}
finish() {  # message printed when every check passed
  [ "$fails" -eq 0 ] && echo "$1"
  exit $((fails > 0))
}
biopython() {  # prints the first python3 that has Biopython, or nothing
  local p
  for p in /usr/bin/python3 python3; do
    if "$p" -c 'import Bio.SeqIO' 2>/dev/null; then echo "$p"; return; fi
  done
}
