#!/usr/bin/env bash
# The features of real entries as Biopython reads them: type, each part's start, end, strand,
# fuzzy ends and other-entry reference, and the qualifiers in order. Biopython is only
# compared with: without it the check is skipped (77).
set -u
hx=$(readlink -f "$1"); src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
py=$(biopython)
if [ -z "$py" ]; then echo "SKIP: Biopython (python3-biopython) is not installed"; exit 77; fi

files=("$src/data/ECOLAC.gb" "$src/data/J01636.embl" "$src/data/AB031077.embl")
# Biopython's own sample entries, when its documentation is installed: parts in other
# entries, ranges over the origin, stray quotes, several records.
t=/usr/share/doc/python-biopython-doc/Tests
for f in GenBank/NT_019265.gb GenBank/NC_000932.gb.gz GenBank/NC_005816.gb.gz GenBank/cor6_6.gb.gz \
         GenBank/addgene-plasmid-39296-sequence-49545.gbk.gz GenBank/bad_origin_wrap.gb \
         GenBank/qualifier_escaping_read.gb GenBank/arab1.gb.gz EMBL/AE017046.embl.gz EMBL/SC10H5.embl.gz \
         EMBL/U87107.embl.gz EMBL/location_wrap.embl; do
  [ -f "$t/$f" ] && files+=("$t/$f")
done
out=$("$py" -W ignore "$src/tests/cli/feature_peer_compare.py" "$hx" "${files[@]}" 2>&1)
rc=$?
printf '%s\n' "$out" | sed "s|$t/||; s|$src/||"
[ "$rc" -eq 0 ] || { echo "FAIL: features differ from Biopython's"; fails=$((fails + 1)); }
finish "all passed"
