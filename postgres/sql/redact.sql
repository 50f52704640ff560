-- dlp_redact: documents with their findings replaced, as the tool's redact
-- writes them, in characters of the database's encoding.

-- Each style on one document.
SELECT dlp_redact('Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z on 2020-02-29.', '{102,105,108}');
SELECT dlp_redact('Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z on 2020-02-29.', '{102,105,108}',
                  'label');
SELECT dlp_redact('Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z on 2020-02-29.', '{102,105,108}',
                  'remove');
SELECT dlp_redact('Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z on 2020-02-29.', '{102,105,108}',
                  'hash', 'an example key'::bytea);
-- The same value written otherwise, the same pseudonym; another key, another.
SELECT dlp_redact('GB82WEST12345698765432', '{102}', 'hash', 'an example key'::bytea)
     = dlp_redact('gb82 west 1234 5698 7654 32', '{102}', 'hash', 'an example key'::bytea) AS same,
       dlp_redact('GB82WEST12345698765432', '{102}', 'hash', 'an example key'::bytea)
     = dlp_redact('GB82WEST12345698765432', '{102}', 'hash', 'another key'::bytea) AS same_key;

-- Characters, not bytes: the accented letters before the IBAN are kept, and
-- a masked name has as many characters as before.
WITH doc(d) AS (VALUES ('Réglé à Zürich: GB82 WEST 1234 5698 7654 32.'::text))
SELECT dlp_redact(d, '{102}') AS masked, char_length(dlp_redact(d, '{102}')) = char_length(d) AS same_length
FROM doc;

-- A masking view, every code.
CREATE TEMP TABLE customers(id int, notes text);
INSERT INTO customers VALUES (1, 'IBAN ES91 2100 0418 4502 0005 1332, call +34 612 345 678'),
                             (2, 'nothing to hide'), (3, NULL);
CREATE TEMP VIEW customers_safe AS SELECT id, dlp_redact(notes, NULL, 'label') AS notes FROM customers;
SELECT * FROM customers_safe ORDER BY id;

-- The minimum likelihood, as dlp_find takes it: every finding by default (a
-- date alone is low), from medium or high up when asked, by position or by
-- name; NULL is the default. The ignore marker is text of the row like any
-- other: it leaves nothing in clear.
WITH doc(d) AS (VALUES ('IBAN GB82 WEST 1234 5698 7654 32, ref 12345678-Z, released 2022-01-05.'::text))
SELECT m.minimum, dlp_redact(d, NULL, 'label', NULL, m.minimum) AS labelled,
       (SELECT string_agg(f.code || ':' || f.likelihood, ' ' ORDER BY f."offset", f.code)
          FROM dlp_find(d, (SELECT array_agg(code) FROM dlp_codes()), m.minimum) f) AS found
FROM doc, (VALUES (1, 'low'), (2, 'medium'), (3, 'high')) m(rank, minimum) ORDER BY m.rank;
SELECT dlp_redact('released 2022-01-05', '{105}') AS every_finding,
       dlp_redact('released 2022-01-05', '{105}', min_likelihood => 'medium') AS from_medium,
       dlp_redact('released 2022-01-05', '{105}', 'mask', NULL, NULL) AS null_is_the_default,
       dlp_redact('GB82WEST12345698765432 dlpvalidate:ignore', '{102}') AS marker_ignored;
SELECT dlp_redact('GB82WEST12345698765432', '{102}', min_likelihood => 'certain');

-- NULL is NULL; an empty list of codes leaves the document as it is.
SELECT dlp_redact(NULL) IS NULL AS null_is_null;
SELECT dlp_redact('GB82WEST12345698765432', '{}');
SELECT dlp_redact('', '{102}') = '' AS empty;

-- Bad arguments.
SELECT dlp_redact('GB82WEST12345698765432', '{102}', 'blur');
SELECT dlp_redact('GB82WEST12345698765432', '{102}', 'hash');
SELECT dlp_redact('GB82WEST12345698765432', '{102}', 'hash', ''::bytea);
SELECT dlp_redact('GB82WEST12345698765432', '{112}');

-- In a LATIN1 database a character is a byte: the mask keeps as many.
SELECT current_database() AS regression_database \gset
CREATE DATABASE dlpv_redact_latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c dlpv_redact_latin1
CREATE EXTENSION dlpvalidate;
WITH doc(d) AS (VALUES ('Réglé à Zürich: GB82 WEST 1234 5698 7654 32 à 2020-02-29.'::text))
SELECT dlp_redact(d, '{102,105}') AS masked, dlp_redact(d, '{102,105}', 'label') AS labelled,
       octet_length(dlp_redact(d, '{102,105}')) = octet_length(d) AS same_bytes
FROM doc;
\c :regression_database
DROP DATABASE dlpv_redact_latin1;

-- dlp_find in characters for text: overlay() and substring() as a DBA writes
-- them mask the right characters after accented letters (the byte offsets
-- would be off by one per accent).
WITH doc(d) AS (VALUES ('Réglé à Zürich: GB82 WEST 1234 5698 7654 32, ref 12345678-Z.'::text))
SELECT f.code, f."offset", f.char_offset, f.char_length,
       substring(d FROM f.char_offset::int + 1 FOR f.char_length) AS found,
       overlay(d PLACING repeat('*', f.char_length) FROM f.char_offset::int + 1 FOR f.char_length)
         AS masked
FROM doc, dlp_find(d, '{102,108}') f ORDER BY f."offset";
