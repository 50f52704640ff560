-- Every code through dlp_valid against the recorded answers of the corpora
-- (bench/corpora/*.tsv: code, candidate with \t \n \r \\ \xHH escapes, and
-- the library's answer), as bytea and, where the bytes are text, as text.
\getenv abs_srcdir PG_ABS_SRCDIR

\set functions :abs_srcdir '/data/corpus_bytes.sql'
\set ECHO none
\i :functions
\set ECHO all

-- Every corpus file there is.
\set corpora :abs_srcdir '/../bench/corpora/'
CREATE TABLE corpus AS
SELECT c.* FROM (SELECT f FROM pg_ls_dir(:'corpora') f WHERE f LIKE '%.tsv' ORDER BY f) AS files,
                LATERAL read_candidates(:'corpora' || f) AS c;

-- Each code has accepted and rejected candidates, and every code is there.
SELECT count(DISTINCT code) AS codes,
       (SELECT count(*) FROM dlp_codes() WHERE code NOT IN (SELECT code FROM corpus)) AS codes_missing,
       count(*) FILTER (WHERE expected) AS accepted, count(*) FILTER (WHERE NOT expected) AS rejected
FROM corpus;
SELECT code FROM corpus GROUP BY code HAVING bool_and(expected) OR NOT bool_or(expected) ORDER BY code;

-- The answers, per code; any candidate answered otherwise is listed below.
SELECT c.code, d.name, count(*) FILTER (WHERE dlp_valid(c.code, c.candidate)) AS accepted,
       count(*) FILTER (WHERE NOT dlp_valid(c.code, c.candidate)) AS rejected
FROM corpus c JOIN dlp_codes() d USING (code)
GROUP BY c.code, d.name ORDER BY c.code;
SELECT code, candidate, expected FROM corpus WHERE dlp_valid(code, candidate) <> expected;

-- The same candidates as text, where their bytes are text.
SELECT count(*) AS as_text, count(*) FILTER (WHERE dlp_valid(code, as_text(candidate)) <> expected) AS wrong
FROM corpus WHERE as_text(candidate) IS NOT NULL;
SELECT code, candidate FROM corpus WHERE as_text(candidate) IS NULL ORDER BY code, candidate;
