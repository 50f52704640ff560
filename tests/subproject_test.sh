#!/bin/sh
# Adds this source tree to a small parent project with add_subdirectory, as a
# consumer would: only the library is configured and built (no tests, tools,
# scanner, Python module, benchmarks or fuzzers, and none of their packages
# looked for), the parent's ctest holds only its own test, and the parent's
# program links dlpvalidate::dlpvalidate and runs.
# Usage: subproject_test.sh SOURCE_DIR CMAKE CTEST
set -u
src=$1
cmake=$2
ctest=$3
. "$(dirname "$0")/support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/parent"
cat > "$tmp/parent/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(parent LANGUAGES C CXX)
enable_testing()
add_subdirectory("$src" dlpvalidate)
add_executable(consumer consumer.c)
target_link_libraries(consumer PRIVATE dlpvalidate::dlpvalidate)
add_test(NAME consumer COMMAND consumer)
END
cat > "$tmp/parent/consumer.c" <<'END'
#include <dlpvalidate.h>
#include <stdio.h>

int main(void) {
  char date[] = "2020-02-29";
  printf("%s %d\n", DLPVALIDATE_VERSION, validate_external_entity_value_impl(DLPV_CODE_DATE, date, 10));
  return 0;
}
END
"$cmake" -S "$tmp/parent" -B "$tmp/build" > "$tmp/configure.log" 2>&1
check "parent configures" 0 "$?"
[ $fail -eq 0 ] || { cat "$tmp/configure.log"; exit 1; }

cache=$tmp/build/CMakeCache.txt
for option in DLPV_BUILD_TESTS DLPV_BUILD_BENCH DLPV_BUILD_CLI DLPV_BUILD_FUZZ DLPV_BUILD_SCAN \
  DLPV_BUILD_PYTHON; do
  check "$option by default" "$option:BOOL=OFF" "$(grep "^$option:" "$cache")"
done
check "packages looked for" "" "$(grep -E '^((GTest|benchmark|CLI11)_DIR|DLPV_HS_FOUND):' "$cache")"
check "parent's build type" "CMAKE_BUILD_TYPE:STRING=" "$(grep '^CMAKE_BUILD_TYPE:' "$cache")"
check "parent's tests" "Total Tests: 1" "$("$ctest" --test-dir "$tmp/build" -N | grep '^Total Tests')"
for target in dlpvalidate_tests dlpvalidate_cli dlpvalidate_scan dlpvalidate_bench uninstall; do
  "$cmake" --build "$tmp/build" --target help 2>/dev/null | grep -qw "$target"
  check "no target $target" 1 "$?"
done

"$cmake" --build "$tmp/build" --target consumer -j 2 > "$tmp/build.log" 2>&1
check "consumer builds" 0 "$?"
check "consumer runs" "1.0.0 1" "$("$tmp/build/consumer")"

[ $fail -eq 0 ] && echo "subproject: all passed"
exit $fail
