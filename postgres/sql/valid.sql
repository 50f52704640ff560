-- dlp_valid and dlp_codes: the functions' declared contract, codes at and
-- beyond the table's ends, NULL, both argument types and candidates of any
-- size or content.
CREATE EXTENSION dlpvalidate;

-- What the planner is told: strict, parallel safe, and stable, as code 123
-- reads a file that a setting names.
SELECT p.oid::regprocedure AS function, p.provolatile, p.proparallel, p.proisstrict
FROM pg_proc p
JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e'
JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'dlpvalidate'
ORDER BY 1::text;

-- Every code that selects a validator, each with its own name.
SELECT count(*) AS codes, count(DISTINCT name) AS names, min(code), max(code),
       count(*) FILTER (WHERE name = '' OR description = '') AS unnamed
FROM dlp_codes();
SELECT * FROM dlp_codes() WHERE code IN (102, 108, 123, 370) ORDER BY code;

-- A code that selects no validator accepts anything, up to the last code
-- there is; codes above 2147483647 come as bigint.
SELECT dlp_valid(0, '') AS "0", dlp_valid(100, 'x') AS "100", dlp_valid(371, 'x') AS "371",
       dlp_valid(2147483647, 'x') AS "2^31-1", dlp_valid(2147483648, '\x00'::bytea) AS "2^31",
       dlp_valid(4294967295, 'x') AS "2^32-1", dlp_valid(108::bigint, '31681838-M') AS "108 bigint";

-- Codes outside 0..4294967295 are errors, in every form.
SELECT dlp_valid(-1, 'x');
SELECT dlp_valid(-2147483648, 'x'::bytea);
SELECT dlp_valid(4294967296, 'x');
SELECT dlp_valid(-1::bigint, 'x'::bytea);
SELECT dlp_explain(-1, 'x');
SELECT dlp_explain(9223372036854775807, 'x'::bytea);

-- NULL in, NULL out.
SELECT dlp_valid(NULL::integer, 'x') IS NULL AS null_code, dlp_valid(108, NULL::text) IS NULL AS null_text,
       dlp_valid(108, NULL::bytea) IS NULL AS null_bytea,
       dlp_valid(NULL::bigint, NULL::bytea) IS NULL AS null_both,
       dlp_explain(108, NULL) IS NULL AS null_explain;

-- The same bytes as text or bytea get the same answer; bytea also carries
-- what text cannot: a NUL, and bytes that are no UTF-8.
SELECT c.code, c.candidate, dlp_valid(c.code, c.candidate) AS as_text,
       dlp_valid(c.code, convert_to(c.candidate, 'UTF8')) AS as_bytea
FROM (VALUES (108, '31681838-M'), (108, '31681838-J'), (108, '31681838M'),
             (102, 'GB82WEST12345698765432'), (102, 'GB82 WEST 1234 5698 7654 32'),
             (102, 'GB83WEST12345698765432'), (123, 'José García López'),
             (125, 'es12345678z')) AS c(code, candidate)
ORDER BY 1, 2;
SELECT dlp_valid(123, convert_to('Juan García', 'UTF8')) AS name,
       dlp_valid(123, convert_to('Juan', 'UTF8') || '\x00'::bytea || convert_to(' García', 'UTF8')) AS nul_inside,
       dlp_valid(108, '\x00000000000000000000'::bytea) AS ten_nuls,
       dlp_valid(121, '\x4d55d13131303231384c4a36'::bytea) AS latin1_letter;

-- A candidate's bytes are not changed by a code that writes into what it
-- judges (123 ends a name at CR or LF, 125 upper-cases two letters).
CREATE TABLE written (code integer, candidate text);
INSERT INTO written VALUES (123, E'Pilar Ibáñez\r\n'), (125, 'es12345678z');
SELECT code, dlp_valid(code, candidate) FROM written ORDER BY code;
SELECT code, candidate = E'Pilar Ibáñez\r\n' OR candidate = 'es12345678z' AS unchanged FROM written ORDER BY code;
DROP TABLE written;

-- A code given as text: a number or a code's name, in any case, the names
-- of the earlier naming too (PHONE_AUSTRIA for AUSTRIA_PHONE). A quoted
-- literal takes the text form, an integer the number's: both stand.
SELECT dlp_valid('IBAN', 'GB82WEST12345698765432') AS iban,
       dlp_valid('iban', 'GB82WEST12345698765433') AS iban_bad_check,
       dlp_valid('Spain_DNI', '31681838-M') AS dni, dlp_valid('108', '31681838-M') AS "'108'",
       dlp_valid('AUSTRIA_PHONE', '01 2345678') AS austria,
       dlp_valid('PHONE_AUSTRIA', '012345678') AS old_name,
       dlp_valid('SPAIN_DNI', convert_to('31681838-M', 'UTF8')) AS as_bytea,
       dlp_valid('999', 'anything') AS no_validator,
       dlp_valid(102, 'GB82WEST12345698765432') AS "102", dlp_valid(102::bigint, 'GB82WEST12345698765432') AS "102 bigint";
SELECT c.code, c.candidate, dlp_valid(c.code, c.candidate)
FROM (VALUES ('IBAN', 'GB82WEST12345698765432'), ('spain_dni', '31681838-M'),
             ('108', '31681838-J')) AS c(code, candidate)
ORDER BY 1;
SELECT * FROM dlp_explain('spain_dni', '12345678Z');
SELECT * FROM dlp_explain('SPAIN_DNI', '\x3132333435363738'::bytea);
SELECT dlp_valid(NULL::text, 'x') IS NULL AS null_name;
SELECT dlp_valid('NO_SUCH_CODE', 'x');
SELECT dlp_valid('IBAN ', 'x');
SELECT dlp_explain('4294967296', 'x');

-- Long values, read out of TOAST (compressed and not), for every code: the
-- codes that accept them, the same through text and bytea.
CREATE TABLE long_candidates (label text, candidate text);
ALTER TABLE long_candidates ALTER candidate SET STORAGE EXTERNAL;
INSERT INTO long_candidates VALUES
  ('digits', repeat('7', 3000000)),
  ('letters', repeat('José García ', 200000)),
  ('mixed', (SELECT string_agg(md5(g::text), ' ') FROM generate_series(1, 40000) g));
SELECT label, length(candidate),
       array_agg(c.code ORDER BY c.code) FILTER (WHERE dlp_valid(c.code, candidate)) AS accepting,
       count(*) FILTER (WHERE dlp_valid(c.code, candidate) <> dlp_valid(c.code, convert_to(candidate, 'UTF8'))) AS text_bytea_differ
FROM long_candidates, dlp_codes() c
GROUP BY label, candidate ORDER BY label;
DROP TABLE long_candidates;

-- A cancel stops the statement; so does statement_timeout, on a long one
-- spent in dlp_valid.
SELECT pg_cancel_backend(pg_backend_pid()) AND dlp_valid(101, 'x');
CREATE TABLE many AS SELECT g AS id, md5(g::text) AS candidate FROM generate_series(1, 3000) g;
SET statement_timeout = '100ms';
SELECT count(*) FROM many a, many b WHERE dlp_valid(123, a.candidate || b.candidate);
RESET statement_timeout;
DROP TABLE many;
