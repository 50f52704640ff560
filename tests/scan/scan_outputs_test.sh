#!/bin/sh
# scan's outputs for people and services: SARIF (its structure checked by
# hand, and against the SARIF 2.1.0 schema where scripts/install-deps could
# fetch it), CSV and TSV, the HTML report (rendered in headless Chromium where
# it is installed), -l, -c, -0 and --color; the locations of findings inside
# containers in each.
#   scan_outputs_test.sh TOOL SOURCE_DIR
set -u
tool=$1
source_dir=$2
. "$(dirname "$0")/../support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/tree/sub"
printf 'Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z, born 2020-02-29.\n' > "$tmp/tree/a.txt"
printf 'Jos\303\251 Garc\303\255a paid ES91 2100 0418 4502 0005 1332\nnothing\n' > "$tmp/tree/sub/b.txt"
printf 'nothing at all\n' > "$tmp/tree/sub/none.txt"
awk -F'\t' '$3 == "1" && $2 !~ /\\/ { printf "record %d: note %s here.\n", NR, $2 }' \
  "$source_dir"/bench/corpora/*.tsv > "$tmp/tree/sub/corpus.txt"
printf 'a key\n' > "$tmp/key"

# SARIF: every required property, one result per finding of jsonl, the
# columns in characters, the matches hidden but with --reveal, fingerprints
# with a key alone and the same in two runs.
"$tool" scan --format jsonl --reveal "$tmp/tree" > "$tmp/findings.jsonl"
"$tool" scan --format sarif --key-file "$tmp/key" "$tmp/tree" > "$tmp/keyed.sarif"
check "sarif: exit 1 (found)" 1 "$?"
"$tool" scan --format sarif --key-file "$tmp/key" "$tmp/tree" > "$tmp/again.sarif"
"$tool" scan --format sarif "$tmp/tree" > "$tmp/plain.sarif"
"$tool" scan --format sarif --reveal "$tmp/tree" > "$tmp/revealed.sarif"
python3 - "$tmp" "$("$tool" --list | wc -l)" <<'EOF' || fail=1
import json, sys
tmp, codes = sys.argv[1], int(sys.argv[2])
failures = []
def expect(condition, what):
    if not condition:
        failures.append(what)
found = [json.loads(line) for line in open(tmp + "/findings.jsonl")]
def load(name):
    with open(tmp + "/" + name, "rb") as f:
        return json.loads(f.read().decode("utf-8"))
for name in ("keyed.sarif", "plain.sarif", "revealed.sarif"):
    log = load(name)
    expect(log.get("version") == "2.1.0", name + ": version")
    expect(isinstance(log.get("$schema"), str), name + ": $schema")
    expect(isinstance(log.get("runs"), list) and len(log["runs"]) == 1, name + ": one run")
    run = log["runs"][0]
    driver = run["tool"]["driver"]
    expect(driver.get("name") == "dlpvalidate", name + ": driver name")
    rules = driver.get("rules", [])
    ids = [rule["id"] for rule in rules]
    expect(len(set(ids)) == len(ids) == codes, name + ": one rule per code")
    for rule in rules:
        expect(rule["id"].isdigit() and rule.get("name") and rule["shortDescription"].get("text")
               and rule["fullDescription"].get("text"), name + ": rule " + rule["id"])
    expect(run.get("columnKind") == "unicodeCodePoints", name + ": columnKind")
    expect(run["invocations"][0]["executionSuccessful"] is True, name + ": invocation")
    results = run["results"]
    expect(len(results) == len(found), name + ": %d results for %d findings" % (len(results), len(found)))
    for result, finding in zip(results, found):
        expect(result["ruleId"] == str(finding["code"]), name + ": ruleId")
        expect(rules[result["ruleIndex"]]["id"] == result["ruleId"], name + ": ruleIndex")
        expect(result["level"] in ("error", "warning", "note"), name + ": level")
        expect(result["message"]["text"], name + ": message")
        location = result["locations"][0]["physicalLocation"]
        expect(location["artifactLocation"]["uri"].endswith(finding["path"].rsplit("/", 1)[-1]),
               name + ": uri")
        region = location["region"]
        expect(region["startLine"] == finding["line"], name + ": startLine")
        expect(1 <= region["startColumn"] < region["endColumn"], name + ": columns")
        expect(region["endColumn"] - region["startColumn"] == len(finding["match"]),
               name + ": endColumn in characters")
        expect(("partialFingerprints" in result) == (name == "keyed.sarif"),
               name + ": fingerprints with a key alone")
    text = open(tmp + "/" + name, encoding="utf-8").read()
    hidden = [f["match"] for f in found if len(f["match"]) >= 8]
    if name == "revealed.sarif":
        expect(all(m in text or json.dumps(m)[1:-1] in text for m in hidden), name + ": matches shown")
    else:
        expect(not any(m in text for m in hidden), name + ": a match in clear")
# The IBAN after a name with two accented letters: its column in characters.
keyed = load("keyed.sarif")["runs"][0]["results"]
iban = [r for r in keyed if r["ruleId"] == "102" and
        r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].endswith("sub/b.txt")]
expect(len(iban) == 1 and iban[0]["locations"][0]["physicalLocation"]["region"]["startColumn"] == 18,
       "column in characters after UTF-8")
again = load("again.sarif")["runs"][0]["results"]
expect([r["partialFingerprints"] for r in keyed] == [r["partialFingerprints"] for r in again],
       "fingerprints stable across runs")
prints = [(r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"],
           list(r["partialFingerprints"].values())[0]) for r in keyed]
expect(len(set(prints)) == len(prints), "fingerprints distinct within a file")
for failure in failures[:20]:
    print("FAIL sarif:", failure)
sys.exit(1 if failures else 0)
EOF

# The HTML report: one file that loads nothing, with the totals, the files and
# the options, and no match in clear.
"$tool" scan --format html "$tmp/tree" > "$tmp/report.html"
check "html: exit 1 (found)" 1 "$?"
total=$(wc -l < "$tmp/findings.jsonl")
python3 - "$tmp" "$total" <<'EOF' || fail=1
import json, re, sys
tmp, total = sys.argv[1], int(sys.argv[2])
page = open(tmp + "/report.html", encoding="utf-8").read()
failures = []
# Only the SVG namespace names a URL; nothing is fetched.
expect = lambda c, what: c or failures.append(what)
expect(not re.search(r'\b(src|href)\s*=|url\(|@import|<script|<link', page), "loads nothing")
expect(set(re.findall(r'https?://[^"\s]*', page)) <= {"http://www.w3.org/2000/svg"}, "no URL")
shown = "{:,}".format(total).replace(",", "\u2009")
expect(shown + " findings in 3 of 4 files scanned" in page, "totals: " + shown)
expect("<svg" in page and page.count("<rect") >= 10, "a bar chart")
expect("sub/b.txt" in page and "Findings per folder" in page, "files and folders")
expect("<dt>codes</dt>" in page and "<dt>duration</dt>" in page, "the options and duration")
found = [json.loads(line)["match"] for line in open(tmp + "/findings.jsonl")]
expect(not any(m in page for m in found if len(m) >= 8), "a match in clear")
expect("<mark>" in page, "samples")
for failure in failures:
    print("FAIL html:", failure)
sys.exit(1 if failures else 0)
EOF
if command -v chromium > /dev/null 2>&1; then
  sandbox=""
  [ "$(id -u)" = 0 ] && sandbox=--no-sandbox
  mkdir "$tmp/profile"
  timeout 120 chromium --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync $sandbox --user-data-dir="$tmp/profile" \
    --screenshot="$tmp/report.png" --window-size=1200,900 "file://$tmp/report.html" \
    > /dev/null 2>&1
  # The picture is not blank: many colours, and much of it not the page's
  # background.
  python3 - "$tmp/report.png" <<'EOF' || fail=1
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
assert depth == 8 and colour in (2, 6), "an unexpected PNG form"
bpp = 3 if colour == 2 else 4
raw, stride = zlib.decompress(idat), width * bpp
previous, i, colours, counts = bytearray(stride), 0, set(), {}
for y in range(height):
    kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
    i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = previous[x]
        c = previous[x - bpp] if x >= bpp else 0
        if kind == 1: line[x] = (line[x] + a) & 255
        elif kind == 2: line[x] = (line[x] + b) & 255
        elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for x in range(0, stride, bpp * 4):
        pixel = bytes(line[x:x + 3])
        colours.add(pixel)
        counts[pixel] = counts.get(pixel, 0) + 1
    previous = line
background = max(counts.values()) / sum(counts.values())
if len(colours) < 20 or background > 0.9:
    print("FAIL html: the rendered page looks blank (%d colours, %.0f%% one colour)"
          % (len(colours), background * 100))
    sys.exit(1)
EOF
else
  echo "html: chromium is not installed, the page is not rendered (scripts/install-deps installs it)"
fi

# CSV and TSV: a header, then the fields of the JSON lines, a row each, in the
# text form of text lines; CSV quoted as RFC 4180 says (a path with a comma
# and quotes), the match masked but with --reveal.
mkdir "$tmp/odd"
printf 'IBAN ES91 2100 0418 4502 0005 1332\n' > "$tmp/odd/a,\"b\".txt"
"$tool" scan --format jsonl "$tmp/tree" "$tmp/odd" > "$tmp/masked.jsonl"
"$tool" scan --format csv "$tmp/tree" "$tmp/odd" > "$tmp/findings.csv"
check "csv: exit 1 (found)" 1 "$?"
"$tool" scan --format tsv "$tmp/tree" "$tmp/odd" > "$tmp/findings.tsv"
"$tool" scan --format csv --reveal "$tmp/odd" > "$tmp/revealed.csv"
"$tool" scan --format csv "$tmp/tree/sub/none.txt" > "$tmp/none.csv"
check "csv: nothing found, exit 0" 0 "$?"
python3 - "$tmp" <<'EOF' || fail=1
import csv, json, sys
tmp = sys.argv[1]
failures = []
expect = lambda c, what: c or failures.append(what)
columns = ["path", "inner", "page", "offset", "length", "line", "code", "name", "match",
           "likelihood", "score", "also", "context_word", "context_distance"]
def as_row(f):
    context = f["context"] or {}
    return [f["path"], f.get("inner", ""), str(f.get("page", "")), str(f["offset"]),
            str(f["length"]), str(f["line"]), str(f["code"]), f["name"], f["match"],
            f["likelihood"], str(f["score"]), " ".join(map(str, f["also"])),
            context.get("word", ""), str(context.get("distance", ""))]
found = [as_row(json.loads(line)) for line in open(tmp + "/masked.jsonl", encoding="utf-8")]
with open(tmp + "/findings.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
expect(rows[0] == columns, "csv: header %r" % rows[0])
expect(rows[1:] == found, "csv: %d rows for %d findings, or a field differs" % (len(rows) - 1, len(found)))
expect(any(r[0].endswith('/a,"b".txt') for r in rows[1:]), "csv: a quoted path read back")
expect(any(r[11] and r[12] for r in rows[1:]), "csv: also and context filled somewhere")
tsv = [line.rstrip("\n").split("\t") for line in open(tmp + "/findings.tsv", encoding="utf-8")]
expect(tsv[0] == columns and tsv[1:] == found, "tsv: the same fields, a tab apart")
revealed = list(csv.reader(open(tmp + "/revealed.csv", newline="", encoding="utf-8")))
expect([r[8] for r in revealed[1:]] == ["ES91 2100 0418 4502 0005 1332"], "csv --reveal: %r" % revealed[1:])
expect(not any("2100 0418" in r[8] for r in rows[1:]), "csv: a match in clear")
expect(open(tmp + "/none.csv").read() == ",".join(columns) + "\n", "csv: the header alone when nothing is found")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
EOF

# Findings inside containers: a zip in a zip, two equal values in one member,
# and a PDF's pages. The chain through them is the same in every output.
mkdir "$tmp/boxes"
python3 - "$tmp/boxes" <<'EOF'
import io, sys, zipfile
inner = io.BytesIO()
with zipfile.ZipFile(inner, "w") as z:
    z.writestr("notes/pay.txt", "Pay GB82 WEST 1234 5698 7654 32 now.\n")
with zipfile.ZipFile(sys.argv[1] + "/bundle.zip", "w") as z:
    z.writestr("inner.zip", inner.getvalue())
    z.writestr("dni list.txt", "ref 12345678-Z\nref 12345678-Z\n")
EOF
cp "$source_dir/tests/sources/files/statement.pdf" "$tmp/boxes/"
"$tool" scan --format jsonl "$tmp/boxes" > "$tmp/boxes.jsonl" 2> /dev/null
"$tool" scan --format sarif --key-file "$tmp/key" "$tmp/boxes" > "$tmp/boxes.sarif" 2> /dev/null
check "-c counts the file on disk" "$tmp/boxes/bundle.zip:3" \
  "$("$tool" scan -c --codes 102,108 "$tmp/boxes/bundle.zip")"
python3 - "$tmp" <<'EOF' || fail=1
import json, sys, urllib.parse
tmp = sys.argv[1]
failures = []
expect = lambda c, what: c or failures.append(what)
found = [json.loads(line) for line in open(tmp + "/boxes.jsonl")]
run = json.load(open(tmp + "/boxes.sarif"))["runs"][0]
results, artifacts = run["results"], run.get("artifacts", [])
expect(len(results) == len(found), "boxes: %d results for %d findings" % (len(results), len(found)))
nested = 0
for result, finding in zip(results, found):
    where = result["locations"][0]["physicalLocation"]
    location = where["artifactLocation"]
    if "inner" in finding:
        nested += 1
        # Up the parents to the file on disk: each step's URI relative to
        # its parent, the result's URI that of its member.
        index, steps = location["index"], []
        expect(location["uri"] == artifacts[index]["location"]["uri"], "boxes: uri and index agree")
        while True:
            steps.append(urllib.parse.unquote(artifacts[index]["location"]["uri"]))
            if "parentIndex" not in artifacts[index]:
                break
            expect(artifacts[index]["parentIndex"] < index, "boxes: a parent listed before its member")
            index = artifacts[index]["parentIndex"]
        steps.reverse()
        expect(steps[0] == "file://" + finding["path"], "boxes: the root %s" % steps[0])
        expect("//".join(steps[1:]) == finding["inner"],
               "boxes: chain %r for %r" % (steps[1:], finding["inner"]))
    else:
        expect("index" not in location, "boxes: a plain file has no index")
    expect(where["region"].get("properties", {}).get("page") == finding.get("page"),
           "boxes: page %r for %r" % (where["region"].get("properties"), finding.get("page")))
expect(nested >= 3, "boxes: %d findings in members" % nested)
expect(any(f.get("page") for f in found) or "pdf" not in " ".join(f["path"] for f in found),
       "boxes: a PDF's finding without its page")
uris = [(a["location"]["uri"], a.get("parentIndex")) for a in artifacts]
expect(len(set(uris)) == len(uris), "boxes: an artifact listed twice")
dni = [list(r["partialFingerprints"].values())[0].split(":")[1] for r in results
       if r["ruleId"] == "108" and r["locations"][0]["physicalLocation"]["artifactLocation"].get("uri") == "dni%20list.txt"]
expect(dni == ["1", "2"], "boxes: two equal values of a member numbered %r" % dni)
for failure in failures:
    print("FAIL sarif:", failure)
sys.exit(1 if failures else 0)
EOF
# The HTML report counts the file on disk and lists its members and pages
# under it; a sample names its member and page.
"$tool" scan --format html "$tmp/boxes" > "$tmp/boxes.html" 2> /dev/null
python3 - "$tmp" <<'EOF' || fail=1
import re, sys
tmp = sys.argv[1]
page = open(tmp + "/boxes.html", encoding="utf-8").read()
failures = []
expect = lambda c, what: c or failures.append(what)
files = page[page.index("Findings per file"):page.index("Samples, masked")]
listed = re.findall(r'<tr( class="member")?><td[^>]*><code>(?:&#8627; )?([^<]*)</code></td><td class="n">(\d+)</td>', files)
expect(("", tmp + "/boxes/bundle.zip", "3") in listed, "html: the zip counted once, as a file: %r" % listed)
expect((' class="member"', "dni list.txt", "2") in listed, "html: a member under its file")
expect((' class="member"', "inner.zip//notes/pay.txt", "1") in listed, "html: a member of a member")
if "statement.pdf" in files:
    expect((' class="member"', "page 2", "1") in listed, "html: a PDF's page under it")
    expect("/boxes/statement.pdf#page=2:1:" in page, "html: a sample's page")
expect("/boxes/bundle.zip//inner.zip//notes/pay.txt:1:5</code>" in page, "html: a sample's member")
expect(re.search(r"findings in 2 of 2 files scanned", page), "html: files on disk counted")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
EOF
# Every SARIF log of this test against the SARIF 2.1.0 schema.
schema=${XDG_CACHE_HOME:-$HOME/.cache}/dlpvalidate/sarif-schema-2.1.0.json
if [ -f "$schema" ] && /usr/bin/python3 -c 'import jsonschema' 2> /dev/null; then
  /usr/bin/python3 - "$schema" "$tmp"/*.sarif <<'EOF' || fail=1
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
validator = jsonschema.validators.validator_for(schema)(
    schema, format_checker=jsonschema.FormatChecker())
bad = 0
for name in sys.argv[2:]:
    for error in list(validator.iter_errors(json.load(open(name))))[:5]:
        bad += 1
        print("FAIL sarif schema: %s: %s at %s" % (name, error.message[:200], list(error.path)))
sys.exit(1 if bad else 0)
EOF
else
  echo "sarif: the SARIF 2.1.0 schema or python3-jsonschema is missing, the structure alone is checked (scripts/install-deps installs them)"
fi

# --summary where it has no place in the output: on standard error.
"$tool" scan --format sarif --summary --codes 102 "$tmp/tree/a.txt" > "$tmp/summary.sarif" 2> "$tmp/err"
check "sarif --summary: on standard error" "dlpvalidate: summary: 102 IBAN 1" "$(cat "$tmp/err")"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$tmp/summary.sarif" ||
  { echo "FAIL sarif --summary: not one JSON document"; fail=1; }
"$tool" scan --format csv -l "$tmp/tree" > /dev/null 2> "$tmp/err"
check "-l with csv: exit 2" 2 "$?"

# grep's habits.
check "-l" "$(printf '%s\n%s\n%s' "$tmp/tree/a.txt" "$tmp/tree/sub/b.txt" "$tmp/tree/sub/corpus.txt")" \
  "$("$tool" scan -l "$tmp/tree")"
"$tool" scan -l "$tmp/tree/sub/none.txt" > /dev/null
check "-l: nothing found, exit 0" 0 "$?"
in_corpus=$("$tool" scan --format jsonl --codes 102,105,108 "$tmp/tree/sub/corpus.txt" | wc -l)
check "-c" "$(printf '%s:3\n%s:1\n%s:%s' "$tmp/tree/a.txt" "$tmp/tree/sub/b.txt" "$tmp/tree/sub/corpus.txt" "$in_corpus")" \
  "$("$tool" scan -c --codes 102,105,108 "$tmp/tree/a.txt" "$tmp/tree/sub")"
# A file named twice is read twice, and counted once each time, as grep does.
check "-c: a path given twice" "$(printf '%s:1\n%s:1' "$tmp/tree/a.txt" "$tmp/tree/a.txt")" \
  "$("$tool" scan -c --codes 102 "$tmp/tree/a.txt" "$tmp/tree/a.txt")"
check "-l -0" "$(printf '%s\0%s\0' "$tmp/tree/a.txt" "$tmp/tree/sub/b.txt" | od -An -c)" \
  "$("$tool" scan -l -0 --codes 102 "$tmp/tree/a.txt" "$tmp/tree/sub/b.txt" | od -An -c)"
check "-c --null" "$(printf '%s\0003\n' "$tmp/tree/a.txt" | od -An -c)" \
  "$("$tool" scan -c --null --codes 102,105,108 "$tmp/tree/a.txt" | od -An -c)"
plain=$("$tool" scan --codes 102 "$tmp/tree/a.txt")
check "--color auto off a terminal" "$plain" "$("$tool" scan --codes 102 --color auto "$tmp/tree/a.txt")"
check "--color never" "$plain" "$("$tool" scan --codes 102 --color never "$tmp/tree/a.txt")"
esc=$(printf '\033')
check "--color always" \
  "${esc}[35m$tmp/tree/a.txt${esc}[0m${esc}[36m:${esc}[32m1${esc}[0m${esc}[36m:${esc}[32m5${esc}[0m${esc}[36m:${esc}[0m 102 IBAN medium ${esc}[01;31m***********************4 32${esc}[0m" \
  "$("$tool" scan --codes 102 --color always "$tmp/tree/a.txt")"
"$tool" scan -0 "$tmp/tree" > /dev/null 2> "$tmp/err"
check "-0 alone: exit 2" 2 "$?"
"$tool" scan -l --format sarif "$tmp/tree" > /dev/null 2> "$tmp/err"
check "-l with sarif: exit 2" 2 "$?"
"$tool" scan -l -c "$tmp/tree" > /dev/null 2> "$tmp/err"
check "-l with -c: exit 2" 2 "$?"
"$tool" scan --format sarif --key-file "$tmp/missing" "$tmp/tree" > /dev/null 2> "$tmp/err"
check "a missing key: exit 2" 2 "$?"
grep -q "key-file $tmp/missing: No such file or directory" "$tmp/err" ||
  { echo "FAIL a missing key: $(cat "$tmp/err")"; fail=1; }
"$tool" scan --format sarif "$tmp/tree" > /dev/full 2> "$tmp/err"
check "sarif to a full disk: exit 2" 2 "$?"

exit $fail
