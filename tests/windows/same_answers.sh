#!/bin/sh
# The DLL's answers on the sample file equal the Linux build's, line for line.
# Arguments: LINUX_TOOL SOURCE_DIR WINDOWS_TOOL EMULATOR...
set -eu
linux_tool=$1
src=$2
windows_tool=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sample=$src/examples/candidates.tsv
# The Windows program gets Windows paths, the names directory with its
# trailing separator as a Windows host would pass it.
win_sample=$("$@" winepath -w "$sample" | tr -d '\r')
win_names=$("$@" winepath -w "$src/data/" | tr -d '\r')

status=0
"$linux_tool" --batch "$sample" --names-dir "$src/data/" > "$tmp/linux" || status=$?
if [ $status -ne 0 ]; then
  echo "the Linux tool failed with status $status" >&2
  exit 1
fi
"$@" "$windows_tool" "$win_names" "$win_sample" > "$tmp/windows.raw" || status=$?
if [ $status -ne 0 ]; then
  echo "the Windows tool failed under Wine with status $status" >&2
  exit 1
fi
# The DLL writes the name loader's fixed line to its standard output, which
# the Linux tool sends to standard error: set it apart before comparing.
loader_lines=$(grep -c '^At the last of lname' "$tmp/windows.raw" || true)
if [ "$loader_lines" -ne 1 ]; then
  echo "the DLL wrote the name loader's line $loader_lines times, not once" >&2
  exit 1
fi
grep -v '^At the last of lname' "$tmp/windows.raw" > "$tmp/windows" || true

# Every line answered (the library's own line on standard output aside).
lines=$(grep -c '' "$sample")
answered=$(grep -c "$(printf '^[01]\t')" "$tmp/linux" || true)
if [ "$answered" -ne "$lines" ]; then
  echo "the Linux tool answered $answered of $lines lines" >&2
  exit 1
fi
if ! cmp -s "$tmp/linux" "$tmp/windows"; then
  echo "the DLL's answers differ from the Linux build's (< Linux, > Windows):" >&2
  diff "$tmp/linux" "$tmp/windows" >&2 || true
  exit 1
fi
echo "same answers on all $lines lines of $sample"
