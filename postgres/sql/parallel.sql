-- Parallel query gives the answers of a serial one, code 123 with a names
-- directory set in the session included (workers take the leader's setting).
\getenv abs_srcdir PG_ABS_SRCDIR
\set names_dir :abs_srcdir '/data/names'

-- Enough rows of every code, in a table workers can scan.
CREATE TABLE spread AS
SELECT row_number() OVER () AS id, code, candidate
FROM corpus, generate_series(1, 20)
UNION ALL
SELECT 1000000 + g, 123, convert_to(CASE g % 3 WHEN 0 THEN 'Zebulón Quixote'
                                               WHEN 1 THEN 'Ottilie Farnsworth'
                                               ELSE 'José García' END, 'UTF8')
FROM generate_series(1, 3000) g;
ANALYZE spread;
SET dlpvalidate.names_dir = :'names_dir';

-- Per code: how many are accepted, and the sum of their ids, which a single
-- answer that differs changes.
\set query 'SELECT code, count(*) FILTER (WHERE dlp_valid(code, candidate)) AS accepted, sum(id) FILTER (WHERE dlp_valid(code, candidate)) AS accepted_ids FROM spread GROUP BY code'

SET max_parallel_workers_per_gather = 0;
CREATE TABLE serial_answers AS :query;

-- The workers launched by a statement, from its executed plan.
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
SELECT workers_launched('CREATE TABLE parallel_answers AS ' || :'query') > 0 AS in_workers;

SELECT count(*) AS codes,
       count(*) FILTER (WHERE s IS DISTINCT FROM p) AS differ,
       sum(s.accepted) AS accepted
FROM serial_answers s FULL JOIN parallel_answers p USING (code);
SELECT accepted FROM parallel_answers WHERE code = 123;
SELECT count(*) FILTER (WHERE dlp_valid(code, candidate)) AS test_names_accepted
FROM spread WHERE id > 1000000;

RESET ALL;
DROP TABLE spread, serial_answers, parallel_answers;
DROP FUNCTION workers_launched(text);
