-- dlp_find: the accepted candidates of a document, at their byte offsets,
-- as `dlpvalidate scan --format jsonl` reports them on the same bytes.
\getenv abs_srcdir PG_ABS_SRCDIR
\set names_dir :abs_srcdir '/data/names'

-- Every code, then a few; ordered by offset, then code. A rejected IBAN
-- (bad check digits) and a number inside a longer word are not found.
SELECT * FROM dlp_find('Pay to GB82 WEST 1234 5698 7654 32, ref 12345678-Z.');
SELECT * FROM dlp_find('Pay to GB82 WEST 1234 5698 7654 32, not GB83 WEST 1234 5698 7654 32, '
                       'ref 12345678-Z or X12345678-Z; tél. 06 12 34 56 78.', '{102,108,322}');

-- The likelihood of each finding, as dlpvalidate scan judges it; a minimum
-- keeps that level and above, every code's finding of a span all the same.
SELECT * FROM dlp_find('IBAN: GB82 WEST 1234 5698 7654 32, tél. 06 12 34 56 78, 2022-01-05.',
                       '{102,105,322,350}', 'medium');
SELECT count(*) FROM dlp_find(convert_to('IBAN GB82 WEST 1234 5698 7654 32', 'UTF8'), '{102}',
                              'high');
SELECT * FROM dlp_find('12345678-Z', '{108}', 'certain');

-- Each finding is a span that its code accepts, counted in bytes: the
-- accented letters before the IBAN move it by their UTF-8 length.
WITH doc(d) AS (VALUES ('Réglé à Zürich: GB82 WEST 1234 5698 7654 32.'::text))
SELECT f.*, dlp_valid(f.code, substring(convert_to(d, 'UTF8') FROM f."offset"::int + 1 FOR f.length))
       AS accepted
FROM doc, dlp_find(d, '{102}') f;

-- Any bytes through bytea, NUL included, with the offsets of the same bytes.
SELECT * FROM dlp_find('\x00'::bytea || convert_to('GB82 WEST 1234 5698 7654 32', 'UTF8')
                       || '\x0000'::bytea || convert_to('12345678-Z', 'UTF8') || '\x00'::bytea,
                       '{102,108}');

-- NULL finds nothing (STRICT), nor do an empty document and an empty list.
SELECT count(*) FROM dlp_find(NULL::text);
SELECT count(*) FROM dlp_find('12345678Z', NULL);
SELECT count(*) FROM dlp_find(''::text);
SELECT count(*) FROM dlp_find(''::bytea, '{108}');
SELECT count(*) FROM dlp_find('12345678Z', '{}');

-- Codes out of range, without a validator, NULL or in two dimensions.
SELECT * FROM dlp_find('12345678Z', '{108,-1}');
SELECT * FROM dlp_find('12345678Z', '{108,0}');
SELECT * FROM dlp_find('12345678Z', '{108,NULL}');
SELECT * FROM dlp_find('12345678Z', '{{108},{102}}');

-- Code 123 finds the names of the list that dlpvalidate.names_dir names.
SET dlpvalidate.names_dir = :'names_dir';
SELECT * FROM dlp_find('Dear Ottilie Farnsworth, and José García.', '{123}');
-- A directory without the file finds no names; the other codes are searched.
SET dlpvalidate.names_dir = :'abs_srcdir';
SELECT count(*) FROM dlp_find('Dear Ottilie Farnsworth, and José García.', '{123}');
SELECT * FROM dlp_find('Dear Ottilie Farnsworth: GB82 WEST 1234 5698 7654 32.', '{102,123}');
RESET dlpvalidate.names_dir;
SELECT * FROM dlp_find('Dear Ottilie Farnsworth, and José García.', '{123}');

-- A document of 10 MB: a candidate across a 1 MB cut is found once, by the
-- piece it starts in (the unit's 104 bytes do not divide 1 MB).
CREATE TEMP TABLE large AS
SELECT repeat('Pay to GB82 WEST 1234 5698 7654 32, ref 12345678-Z. Some prose that goes on '
              'for a while without numbers ', 100000) AS d;
SELECT length(d) FROM large;
SELECT count(*), count(*) FILTER (WHERE code = 102 AND "offset" % 104 = 7) AS ibans,
       count(*) FILTER (WHERE code = 108 AND "offset" % 104 = 40) AS dnis
FROM large, dlp_find(d, '{102,108}');
-- statement_timeout is honoured inside one long call, not only once its rows
-- are read: 20 MB of rejected candidates yield no rows, and a timeout of a
-- tenth of the time the whole search takes ends the call well before.
CREATE TEMP TABLE rejected AS
SELECT repeat('GB83 WEST 1234 5698 7654 32, 12345678-A; ', 500000) AS d;
SELECT extract(epoch FROM clock_timestamp()) AS started \gset
SELECT count(*) FROM rejected, dlp_find(d, '{102,108}');
SELECT extract(epoch FROM clock_timestamp()) - :started AS whole \gset
SELECT set_config('statement_timeout', ceil(:whole * 100)::text, false) IS NOT NULL AS timeout_set;
SELECT extract(epoch FROM clock_timestamp()) AS started \gset
SELECT count(*) FROM rejected, dlp_find(d, '{102,108}');
RESET statement_timeout;
SELECT extract(epoch FROM clock_timestamp()) - :started < :whole / 2 AS cancelled_inside;

-- Parallel workers find what the leader alone finds.
CREATE TABLE documents AS
SELECT g AS id, format('Row %s: pay GB82 WEST 1234 5698 7654 32 to %s, ref %s-Z. %s', g,
                       repeat('x', g % 17), CASE g % 2 WHEN 0 THEN '12345678' ELSE '87654321' END,
                       repeat('Plain words. ', g % 5)) AS body
FROM generate_series(1, 20000) g;
ANALYZE documents;
\set query 'SELECT f.code, count(*) AS found, sum(d.id * 1000 + f."offset") AS at, sum(f.length) AS bytes FROM documents d, dlp_find(d.body, ''{102,108,370}'') f GROUP BY f.code'

SET max_parallel_workers_per_gather = 0;
CREATE TABLE serial_found AS :query;

CREATE FUNCTION workers_launched(statement text) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  plan jsonb;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON) ' || statement INTO plan;
  RETURN jsonb_path_query_first(plan, 'strict $.**."Workers Launched"')::integer;
END $$;

SET max_parallel_workers_per_gather = 4;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET parallel_leader_participation = off;
EXPLAIN (COSTS OFF) :query;
SELECT workers_launched('CREATE TABLE parallel_found AS ' || :'query') > 0 AS in_workers;
SELECT count(*) AS codes, count(*) FILTER (WHERE s IS DISTINCT FROM p) AS differ, sum(s.found) AS found
FROM serial_found s FULL JOIN parallel_found p USING (code);

RESET ALL;
DROP TABLE documents, serial_found, parallel_found;
DROP FUNCTION workers_launched(text);
