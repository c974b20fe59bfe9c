#!/usr/bin/env bash
# The lists of cutbase-cli on the shipped sample catalogue, compared with a second,
# independent reading of the list rules written here in Python.
set -u
cli=$(readlink -f "$2")
src=$(readlink -f "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/data/Cutbase.INI" "$src/data/Cut_buf.dat" "$work/"
cd "$work"
python3 - "$cli" <<'PY'
import re, subprocess, sys
cli = sys.argv[1]
text = open("Cutbase.INI", "rb").read().decode("latin-1")

def fields(body):
    # quoted fields keep their commas; unquoted ones end at a comma or line end
    out = []
    for m in re.finditer(r'[ \t]*(?:"([^"]*)"[^,\r\n]*|([^,\r\n]*?))[ \t]*(?:,|\r\n|$)', body):
        if m.end() == m.start():
            break
        out.append(m.group(1) if m.group(1) is not None else m.group(2))
    return out

makers = {}
maker_body = text.split("{MAKER=\r\n", 1)[1].split("},0", 1)[0]
f = fields(maker_body)
for i in range(0, len(f) - 1, 2):
    makers[i // 2 + 1] = (f[i], float(f[i + 1]))
body = text.split("{RESTRICTION ENZYMES=\r\n", 1)[1].split("}", 1)[0]
f = [x for x in fields(body) if x != ""]
recs = [f[i:i + 6] for i in range(0, len(f) - 5, 6)]

def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0")
    return s[1:] if s.startswith("0.") else s

def val(s):
    m = re.match(r"\s*[-+]?(\d+\.?\d*|\.\d+)", s)
    return float(m.group(0)) if m else 0.0

def key(s):
    return (s.lower(), s)

buffers = {}
buftext = open("Cut_buf.dat", "rb").read().decode("latin-1")
def buffer_of(name):
    p = buftext.find(name)
    if p < 0: return ""
    line_end = buftext.find("\r", p)
    tab = buftext.find("\t", p)
    b = buftext[tab + 1:line_end]
    return {"1": "L", "2": "M", "3": "H", "23": "H", "4": "A"}.get(b, b)

def offer(r):
    name, site, cut, mk, price, units = r
    mname, factor = makers.get(int(mk), ("", 0.0))
    return name, site, cut, mname, float(price) / float(units) * factor

def make_list(equate):
    items = sorted(("%s\t%s\n%s\x0b%s\x0c%s\r" % (s, n, fmt(p), c, m) for n, s, c, m, p in map(offer, recs)), key=key)
    i = len(items) - 1
    while i >= 1:
        a, b = items[i], items[i - 1]
        if a.split("\t")[0] == b.split("\t")[0] and (equate or a.split("\n")[0] == b.split("\n")[0]):
            del items[i if val(a.split("\n")[1]) > val(b.split("\n")[1]) else i - 1]
        i -= 1
    rows = []
    for it in items:
        site, rest = it.split("\t", 1); name, rest = rest.split("\n", 1)
        price, rest = rest.split("\x0b", 1); cut, rest = rest.split("\x0c", 1); maker = rest[:-1]
        rows.append([name, site, cut, "", maker, price, ""])
    rows.sort(key=lambda r: r[0].encode("latin-1"))
    return rows

def search_site(site):
    rows = []
    for n, s, c, m, p in map(offer, recs):
        if s != site: continue
        at = len(rows)
        for i, r in enumerate(rows):
            if val(r[5]) > p: at = i; break
        rows.insert(at, [n, s, c, "", m, fmt(p), ""])
    return rows

def show(rows):
    for r in rows: r[3] = buffer_of(r[0])
    return "".join("\t".join(r) + "\n" for r in rows) + "\t" * 6 + "\n"

def run(*args):
    return subprocess.run([cli, *args], capture_output=True, check=True).stdout.decode("latin-1")

fails = 0
for equate, args in ((True, ["make-list"]), (False, ["make-list", "--no-isoschizomers"])):
    want, got = show(make_list(equate)), run(*args)
    if want != got:
        fails += 1
        print("FAIL:", " ".join(args)); import difflib
        sys.stdout.writelines(list(difflib.unified_diff(want.splitlines(1), got.splitlines(1)))[:40])
sites = sorted({r[1] for r in recs})
for site in sites:
    want, got = show(search_site(site)), run("search", "--site", site)
    if want != got:
        fails += 1
        print("FAIL: search --site", site)
print("%d offers, %d sites compared, %d failures" % (len(recs), len(sites), fails))
sys.exit(1 if fails else 0)
PY
