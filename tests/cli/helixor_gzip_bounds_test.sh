#!/usr/bin/env bash
# helixor-cli on gzip files past the bounds: one that inflates past the limit is refused with
# a message and exit 1, and bytes after the last
# member are a warning on stderr while the sequence is read.
set -u
hx=$(readlink -f "$1")
. "$(dirname "$0")/check_helpers.sh"

# 1100 members of 1 MiB of zeros each: about 1 MB that inflates to 1100 MiB. Made here, one
# member repeated, so the bomb is never held inflated.
python3 - <<'PY'
import gzip
member = gzip.compress(b"\0" * (1 << 20), compresslevel=9)
with open("bomb.gz", "wb") as f:
    for _ in range(1100):
        f.write(member)
PY
want='helixor-cli: "bomb.gz" is not read: it inflates to more than 1024 MB, the most a gzip file is read to.'
"$hx" read bomb.gz >out 2>err
check "bomb: exit 1" 1 "$?"
check "bomb: the message" "$want" "$(cat err)"
check "bomb: nothing printed" "" "$(cat out)"

printf '>t\nACGT\n' | gzip -c > trailing.fa.gz
printf 'junk' >> trailing.fa.gz
out=$("$hx" read trailing.fa.gz 2>err)
check "trailing bytes: read" "ACGT" "$(printf '%s\n' "$out" | tail -n 1)"
check "trailing bytes: the warning" \
  'helixor-cli: warning: "trailing.fa.gz": 4 bytes after the end of the gzip data were ignored.' "$(cat err)"
finish "gzip bounds: the bomb refused, trailing bytes told"
