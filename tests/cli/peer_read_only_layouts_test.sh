#!/usr/bin/env bash
# The read-only layouts against the peers: files made by EMBOSS seqret from FASTA written
# here (and a SnapGene file built packet by packet), each record's letters as we read them
# compared with seqret's and Biopython's reading, gap characters dropped. Without seqret
# the check is skipped (77); without Biopython only its half is.
set -u
hx=$(readlink -f "$1")
. "$(dirname "$0")/check_helpers.sh"
command -v seqret >/dev/null || { echo "SKIP: EMBOSS seqret is not installed"; exit 77; }
py=$(biopython)

python3 - <<'PY'
import random
random.seed(29)
def letters(n, alphabet="ACGTN"):
    return "".join(random.choice(alphabet) for _ in range(n))
with open("seqs.fa", "w") as f:
    for i, n in enumerate((437, 61, 1, 120)):
        f.write(">seq%d record %d\n%s\n" % (i + 1, i + 1, letters(n)))
rows = []
base = letters(150, "ACGT")
for i in range(4):
    r = list(base)
    for k in range(10 * i, 10 * i + 3 + i):
        r[k] = "-"
    r[100 + i] = random.choice("ACGT")
    rows.append("".join(r))
with open("aln.fa", "w") as f:
    for i, r in enumerate(rows):
        f.write(">row%d\n%s\n" % (i + 1, r))
def packet(kind, data):
    return bytes([kind]) + len(data).to_bytes(4, "big") + data
xml = (b'<Features><Feature name="one" directionality="1" type="CDS"><Segment range="3-40"/></Feature>'
       b'<Feature name="two" directionality="2" type="promoter"><Segment range="50-90"/></Feature></Features>')
dna = letters(300, "ACGT").encode()
open("plasmid.dna", "wb").write(packet(9, b"SnapGene\x00\x01\x00\x0f\x00\x13") + packet(0, b"\x03" + dna)
                                + packet(10, xml))
PY

# Each record's letters, one per line, gaps dropped.
ours() {
  local n i
  n=$("$hx" records "$1" 2>/dev/null | wc -l)
  for i in $(seq 1 "$n"); do "$hx" read "$1" --record "$i" 2>/dev/null | tail -n 1; done
}
theirs() {  # file seqret-format
  seqret -auto -sequence "$2::$1" -osformat fasta -outseq stdout | "$py_or_plain" -c '
import sys
recs, cur = [], None
for line in sys.stdin:
    if line.startswith(">"):
        cur = []; recs.append(cur)
    elif cur is not None:
        cur.append(line.strip())
for r in recs:
    print("".join(c for c in "".join(r) if c.isalpha()))'
}
py_or_plain=${py:-python3}
bio() {  # file biopython-format alignment?
  "$py" - "$1" "$2" <<'PY'
import sys
from Bio import SeqIO
for rec in SeqIO.parse(sys.argv[1], sys.argv[2]):
    print("".join(c for c in str(rec.seq) if c.isalpha()))
PY
}

counts=""
for f in fastq gcg nbrf ig codata; do
  seqret -auto -sequence seqs.fa -osformat $f -outseq "seqs.$f"
  check "$f: seqret" "$(theirs "seqs.$f" $f)" "$(ours "seqs.$f")"
  counts="$counts $f:$("$hx" records "seqs.$f" 2>/dev/null | wc -l)"
done
for f in clustal msf phylip phylipnon; do
  seqret -auto -sequence aln.fa -osformat $f -outseq "aln.$f"
  check "$f: seqret" "$(theirs "aln.$f" $f)" "$(ours "aln.$f")"
  counts="$counts $f:$("$hx" records "aln.$f" 2>/dev/null | wc -l)"
done
# The reads' names and lengths as listed.
check "fastq records" "$(printf '1\tseq1\t437\tFASTQ\n2\tseq2\t61\tFASTQ\n3\tseq3\t1\tFASTQ\n4\tseq4\t120\tFASTQ')" \
  "$("$hx" records seqs.fastq)"
check "the gaps' note" "helixor-cli: Each row of the alignment is read as a record of its own, without its gap characters." \
  "$("$hx" read aln.clustal 2>&1 >/dev/null | grep gap)"

if [ -n "$py" ]; then
  check "fastq: Biopython" "$(bio seqs.fastq fastq)" "$(ours seqs.fastq)"
  check "ig: Biopython" "$(bio seqs.ig ig)" "$(ours seqs.ig)"
  check "nbrf: Biopython" "$(bio seqs.nbrf pir)" "$(ours seqs.nbrf)"
  check "clustal: Biopython" "$(bio aln.clustal clustal)" "$(ours aln.clustal)"
  check "phylip: Biopython" "$(bio aln.phylip phylip)" "$(ours aln.phylip)"
  check "phylip sequential: Biopython" "$(bio aln.phylipnon phylip-sequential)" "$(ours aln.phylipnon)"
  "$py" -c 'from Bio import AlignIO; AlignIO.write(AlignIO.read("aln.clustal", "clustal"), "aln.sto", "stockholm")'
  check "stockholm: Biopython" "$(bio aln.sto stockholm)" "$(ours aln.sto)"
  check "snapgene: Biopython" "$(bio plasmid.dna snapgene)" "$(ours plasmid.dna)"
  check "snapgene features: Biopython" \
    "$("$py" -c 'from Bio import SeqIO
r = SeqIO.read("plasmid.dna", "snapgene")
for f in r.features:
    span = "%d..%d" % (f.location.start + 1, f.location.end)
    print("%s\t%d\t%d\t%s\t%s\t%s" % (f.type, f.location.start + 1, f.location.end, "+-"[f.location.strand < 0], f.qualifiers["label"][0],
          "complement(%s)" % span if f.location.strand < 0 else span))')" \
    "$("$hx" features plasmid.dna)"
fi
# Written only in the writable layouts.
"$hx" convert seqs.fastq out.fq --format fastq 2>/dev/null && check "convert --format fastq refused" refused written
[ -e out.fq ] && check "no file written" absent present
"$hx" convert plasmid.dna out.gb --format genbank 2>/dev/null
check "SnapGene to GenBank keeps the features" "2" "$(grep -c '/label=' out.gb)"
check "and the letters" "$(ours plasmid.dna)" "$(ours out.gb)"
echo "records:$counts"
finish "the read-only layouts read as seqret and Biopython read them"
