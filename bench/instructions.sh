#!/bin/sh
# Instructions per candidate for every code, counted by callgrind over the
# generated mix (1000 candidates a code, the call through the exported entry
# included), checked against bench/instruction_budgets.tsv.
#
#   sh bench/instructions.sh [BUILD_DIR] [plain]    (default: build/release)
#
# plain counts the plain readings (dlpv::explain, called as the entry is) in
# place of the entry, for the "plain" column of the budgets: it reports and
# checks no budget.
#
# A code whose validator writes diagnostic lines is counted twice: with the
# platform's debug channel, and with the channel's test hook set to a no-op
# (the validator's own cost, which its budget bounds). Exits 1 when a code is
# over its budget or has a validator but no corpus, 77 when valgrind is
# missing. Counts are meaningful for an optimised build only.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
mode=${2:-}
case $mode in "" | plain) ;; *) echo "usage: sh bench/instructions.sh [BUILD_DIR] [plain]" >&2; exit 2 ;; esac
tool=$build/bench/dlpvalidate_mix
budgets=$root/bench/instruction_budgets.tsv
command -v valgrind >/dev/null 2>&1 || { echo "valgrind not found: run scripts/install-deps" >&2; exit 77; }
[ -x "$tool" ] || { echo "$tool not built" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/out" --dump-line=no --compress-strings=no \
  "$tool" instructions $mode >"$work/labels" 2>"$work/valgrind" || {
  cat "$work/valgrind" >&2
  exit 2
}

# One dump per label: its instruction count.
for f in "$work"/out.*; do
  awk '/^desc: Trigger: Client Request: /{sub(/^desc: Trigger: Client Request: /, ""); l=$0}
       /^summary: /{s=$2} END{print l "\t" s}' "$f"
done >"$work/counts"

awk -F'\t' -v budgets="$budgets" -v plain="$mode" '
  BEGIN {
    while ((getline line < budgets) > 0) {
      if (line ~ /^#/ || line == "") continue
      split(line, f, /[ \t]+/)
      budget[f[1]] = f[2]
    }
    if (!("default" in budget)) { print "no default budget in " budgets > "/dev/stderr"; exit 2 }
  }
  FILENAME ~ /labels$/ {
    if ($0 ~ /^no-corpus /) { split($0, w, " "); missing[w[2]] = 1; next }
    # Other lines are what a validator writes to standard output (the line
    # of the name loader).
    if ($0 ~ /^(code|call|mix) [^\t]*\t[0-9]+$/) { candidates[$1] = $2; order[++n] = $1 }
    next
  }
  { ir[$1] = $2 }
  END {
    failed = 0
    printf "%-22s %12s %8s\n", "what", "instr/cand", "budget"
    for (i = 1; i <= n; ++i) {
      label = order[i]
      per = ir[label] / candidates[label]
      split(label, w, " ")
      mark = ""; shown = "-"
      # Budgets bound the validators: a plain count, or the count with the
      # debug channel hooked for the codes that write diagnostic lines.
      key = ""
      if (w[1] == "code" && (w[3] == "" || w[3] == "hook")) key = (w[2] in budget) ? w[2] : "default"
      if (label == "mix hook" && ("mix" in budget)) key = "mix"
      if (key != "" && plain == "") {
        shown = budget[key]
        if (per > budget[key]) { mark = "  OVER BUDGET"; failed = 1 }
      }
      printf "%-22s %12.1f %8s%s\n", label, per, shown, mark
    }
    for (c in missing) { printf "code %s has a validator but no corpus line\n", c; failed = 1 }
    exit failed
  }' "$work/labels" "$work/counts"
