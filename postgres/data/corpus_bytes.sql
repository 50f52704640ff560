-- Functions for reading the corpora and the generated mix (code, candidate
-- with \t \n \r \\ \xHH escapes, answer), shared by the regression tests,
-- scripts/check-postgres and bench/postgres_bench.sh.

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

-- The candidate as text, where its bytes are UTF-8 without NUL, else NULL.
CREATE FUNCTION as_text(candidate bytea) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  RETURN convert_from(candidate, 'UTF8');
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;

-- The lines of a corpus or mix file, escapes undone, comments and blank
-- lines left out. Whole lines are read, then split: COPY's own escapes would
-- differ from the files'.
CREATE FUNCTION read_candidates(path text)
  RETURNS TABLE (code integer, candidate bytea, expected boolean) LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass('pg_temp.candidate_lines') IS NULL THEN
    CREATE TEMP TABLE candidate_lines (line text);
  END IF;
  TRUNCATE candidate_lines;
  EXECUTE format('COPY candidate_lines FROM %L WITH (FORMAT csv, DELIMITER E''\x01'', QUOTE E''\x02'')',
                 path);
  RETURN QUERY
    SELECT split_part(l.line, E'\t', 1)::integer, corpus_bytes(split_part(l.line, E'\t', 2)),
           split_part(l.line, E'\t', 3) = '1'
    FROM candidate_lines l WHERE l.line NOT LIKE '#%' AND l.line <> '';
END $$;
