#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1; src=$2
prefix=$(mktemp -d); work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/helixor bin/cutbase bin/helixor-cli bin/cutbase-cli \
         lib/helixor/Cutbase.INI lib/helixor/Cutbase.dat lib/helixor/ABC.wav lib/helixor/ECOLAC.gb \
         share/applications/helixor.desktop share/applications/cutbase.desktop \
         share/icons/hicolor/scalable/apps/helixor.svg share/icons/hicolor/scalable/apps/cutbase.svg \
         share/mime/packages/helixor.xml; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# The desktop entries name programs that are installed.
for d in helixor cutbase; do
  exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/$d.desktop")
  [ -x "$prefix/bin/$exe" ] || fail "$d.desktop starts $exe, which is not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/helixor.desktop" "$prefix/share/applications/cutbase.desktop"
fi
if command -v xmllint >/dev/null; then xmllint --noout "$prefix/share/mime/packages/helixor.xml"; fi

# The installed site search finds the enzyme list in its own folder, as a built one does.
cp "$src/data/ECOLAC.gb" "$work/"
(cd "$work" && "$prefix/bin/helixor-cli" sites ECOLAC.gb) || fail "helixor-cli sites failed from the installed copy"
[ -s "$work/ECOLAC.res" ] || fail "no result file from the installed copy"
grep -q $'^EcoRI\tGAATTC\t' "$work/ECOLAC.res" || fail "EcoRI missing from the installed copy's result"

# Both windows start from the installed copy and keep running until stopped.
for p in helixor cutbase; do
  set +e
  (cd "$work" && env -u XDG_DATA_HOME HOME="$work/home" timeout 4 "$prefix/bin/$p" >"$work/$p.log" 2>&1)
  rc=$?
  set -e
  [ $rc -eq 124 ] || { cat "$work/$p.log"; fail "$p ended by itself (exit $rc) instead of running"; }
done
# Started outside any data folder, cutbase works in the user's own one, filled from the
# installed files.
[ -s "$work/home/.local/share/cutbase/Cutbase.INI" ] || fail "cutbase did not set up its data folder"
cmp -s "$work/home/.local/share/cutbase/Cutbase.INI" "$prefix/lib/helixor/Cutbase.INI" || fail "data folder list differs"
echo "installed into $prefix and started helixor and cutbase from there"
