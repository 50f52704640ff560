-- Every code through dlp_valid against the recorded answers of the corpora
-- (bench/corpora/*.tsv: code, candidate with \t \n \r \\ \xHH escapes, and
-- the library's answer), as bytea and, where the bytes are text, as text.
\getenv abs_srcdir PG_ABS_SRCDIR

-- A corpus candidate's escapes undone; a malformed escape stands for itself.
CREATE FUNCTION corpus_bytes(escaped text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT AS $$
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
    IF c = 92 AND i < n THEN  -- a backslash, and something after it
      c := get_byte(s, i);
      i := i + 1;
      IF c = 116 THEN c := 9;
      ELSIF c = 110 THEN c := 10;
      ELSIF c = 114 THEN c := 13;
      ELSIF c = 120 AND i + 1 < n THEN  -- \x and two more bytes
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
END $$;

-- Whole lines, then split: COPY's own escapes would differ from the corpora's.
CREATE TABLE corpus_lines (line text);
\set corpora :abs_srcdir '/../bench/corpora/'
\set file :corpora 'dates.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
\set file :corpora 'financial.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
\set file :corpora 'identity_1.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
\set file :corpora 'identity_2.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
\set file :corpora 'identity_3.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
\set file :corpora 'names.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');
\set file :corpora 'phone.tsv'
COPY corpus_lines FROM :'file' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02');

CREATE TABLE corpus AS
SELECT split_part(line, E'\t', 1)::integer AS code,
       corpus_bytes(split_part(line, E'\t', 2)) AS candidate,
       split_part(line, E'\t', 3) = '1' AS expected
FROM corpus_lines
WHERE line NOT LIKE '#%' AND line <> '';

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
CREATE FUNCTION as_text(candidate bytea) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  RETURN convert_from(candidate, 'UTF8');
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;
SELECT count(*) AS as_text, count(*) FILTER (WHERE dlp_valid(code, as_text(candidate)) <> expected) AS wrong
FROM corpus WHERE as_text(candidate) IS NOT NULL;
SELECT code, candidate FROM corpus WHERE as_text(candidate) IS NULL ORDER BY code, candidate;
