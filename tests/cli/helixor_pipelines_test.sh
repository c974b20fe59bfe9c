#!/usr/bin/env bash
# helixor-cli in pipelines: every record in one run, JSON a parser reads, names whose control
# characters never reach the terminal raw, the same option names in every command, and the
# window program's --help and --version.
set -u
hx=$(readlink -f "$1")
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
cp "$src/data/AB031077.embl" p.embl
printf '>a first\033]0;owned\007 one\nACGTACGGATCCAA\n>b\nGGGAATTCAA\n>c empty\n>d\nAAGCTTGAATTC\n' > m.fa
cat "$src/data/ECOLAC.gb" "$src/data/ECOLAC.gb" > two.gb
esc=$(printf '\033')

# --all-records: the same as asking for each record in turn.
for f in m.fa two.gb; do
  n=$("$hx" records "$f" | wc -l)
  each=$(for i in $(seq "$n"); do "$hx" read "$f" --record "$i"; done)
  check "read --all-records of $f" "$each" "$("$hx" read --all-records "$f")"
  each=$(for i in $(seq "$n"); do "$hx" revcomp "$f" --record "$i"; done)
  check "revcomp --all-records of $f" "$each" \
    "$("$hx" revcomp --all-records "$f" | awk '/^>/ { if (n++) print s; s = ""; next } { s = s $0 } END { if (n) print s }')"
done
check "FASTA records named after the input" "$(printf '>a first\\x1b]0;owned\\x07 one\n>b\n>c empty\n>d')" \
  "$("$hx" revcomp --all-records m.fa | grep '^>')"
check "translate --fasta of one record" "$(printf '>b\nGNS?')" "$("$hx" translate --fasta m.fa --record 2)"
check "revcomp --all-records from standard input" "$("$hx" revcomp --all-records m.fa)" \
  "$("$hx" revcomp --all-records - < m.fa)"
check "a bare text goes by its file's name" "$(printf '>stdin\naacgt')" "$(printf 'acgtt\n' | "$hx" revcomp --fasta -)"
check "digest --all-records rows begin with record and name" \
  "$(printf '1\ta\t1\t7\t7\t\tBamHI\n1\ta\t8\t14\t7\tBamHI\t\n2\tb\t1\t10\t10\t\t\n4\td\t1\t12\t12\t\t')" \
  "$("$hx" digest --all-records m.fa --enzymes BamHI --list "$src/data/Cutbase.dat" 2>/dev/null)"
"$hx" read m.fa --all-records --record 2 >/dev/null 2>&1; check "--all-records with --record is bad usage" 2 "$?"

# The note about the other records only when the user did not choose.
"$hx" read m.fa >/dev/null 2>err
check "note without --record" "helixor-cli: m.fa holds 4 records; the first was read (see \`records\`, --record N)" "$(cat err)"
"$hx" read m.fa --record 1 >/dev/null 2>err; check "no note with --record 1" "" "$(cat err)"
"$hx" read m.fa --all-records >/dev/null 2>err; check "no note with --all-records" "" "$(cat err)"

# Control characters escaped in every listing; the raw byte never printed.
for out in "records m.fa" "read m.fa" "read --all-records m.fa" "revcomp --fasta m.fa"; do
  # shellcheck disable=SC2086
  got=$("$hx" $out 2>&1)
  case $got in *"$esc"*) check "no raw ESC from $out" "" "raw ESC" ;; esac
done
check "records shows the name escaped" "a" "$("$hx" records m.fa | head -1 | cut -f2)"
printf '>x\033[2Jy\nACGT\n' > bad.fa
check "name with ESC" "$(printf '1\tx\\x1b[2Jy\t4\tFASTA')" "$("$hx" records bad.fa)"

# Messages on stderr too: a file name or command of the command line is shown, not run.
"$hx" read "$(printf 'no\033[2Jfile')" 2>err; check "missing file exit" 1 "$?"
grep -qF 'no\x1b[2Jfile' err || check "missing file named escaped" 'no\x1b[2Jfile' "$(cat err)"
"$hx" "$(printf 'x\033]0;t\007')" 2>err
check "unknown command escaped" 'helixor-cli: unknown command x\x1b]0;t\x07' "$(head -1 err)"
"$hx" revcomp --all-records m.fa --select 2:4 >/dev/null 2>err; check "selection outside a record exit" 1 "$?"
check "the record is named" "helixor-cli: record 3 (c): the selection 2:4 lies outside the sequence of 0 letters" "$(cat err)"

# --json: one object a line, read by Python's json module, agreeing with the tables.
"$hx" records --json m.fa > records.json
"$hx" digest p.embl --enzymes EcoRI,HindIII --json > digest.json
"$hx" digest p.embl --enzymes EcoRI,HindIII > digest.tsv
"$hx" cutters p.embl --cuts 1 --json > cutters.json
"$hx" cutters p.embl --cuts 1 > cutters.tsv
"$hx" cutters --all-records m.fa --json --enzymes EcoRI,BamHI --list "$src/data/Cutbase.dat" > all.json 2>/dev/null
printf '>l1 caf\351 \233x\n>u8 caf\303\251 \302\233x "q" \\\\\nAC\n' > latin.fa
"$hx" records --json latin.fa > latin.json
python3 - <<'PY' > json.out 2>&1
import json
records = [json.loads(l) for l in open('records.json', encoding='utf-8')]
assert [r['index'] for r in records] == [1, 2, 3, 4], records
assert records[0] == {'index': 1, 'name': 'a', 'length': 14, 'layout': 'FASTA',
                      'description': 'first\x1b]0;owned\x07 one'}, records[0]
assert records[2]['length'] == 0 and records[2]['description'] == 'empty'

digest, = [json.loads(l) for l in open('digest.json')]
assert digest['name'] == 'AB031077' and digest['circular'] is True and digest['length'] == 5680, digest
rows = [l.rstrip('\n').split('\t') for l in open('digest.tsv')]
assert [[str(f['start']), str(f['end']), str(f['length']), f['left'] or '', f['right'] or ''] for f in digest['fragments']] == rows
assert sum(f['length'] for f in digest['fragments']) == 5680

cutters, = [json.loads(l) for l in open('cutters.json')]
rows = [l.rstrip('\n').split('\t') for l in open('cutters.tsv')]
assert len(cutters['enzymes']) == len(rows) == 35
for e, row in zip(cutters['enzymes'], rows):
    assert [e['name'], e['site'], str(e['cuts']), ','.join(map(str, e['positions'])), e['maker']] == row[:5], (e, row)
    assert e['price'] == float(row[5]), (e, row)
assert cutters['enzymes'][0]['positions'] == [3763]  # counted from 1, as the table counts

every = [json.loads(l) for l in open('all.json')]
assert [(r['record'], r['name']) for r in every] == [(1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')], every
cuts = {r['name']: {e['name']: e['positions'] for e in r['enzymes']} for r in every}
# Cut positions, as the table gives them: after G of G^GATCC and G^AATTC.
assert cuts == {'a': {'EcoRI': [], 'BamHI': [8]}, 'b': {'EcoRI': [4], 'BamHI': []},
                'c': {'EcoRI': [], 'BamHI': []}, 'd': {'EcoRI': [8], 'BamHI': []}}, cuts
# Not UTF-8: read as Latin-1, as the windows fall back; valid UTF-8 as it is; no raw control.
latin = [json.loads(l) for l in open('latin.json', encoding='utf-8')]
assert [r['description'] for r in latin] == ['caf\u00e9 \u009bx', 'caf\u00e9 \u009bx "q" \\\\'], latin
assert '\x1b' not in open('records.json').read() and '\u009b' not in open('latin.json', encoding='utf-8').read()
print('ok')
PY
check "JSON outputs" "ok" "$(tail -1 json.out)"
[ "$(tail -1 json.out)" = ok ] || cat json.out

# An unknown command names itself and the commands.
"$hx" digst p.embl >/dev/null 2>err; check "unknown command exit" 2 "$?"
check "unknown command message" "helixor-cli: unknown command digst" "$(head -1 err)"
grep -q '^The commands are: read, records, .*digest, cutters, map[,.]' err || check "commands listed" "list" "$(cat err)"

# One meaning per option name: --enzymes NAMES, --list FILE, --max-cuts as in map.
check "cutters --enzymes picks names" "$(printf 'EcoRI\nHindIII')" \
  "$("$hx" cutters p.embl --enzymes HindIII,EcoRI | cut -f1 | sort)"
check "cutters --max-cuts is --max" "$("$hx" cutters p.embl --max 1)" "$("$hx" cutters p.embl --max-cuts 1)"
"$hx" cutters p.embl --list missing.dat >/dev/null 2>err; check "a missing --list fails" 1 "$?"
grep -q missing.dat err || check "a missing --list is named" "missing.dat" "$(cat err)"
printf 'EcoRI\tGAATTC\t2\t\r\nBamHI\tGGATCC\t2\t\r\nPstI\tCTGCAG\t6\t\r\n' > enzymes.txt
if "$hx" map p.embl --out named.svg --list enzymes.txt --enzymes PstI 2>err; then
  grep -q '>PstI' named.svg || check "map --enzymes draws the named enzyme" "PstI" "$(grep -o '>[A-Za-z]*I<' named.svg | sort -u)"
  grep -q '>EcoRI' named.svg && check "map --enzymes draws only the named" "no EcoRI" "EcoRI"
  "$hx" map p.embl --out old.svg --enzymes enzymes.txt 2>err
  check "map --enzymes FILE, the old spelling" "helixor-cli: --enzymes FILE is the old spelling of --list FILE" \
    "$(grep '^helixor-cli' err)"
  "$hx" map p.embl --out new.svg --list enzymes.txt 2>/dev/null
  cmp -s old.svg new.svg || check "the old spelling draws what --list draws" same differ
else
  check "map --list --enzymes" 0 "failed: $(cat err)"
fi

# The window program answers --help and --version without a display, unless a file has that name.
win=$(dirname "$hx")/helixor
check "helixor --version" "helixor 0.9" "$(env -u DISPLAY QT_QPA_PLATFORM= "$win" --version 2>&1 | head -1)"
check "helixor --version licence" "License GPL-3.0-or-later: GNU General Public License, version 3 or later" \
  "$(env -u DISPLAY QT_QPA_PLATFORM= "$win" --version 2>&1 | sed -n 2p)"
env -u DISPLAY QT_QPA_PLATFORM= "$win" --help > help 2>&1; check "helixor --help exit" 0 "$?"
grep -q '^Usage: helixor \[FILE\]' help || check "helixor --help usage" "Usage: helixor [FILE]" "$(head -1 help)"
cp "$src/data/ECOLAC.gb" ./--help
QT_QPA_PLATFORM=offscreen "$win" --help >out 2>&1 & pid=$!
for _ in $(seq 300); do
  cgt=$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$cgt" ] && (( (16#$cgt >> 14) & 1 )) && break
  sleep 0.1
done
kill -TERM "$pid"; wait "$pid"
check "a file named --help opens" "last seq=--help" "$(head -1 Helixor.dat 2>/dev/null | tr -d '\r')"
check "its sequence is in the editor" "GACACCATCGAATGG" "$(head -c 15 helixor.nuc 2>/dev/null)"
grep -q Usage out && check "a file named --help is not answered with the usage" "" "$(cat out)"

finish "all passed"
