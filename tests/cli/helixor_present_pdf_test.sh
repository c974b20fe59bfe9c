#!/usr/bin/env bash
# helixor-cli present --pdf: the presentation of a 50 kbp sequence on A4 pages. The page
# count is worked out here from the page height and the line height, the header and every
# block are looked for page by page in the text of the PDF.
set -u
cli=$1
. "$(dirname "$0")/check_helpers.sh"
for tool in pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool (poppler-utils) is not installed"; exit 1; }
done

# 50,000 letters from a fixed generator, 60 to a line.
awk 'BEGIN { x = 12345; for (i = 0; i < 50000; i++) { x = (x * 1103515245 + 12345) % 2147483648;
       printf "%s", substr("ACGT", int(x / 65536) % 4 + 1, 1); if (i % 60 == 59) printf "\r\n" } }' >long.seq
# Ruler above, complement, the three forward frames, 60 letters a block: 6 lines a block.
printf 'output line=60\r\noutput num= 0 \r\noutput comp?= 1 \r\noutput orf?= 1 \r\noutput orf= 1 \r\noutput res?= 0 \r\n' >Helixor.dat
out=$("$cli" present long.seq --pdf long.pdf 2>err); rc=$?
check "present --pdf exit code ($(cat err))" 0 "$rc"
check "present --pdf names the .doc, then the PDF" "long.doc
long.pdf" "$(printf '%s\n' "$out" | sed 's|^.*/||')"

# The .doc is what the command writes without --pdf, byte for byte.
cp long.doc with_pdf.doc; cp long.tmp with_pdf.tmp
"$cli" present long.seq >/dev/null 2>&1
check "the .doc is the same with --pdf" "" "$(cmp long.doc with_pdf.doc 2>&1)"
check "the .tmp is the same with --pdf" "" "$(cmp long.tmp with_pdf.tmp 2>&1)"

letters=50000; width=60; per_block=6
blocks=$(( (letters + width - 1) / width ))
check "the .doc holds whole blocks" $((blocks * per_block)) "$(wc -l <long.doc | tr -d ' ')"

info=$(pdfinfo long.pdf 2>&1)
height=$(printf '%s\n' "$info" | sed -n 's/^Page size: *[0-9.]* x \([0-9.]*\) pts.*/\1/p')
check "A4 pages" "1" "$(printf '%s\n' "$info" | grep -c '^Page size:.*(A4)')"
# 15 mm margins top and bottom, 9 pt type on 1.2 times its size, the header and a blank
# line at the top of each page, a blank line between blocks.
lines=$(echo "scale=6; ($height - 2 * 15 * 72 / 25.4) / (9 * 1.2)" | bc | cut -d. -f1)
body=$((lines - 2))
per_page=$(( (body + 1) / (per_block + 1) ))
pages=$(( (blocks + per_page - 1) / per_page ))
check "page count ($body lines, $per_page blocks a page)" "$pages" "$(printf '%s\n' "$info" | sed -n 's/^Pages: *//p')"

# Each page: the header with the file name and its number, then its own blocks whole, in
# order; the letters are compared without blanks, as text extraction may move them.
awk -v per="$per_block" '{ gsub(/[ \r]/, ""); b = int((NR - 1) / per); print > ("block" b ".txt") }' long.doc
bad=0
for ((p = 1; p <= pages; p++)); do
  pdftotext -f $p -l $p -layout long.pdf page.txt
  first=$(grep -m1 . page.txt)
  case $first in
    *long.seq*"Page $p of $pages"*) ;;
    *) bad=$((bad + 1)); echo "page $p header: $first" ;;
  esac
  want=""
  for ((b = (p - 1) * per_page; b < p * per_page && b < blocks; b++)); do want+=$(cat "block$b.txt"); want+=$'\n'; done
  got=$(awk 'f; /[^ \f]/ && !f { f = 1 }' page.txt | tr -d ' \f' | grep .)
  [ "$got"$'\n' = "$want" ] || { bad=$((bad + 1)); echo "page $p does not hold its blocks whole"; }
done
check "pages with their header and whole blocks" 0 "$bad"

# "-" sends the PDF alone to standard output.
"$cli" present long.seq --pdf - >piped.pdf 2>err; rc=$?
check "present --pdf - exit code ($(cat err))" 0 "$rc"
check "standard output is the PDF" "%PDF-" "$(head -c 5 piped.pdf)"
check "the piped PDF has every page" "$pages" "$(pdfinfo piped.pdf | sed -n 's/^Pages: *//p')"

# A PDF that cannot be written leaves nothing behind and fails; an old file stays.
printf 'old' >kept.pdf
chmod a-w .
if [ "$(id -u)" -ne 0 ]; then
  "$cli" present long.seq --pdf kept.pdf >/dev/null 2>err; rc=$?
  check "an unwritable PDF fails" 1 "$rc"
  check "the old PDF stays" "old" "$(cat kept.pdf)"
fi
chmod u+w .
"$cli" present long.seq --pdf missing/dir/x.pdf >/dev/null 2>err; rc=$?
check "a PDF in a missing folder fails" 1 "$rc"
check "and says why" "1" "$(grep -c 'missing/dir/x.pdf' err)"

finish "all passed"
