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

-- The same totals whatever the query's shape: 2,000 documents that plant
-- accepted candidates of every code, some touched by a digit, among prose.
CREATE TABLE shape_docs AS
SELECT g AS id,
       format('%s %s, then %s; (%s) and %s%s. José García López y su hermano. %s',
              repeat('Plain words of a letter. ', g % 4), c[1 + g % n], c[1 + (g * 7 + 3) % n],
              c[1 + (g * 13 + 5) % n], c[1 + (g * 29 + 11) % n], g % 10, repeat('More.', g % 3))
         AS body
FROM generate_series(1, 2000) g,
     (SELECT ARRAY['GDBBBXFT29B87J', 'TN59 1000 6035 1835 9847 8831', '2863425692', '831509147J2',
                   '20200229', 'BARBFJFJ', '2000574722904 56', '64273970-X', '8858770I',
                   '08311078424', '100341A0258', 'QmVi 21 6212 04', '311299XYZ', 'ABCD010120',
                   '14547527722', '35944794678', '57447625', '15273800', 'TKR661214',
                   'AAAA000101HDFCCC09', '7106245929185', 'Jordi Puig i Vila', '80155920048712',
                   'K357627', '24307055503', 'T3042680G', '081.714.208-85', '780504:406-80',
                   '8032056031', '9502228670-', '38004160054', '0176 12345678', '43704129612',
                   'RSSMRA45C12F205C', '150179-85769', '2360503021590', '921014/3591',
                   '2902932505526', '880320-0156', '917400291', 'XRR2674', '113938021',
                   '6225434942055526673', 'DRTXNKAF1', '796413369483', '000229XXXXXXXX',
                   '6012345678', '32488141167', '+44-20-1234-5678', '2001939010010',
                   '955880123456789', '14.847.283/0001-16', '296778873628', '2877943595076',
                   '1459900065632', '3689897165', '93212987017', '305693', '301423319311',
                   '6518615248705331814', '07752/13186', '+32 90 879 7114', '+359 619 789 078',
                   '+385-47-4885393', '+357 22 228 8200', '+420-607-825242', '99-193 1417',
                   '+372 8499 14 934', '+358 2 9920 8682', '+30 21 871 8341', '+36 1 9104 2346',
                   '0572168773', '+39 985 565 630', '+371 27073654', '0698-461 1491', '064134093',
                   '+356 4866', '+31 10 951 2330', '+48 25 941 8057', '296 159 722',
                   '0788-268 443', '0442014712', '+386 1 151 6616', '+34 938 217 654',
                   '+46 8 5681 9504', '2017010700901', '8373119899', '70730831'] AS c) AS planted,
     LATERAL (SELECT cardinality(c) AS n) AS count;
CREATE TABLE shapes AS
SELECT 'one row per finding' AS shape, count(*) AS found,
       sum(d.id * 100000 + f."offset") AS at, sum(f.length) AS bytes
FROM shape_docs d, LATERAL dlp_find(d.body) f
UNION ALL
SELECT 'one row per document', sum(n), sum(a), sum(b)
FROM (SELECT d.id, count(f.code) AS n, sum(d.id * 100000 + f."offset") AS a, sum(f.length) AS b
      FROM shape_docs d LEFT JOIN LATERAL dlp_find(d.body) f ON true GROUP BY d.id) AS per_document
UNION ALL
SELECT 'subselects in the select list', sum((SELECT count(*) FROM dlp_find(d.body))),
       sum((SELECT sum(d.id * 100000 + "offset") FROM dlp_find(d.body))),
       sum((SELECT sum(length) FROM dlp_find(d.body)))
FROM shape_docs d
UNION ALL
SELECT 'the set in the select list', count(*), sum(id * 100000 + (f)."offset"), sum((f).length)
FROM (SELECT id, dlp_find(body) AS f FROM shape_docs) AS listed
UNION ALL
SELECT 'every code as the codes argument', count(*), sum(d.id * 100000 + f."offset"), sum(f.length)
FROM shape_docs d, LATERAL dlp_find(d.body, (SELECT array_agg(code) FROM dlp_codes())) f
UNION ALL
SELECT 'each code apart', sum(t.n), sum(t.a), sum(t.b)
FROM dlp_codes() c,
     LATERAL (SELECT count(*) AS n, sum(d.id * 100000 + f."offset") AS a, sum(f.length) AS b
              FROM shape_docs d, dlp_find(d.body, ARRAY[c.code]) f) AS t;
SELECT * FROM shapes ORDER BY shape;
SELECT count(DISTINCT (found, at, bytes)) AS totals FROM shapes;
-- And code by code, the codes argument finds what every code finds of it.
SELECT count(*) AS codes, count(*) FILTER (WHERE a.n IS DISTINCT FROM s.n) AS differ,
       count(*) FILTER (WHERE a.n > 0) AS found
FROM (SELECT f.code, count(*) AS n FROM shape_docs d, dlp_find(d.body) f GROUP BY f.code) AS a
FULL JOIN (SELECT c.code, t.n FROM dlp_codes() c,
           LATERAL (SELECT count(*) AS n FROM shape_docs d, dlp_find(d.body, ARRAY[c.code]) f) AS t
           WHERE t.n > 0) AS s USING (code);
DROP TABLE shape_docs, shapes;
