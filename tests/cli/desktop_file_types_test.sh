#!/usr/bin/env bash
# The file types as a desktop sees them with only our MIME file added (a private
# XDG_DATA_HOME): a GenBank entry named .gb is GenBank, not a Game Boy ROM, under plain
# xdg-mime and under gio, while a ROM keeps its type; the new layouts are told apart.
set -u
src=$(readlink -f "$3")
. "$(dirname "$0")/check_helpers.sh"
for tool in xdg-mime update-mime-database mimetype; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export XDG_DATA_HOME="$work/share" XDG_DATA_DIRS=/usr/local/share:/usr/share
mkdir -p "$XDG_DATA_HOME/mime/packages"
cp "$src/desktop/helixor-mime.xml" "$XDG_DATA_HOME/mime/packages/helixor.xml"
update-mime-database "$XDG_DATA_HOME/mime" || { echo "FAIL: update-mime-database"; exit 1; }

cp "$src/data/ECOLAC.gb" entry.gb
cp "$src/data/ECOLAC.gb" entry.gbk
# The header of a Game Boy ROM: its logo at 0x104 and a clear top bit at 0x143.
python3 - <<'PY'
rom = bytearray(0x150)
rom[0x104:0x11c] = bytes.fromhex("ceed6666cc0d000b03730083000c000d0008111f8889000e")
open("game.gb", "wb").write(bytes(rom))
def packet(kind, data):
    return bytes([kind]) + len(data).to_bytes(4, "big") + data
open("plasmid.dna", "wb").write(packet(9, b"SnapGene\x00\x01\x00\x0f\x00\x13") + packet(0, b"\x03ACGTACGT"))
PY
printf '>s\nACGT\n' > s.fa
printf 'CLUSTAL W\n\na ACGT\nb AC-T\n' > two.aln
printf '# STOCKHOLM 1.0\na ACGT\n//\n' > one.sto

want() {  # file type
  check "xdg-mime $1" "$2" "$(xdg-mime query filetype "$1")"
  if command -v gio >/dev/null; then
    check "gio $1" "$2" "$(gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p')"
  fi
}
want entry.gb text/x-genbank
want entry.gbk text/x-genbank
want game.gb application/x-gameboy-rom
want plasmid.dna application/x-snapgene-dna
want s.fa text/x-fasta
want two.aln text/x-clustal-alignment
want one.sto text/x-stockholm-alignment
finish "the desktop tells our files and a Game Boy ROM apart"
