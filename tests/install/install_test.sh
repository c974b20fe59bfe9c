#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1; src=$2
prefix=$(mktemp -d); work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/helixor bin/cutbase bin/helixor-cli bin/cutbase-cli \
         share/helixor/Cutbase.INI share/helixor/Cutbase.dat share/helixor/Cut_buf.dat \
         share/helixor/ABC.wav share/helixor/ECOLAC.gb \
         share/applications/helixor.desktop share/applications/cutbase.desktop \
         share/icons/hicolor/scalable/apps/helixor.svg share/icons/hicolor/scalable/apps/cutbase.svg \
         share/mime/packages/helixor.xml \
         share/metainfo/org.example.helixor.metainfo.xml share/metainfo/org.example.cutbase.metainfo.xml \
         share/doc/helixor/guide.md share/doc/helixor/images/helixor-main.png share/doc/helixor/copyright \
         share/man/man1/helixor.1.gz share/man/man1/cutbase.1.gz; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# Nothing is left in the old places.
[ ! -e "$prefix/lib/helixor" ] || fail "lib/helixor is still installed"
[ ! -e "$prefix/share/doc/Helixor" ] || fail "share/doc/Helixor is still installed"
# The desktop entries name programs that are installed.
for d in helixor cutbase; do
  exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/$d.desktop")
  [ -x "$prefix/bin/$exe" ] || fail "$d.desktop starts $exe, which is not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/helixor.desktop" "$prefix/share/applications/cutbase.desktop"
fi
if command -v xmllint >/dev/null; then xmllint --noout "$prefix/share/mime/packages/helixor.xml"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "metainfo does not validate"
fi

# The companions' pages are made from their usage text and name every command.
if command -v help2man >/dev/null; then
  # Read whole before it is searched: grep -q leaving early would end man with SIGPIPE, and
  # pipefail would take that for a failure.
  page() { MANWIDTH=200 man -l "$prefix/share/man/man1/$1.1.gz" 2>/dev/null | col -b; }
  helixorPage=$(page helixor-cli)
  cutbasePage=$(page cutbase-cli)
  for c in read convert revcomp translate orf find mw sites present; do
    grep -q "helixor-cli $c " <<<"$helixorPage" || fail "man helixor-cli lacks the command $c"
  done
  for c in make-list search preinstalled objects; do
    grep -q "cutbase-cli $c" <<<"$cutbasePage" || fail "man cutbase-cli lacks the command $c"
  done
  for o in --sizes --price-limit --save-preinstalled; do
    grep -q -- "$o" <<<"$cutbasePage" || fail "man cutbase-cli lacks the option $o"
  done
  grep -q "EXIT STATUS" <<<"$helixorPage" || fail "man helixor-cli has no exit status"
else
  echo "help2man is not installed: the companions' manual pages were not made or checked"
fi

# The installed site search finds the enzyme list in share/helixor.
cp "$prefix/share/helixor/ECOLAC.gb" "$work/"
(cd "$work" && "$prefix/bin/helixor-cli" sites ECOLAC.gb) || fail "helixor-cli sites failed from the installed copy"
[ -s "$work/ECOLAC.res" ] || fail "no result file from the installed copy"
grep -q $'^EcoRI\tGAATTC\t' "$work/ECOLAC.res" || fail "EcoRI missing from the installed copy's result"

# helixor's result files keep out of other programs' types: the site list is text of its
# own, a game engine's text resource of the same ending keeps its type, the work file is
# text by its content, and ".doc" stays the word processor's.
(cd "$work" && "$prefix/bin/helixor-cli" present ECOLAC.gb >/dev/null) || fail "helixor-cli present failed"
# The painting commands load their module from the installed library folder.
(cd "$work" && "$prefix/bin/helixor-cli" map ECOLAC.gb --out map.svg 2>/dev/null) || fail "helixor-cli map failed from the installed copy"
grep -q "lacZ" "$work/map.svg" || fail "the installed copy's map lacks lacZ"
# The Map window of the installed program finds the list where the companions do, and
# draws the sites of the unique cutters that `cutters` lists there.
cutters=$(cd "$work" && "$prefix/bin/helixor-cli" cutters ECOLAC.gb --max 1 | cut -f1 | sort)
[ "$(printf '%s\n' "$cutters" | wc -l)" -gt 20 ] || fail "the installed cutters lists too few enzymes: $cutters"
grep -q "AatII" <<<"$cutters" || fail "the installed cutters lacks AatII"
cp "$build/tests/install/map_window_probe" "$prefix/bin/"
drawn=$(cd "$work" && "$prefix/bin/map_window_probe" ECOLAC.gb 2>"$work/probe.err") || { cat "$work/probe.err"; fail "the map window probe failed"; }
rm "$prefix/bin/map_window_probe"
[ "$drawn" = "$cutters" ] || { cat "$work/probe.err"; fail "the installed Map window draws other sites than cutters lists"; }
grep -q "share/helixor/Cutbase.dat" "$work/probe.err" || { cat "$work/probe.err"; fail "the installed Digest window reads another list"; }
if command -v gio >/dev/null && command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/mime/packages"
  cp "$prefix/share/mime/packages/helixor.xml" "$work/mime/mime/packages/"
  update-mime-database "$work/mime/mime" 2>/dev/null
  printf '[gd_resource type="Resource" format=3]\n' >"$work/scene.res"
  type_of() { XDG_DATA_DIRS="$work/mime:/usr/share" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
  [ "$(type_of "$work/ECOLAC.res")" = text/x-helixor-sites ] || fail "ECOLAC.res is $(type_of "$work/ECOLAC.res")"
  [ "$(type_of "$work/scene.res")" = application/x-godot-resource ] || fail "a game resource became $(type_of "$work/scene.res")"
  [ "$(type_of "$work/ECOLAC.tmp")" = text/plain ] || fail "ECOLAC.tmp is $(type_of "$work/ECOLAC.tmp")"
  [ "$(type_of "$work/ECOLAC.doc")" = application/msword ] || fail ".doc was taken over: $(type_of "$work/ECOLAC.doc")"
else
  echo "gio or update-mime-database is not installed: the file types were not checked"
fi

# start PROGRAM FOLDER [terminal]: runs the installed window program for 4 s in FOLDER with
# the scratch home, without a terminal (as a desktop menu starts it) or on one; it must
# still be running when stopped, and is stopped politely so helixor writes its files.
start() {
  local p=$1 dir=$2 how=${3:-menu} cmd rc
  cmd="cd '$dir' && exec env -u XDG_DATA_HOME HOME='$work/home' timeout -s TERM 4 '$prefix/bin/$p'"
  set +e
  if [ "$how" = terminal ]; then
    script -qec "$cmd" /dev/null >"$work/$p.log" 2>&1
  else
    bash -c "$cmd" </dev/null >"$work/$p.log" 2>&1
  fi
  rc=$?
  set -e
  [ $rc -eq 124 ] || { cat "$work/$p.log"; fail "$p ($how start in $dir) ended by itself (exit $rc) instead of running"; }
}
mkdir -p "$work/home"
for p in helixor cutbase; do start "$p" "$work/home"; done
# Started outside any data folder, cutbase works in the user's own one, filled from the
# installed files.
[ -s "$work/home/.local/share/cutbase/Cutbase.INI" ] || fail "cutbase did not set up its data folder"
cmp -s "$work/home/.local/share/cutbase/Cutbase.INI" "$prefix/share/helixor/Cutbase.INI" || fail "data folder list differs"
(cd "$work/home/.local/share/cutbase" && "$prefix/bin/cutbase-cli" make-list >"$work/list.txt") || fail "cutbase-cli make-list failed in the data folder"
grep -q $'^EcoRI\t' "$work/list.txt" || fail "the list made in the data folder lacks EcoRI"
# Started from a menu, helixor keeps its settings and safety copy out of the home folder.
[ -s "$work/home/.local/share/helixor/Helixor.dat" ] || fail "helixor did not write its settings in ~/.local/share/helixor"
[ -e "$work/home/.local/share/helixor/helixor.nuc" ] || fail "helixor did not write its safety copy in ~/.local/share/helixor"
[ ! -e "$work/home/Helixor.dat" ] && [ ! -e "$work/home/helixor.nuc" ] || fail "helixor wrote into the home folder"
# Started from a terminal it keeps the working folder, even the home folder.
if command -v script >/dev/null; then
  start helixor "$work/home" terminal
  [ -s "$work/home/Helixor.dat" ] || fail "helixor on a terminal did not write its settings in the working folder"
else
  echo "script is not installed: the terminal start was not checked"
fi
echo "installed into $prefix and started helixor and cutbase from there"
