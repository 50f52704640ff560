-- dlp_explain: its verdict is dlp_valid's answer on every candidate, and a
-- reject decided at dispatch reads as a length fault.
SELECT * FROM dlp_explain(108, '12345678Z');
SELECT * FROM dlp_explain(108::bigint, '\x3132333435363738'::bytea);
SELECT * FROM dlp_explain(108, '31681838-M');
SELECT * FROM dlp_explain(4294967295, 'anything');

-- Over the corpora and generated candidates of every code: the same answer as
-- dlp_valid, a kind for every verdict, a detail for every reject.
CREATE TABLE explained AS
SELECT code, candidate, (dlp_explain(code, candidate)).*, dlp_valid(code, candidate) AS valid
FROM (SELECT d.code, c.candidate FROM dlp_codes() d, corpus c
      UNION ALL
      SELECT c.code, substr(c.candidate, 1, g) FROM corpus c, generate_series(0, 30) g) AS candidates;
SELECT count(*) > 200000 AS many,
       count(*) FILTER (WHERE accepted <> valid) AS explain_differs,
       count(*) FILTER (WHERE accepted <> (kind = 'accepted')) AS kind_differs,
       count(*) FILTER (WHERE kind NOT IN ('accepted', 'length', 'format', 'date', 'checksum',
                                           'component')) AS unknown_kind,
       count(*) FILTER (WHERE NOT accepted AND detail IS NULL) AS reject_without_detail,
       count(*) FILTER (WHERE accepted AND detail IS NOT NULL) AS accept_with_detail
FROM explained;
DROP TABLE explained;
