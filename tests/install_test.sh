#!/bin/sh
# Installs the build into a temporary prefix, checks what lands there, builds
# and runs the documented C, C++ and CLI examples against it (C++ through
# find_package and through pkg-config, C through pkg-config; none of them told
# where the prefix's library lies at run time), then uninstalls it.
# With an interpreter given, the Python package installed under PYTHON_DIR
# (relative to the prefix) is imported from there and judges a name by the
# list it carries.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR CMAKE WITH_CLI(0|1) [PYTHON PYTHON_DIR]
set -u
build=$1
src=$2
cmake=$3
with_cli=$4
python=${5:-}
python_dir=${6:-}
. "$(dirname "$0")/support/check.sh"
# Runs an example's commands in a copy of its directory; prints their output.
run_example() {  # example directory, script
  rm -rf "$tmp/work" && cp -R "$src/examples/$1" "$tmp/work" && (cd "$tmp/work" && sh "./$2" 2>&1)
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1
check "cmake --install" 0 "$?"

check "library links" "libdlpvalidate.so.1 libdlpvalidate.so.1.0.0" \
  "$(readlink "$prefix/lib/libdlpvalidate.so") $(readlink "$prefix/lib/libdlpvalidate.so.1")"
readelf -d "$prefix/lib/libdlpvalidate.so.1.0.0" | grep -q 'Library soname: \[libdlpvalidate\.so\.1\]'
check "installed SONAME" 0 "$?"
cmp -s "$src/include/dlpvalidate.h" "$prefix/include/dlpvalidate.h"
check "header" 0 "$?"
for f in dlpvalidateConfig.cmake dlpvalidateConfigVersion.cmake dlpvalidateTargets.cmake; do
  [ -f "$prefix/lib/cmake/dlpvalidate/$f" ]; check "CMake package file $f" 0 "$?"
done
if [ -f "$src/data/spanish-name.txt" ]; then
  cmp -s "$src/data/spanish-name.txt" "$prefix/share/dlpvalidate/spanish-name.txt"
  check "default name file" 0 "$?"
fi
cmp -s "$src/LICENSE" "$prefix/share/doc/dlpvalidate/LICENSE"
check "licence text" 0 "$?"
grep -q '^set(DLPVALIDATE_LICENSE "Apache-2.0")$' "$prefix/lib/cmake/dlpvalidate/dlpvalidateConfig.cmake"
check "licence in the CMake package" 0 "$?"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
check "pkg-config version" "1.0.0" "$(pkg-config --modversion dlpvalidate)"
check "pkg-config flags" "-I$prefix/include -L$prefix/lib -ldlpvalidate" \
  "$(pkg-config --cflags --libs dlpvalidate | sed 's/ *$//')"
check "pkg-config names directory" "$prefix/share/dlpvalidate/" \
  "$(pkg-config --variable=namesdir dlpvalidate)"
grep -q '^License: Apache-2.0$' "$prefix/lib/pkgconfig/dlpvalidate.pc"
check "licence in the pkg-config file" 0 "$?"

# The examples run with the prefix's library found by the rpath their
# pkg-config builds record (a CMake build records it itself), and code 123
# answered from the name file in the directory that pkg-config or the CMake
# package names.
unset LD_LIBRARY_PATH
c_expected=$(printf '%s\n' '105 2020-02-29 -> 1' '105 2019-02-29 -> 0' 'At the last of lname' \
  '123 José García -> 1' '999 anything -> 1')
cpp_expected=$(printf '%s\n' 'dlpvalidate 1.0.0' '105 20200229 -> accept' '105 20190229 -> reject' \
  '105 99-12-31 -> accept' 'At the last of lname' '123 MARÍA DE LA FUENTE -> accept')
check "C example with pkg-config" "$c_expected" "$(run_example c build.sh)"
check "C++ example with pkg-config" "$cpp_expected" "$(run_example cpp build-pkg-config.sh)"
out=$(CMAKE_PREFIX_PATH="$prefix" run_example cpp build-cmake.sh)
check "C++ example with find_package" "$cpp_expected" "$(printf '%s\n' "$out" | tail -n 6)"

if [ -n "$python" ]; then
  case $python_dir in /*) ;; *) python_dir=$prefix/$python_dir ;; esac
  # No bytecode in the prefix: the uninstall below finds nothing left.
  out=$(cd "$tmp" && PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$python_dir" "$python" -c 'import sys, dlpvalidate as d
print(d.__file__.startswith(sys.argv[1]), d.__version__, d.validate(105, "2020-02-29"),
      d.validate(123, "José García López"), d.validate(123, "García José"))' "$python_dir" 2>&1 |
    grep -v '^At the last')
  check "Python package" "True 1.0.0 True True False" "$out"
  cmp -s "$src/data/spanish-name.txt" "$python_dir/dlpvalidate/spanish-name.txt"
  check "Python package's name file" 0 "$?"
fi

if [ "$with_cli" = 1 ]; then
  t=$(printf '\t')
  cli_expected=$(printf '%s\n' "1${t}2020-02-29" "0${t}2019-02-29" "1${t}105${t}20200229" \
    "0${t}105${t}20201301" "1${t}999${t}anything" \
    "105${t}DATE${t}validate_Date${t}calendar date: YYYYMMDD, YYYY-M-D or YY-M-D${t}YYYYMMDD, YYYY-M-D or YY-M-D; any one non-digit as separator, the same twice")
  # (Code 999 selects no validator, which the tool warns of.)
  check "CLI example" "$cli_expected" \
    "$(PATH="$prefix/bin:$PATH" run_example cli example.sh | grep -v '^dlpvalidate: .*warning: code 999')"
  cmp -s "$src/docs/dlpvalidate.1" "$prefix/share/man/man1/dlpvalidate.1"
  check "CLI manual page" 0 "$?"
  grep -q -F "$src/data" "$prefix/bin/dlpvalidate"
  check "CLI without a source path" 1 "$?"

  # The installed tool takes its default name file from beside itself, also
  # once the whole tree has moved; a file with names of its own proves which
  # file was read.
  mkdir -p "$prefix/share/dlpvalidate"
  printf 'FIRST-NAME-TOTAL=1\nzebulon\nLAST-NAME-TOTAL=1\nquixotez\n' \
    > "$prefix/share/dlpvalidate/spanish-name.txt"
  mv "$prefix" "$tmp/moved"
  out=$(cd "$tmp" && "$tmp/moved/bin/dlpvalidate" 123 "Zebulon Quixotez" "Juan Garcia" |
    grep -v '^At the last')
  check "CLI default name file after a move" "$(printf '1\tZebulon Quixotez\n0\tJuan Garcia')" "$out"
  mv "$tmp/moved" "$prefix"
fi

# The uninstall target removes every installed file and the package's own
# directories.
"$cmake" --build "$build" --target uninstall > "$tmp/uninstall.log" 2>&1
check "uninstall" 0 "$?"
check "files left after uninstall" "" "$(cd "$prefix" && find . ! -type d)"
check "directories left after uninstall" "" \
  "$(cd "$prefix" && find . -type d -name dlpvalidate)"

[ $fail -eq 0 ] && echo "install: all passed"
exit $fail
