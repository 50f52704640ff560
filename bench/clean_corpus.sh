#!/bin/sh
# Writes a corpus of clean text from files of this machine (each file's first
# 4 MB): the interpreter's
# standard library, the system headers, the package documentation (gzip files
# unpacked) and the licences; files with a NUL byte in their first 8 KB are
# left out. The corpus holds no personal identifier that we know of, so that
# every finding in it counts as a false alarm (the names of people in it are
# counted apart, code 123).
#   sh bench/clean_corpus.sh OUTPUT [DIRECTORY...]
set -eu
out=$1
shift
[ $# -gt 0 ] || set -- /usr/lib/python3.11 /usr/include /usr/share/doc /usr/share/common-licenses
: >"$out"
find "$@" -type f \( -name '*.pyc' -prune -o -print \) 2>/dev/null | LC_ALL=C sort | while IFS= read -r f; do
  case $f in
    *.gz) zcat -- "$f" 2>/dev/null | head -c 4000000 >"$out.part" || continue ;;
    *) head -c 4000000 -- "$f" >"$out.part" 2>/dev/null || continue ;;
  esac
  [ "$(head -c 8192 "$out.part" | tr -dc '\000' | wc -c)" -eq 0 ] || continue
  cat "$out.part" >>"$out"
  printf '\n' >>"$out"
done
rm -f "$out.part"
