#!/usr/bin/env bash
# debian_chroot_test.sh BUILD_DIR: installs the Debian package with apt on a fresh Debian 12
# made by debootstrap and starts every program from its installed path. Needs root, the
# network to a Debian mirror (HELIXOR_DEBIAN_MIRROR) and debootstrap; skips without them.
set -euo pipefail
build=$1
mirror=${HELIXOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "not root"
for t in debootstrap unshare chroot dpkg-deb cpack; do command -v $t >/dev/null || skip "$t is not installed"; done
host=$(sed -E 's|^[a-z]+://([^/:]+).*|\1|' <<<"$mirror")
timeout 10 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null || skip "no network to $host"
unshare --mount true 2>/dev/null || skip "no mount namespace here"

scratch=$(mktemp -d)
root=$scratch/root
cleanup() {
  # The mounts live in a namespace of their own and go with it; never remove a folder that
  # is still mounted (a bound /dev would take the machine's device files with it).
  if ! grep -q " $root/" /proc/mounts; then rm -rf "$scratch"; else echo "left $scratch: still mounted"; fi
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/pkg/helixor_*.deb)

start=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
  { tail -20 "$scratch/debootstrap.log"; fail "debootstrap failed"; }
echo "debootstrap: $(( $(date +%s) - start )) s"
cp "$deb" "$root/tmp/"

cat >"$root/tmp/check.sh" <<'INNER'
set -eu
fail() { echo "FAIL: $*"; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 HOME=/root
apt-get update -qq
before=$(dpkg-query -W -f '${Package}\n' | wc -l)
apt-get install -y -qq /tmp/helixor_*.deb man-db >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt could not install the package"; }
echo "apt installed $(( $(dpkg-query -W -f '${Package}\n' | wc -l) - before )) packages"
dpkg-query -W -f '${Package}\n' | grep -E -- '-dev$|^(cmake|g\+\+|gcc|ninja-build)$' && fail "packages for building were installed"
for p in helixor cutbase helixor-cli cutbase-cli; do [ "$(command -v $p)" = /usr/bin/$p ] || fail "$p is not /usr/bin/$p"; done

mkdir -p /root/work && cp /usr/share/helixor/ECOLAC.gb /root/work/
(cd /root/work && helixor-cli sites ECOLAC.gb) || fail "helixor-cli sites failed"
grep -q "$(printf '^EcoRI\tGAATTC\t')" /root/work/ECOLAC.res || fail "no EcoRI in ECOLAC.res"
echo "helixor-cli sites: $(wc -l </root/work/ECOLAC.res) lines in ECOLAC.res"
(cd /root/work && helixor-cli map ECOLAC.gb --out map.png 2>/dev/null) || fail "helixor-cli map failed"
[ -s /root/work/map.png ] || fail "helixor-cli map wrote no picture"
echo "helixor-cli map: the painting module loads from the package"

# Both windows as a desktop menu starts them: in the home folder, without a terminal.
for p in cutbase helixor; do
  rc=0
  (cd /root && QT_QPA_PLATFORM=offscreen timeout -s TERM 5 $p </dev/null >/tmp/$p.log 2>&1) || rc=$?
  [ $rc -eq 124 ] || { cat /tmp/$p.log; fail "$p ended by itself (exit $rc)"; }
  echo "$p ran offscreen until stopped"
done
[ -s /root/.local/share/helixor/Helixor.dat ] || fail "helixor kept no settings in ~/.local/share/helixor"
[ ! -e /root/Helixor.dat ] || fail "helixor wrote its settings into the home folder"
(cd /root/.local/share/cutbase && cutbase-cli make-list >/tmp/list.txt) || fail "cutbase-cli make-list failed in the data folder"
grep -q "$(printf '^EcoRI\t')" /tmp/list.txt || fail "the list lacks EcoRI"
echo "cutbase-cli make-list: $(wc -l </tmp/list.txt) rows"

# The page is kept in a file and searched there (this script runs under sh, not bash).
MANWIDTH=200 man -P cat helixor-cli 2>/dev/null | sed 's/.\x08//g' >/tmp/page.txt
for c in read convert revcomp translate orf find mw sites present; do
  grep -q "helixor-cli $c " /tmp/page.txt || fail "man helixor-cli lacks $c"
done
for p in helixor cutbase cutbase-cli; do man -w $p >/dev/null || fail "no manual page of $p"; done
echo "man helixor-cli shows every command"
INNER

unshare --mount --fork bash -c "
  set -e
  mount -t proc proc '$root/proc'
  mount --bind /dev '$root/dev'
  chroot '$root' /bin/sh /tmp/check.sh" || fail "the installed package does not work on a fresh Debian 12"
echo "installed $(basename "$deb") on a fresh Debian 12 with apt and started every program"
