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
finish "plan checks passed"
