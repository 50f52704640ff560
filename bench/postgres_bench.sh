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
[ "$(id -u)" -eq 0 ] && chown postgres: "$pg_tmp/mix.tsv"

pg_psql <<SQL
CREATE EXTENSION dlpvalidate;
-- The mix's escapes (\t \n \r \\\\ \xHH) undone.
CREATE FUNCTION mix_bytes(escaped text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT AS \$\$
DECLARE
  s bytea := convert_to(escaped, 'UTF8');
  n integer := length(s);
  hex text := '';
  i integer := 0;
  c integer;
  high integer;
  low integer;
BEGIN
  WHILE i < n LOOP
    c := get_byte(s, i);
    i := i + 1;
    IF c = 92 AND i < n THEN
      c := get_byte(s, i);
      i := i + 1;
      IF c = 116 THEN c := 9;
      ELSIF c = 110 THEN c := 10;
      ELSIF c = 114 THEN c := 13;
      ELSIF c = 120 AND i + 1 < n THEN
        high := strpos('0123456789abcdef', lower(chr(get_byte(s, i)))) - 1;
        low := strpos('0123456789abcdef', lower(chr(get_byte(s, i + 1)))) - 1;
        IF high >= 0 AND low >= 0 THEN
          c := high * 16 + low;
          i := i + 2;
        END IF;
      END IF;
    END IF;
    hex := hex || lpad(to_hex(c), 2, '0');
  END LOOP;
  RETURN decode(hex, 'hex');
END \$\$;
CREATE FUNCTION as_text(candidate bytea) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS \$\$
BEGIN
  RETURN convert_from(candidate, 'UTF8');
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END \$\$;
CREATE TABLE mix_lines (line text);
COPY mix_lines FROM '$pg_tmp/mix.tsv' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
CREATE TABLE mix_source AS
SELECT row_number() OVER () AS n, code, candidate
FROM (SELECT split_part(line, E'\t', 1)::integer AS code,
             as_text(mix_bytes(split_part(line, E'\t', 2))) AS candidate
      FROM mix_lines WHERE line NOT LIKE '#%') AS m
WHERE candidate IS NOT NULL;
SELECT (SELECT count(*) FROM mix_lines WHERE line NOT LIKE '#%') AS mix_candidates,
       (SELECT count(*) FROM mix_source) AS text_candidates;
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
