#!/usr/bin/env bash
# package_test.sh BUILD_DIR: makes the Debian package as a user would (cpack -G DEB in the
# build folder) and checks what it holds, what it depends on and what lintian says of it.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for t in dpkg-deb dpkg-shlibdeps cpack; do
  command -v $t >/dev/null || { echo "SKIP: $t is not installed"; exit 77; }
done

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$out"/helixor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single helixor_*.deb"
deb=${debs[0]}

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$out/contents"
for f in /usr/bin/helixor /usr/bin/cutbase /usr/bin/helixor-cli /usr/bin/cutbase-cli \
         /usr/share/helixor/Cutbase.INI /usr/share/helixor/ECOLAC.gb /usr/share/helixor/ABC.wav \
         /usr/share/applications/helixor.desktop /usr/share/mime/packages/helixor.xml \
         /usr/share/metainfo/org.example.helixor.metainfo.xml /usr/share/doc/helixor/copyright \
         /usr/share/doc/helixor/changelog.gz /usr/share/doc/helixor/guide.md \
         /usr/share/man/man1/helixor.1.gz /usr/share/man/man1/cutbase.1.gz \
         /usr/lib/helixor-cli/helixor-cli-paint.so; do
  grep -qx "$f" "$out/contents" || fail "the package lacks $f"
done
! grep -q '^/usr/lib/helixor/\|^/usr/local\|^/usr/share/doc/Helixor' "$out/contents" || fail "the package has files in the old places"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6multimedia6 qt6-qpa-plugins; do
  grep -q "\b$d\b" <<<"$depends" || fail "the package does not depend on $d"
done
! grep -q -- '-dev\b' <<<"$depends" || fail "the package depends on a build package"
[ "$(dpkg-deb -f "$deb" Package)" = helixor ] || fail "the package is not named helixor"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
  grep -v 'running with root privileges' "$out/lintian.log" || true
  ! grep -q '^E: ' "$out/lintian.log" || fail "lintian reports errors"
else
  echo "lintian is not installed: the package was not linted"
fi
echo "made and checked $(basename "$deb")"
