#!/usr/bin/env bash
# helixor-cli align-reads and traces as sequence files: an ABI and an SCF trace made here from
# their layouts, read from ECOLAC.gb with planted differences, found exactly; a read that
# fits nowhere is said so.
set -u
cli=$1; src=$3
. "$src/tests/cli/check_helpers.sh"
seq=$src/data/ECOLAC.gb
# The letters alone: the last line `read` prints.
"$cli" read "$seq" | tail -1 >ecolac.txt
python3 - ecolac.txt <<'PY'
import struct, sys, random
seq = open(sys.argv[1]).read().strip().upper()
comp = {"A": "T", "C": "G", "G": "C", "T": "A"}
rc = lambda s: "".join(comp.get(c, "N") for c in reversed(s))
def other(c): return "A" if c != "A" else "C"

def abif(calls, quals, name):
    tags = [(b"PBAS", 2, 2, 1, calls.encode()), (b"PCON", 2, 2, 1, bytes(quals)),
            (b"PLOC", 2, 4, 2, b"".join(struct.pack(">H", 5 + 10 * i) for i in range(len(calls)))),
            (b"SMPL", 1, 18, 1, bytes([len(name)]) + name.encode())]
    data, offs = b"", []
    for t in tags:
        offs.append(128 + len(data)); data += t[4] if len(t[4]) > 4 else b""
    out = b"ABIF" + struct.pack(">H", 101) + b"tdir" + struct.pack(">IHHIIII", 1, 1023, 28, len(tags), 28 * len(tags), 128 + len(data), 0)
    out = out.ljust(128, b"\0") + data
    for t, o in zip(tags, offs):
        inline = t[4].ljust(4, b"\0") if len(t[4]) <= 4 else struct.pack(">I", o)
        out += t[0] + struct.pack(">IHHII", t[1], t[2], t[3], len(t[4]) // t[3], len(t[4])) + inline + b"\0\0\0\0"
    return out

def scf3(calls, quals, name):
    n, pts = len(calls), 10 * len(calls) + 10
    samples = b"\0\0" * 4 * pts
    bases = b"".join(struct.pack(">I", 5 + 10 * i) for i in range(n))
    for b in "ACGT":
        bases += bytes(q if c == b else 0 for c, q in zip(calls, quals))
    bases += calls.encode() + b"\0" * 3 * n
    comments = ("NAME=%s\n" % name).encode() + b"\0"
    s_at, b_at = 128, 128 + len(samples); c_at = b_at + len(bases)
    head = b".scf" + struct.pack(">IIIIIIII", pts, s_at, n, 0, 0, b_at, len(comments), c_at) + b"3.00" + struct.pack(">IIII", 2, 0, 0, c_at + len(comments))
    return head.ljust(128, b"\0") + samples + bases + comments

# Forward read over lacZ (1284..4358): a missense, a silent change and a deletion; low-quality ends.
r1 = list(seq[1999:2799])        # positions 2000..2799
r1[2100 - 2000] = other(seq[2099])
r1[2301 - 2000] = other(seq[2300])
del r1[2500 - 2000]              # position 2500 deleted (no neighbour repeats it)
assert seq[2498] != seq[2499] != seq[2500]
q1 = [4] * 15 + [40] * (len(r1) - 30) + [4] * 15
open("F1.ab1", "wb").write(abif("".join(r1), q1, "lacZ-F1"))
# Reverse read (as from a reverse primer) over 5001..5700 with one mismatch at 5300, as SCF.
f2 = list(seq[5000:5700]); f2[5300 - 5001] = other(seq[5299])
r2 = rc("".join(f2))
open("R1.scf", "wb").write(scf3(r2, [30] * len(r2), "lacZ-R1"))
random.seed(4)
junk = "".join(random.choice("ACGT") for _ in range(500))
open("junk.ab1", "wb").write(abif(junk, [40] * 500, "junk"))
# A FASTA file of reads: each record a read, without qualities.
with open("reads.fa", "w") as f:
    a = list(seq[3000:3600]); a[3100 - 3001] = other(seq[3099])
    f.write(">fa-1 first\n" + "".join(a) + "\n>fa-2\n" + rc(seq[6000:6500]) + "\n")
# Each planted difference: position, kind, reference, base, to compare with.
with open("expected", "w") as e:
    e.write("lacZ-F1\t2100\tmismatch\t%s\t%s\n" % (seq[2099], other(seq[2099])))
    e.write("lacZ-F1\t2301\tmismatch\t%s\t%s\n" % (seq[2300], other(seq[2300])))
    e.write("lacZ-F1\t2500\tdeletion\t%s\t-\n" % seq[2499])
    e.write("lacZ-R1\t5300\tmismatch\t%s\t%s\n" % (seq[5299], other(seq[5299])))
PY
[ -s F1.ab1 ] && [ -s R1.scf ] || { echo "FAIL: the fixtures were not made"; exit 1; }

# A trace is known by its magic and read as its calls.
out=$("$cli" records F1.ab1)
check "records lists the trace" "1	lacZ-F1	799	FASTA" "$out"
out=$("$cli" read R1.scf | head -2 | tr -d '\r')
check "read prints the SCF trace's calls" "4
>lacZ-R1 SCF trace" "$out"

"$cli" align-reads "$seq" F1.ab1 R1.scf junk.ab1 >out 2>err; rc=$?
check "align-reads exits 0" 0 "$rc"
check "the header line" "read	position	kind	reference	base	quality	feature	effect" "$(head -1 out)"
check "the planted differences, exactly" "$(cat expected)" "$(tail -n +2 out | cut -f1-5)"
check "the forward read's differences lie in lacZ" "3" "$(grep '^lacZ-F1' out | cut -f7 | grep -c 'CDS lacZ')"
grep -q 'junk: not aligned: it does not match' err || { echo "FAIL: the unrelated read is not said not to match"; cat err; fails=$((fails + 1)); }
grep -q '2 of 3 reads aligned, .* 4 differences' err || { echo "FAIL: summary line"; cat err; fails=$((fails + 1)); }
# The deletion shifts lacZ's frame.
check "the deletion's effect" "frameshift" "$(awk -F'\t' '$3=="deletion"{print $8}' out)"

"$cli" align-reads --json "$seq" F1.ab1 R1.scf junk.ab1 >out.json 2>/dev/null || { echo "FAIL: --json exit"; fails=$((fails + 1)); }
out=$(python3 -c '
import json,sys
d=json.load(open("out.json"))
r=d["reads"]
print(d["summary"]["aligned"], d["summary"]["differences"], r[0]["reverse"], r[1]["reverse"], r[2]["aligned"],
      [x["position"] for x in r[0]["differences"]], r[1]["differences"][0]["quality"], r[0]["trimmed"])')
check "the JSON reads" "2 4 False True False [2100, 2301, 2500] 30 [16, 784]" "$out"

"$cli" align-reads "$seq" missing.ab1 >/dev/null 2>err; rc=$?
check "a missing read file fails" 1 "$rc"
head -c 200 F1.ab1 >cut.ab1
"$cli" align-reads "$seq" cut.ab1 >/dev/null 2>err; rc=$?
check "a damaged trace fails" 1 "$rc"
grep -q 'cut.ab1' err || { echo "FAIL: the damaged trace is not named"; fails=$((fails + 1)); }
out=$("$cli" align-reads "$seq" reads.fa 2>err | tail -n +2 | cut -f1-6)
check "a FASTA file of reads" "fa-1	3100	mismatch	$(cut -c3100 ecolac.txt)	$(cut -c3100 ecolac.txt | tr ACGT CAAA)	0" "$out"
grep -q '2 of 2 reads aligned, 1100 of 7477 bases covered, 1 differences, 0 low-quality bases' err ||
  { echo "FAIL: FASTA reads summary"; cat err; fails=$((fails + 1)); }
finish "all passed"
