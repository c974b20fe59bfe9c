#!/usr/bin/env bash
# cutbase-cli import-rebase on the REBASE-layout files of the sample catalogue: the shipped
# Cutbase.INI comes out of them unchanged, its sites, cuts and makers equal the source read
# here a second way, a second import keeps every price, and an unpriced offer waits in
# Cutbase.new, never in a made list.
set -u
cli=$(readlink -f "$2")
src=$(readlink -f "$3")
reb="$src/tests/cli/rebase"
. "$src/tests/cli/check_helpers.sh"
cp "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" .

"$cli" import-rebase "$reb/emboss_e.000" "$reb/emboss_r.000" "$reb/emboss_s.000" > summary.txt
check "import runs" 0 $?
cmp -s Cutbase.INI "$src/data/Cutbase.INI"
check "the sample comes out of its REBASE files unchanged" 0 $?
check "nothing changed, so nothing was backed up" "" "$(ls Cutbase.INI.*.bak 2>/dev/null)"
check "no offer unpriced" "0 offers without a price written to Cutbase.new." "$(sed -n 3p summary.txt)"
check "what is left out" "Left out: 11 with two cut sites, 0 with no known cut, 14 needing modified DNA, 442 not sold by a chosen maker." \
  "$(sed -n 4p summary.txt)"

# Nothing in the shipped lists needs modified DNA or has a site of one or two letters.
for f in Cutbase.INI Cutbase.dat; do
  check "$f: no short site" "" "$(tr ',\t' '  ' < "$src/data/$f" | awk '$2 ~ /^[A-Z]$|^[A-Z][A-Z]$/ {print $1}' | sort -u)"
  check "$f: none needing modified DNA" "" \
    "$(grep -E '^(AbaSI|FspEI|LpnPI|MspJI|SgeI|DpnI|MalI|GlaI)[,\t]' "$src/data/$f" | cut -c1-20)"
done

python3 - "$reb" <<'PY'
import sys
reb = sys.argv[1]
comp = str.maketrans("ACGTRYMKSWHBVDN", "TGCAYRKMSWDVBHN")
# Enzymes that cut only methylated or glucosylated DNA: the catalogue leaves them out.
modified = {"AbaSI", "AspBHI", "BisI", "BlsI", "DpnI", "EcoBLMcrX", "FspEI", "GlaI", "GluI", "KroI",
            "LpnPI", "MalI", "MspJI", "MteI", "PkrI", "RlaI", "SgeI"}
sup = {}
for line in open(reb + "/emboss_s.000"):
    if line.startswith("#") or not line.strip(): continue
    sup[line[0]] = " ".join(line[1:].replace(",", " ").split())
letters, block = {}, []
for line in open(reb + "/emboss_r.000"):
    line = line.rstrip("\n")
    if line.startswith("#"): continue
    if line == "//":
        letters[block[0]] = block[5]; block = []
    else: block.append(line)
expected = set()
for line in open(reb + "/emboss_e.000"):
    if line.startswith("#") or not line.strip(): continue
    name, site, length, ncuts, blunt, c1, c2, c3, c4 = line.split()
    c1, c2 = int(c1), int(c2)
    if ncuts != "2" or not letters.get(name): continue
    if name in modified or len(site) < 3: continue
    after = lambda c: c + 1 if c < 0 else c
    a = after(c1) + 1
    cut = str(a) if site == site.translate(comp)[::-1] else "%d,%d" % (a, len(site) - after(c2))
    for code in letters[name]:
        expected.add((name, site, cut, sup[code]))
text = open("Cutbase.INI", encoding="latin-1").read()
makers = {}
got = set()
section = None
import csv, io
for row in csv.reader(io.StringIO(text.replace("\r", ""))):
    if not row: continue
    if row[0].startswith(";"): continue
    if row[0].startswith("{MAKER="): section = "m"; continue
    if row[0].startswith("{RESTRICTION ENZYMES="): section = "e"; continue
    if row[0].startswith("{MENU="): section = None; continue
    if row[0].startswith("}"): section = None; continue
    if section == "m": makers[len(makers) + 1] = row[0]
    if section == "e": got.add((row[0], row[1], row[2], makers[int(row[3])]))
missing, extra = expected - got, got - expected
print("offers", len(expected), "missing", len(missing), "extra", len(extra))
sys.exit(0 if not missing and not extra and expected else 1)
PY
check "sites, cuts and makers equal the source" 0 $?

# A second import over the result keeps every price.
cp Cutbase.INI first.INI
"$cli" import-rebase "$reb/emboss_e.000" "$reb/emboss_r.000" "$reb/emboss_s.000" > /dev/null
cmp -s Cutbase.INI first.INI
check "a second import keeps every price" 0 $?

# An offer whose price is gone waits in Cutbase.new and is in no made list.
grep -v '^AatII,GACGTC,6,4,' first.INI > Cutbase.INI
"$cli" import-rebase "$reb/emboss_e.000" "$reb/emboss_r.000" "$reb/emboss_s.000" > summary.txt
check "the unpriced offer counted" "1 offers without a price written to Cutbase.new." "$(sed -n 3p summary.txt)"
check "the unpriced offer in Cutbase.new" "AatII,GACGTC,6,4,0,0" "$(grep '^AatII' Cutbase.new | tr -d '\r')"
"$cli" search --name AatII --no-isoschizomers > offers.txt
check "the unpriced offer is in no list" "" "$(grep -P '\tSibEnzyme' offers.txt)"

# Run from a folder without the files: a clear message, nothing written.
mkdir empty && cd empty
"$cli" import-rebase "$reb/emboss_e.000" missing_r missing_s 2> err.txt
check "missing file fails" 1 $?
check "nothing written" "err.txt" "$(ls)"
finish "cutbase-cli import-rebase: all checks passed"
