#!/usr/bin/env python3
"""Builds cutbase's sample data files from the REBASE tables.

    scripts/make_cutbase_data.py ENZYMES.tsv SUPPLIERS.tsv OUTDIR [CUTBASE_CLI]

Writes OUTDIR/Cutbase.INI (makers, search-mode captions, one record per enzyme and
supplier) and OUTDIR/Cut_buf.dat (buffer numbers). REBASE carries neither prices nor
buffers: package prices, package sizes, price factors and buffer numbers are made up,
deterministically from the names, and both files say so at the top.

With CUTBASE_CLI, OUTDIR/Cutbase.dat is then made by the program itself: the cheapest-offer
list of the new Cutbase.INI, written by cutbase-cli's --save-preinstalled.
"""
import hashlib
import os
import subprocess
import sys

COMPLEMENT = str.maketrans("ACGTRYMKSWHBVDN", "TGCAYRKMSWDVBHN")
BUFFERS = ["1", "2", "3", "23", "4"]
UNITS = [200, 300, 500, 1000, 2000, 5000]


def number(key, modulo):
    """A stable pseudo-random number in 0..modulo-1 for a text."""
    return int.from_bytes(hashlib.sha256(key.encode()).digest()[:8], "big") % modulo


def palindromic(site):
    return site == site.translate(COMPLEMENT)[::-1]


def quoted(text):
    if '"' in text:
        raise ValueError("a double quote cannot be written in a field: " + text)
    return '"' + text + '"'


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            yield line.rstrip("\n").split("\t")


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    enzymes_tsv, suppliers_tsv, outdir = argv[1:4]
    # helixor searches an enzyme on both strands when its list line holds a comma anywhere,
    # so a comma in a maker's name ("Co., Ltd.") would double every palindromic hit.
    suppliers = [(row[0], " ".join(row[1].replace(",", " ").split())) for row in read_tsv(suppliers_tsv)]
    if len(suppliers) > 16:
        raise SystemExit("cutbase knows at most 16 makers")
    maker_number = {code: i + 1 for i, (code, _) in enumerate(suppliers)}

    records = []
    buffers = []
    for row in read_tsv(enzymes_tsv):
        name, site, fst5, fst3, scd5 = row[0], row[1], row[2], row[3], row[4]
        codes = row[9] if len(row) > 9 else ""
        # Enzymes without a known single cut cannot be described by one cut field.
        if fst5 == "None" or fst3 == "None" or scd5 != "None":
            continue
        if not codes:
            continue
        a = int(fst5) + 1
        cut = str(a) if palindromic(site) else quoted("%d,%d" % (a, -int(fst3)))
        for code in codes:
            if code not in maker_number:
                continue
            units = UNITS[number(name + code + "u", len(UNITS))]
            # Around 10 to 60 yen per unit, in whole hundreds of yen per package.
            price = max(100, round(units * (10 + number(name + code + "p", 50)) / 100) * 100)
            records.append("%s,%s,%s,%d,%d,%d" % (name, site, cut, maker_number[code], price, units))
        buffers.append((name, BUFFERS[number(name + "b", len(BUFFERS))]))

    ini = [
        "; Sample enzyme list for cutbase, built by scripts/make_cutbase_data.py from REBASE",
        "; (names, sites, cuts and suppliers). The package prices, package sizes and price",
        "; factors are SAMPLES: replace them with the figures of your own catalogues.",
        "ISOSCHIZOMER=YES",
        "{MAKER=",
    ]
    for code, supplier in suppliers:
        factor = 1.0 if maker_number[code] == 1 else 0.8 + number(code + "f", 41) / 100
        ini.append("%s,%.2f" % (quoted(supplier), factor))
    ini += [
        "},0",
        "{MENU=",
        '"by enzyme name","by recognition sequence","","","",""',
        "{RESTRICTION ENZYMES=",
    ]
    ini += records
    ini.append("},0")

    comment = ("; Sample buffer numbers for cutbase, made up by scripts/make_cutbase_data.py: "
               "replace them with your makers' tables.")
    # The buffer look-up finds a name anywhere in the text, so the comment must hold none.
    clash = [n for n, _ in buffers if n in comment]
    if clash:
        raise SystemExit("the buffer comment contains enzyme names: %s" % clash)
    buf = [comment] + ["%s\t%s" % (n, b) for n, b in buffers]

    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, "Cutbase.INI"), "w", encoding="utf-8", newline="") as f:
        f.write("".join(line + "\r\n" for line in ini))
    with open(os.path.join(outdir, "Cut_buf.dat"), "w", encoding="utf-8", newline="") as f:
        f.write("".join(line + "\r\n" for line in buf))
    print("%d offers of %d enzymes from %d makers" % (len(records), len(buffers), len(suppliers)))

    if len(argv) == 5:
        # The program's own writer, as "Make pre-installed file" does it.
        dat = os.path.join(outdir, "Cutbase.dat")
        if os.path.exists(dat):
            os.remove(dat)
        subprocess.run([os.path.abspath(argv[4]), "make-list", "--save-preinstalled"], cwd=outdir,
                       check=True)
        with open(dat, "rb") as f:
            print("%d rows in the pre-installed list" % f.read().count(b"\r\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
