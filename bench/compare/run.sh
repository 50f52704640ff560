#!/bin/sh
# The generated mix through this library, python-stdnum and libphonenumber,
# side by side in one run (see compare.py). Installs python3-stdnum and
# libphonenumber-dev when missing, and builds what it needs.
#
#   sh bench/compare/run.sh [BUILD_DIR] [--examples N]   (default build/release)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/release
case "${1:-}" in -*|"") ;; *) build=$1; shift ;; esac

missing=""
for p in python3-stdnum libphonenumber-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi

# A configure picks up libphonenumber when it was installed after the first.
generator=""
[ -f "$build/CMakeCache.txt" ] || { command -v ninja >/dev/null 2>&1 && generator="-G Ninja"; }
cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target dlpvalidate_mix dlpvalidate_phone_compare >/dev/null

# python3-stdnum is installed for the Debian python, not for one on PATH.
exec /usr/bin/python3 "$root/bench/compare/compare.py" "$build" "$@"
