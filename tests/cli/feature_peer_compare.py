"""Compares helixor-cli's features (JSON, every record) with Biopython's reading of a file.

Usage: feature_peer_compare.py HELIXOR_CLI FILE...  Prints one line per file:
"FILE entries=N features=M agree=K" and each disagreement; exits 1 when any feature differs.
"""
import gzip
import json
import subprocess
import sys

from Bio import SeqIO
from Bio.SeqFeature import AfterPosition, BeforePosition, ExactPosition


def bio_parts(feature):
    out = []
    for p in feature.location.parts:
        fs = "" if isinstance(p.start, ExactPosition) else (">" if isinstance(p.start, AfterPosition) else "<")
        fe = "" if isinstance(p.end, ExactPosition) else ("<" if isinstance(p.end, BeforePosition) else ">")
        out.append((int(p.start), int(p.end), {1: "+", -1: "-"}.get(p.strand, "+"), p.ref or "", fs, fe))
    return out


def our_parts(feature):
    out = []
    for p in feature["parts"]:
        start0 = p["start"] if p.get("between") else p["start"] - 1
        out.append((start0, p["end"], p["strand"], p.get("reference", ""), p.get("fuzzy_start", ""),
                    p.get("fuzzy_end", "")))
    return out


def our_qualifiers(feature):
    grouped = {}
    for name, value in feature["qualifiers"]:
        grouped.setdefault(name, []).append("" if value is None else value)
    return grouped


def main():
    cli, files = sys.argv[1], sys.argv[2:]
    bad = 0
    for path in files:
        plain = path[:-3] if path.endswith(".gz") else path
        layout = "embl" if plain.endswith(".embl") else "genbank"
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rt") as handle:
            records = list(SeqIO.parse(handle, layout))
        ours = json.loads(subprocess.run([cli, "features", path, "--format", "json", "--all-records"],
                                         check=True, capture_output=True, text=True).stdout)
        total = agree = 0
        if len(ours) != len(records):
            print(f"{path}: {len(ours)} records, Biopython {len(records)}")
            bad += 1
        for rec, mine in zip(records, ours):
            theirs = rec.features
            if len(theirs) != len(mine["features"]):
                print(f"{path} {rec.id}: {len(mine['features'])} features, Biopython {len(theirs)}")
                bad += 1
            for i, (b, o) in enumerate(zip(theirs, mine["features"])):
                total += 1
                bq = {k: list(v) for k, v in b.qualifiers.items()}
                same = (b.type == o["type"] and bio_parts(b) == our_parts(o) and bq == our_qualifiers(o))
                if same:
                    agree += 1
                    continue
                bad += 1
                print(f"{path} {rec.id} feature {i + 1} {o['type']} {o['location']}:")
                if bio_parts(b) != our_parts(o):
                    print(f"  parts  ours {our_parts(o)}\n         bio  {bio_parts(b)}")
                for k in sorted(set(bq) | set(our_qualifiers(o))):
                    if bq.get(k) != our_qualifiers(o).get(k):
                        print(f"  /{k}  ours {our_qualifiers(o).get(k)!r}\n       bio  {bq.get(k)!r}")
        print(f"{path} entries={len(records)} features={total} agree={agree}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
