#!/bin/sh
# Prints the per-code table of docs/performance.md from one Release build:
# instructions per candidate of the entry and of the plain reading (exact,
# under callgrind), and nanoseconds per candidate linked in and through the
# shared library (Google Benchmark, mix/N and shared/mix/N, so as timed as
# the figures beside them). Codes that share a validator are joined into one
# row with the range of their figures.
#
#   sh bench/performance_table.sh [BUILD_DIR]     (default build/release)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sh bench/instructions.sh "$build" >"$tmp/entry" 2>/dev/null || true
sh bench/instructions.sh "$build" plain >"$tmp/plain" 2>/dev/null || true
"$build/bench/dlpvalidate_bench" --benchmark_filter='^(shared/)?mix/[0-9]+$' \
  --benchmark_format=csv >"$tmp/times" 2>/dev/null
"$build/cli/dlpvalidate" --list >"$tmp/list"
python3 - "$tmp" <<'PY'
import csv, re, sys
tmp = sys.argv[1]
def counts(path):
    out = {}
    for line in open(path):
        m = re.match(r"code (\d+)(?: hook)?\s+([\d.]+)", line)
        if m and (" channel" not in line):
            out[int(m.group(1))] = float(m.group(2))
    return out
entry, plain = counts(f"{tmp}/entry"), counts(f"{tmp}/plain")
linked, shared = {}, {}
lines = open(f"{tmp}/times").read().splitlines()
rows = list(csv.reader(lines[next(i for i, l in enumerate(lines) if l.startswith("name,")):]))
column = rows[0].index("ns_per_candidate")  # a counter in seconds
for r in rows[1:]:
    if len(r) <= column or not r[column]:
        continue
    name = r[0]
    ns = float(r[column]) * 1e9
    m = re.match(r"(shared/)?mix/(\d+)$", name)
    if m:
        (shared if m.group(1) else linked)[int(m.group(2))] = ns
validators = {}
for line in open(f"{tmp}/list"):
    code, validator = line.split("\t")[0], line.split("\t")[2]
    validators.setdefault(validator, []).append(int(code))
def span(values, fmt):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    lo, hi = min(values), max(values)
    return fmt(lo) if fmt(lo) == fmt(hi) else f"{fmt(lo)}–{fmt(hi)}"
instr = lambda v: f"{v:.0f}" if v >= 100 else f"{v:.1f}"
ns = lambda v: f"{v:.1f}"
print("| Code | Validator | Instructions, entry | Instructions, plain reading | ns, linked in | ns, through the .so |")
print("|---|---|---|---|---|---|")
seen = set()
for line in open(f"{tmp}/list"):
    code, validator = int(line.split("\t")[0]), line.split("\t")[2]
    group = [code] if validator.startswith("date_ok_") else validators[validator]
    if group[0] in seen:
        continue
    seen.update(group)
    # Contiguous groups as a range, the others listed.
    codes = f"{group[0]}–{group[-1]}" if group == list(range(group[0], group[-1] + 1)) and len(group) > 1 else ", ".join(map(str, group))
    print(f"| {codes} | `{validator}` | {span([entry.get(c) for c in group], instr)} | "
          f"{span([plain.get(c) for c in group], instr)} | {span([linked.get(c) for c in group], ns)} | "
          f"{span([shared.get(c) for c in group], ns)} |")
PY
