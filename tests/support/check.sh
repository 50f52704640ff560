# The shell tests' one assertion: check DESCRIPTION EXPECTED ACTUAL reports a
# difference and marks the run failed; the script exits with $fail at the end.
# Sourced by each test script: . "$(dirname "$0")/support/check.sh"
fail=0
check() {  # description, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    fail=1
  fi
}
