#!/usr/bin/env bash
# convert keeps the annotation: GenBank -> EMBL -> GenBank gives every feature back equal as
# Biopython reads them, with accession, organism, taxonomy and references; a GenBank made
# from FASTA or bare letters has a LOCUS line Biopython (and seqret, when there) reads; FASTA
# from an entry is named after the entry. Without Biopython the check is skipped (77).
set -u
hx=$(readlink -f "$1"); src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
py=$(biopython)
if [ -z "$py" ]; then echo "SKIP: Biopython (python3-biopython) is not installed"; exit 77; fi

same() {  # a layout-a b layout-b: the records' sequence, features and header fields agree
  # Across layouts the authors are written each layout's way and EMBL's OS line holds the
  # common name too: those are compared without their punctuation and by the first words.
  "$py" -W ignore - "$@" <<'PY'
import gzip, re, sys
from Bio.Seq import UndefinedSequenceError
from Bio import SeqIO
def load(path, layout):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt") as h:
        return list(SeqIO.parse(h, layout))
a, b = load(sys.argv[1], sys.argv[2]), load(sys.argv[3], sys.argv[4])
cross = sys.argv[2] != sys.argv[4]
assert len(a) == len(b), (len(a), len(b))
def letters(r):
    try:
        return str(r.seq).upper()
    except UndefinedSequenceError:  # an entry of parts in other entries: no letters
        return ""
def authors(text):
    return re.sub(r"[ ,.]|\band\b", "", text) if cross else text
def feats(r):
    return [(f.type, str(f.location), {k: list(v) for k, v in f.qualifiers.items()}) for f in r.features]
for x, y in zip(a, b):
    assert letters(x) == letters(y), x.id
    fx, fy = feats(x), feats(y)
    assert len(fx) == len(fy), (x.id, len(fx), len(fy))
    for i, (p, q) in enumerate(zip(fx, fy)):
        assert p == q, (x.id, i, p, q)
    assert x.id == y.id, (x.id, y.id)
    # A hybrid entry (several OS lines) is one organism at GenBank: its first.
    hybrid = len(sys.argv) > 5
    for k in ("accessions",) if hybrid else ("taxonomy", "accessions"):
        assert x.annotations.get(k) == y.annotations.get(k), (k, x.annotations.get(k), y.annotations.get(k))
    ox, oy = x.annotations.get("organism", ""), y.annotations.get("organism", "")
    assert hybrid or ox == oy or (cross and (ox.startswith(oy + " (") or oy.startswith(ox + " ("))), (ox, oy)
    # An entry that says no topology is written as linear.
    assert x.annotations.get("topology", "linear") == y.annotations.get("topology", "linear")
    assert x.description.rstrip(".") == y.description.rstrip("."), (x.description, y.description)
    # Biopython reads EMBL's empty title "RT   ;" as ";".
    refs = lambda r: [(authors(ref.authors), "" if ref.title == ";" else ref.title, ref.pubmed_id, str(ref.location)) for ref in r.annotations.get("references", [])]
    assert refs(x) == refs(y), (refs(x)[:2], refs(y)[:2])
print(sum(len(r.features) for r in a))
PY
}

roundtrip() {  # FILE NAME: GenBank -> EMBL -> GenBank
  "$hx" convert "$1" "$2.embl" --format embl --all-records 2>/dev/null || { echo "FAIL: convert $2 to EMBL"; fails=$((fails + 1)); return; }
  "$hx" convert "$2.embl" "$2.gb" --format genbank --all-records 2>/dev/null || { echo "FAIL: convert $2 back"; fails=$((fails + 1)); return; }
  local n
  n=$(same "$1" genbank "$2.embl" embl 2>&1) || { echo "FAIL: $2 as EMBL: $n" | tail -3; fails=$((fails + 1)); }
  n=$(same "$1" genbank "$2.gb" genbank 2>&1) || { echo "FAIL: $2 round trip: $n" | tail -3; fails=$((fails + 1)); return; }
  echo "$2: $n features kept"
}
cp "$src/data/ECOLAC.gb" .
roundtrip ECOLAC.gb ecolac
t=/usr/share/doc/python-biopython-doc/Tests/GenBank
for f in NC_005816.gb.gz cor6_6.gb.gz arab1.gb.gz; do
  [ -f "$t/$f" ] && cp "$t/$f" . && roundtrip "$f" "${f%%.*}"
done
# An entry assembled from others holds no letters to convert: refused, not written empty.
if [ -f "$t/NT_019265.gb" ]; then
  cp "$t/NT_019265.gb" .
  "$hx" convert NT_019265.gb nt.embl --format embl > /dev/null 2>&1; rc=$?
  check "an assembled entry is not converted" "1 absent" "$rc $([ -e nt.embl ] && echo written || echo absent)"
fi

# EMBL -> GenBank keeps the 18 features of J01636, and of the circular plasmid. (Copies: the
# old header is kept in a ".des" beside the input.)
for f in J01636 AB031077; do
  cp "$src/data/$f.embl" .
  "$hx" convert "$f.embl" "$f.gb" --format genbank 2>/dev/null || { echo "FAIL: convert $f.embl"; fails=$((fails + 1)); }
  n=$(same "$f.embl" embl "$f.gb" genbank $([ $f = AB031077 ] && echo hybrid) 2>&1) || { echo "FAIL: $f.embl to GenBank: $n" | tail -3; fails=$((fails + 1)); }
done
check "AB031077 stays circular" "circular" "$(head -1 AB031077.gb | grep -o circular)"

# From FASTA and bare letters: a LOCUS line with name, length, molecule, topology, division, date.
printf '>myseq some description [topology=circular]\nACGTACGTAC\nACGTA\n' >s.fa
"$hx" convert s.fa s.gb --format genbank 2>/dev/null
printf 'acgtacgtacgtnn\n' >bare.seq
"$hx" convert bare.seq bare.gb --format genbank 2>/dev/null
got=$("$py" -W error - <<'PY' 2>&1
from Bio import SeqIO
for path in ("s.gb", "bare.gb"):
    r = SeqIO.read(path, "genbank")
    a = r.annotations
    print(r.name, r.description, len(r.seq), a["molecule_type"], a["topology"], a["data_file_division"], len(a["date"]))
PY
)
check "FASTA and bare letters to GenBank, read by Biopython" "myseq some description 15 DNA circular UNA 11
bare  14 DNA linear UNA 11" "$got"
if command -v seqret >/dev/null; then
  check "seqret reads the made LOCUS line" "15" "$(seqret -auto -sequence s.gb -outseq stdout -osformat raw | tr -d '\n' | wc -c)"
fi

# FASTA from an entry is named after it, not after the output file.
check "FASTA defline from an entry" ">ECOLAC E.coli lactose operon with lacI, lacZ, lacY and lacA genes" \
  "$("$hx" convert ECOLAC.gb - --format fasta 2>/dev/null | head -1 | tr -d '\r')"
cat ECOLAC.gb ECOLAC.gb >two.gb
check "--all-records to FASTA" "2" "$("$hx" convert two.gb - --format fasta --all-records 2>/dev/null | grep -c '^>ECOLAC')"
check "--record 2 from standard input" ">ECOLAC E.coli lactose operon with lacI, lacZ, lacY and lacA genes" \
  "$("$hx" convert - - --format fasta --record 2 <two.gb 2>/dev/null | head -1 | tr -d '\r')"

# A GenBank entry written in GenBank again keeps its header as it was.
"$hx" convert ECOLAC.gb same.gb --format genbank 2>/dev/null
check "GenBank to GenBank keeps the header" "$(sed -n '1,/^ORIGIN/p' ECOLAC.gb)" "$(sed -n '1,/^ORIGIN/p' same.gb)"
finish "all passed"
