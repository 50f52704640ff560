-- dlpvalidate: the validators as SQL functions.
\echo Use "CREATE EXTENSION dlpvalidate" to load this file. \quit

-- Every code but 123 is a pure function of its arguments; code 123 also
-- reads the name file that dlpvalidate.names_dir points at, which may change
-- between statements. So the functions are STABLE: an IMMUTABLE label would
-- let the planner fold constant calls into cached plans and indexes that
-- outlive a change of the names.

-- Whether the candidate is accepted under the entity type code. Codes above
-- 2147483647 are passed as bigint.
CREATE FUNCTION dlp_valid(code integer, candidate text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'dlp_valid_int4' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_valid(code integer, candidate bytea) RETURNS boolean
  AS 'MODULE_PATHNAME', 'dlp_valid_int4' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_valid(code bigint, candidate text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'dlp_valid_int8' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_valid(code bigint, candidate bytea) RETURNS boolean
  AS 'MODULE_PATHNAME', 'dlp_valid_int8' LANGUAGE C STRICT STABLE PARALLEL SAFE;
-- The code as text: a number or a code's name in any case, dlp_valid('IBAN',
-- ...). A quoted literal takes this form, an integer the forms above.
CREATE FUNCTION dlp_valid(code text, candidate text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'dlp_valid_name' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_valid(code text, candidate bytea) RETURNS boolean
  AS 'MODULE_PATHNAME', 'dlp_valid_name' LANGUAGE C STRICT STABLE PARALLEL SAFE;

-- Why the candidate is accepted or rejected: the kind of fault ("accepted",
-- "length", "format", "date", "checksum", "component"), the 0-based byte
-- offset of the character at fault (NULL when no one character is) and a
-- short sentence (NULL when accepted).
CREATE FUNCTION dlp_explain(code integer, candidate text, OUT accepted boolean, OUT kind text,
                            OUT "position" integer, OUT detail text) RETURNS record
  AS 'MODULE_PATHNAME', 'dlp_explain_int4' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_explain(code integer, candidate bytea, OUT accepted boolean, OUT kind text,
                            OUT "position" integer, OUT detail text) RETURNS record
  AS 'MODULE_PATHNAME', 'dlp_explain_int4' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_explain(code bigint, candidate text, OUT accepted boolean, OUT kind text,
                            OUT "position" integer, OUT detail text) RETURNS record
  AS 'MODULE_PATHNAME', 'dlp_explain_int8' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_explain(code bigint, candidate bytea, OUT accepted boolean, OUT kind text,
                            OUT "position" integer, OUT detail text) RETURNS record
  AS 'MODULE_PATHNAME', 'dlp_explain_int8' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_explain(code text, candidate text, OUT accepted boolean, OUT kind text,
                            OUT "position" integer, OUT detail text) RETURNS record
  AS 'MODULE_PATHNAME', 'dlp_explain_name' LANGUAGE C STRICT STABLE PARALLEL SAFE;
CREATE FUNCTION dlp_explain(code text, candidate bytea, OUT accepted boolean, OUT kind text,
                            OUT "position" integer, OUT detail text) RETURNS record
  AS 'MODULE_PATHNAME', 'dlp_explain_name' LANGUAGE C STRICT STABLE PARALLEL SAFE;

-- Every entity type code that selects a validator, with its name and what
-- it identifies.
CREATE FUNCTION dlp_codes(OUT code integer, OUT name text, OUT description text)
  RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_codes' LANGUAGE C STRICT IMMUTABLE PARALLEL SAFE;

-- The candidates of the codes that their validators accept in a document:
-- code, offset (in bytes from the start of the document, from 0), length
-- (in bytes) and likelihood (low, medium or high, as dlpvalidate scan judges
-- it), ordered by offset, then code: every code's finding of a span, as scan
-- --overlaps gives them. Without codes, every code that selects a validator;
-- an empty array finds nothing. With a minimum likelihood, only the findings
-- of that level and above. For text, also char_offset and char_length: the
-- same in characters of the database's encoding, as substring() and
-- overlay() count (from 0: "FROM char_offset + 1").
CREATE FUNCTION dlp_find(document text, OUT code integer, OUT "offset" bigint, OUT length integer,
                         OUT likelihood text, OUT char_offset bigint, OUT char_length integer)
  RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_find' LANGUAGE C STRICT STABLE PARALLEL SAFE ROWS 10;
CREATE FUNCTION dlp_find(document text, codes integer[], OUT code integer, OUT "offset" bigint,
                         OUT length integer, OUT likelihood text, OUT char_offset bigint,
                         OUT char_length integer) RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_find' LANGUAGE C STRICT STABLE PARALLEL SAFE ROWS 10;
CREATE FUNCTION dlp_find(document text, codes integer[], min_likelihood text, OUT code integer,
                         OUT "offset" bigint, OUT length integer, OUT likelihood text,
                         OUT char_offset bigint, OUT char_length integer)
  RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_find' LANGUAGE C STRICT STABLE PARALLEL SAFE ROWS 10;
CREATE FUNCTION dlp_find(document bytea, OUT code integer, OUT "offset" bigint, OUT length integer,
                         OUT likelihood text) RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_find' LANGUAGE C STRICT STABLE PARALLEL SAFE ROWS 10;
CREATE FUNCTION dlp_find(document bytea, codes integer[], OUT code integer, OUT "offset" bigint,
                         OUT length integer, OUT likelihood text) RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_find' LANGUAGE C STRICT STABLE PARALLEL SAFE ROWS 10;
CREATE FUNCTION dlp_find(document bytea, codes integer[], min_likelihood text, OUT code integer,
                         OUT "offset" bigint, OUT length integer, OUT likelihood text)
  RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'dlp_find' LANGUAGE C STRICT STABLE PARALLEL SAFE ROWS 10;

-- The document with the findings of the codes replaced, as the tool's
-- redact writes them: 'mask' (the default: every letter and digit '*', the
-- separators kept, as many characters as before), 'label' ('[IBAN]'), 'hash'
-- (a pseudonym keyed with `key`: 'IBAN_3f2a9c41d0e7') or 'remove'. Without
-- codes, every code that selects a validator. The findings are dlp_find's with
-- the same codes and min_likelihood: every finding from 'low' by default, as
-- dlp_find gives them without a minimum (a masking view errs on the side of
-- hiding). For masking views:
--   CREATE VIEW customers_safe AS SELECT id, dlp_redact(notes) FROM customers;
--   ... dlp_redact(notes, min_likelihood => 'medium') ...
-- The minimum is a fifth argument with a default, not an overload: the calls
-- of one to four arguments stay what they were, and it can be given by name
-- alone, where an overload would need the style and key written out.
CREATE FUNCTION dlp_redact(document text, codes integer[] DEFAULT NULL, style text DEFAULT 'mask',
                           key bytea DEFAULT NULL, min_likelihood text DEFAULT 'low') RETURNS text
  AS 'MODULE_PATHNAME', 'dlp_redact' LANGUAGE C STABLE PARALLEL SAFE;
