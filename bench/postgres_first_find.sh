#!/bin/sh
# The first dlp_find of a new backend, with every code: each psql below is a
# new connection, so a new backend that compiles or loads the patterns
# before it answers. Times in ms (psql's \timing, the query alone), the
# median of five backends: the cache of compiled patterns empty before each
# (cold: the pattern databases shipped beside the name list are read), then
# filled (warm); the same two with dlpvalidate.names_dir pointed at a copy of
# the name list without the shipped databases beside it (cold: compiled); and
# the query of a backend that already ran one. Prints where the backend's
# cache lies.
#
#   flock /tmp/dlpv-postgres.lock sh bench/postgres_first_find.sh
#
# Builds and installs the extension (postgres/) itself, into the system's
# PostgreSQL directories: hold the lock that scripts/check-postgres holds.
set -eu
cd "$(dirname "$0")/.."
. scripts/postgres-cluster

pg_extension_install
pg_cluster_start -c jit=off
pg_psql -c "CREATE EXTENSION dlpvalidate"
cache=$(as_server sh -c 'echo "${XDG_CACHE_HOME:-$HOME/.cache}/dlpvalidate"')
query="SELECT count(*) FROM dlp_find('Pay to GB82 WEST 1234 5698 7654 32, ref 12345678-Z.')"

first() {  # the ms of the first query of a new backend, after the settings given
  pg_psql -At <<SQL | awk '/^Time:/ { print $2; exit }'
${1:-}
\\timing on
$query;
SQL
}
median() { sort -n | sed -n 3p; }
second() {  # the ms of the second query of a backend
  pg_psql -At <<SQL | awk '/^Time:/ { n++; if (n == 2) print $2 }'
\\timing on
$query;
$query;
SQL
}

echo "cache of the server's user: $cache"
cold=$(for _ in 1 2 3 4 5; do
  as_server rm -rf "$cache"
  first
done | median)
echo "entries after a backend: $(as_server sh -c "ls '$cache' 2>/dev/null | wc -l")"
warm=$(for _ in 1 2 3 4 5; do first; done | median)
names="$pg_tmp/names"
mkdir "$names"
cp "$("$PG_CONFIG" --sharedir)/extension/dlpvalidate/spanish-name.txt" "$names/"
[ "$(id -u)" -eq 0 ] && chown -R postgres: "$names"
elsewhere="SET dlpvalidate.names_dir = '$names';"
compiled=$(for _ in 1 2 3 4 5; do
  as_server rm -rf "$cache"
  first "$elsewhere"
done | median)
compiled_warm=$(for _ in 1 2 3 4 5; do first "$elsewhere"; done | median)
again=$(for _ in 1 2 3 4 5; do second; done | median)
echo "first dlp_find, cache cold	$cold ms"
echo "first dlp_find, cache warm	$warm ms"
echo "first dlp_find, nothing shipped, cache cold	$compiled ms"
echo "first dlp_find, nothing shipped, cache warm	$compiled_warm ms"
echo "second dlp_find of a backend	$again ms"
