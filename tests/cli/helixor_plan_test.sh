#!/usr/bin/env bash
# helixor-cli plan: the shipped vector AB031077 opened in its cloning sites, an insert made
# here with XbaI and EcoRI each side of the part to keep.
set -u
hx=$(readlink -f "$1")
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
cp "$src/data/AB031077.embl" "$src/data/Cutbase.dat" "$src/data/Cut_buf.dat" "$src/data/Methylation.dat" .
fill() { printf 'AC%.0s' $(seq 1 $(($1 / 2))); }
printf '>ins\n%s%s%s%s%s\n' "$(fill 20)" TCTAGA "$(fill 200)" GAATTC "$(fill 20)" > ins.fa

"$hx" plan AB031077.embl ins.fa --region 4385..4441 --keep 27..226 --list Cutbase.dat --json > plans.json 2> err
check "plan exit" 0 "$?"
check "plan summary" "helixor-cli: 1 plans" "$(cat err)"
# XbaI cuts the vector after 4409 and EcoRI after 4436 (as the digest check has it);
# in the insert after 21 and 227.
check "the XbaI-EcoRI plan" "XbaI,EcoRI True M/H [4409, 4436] [21, 227] False" "$(python3 -c '
import json, sys
plans = json.load(open("plans.json"))
p = plans[0]
print(",".join(p["enzymes"]), p["directional"], p["buffer"], p["vector_cuts"], p["insert_cuts"], p["pcr"])')"

# Without sites in the insert, primers must add them: every plan is a PCR plan, cheapest first.
printf '>bare\n%s\n' "$(fill 300)" > bare.fa
"$hx" plan AB031077.embl bare.fa --region 4385..4441 --list Cutbase.dat --json > bare.json 2> /dev/null
check "PCR plans, ranked by price" "ok" "$(python3 -c '
import json
plans = json.load(open("bare.json"))
assert plans and all(p["pcr"] for p in plans), "not all PCR"
priced = [p["price"] for p in plans if p["price"] is not None]
assert priced == sorted(priced), "not ranked"
assert all(len(p["primer_sites"]) == 2 for p in plans)
print("ok")')"
"$hx" plan AB031077.embl bare.fa --region 4385..4441 --list Cutbase.dat --max-price 13 > tsv 2> /dev/null
check "TSV header and the price limit" "ok" "$(awk -F'\t' 'NR == 1 && $1 != "# enzymes" { bad = 1 } NR > 1 && $2 + 0 > 13 { bad = 1 } END { print bad ? "bad" : "ok" }' tsv)"

"$hx" plan AB031077.embl ins.fa --host dam --list Cutbase.dat > /dev/null 2> err
check "unknown host" "1 helixor-cli: unknown host \"dam\"" "$? $(cat err)"
"$hx" plan AB031077.embl ins.fa --region 10..99999 --list Cutbase.dat > /dev/null 2> err
check "region outside the vector" "1 helixor-cli: --region: 10..99999 lies outside the 5680 bases" "$? $(cat err)"
"$hx" plan AB031077.embl ins.fa --keep 30..20 --list Cutbase.dat > /dev/null 2> err
check "kept part backwards on a linear insert" "1 helixor-cli: --keep: 30..20 ends before it starts" "$? $(cat err)"

# cutters --host: TaqI (TCGA, blocked where a GATC puts a methylated base in its site) cuts
# where Dam leaves it; the blocked sites are reckoned here from the letters alone.
"$hx" cutters AB031077.embl --list Cutbase.dat --enzymes TaqI,MboI --host dam+dcm+ --json > host.json
check "blocked sites told apart" "ok" "$(python3 -c '
import json, re
seq = "".join(l[5:].split("  ")[0].replace(" ", "") for l in open("AB031077.embl") if l.startswith("     ")).upper()
n = len(seq)
ring = seq + seq[:3]
marks = set()
for m in re.finditer("(?=GATC)", ring):
    marks.update({(m.start() + 1) % n, (m.start() + 2) % n})
taq = [p for p in range(n) if (seq + seq[:3])[p:p + 4] == "TCGA"]
blocked = sorted(p + 2 for p in taq if any((p + k) % n in marks for k in range(4)))
cutting = sorted(p + 2 for p in taq if not any((p + k) % n in marks for k in range(4)))
e = {x["name"]: x for x in json.loads(open("host.json").read())["enzymes"]}
assert e["TaqI"]["blocked"] == blocked and e["TaqI"]["positions"] == cutting, (e["TaqI"], blocked)
assert e["TaqI"]["cuts"] == len(cutting) and blocked
assert e["MboI"]["cuts"] == 0 and len(e["MboI"]["blocked"]) == seq.count("GATC")
print("ok")')"
"$hx" cutters AB031077.embl --list Cutbase.dat --enzymes TaqI > plain.tsv
"$hx" cutters AB031077.embl --list Cutbase.dat --enzymes TaqI --host dam+dcm+ > host.tsv
check "cells without and with --host" "6 8" "$(awk -F'\t' '{ print NF }' plain.tsv) $(awk -F'\t' '{ print NF }' host.tsv)"
check "without --host every site cuts" "32" "$(cut -f3 plain.tsv)"

# ligate: lacY of ECOLAC into the shipped vector's cloning sites. SalI and EcoRI flank the
# gene, the other way round from the vector's sites, so it goes in reversed. The product is
# reckoned here from the two sequences alone and read back with Biopython.
cp "$src/data/ECOLAC.gb" .
"$hx" ligate AB031077.embl ECOLAC.gb --region 4385..4441 --keep 4410..5663 --enzymes SalI,EcoRI --list Cutbase.dat \
  --out product.gb 2> err; rc=$?
check "ligate exit" 0 "$rc"
check "ligate says what it wrote" "helixor-cli: product.gb: 8817 bp, circular, 7 features carried over" "$(head -n 1 err)"
py=$(biopython)
if [ -n "$py" ]; then
  check "the product, reckoned apart and read by Biopython" "ok" "$($py -c '
from Bio import SeqIO
from Bio.Seq import Seq
v = str(SeqIO.read("AB031077.embl", "embl").seq).upper()
lac = SeqIO.read("ECOLAC.gb", "genbank")
i = str(lac.seq).upper()
sv, ev = v.index("GTCGAC", 4380), v.index("GAATTC", 4380)
si = i.index("GTCGAC", 5663)
ei = i.rindex("GAATTC", 0, 4409)
expected = v[:sv + 1] + str(Seq(i[ei + 5:si + 5]).reverse_complement()) + v[ev + 1:]
p = SeqIO.read("product.gb", "genbank")
assert str(p.seq).upper() == expected, "sequence"
assert p.annotations["topology"] == "circular"
lacy = [f for f in lac.features if f.type == "CDS" and f.qualifiers.get("gene") == ["lacY"]][0]
cds = [f for f in p.features if f.type == "CDS" and f.qualifiers.get("gene") == ["lacY"]][0]
start = sv + 1 + (si + 4 - (lacy.location.end - 1))
assert (int(cds.location.start), int(cds.location.end), cds.location.strand) == (start, start + len(lacy), -1), cds.location
assert str(cds.extract(p.seq).translate(table=11, to_stop=True)) == lacy.qualifiers["translation"][0], "translation"
kan = [f for f in p.features if f.type == "CDS" and "kanamycin" in f.qualifiers.get("note", [""])[0]][0]
assert (int(kan.location.start), int(kan.location.end)) == (3330, 4146), kan.location
print("ok")')"
fi
"$hx" ligate AB031077.embl ECOLAC.gb --keep 4410..5663 --enzymes HindIII --list Cutbase.dat --out no.gb 2> err; rc=$?
check "ligate with no such plan" "1 absent" "$rc $([ -e no.gb ] && echo written || echo absent)"
finish "plan checks passed"
