#!/bin/sh
# The reference (docs/cli.md, with docs/scan.md for scan) and the manual page
# (docs/dlpvalidate.1) name every option, command and exit status that --help
# of the tool and of each command gives, and no option they do not; the
# manual page's version is the tool's.
# Usage: cli_docs_test.sh TOOL SOURCE_DIR
set -u
tool=$1
src=$2
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
reference=$src/docs/cli.md
# The options are named in the reference or in the scanner's page.
cat "$reference" "$src/docs/scan.md" > "$tmp/reference.md"
# The manual page as text: roff's escaped hyphens as hyphens.
manual=$tmp/dlpvalidate.1
sed 's/\\-/-/g' "$src/docs/dlpvalidate.1" > "$manual"

"$tool" --help > "$tmp/help"
for command in $(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' "$tmp/help"); do
  "$tool" "$command" --help >> "$tmp/help"
done
options() { grep -o -e '--[a-z][a-z-]*' "$1" | sort -u; }
options "$tmp/help" > "$tmp/help.options"
for doc in "$tmp/reference.md" "$manual"; do
  options "$doc" > "$tmp/doc.options"
  for option in $(comm -23 "$tmp/help.options" "$tmp/doc.options"); do
    echo "FAIL $doc does not name $option"
    fail=1
  done
  for option in $(comm -13 "$tmp/help.options" "$tmp/doc.options"); do
    echo "FAIL $doc names $option, which --help does not"
    fail=1
  done
  for command in $(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' "$tmp/help"); do
    grep -q "dlpvalidate $command" "$doc" || { echo "FAIL $doc does not show $command"; fail=1; }
  done
done
for status in $(sed -n '/^Exit status:/,/^$/s/^  \([0-9]\)  .*/\1/p' "$tmp/help" | sort -u); do
  grep -q "^| $status |" "$reference" || { echo "FAIL $reference lacks exit status $status"; fail=1; }
  grep -q "^\.B $status\$" "$manual" || { echo "FAIL the manual lacks exit status $status"; fail=1; }
done
version=$("$tool" --version)
grep -q "^\.TH DLPVALIDATE 1 .*\"$version\"" "$manual" ||
  { echo "FAIL the manual page is not of $version"; fail=1; }

[ $fail -eq 0 ] && echo "cli docs: all passed"
exit $fail
