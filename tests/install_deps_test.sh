#!/bin/sh
# scripts/install-deps against stand-ins for dpkg-query, apt-get, sudo, id and
# sleep on a PATH of their own, so that nothing is installed and no lock
# taken: it installs exactly what is missing (with --minimal only the quick
# start's packages), does nothing when all is there, waits while another
# program holds the package manager's lock, and says clearly why when it
# cannot install.
# Usage: install_deps_test.sh SOURCE_DIR
set -u
src=$1
. "$(dirname "$0")/support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bin=$tmp/bin
mkdir "$bin"
ln -s "$(command -v grep)" "$bin/grep"
# The packages named in $tmp/missing are not installed; apt-get install
# "installs" them by taking them off that list, and logs its arguments. While
# $tmp/locked holds a count above 0, apt-get counts it down and fails as it
# does when another program holds its lock; sleep only logs.
cat > "$bin/dpkg-query" <<END
#!/bin/sh
for p; do :; done
grep -qx "\$p" "$tmp/missing" && exit 1
printf 'install ok installed'
END
cat > "$bin/apt-get" <<END
#!/bin/sh
echo "\$*" >> "$tmp/apt.log"
locked=\$($(command -v cat) "$tmp/locked")
if [ "\$locked" -gt 0 ]; then
  echo \$((locked - 1)) > "$tmp/locked"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
[ -f "$tmp/apt-fails" ] && exit 100
while [ "\$1" = -o ]; do shift 2; done
[ "\$1" = install ] || exit 0
shift 3
for p; do grep -vx "\$p" "$tmp/missing" > "$tmp/left"; $(command -v cat) "$tmp/left" > "$tmp/missing"; done
END
printf '#!/bin/sh\necho "$FAKE_UID"\n' > "$bin/id"
printf '#!/bin/sh\necho sudo >> "%s/apt.log"\nexec "$@"\n' "$tmp" > "$bin/sudo"
printf '#!/bin/sh\necho "sleep $*" >> "%s/apt.log"\n' "$tmp" > "$bin/sleep"
chmod +x "$bin"/*
sh=$(command -v sh)
wait="-o DPkg::Lock::Timeout=600"
run() {  # missing packages (one string), arguments...; prints exit status, apt log and stderr
  printf '%s\n' $1 > "$tmp/missing"
  shift
  rm -f "$tmp/apt.log"
  echo "${LOCKED:-0}" > "$tmp/locked"
  PATH=$bin FAKE_UID=${FAKE_UID:-0} "$sh" "$src/scripts/install-deps" "$@" > /dev/null 2> "$tmp/err"
  echo "$?"
  [ -f "$tmp/apt.log" ] && cat "$tmp/apt.log"
  cat "$tmp/err"
}

check "all installed" "0" "$(run "" --minimal)"
check "CLI11 missing" "$(printf '%s\n' 0 "$wait update -qq" "$wait install -y -qq libcli11-dev")" \
  "$(run "libcli11-dev gtest-not-asked" --minimal)"
check "the scanner's engine is in the minimal set" \
  "$(printf '%s\n' 0 "$wait update -qq" "$wait install -y -qq pkgconf libvectorscan-dev")" \
  "$(run "libvectorscan-dev pkgconf" --minimal)"
check "full set, Wine missing" "$(printf '%s\n' 0 "$wait update -qq" "$wait install -y -qq wine64")" \
  "$(run "wine64")"
check "minimal leaves the rest" "0" "$(run "wine64 libgtest-dev" --minimal)"
check "not root" "$(printf '%s\n' 0 sudo "$wait update -qq" sudo "$wait install -y -qq cmake")" \
  "$(FAKE_UID=1000 run "cmake" --minimal)"

# Another program's apt-get update holds the lists' lock for two tries: the
# third goes through, and the wait is announced once.
check "waits for the lock" \
  "$(printf '%s\n' 0 "$wait update -qq" 'sleep 5' "$wait update -qq" 'sleep 5' "$wait update -qq" \
    "$wait install -y -qq cmake" \
    "install-deps: another program holds the package manager's lock; waiting up to 600 s for it")" \
  "$(LOCKED=2 run "cmake" --minimal)"
# A lock never let go: 600 s of tries 5 s apart, then apt-get's message and why.
LOCKED=1000 run "cmake" --minimal > "$tmp/out"
check "gives up on the lock" \
  "$(printf '%s\n' 1 120 \
    "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" \
    "E: Unable to lock directory /var/lib/apt/lists/" \
    "install-deps: the package manager's lock is still held after 600 s" \
    "install-deps: could not install: cmake")" \
  "$(head -n 1 "$tmp/out"; grep -c '^sleep 5$' "$tmp/out"; tail -n 4 "$tmp/out")"
rm "$bin/sudo"
check "not root, no sudo" \
  "$(printf '%s\n' 1 'install-deps: installing cmake needs root: run this as root, or install sudo')" \
  "$(FAKE_UID=1000 run "cmake" --minimal)"
touch "$tmp/apt-fails"
check "apt-get fails, not waited for" \
  "$(printf '%s\n' 1 "$wait update -qq" 'install-deps: could not install: g++')" \
  "$(run "g++" --minimal)"
rm "$bin/apt-get"
check "no apt-get" \
  "$(printf '%s\n' 1 "install-deps: apt-get not found; install these with your system's package manager: make")" \
  "$(run "make" --minimal)"
check "unknown option" \
  "$(printf '%s\n' 2 "install-deps: unknown option '--minmal' (usage: sh scripts/install-deps [--minimal])")" \
  "$(run "" --minmal)"

[ $fail -eq 0 ] && echo "install-deps: all passed"
exit $fail
