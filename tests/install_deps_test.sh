#!/bin/sh
# scripts/install-deps against stand-ins for dpkg-query, apt-get, sudo and id
# on a PATH of their own, so that nothing is installed: it installs exactly
# what is missing (with --minimal only the quick start's packages), does
# nothing when all is there, and says clearly why when it cannot install.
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
# "installs" them by taking them off that list, and logs its arguments.
cat > "$bin/dpkg-query" <<END
#!/bin/sh
for p; do :; done
grep -qx "\$p" "$tmp/missing" && exit 1
printf 'install ok installed'
END
cat > "$bin/apt-get" <<END
#!/bin/sh
echo "\$*" >> "$tmp/apt.log"
[ -f "$tmp/apt-fails" ] && exit 100
[ "\$1" = install ] || exit 0
shift 3
for p; do grep -vx "\$p" "$tmp/missing" > "$tmp/left"; $(command -v cat) "$tmp/left" > "$tmp/missing"; done
END
printf '#!/bin/sh\necho "$FAKE_UID"\n' > "$bin/id"
printf '#!/bin/sh\necho sudo >> "%s/apt.log"\nexec "$@"\n' "$tmp" > "$bin/sudo"
chmod +x "$bin"/*
sh=$(command -v sh)
run() {  # missing packages (one string), arguments...; prints exit status, apt log and stderr
  printf '%s\n' $1 > "$tmp/missing"
  shift
  rm -f "$tmp/apt.log"
  PATH=$bin FAKE_UID=${FAKE_UID:-0} "$sh" "$src/scripts/install-deps" "$@" > /dev/null 2> "$tmp/err"
  echo "$?"
  [ -f "$tmp/apt.log" ] && cat "$tmp/apt.log"
  cat "$tmp/err"
}

check "all installed" "0" "$(run "" --minimal)"
check "CLI11 missing" "$(printf '%s\n' 0 'update -qq' 'install -y -qq libcli11-dev')" \
  "$(run "libcli11-dev gtest-not-asked" --minimal)"
check "full set, Wine missing" "$(printf '%s\n' 0 'update -qq' 'install -y -qq wine64')" \
  "$(run "wine64")"
check "minimal leaves the rest" "0" "$(run "wine64 libgtest-dev" --minimal)"
check "not root" "$(printf '%s\n' 0 sudo 'update -qq' sudo 'install -y -qq cmake')" \
  "$(FAKE_UID=1000 run "cmake" --minimal)"
rm "$bin/sudo"
check "not root, no sudo" \
  "$(printf '%s\n' 1 'install-deps: installing cmake needs root: run this as root, or install sudo')" \
  "$(FAKE_UID=1000 run "cmake" --minimal)"
touch "$tmp/apt-fails"
check "apt-get fails" "$(printf '%s\n' 1 'update -qq' 'install-deps: could not install: g++')" \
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
