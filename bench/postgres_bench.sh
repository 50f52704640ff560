#!/bin/sh
# The cost of dlp_valid in a PostgreSQL scan against the built-in length()
# on the same table: a table of ROWS (default 10,000,000) candidates of the
# generated mix (bench/corpus.h), and
#   SELECT count(*) FILTER (WHERE dlp_valid(code, candidate)) FROM mix
#   SELECT count(*) FILTER (WHERE length(candidate) > 0) FROM mix
# with no parallel workers and with WORKERS (default 4). Each figure is the
# best of five runs, after a warm-up, on a throwaway cluster whose shared
# buffers hold the table; JIT is off so that neither query pays for it.
#
#   sh bench/postgres_bench.sh [BUILD_DIR] [ROWS] [WORKERS]   (build/release)
#
# Needs a Release build for the mix tool; builds and installs the extension
# (postgres/) itself. The mix's candidates that are not UTF-8 text, or hold
# a NUL, are left out, since the column is text.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
rows=${2:-10000000}
workers=${3:-4}
mix=$build/bench/dlpvalidate_mix
[ -x "$mix" ] || { echo "$mix not built (a Release build makes it)" >&2; exit 2; }
. scripts/postgres-cluster

pg_extension_install
pg_cluster_start -c shared_buffers=4GB -c jit=off -c max_worker_processes=16 \
  -c max_parallel_workers=16
"$mix" candidates "$pg_tmp/mix.tsv" >/dev/null
cp postgres/data/corpus_bytes.sql "$pg_tmp/"
[ "$(id -u)" -eq 0 ] && chown postgres: "$pg_tmp/mix.tsv" "$pg_tmp/corpus_bytes.sql"

pg_psql -v functions="$pg_tmp/corpus_bytes.sql" -v mix="$pg_tmp/mix.tsv" <<SQL
CREATE EXTENSION dlpvalidate;
\\i :functions
CREATE TABLE mix_source AS
SELECT row_number() OVER () AS n, code, as_text(candidate) AS candidate
FROM read_candidates(:'mix') WHERE as_text(candidate) IS NOT NULL;
SELECT count(*) AS text_candidates FROM mix_source;
-- The mix repeated, in its own order, to the row count.
CREATE TABLE mix (code integer, candidate text);
INSERT INTO mix
SELECT code, candidate
FROM generate_series(0, $rows / (SELECT count(*) FROM mix_source)) AS r, mix_source
ORDER BY r, n LIMIT $rows;
VACUUM (FREEZE, ANALYZE) mix;
SELECT count(*) AS rows, pg_size_pretty(pg_table_size('mix')) AS size FROM mix;
SQL

best_of_5() {  # workers, query: the best of five runs in ms
  pg_psql -At <<SQL | awk '/^Time:/ { t = $2; if (best == "" || t < best) best = t } END { print best }'
SET max_parallel_workers_per_gather = $1;
$2;
\timing on
$2;
$2;
$2;
$2;
$2;
SQL
}

echo "workers	count(*) ms	length ms	dlp_valid ms	dlp_valid / length"
for w in 0 "$workers"; do
  scan=$(best_of_5 "$w" "SELECT count(*) FROM mix")
  length=$(best_of_5 "$w" "SELECT count(*) FILTER (WHERE length(candidate) > 0) FROM mix")
  valid=$(best_of_5 "$w" "SELECT count(*) FILTER (WHERE dlp_valid(code, candidate)) FROM mix")
  echo "$w $scan $length $valid" | awk '{ printf "%s\t%.0f\t%.0f\t%.0f\t%.2f\n", $1, $2, $3, $4, $4 / $3 }'
done
