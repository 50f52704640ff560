#!/bin/sh
# The README's quick start: its command is scripts/quickstart, and the output
# it shows is what the tool prints. Each "== build/quick/cli/dlpvalidate ARGS"
# line there must be a command of the script, and the lines after it (up to
# "...", the next "==" or the block's end) the first lines of that command's
# output; the "..." line gives the sample's counts as the script does.
# Usage: quickstart_docs_test.sh TOOL SOURCE_DIR
set -u
tool=$1
src=$2
. "$(dirname "$0")/support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The section's fenced blocks, each line prefixed by its block's number.
sed -n '/^## Quick start/,/^## /p' "$src/README.md" |
  awk '/^```/ { inside = !inside; if (inside) block++; next } inside { print block "\t" $0 }' \
  > "$tmp/blocks"
check "the command" "sh scripts/quickstart" "$(sed -n 's/^1\t//p' "$tmp/blocks")"
sed -n 's/^2\t//p' "$tmp/blocks" > "$tmp/shown"
grep -q '^== build/quick/cli/dlpvalidate ' "$tmp/shown" || check "commands shown" "some" "none"

cd "$src" || exit 1
grep '^== build/quick/cli/dlpvalidate ' "$tmp/shown" | while IFS= read -r line; do
  args=${line#== build/quick/cli/dlpvalidate }
  grep -qF "\"\$tool\" $args" scripts/quickstart ||
    echo "FAIL scripts/quickstart does not run: dlpvalidate $args"
  # The lines shown after this command.
  awk -v line="$line" '$0 == line { on = 1; next } on && /^(==|\.\.\.)/ { exit } on' "$tmp/shown" \
    > "$tmp/expected"
  # shellcheck disable=SC2086  # the arguments as the README splits them
  "$tool" $args > "$tmp/out" 2> /dev/null
  [ $? -le 1 ] || echo "FAIL dlpvalidate $args fails"
  head -n "$(grep -c '' "$tmp/expected")" "$tmp/out" > "$tmp/actual"
  cmp -s "$tmp/expected" "$tmp/actual" ||
    printf 'FAIL dlpvalidate %s prints\n%s\n  where the README shows\n%s\n' "$args" \
      "$(cat "$tmp/actual")" "$(cat "$tmp/expected")"
  counts=$(awk -v line="$line" '$0 == line { on = 1; next } on && /^==/ { exit } on && /^\.\.\./' \
    "$tmp/shown")
  if [ -n "$counts" ]; then
    check "counts after dlpvalidate $args" \
      "... $(grep -c '' "$tmp/out") answers, $(grep -c '^1' "$tmp/out") of them 1 (accept), in build/quick/candidates.out" \
      "$counts"
  fi
done > "$tmp/failures"
[ -s "$tmp/failures" ] && { cat "$tmp/failures"; fail=1; }

[ $fail -eq 0 ] && echo "quick start docs: all passed"
exit $fail
