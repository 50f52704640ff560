#!/bin/sh
# The Python package's benchmark (bench/python_bench.py): builds the module
# and the mix tool in a Release tree and runs the Debian interpreter, whose
# packages python-stdnum, NumPy and Dask are, on the tree's package.
#
#   sh bench/python_bench.sh [BUILD_DIR] [--dask-rows N]   (default build/release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
case "${1:-}" in -*|"") ;; *) build=$1; shift ;; esac
generator=""
[ -f "$build/CMakeCache.txt" ] || { command -v ninja >/dev/null 2>&1 && generator="-G Ninja"; }
cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=Release \
  -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$build" --target dlpvalidate_python dlpvalidate_mix >/dev/null
PYTHONPATH=$build/python exec /usr/bin/python3 "$root/bench/python_bench.py" "$build" "$@"
