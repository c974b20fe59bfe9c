#!/usr/bin/env bash
# helixor-cli map: the picture in the format its name asks for, of the asked width; every
# feature named in the SVG; a PDF of one page; bad names and lists refused without a file.
set -u
cli=$1; src=$3
data=$src/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
printf 'EcoRI\tGAATTC\t2\t\r\nBamHI\tGGATCC\t2\t\r\nPstI\tCTGCAG\t6\t\r\nHindIII\tAAGCTT\t2\t\r\n' >enzymes.txt

# Width and height of a PNG, from its header.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$1"; }

"$cli" map "$data/ECOLAC.gb" --out lac.png --width 640 --enzymes enzymes.txt 2>err || fail "png exited $?"
read -r w h < <(png_size lac.png)
[ "$w" = 640 ] || fail "the PNG is $w wide, not 640"
[ "$h" -gt 100 ] || fail "the PNG is only $h high"

# Every feature of the file (but a source over the whole molecule) has its label in the SVG.
for f in ECOLAC.gb AB031077.embl; do
  "$cli" map "$data/$f" --out map.svg --enzymes enzymes.txt 2>err || fail "svg of $f exited $?"
  "$cli" features "$data/$f" >features.tsv
  python3 - map.svg features.tsv <<'PY' || fail "labels of $f"
import sys, xml.etree.ElementTree as E
texts = [''.join(t.itertext()).strip() for t in E.parse(sys.argv[1]).iter('{http://www.w3.org/2000/svg}text')]
length = max(int(l.split('\t')[2]) for l in open(sys.argv[2]) if l.split('\t')[2] != '?')
missing = []
for line in open(sys.argv[2]):
    key, start, end, strand, name = line.rstrip('\n').split('\t')[:5]
    if key == 'source' and start == '1' and int(end) >= length:
        continue
    label = (name or key)[:25]
    if not any(t.startswith(label) for t in texts):
        missing.append(label)
print('missing:', missing) if missing else None
sys.exit(1 if missing else 0)
PY
done
grep -q 'EcoRI' map.svg || fail "the sites are named in the SVG"

"$cli" map "$data/AB031077.embl" --out plasmid.pdf --width 900 --enzymes enzymes.txt 2>err || fail "pdf exited $?"
if command -v pdfinfo >/dev/null; then
  pdfinfo plasmid.pdf >info || fail "pdfinfo cannot read the PDF"
  grep -q '^Pages: *1$' info || fail "the PDF has not one page: $(grep Pages info)"
  grep -q '^Page size: *675 x 675 pts' info || fail "a 900 px square is 675 pt: $(grep 'Page size' info)"
else
  pdf_skipped=1
fi

# --linear draws a circular molecule straight: a different, wider-than-high picture.
"$cli" map "$data/AB031077.embl" --out straight.png --linear --width 800 --enzymes enzymes.txt 2>/dev/null || fail "--linear exited $?"
read -r w h < <(png_size straight.png)
[ "$w" = 800 ] && [ "$h" -lt 800 ] || fail "--linear gives $w x $h"
"$cli" map "$data/ECOLAC.gb" --out round.png --circular --width 700 --enzymes enzymes.txt 2>/dev/null || fail "--circular exited $?"
[ "$(png_size round.png)" = "700 700" ] || fail "--circular gives $(png_size round.png)"

# Refusals: no file is left behind, and an old picture stays as it was.
"$cli" map "$data/ECOLAC.gb" --out map.gif 2>err; [ $? -eq 2 ] || fail "a .gif name is not bad usage"
[ -e map.gif ] && fail "a .gif was written"
echo old >keep.png
"$cli" map "$data/ECOLAC.gb" --out keep.png --enzymes missing.txt 2>err; [ $? -eq 1 ] || fail "a missing list did not fail"
grep -q 'missing.txt' err || fail "the missing list is not named: $(cat err)"
[ "$(cat keep.png)" = old ] || fail "the old picture was replaced"
"$cli" map "$data/ECOLAC.gb" --out no/such/dir.png --enzymes enzymes.txt 2>err; [ $? -eq 1 ] || fail "an unwritable name did not fail"
[ -s err ] || fail "an unwritable name gave no reason"
"$cli" map "$data/ECOLAC.gb" --out x.png --width 5 2>/dev/null; [ $? -eq 2 ] || fail "--width 5 is not bad usage"

# The other commands start without the painting module; map, without it, says it is missing.
mkdir alone && cp "$cli" alone/
ldd alone/helixor-cli | grep -q 'libQt6Gui' && fail "helixor-cli itself links Qt's GUI library"
alone/helixor-cli read "$data/ECOLAC.gb" >/dev/null || fail "read needed the painting module"
alone/helixor-cli map "$data/ECOLAC.gb" --out lone.png --enzymes enzymes.txt 2>err; [ $? -eq 1 ] || fail "map without its module did not fail"
grep -q "painting module is missing" err || fail "map without its module said: $(cat err)"
[ ! -e lone.png ] || fail "map without its module wrote a picture"

if [ "$fails" -eq 0 ] && [ -n "${pdf_skipped:-}" ]; then echo "pdfinfo is not installed: the PDF is not checked"; exit 77; fi
[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
