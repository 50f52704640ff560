-- Code 123 and dlpvalidate.names_dir: the shipped list by default, another
-- directory set in the session, and only a superuser may set it.
\getenv abs_srcdir PG_ABS_SRCDIR
\set names_dir :abs_srcdir '/data/names'

SELECT dlp_valid(123, 'José García López') AS shipped, dlp_valid(123, 'Zebulón Quixote') AS test_list;
SELECT current_setting('dlpvalidate.names_dir') LIKE '/%/extension/dlpvalidate/' AS shipped_list;

-- The test list (a directory without its final '/'), read by the next
-- candidate; the shipped one back after RESET.
SET dlpvalidate.names_dir = :'names_dir';
SELECT dlp_valid(123, 'José García López') AS shipped, dlp_valid(123, 'Zebulón Quixote') AS test_list,
       dlp_valid(123, 'OTTILIE FARNSWORTH'::bytea) AS folded, dlp_valid(123, 'Quixote Zebulón') AS reversed;
SELECT * FROM dlp_explain(123, 'Ottilie Quixote');
RESET dlpvalidate.names_dir;
SELECT dlp_valid(123, 'José García López') AS shipped, dlp_valid(123, 'Zebulón Quixote') AS test_list;

-- A setting undone by ROLLBACK leaves the shipped list in use.
BEGIN;
SET LOCAL dlpvalidate.names_dir = :'names_dir';
SELECT dlp_valid(123, 'Zebulón Quixote') AS test_list;
ROLLBACK;
SELECT dlp_valid(123, 'José García López') AS shipped, dlp_valid(123, 'Zebulón Quixote') AS test_list;

-- A directory without the file: every name is rejected, until the setting
-- names a file again.
SET dlpvalidate.names_dir = '/nonexistent/';
SELECT dlp_valid(123, 'José García López') AS shipped;
RESET dlpvalidate.names_dir;
SELECT dlp_valid(123, 'José García López') AS shipped;

-- Paths the setting refuses.
SET dlpvalidate.names_dir = 'relative/dir';
DO $$
DECLARE
  detail text;
BEGIN
  PERFORM set_config('dlpvalidate.names_dir', '/' || repeat('d', 1006), false);
EXCEPTION WHEN invalid_parameter_value THEN
  GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
  RAISE NOTICE 'refused: %', detail;
END $$;
SELECT length(set_config('dlpvalidate.names_dir', '/' || repeat('d', 1005), false));
RESET dlpvalidate.names_dir;

-- Only a superuser sets it; anyone may judge names.
CREATE ROLE regress_dlpv_user;
SET ROLE regress_dlpv_user;
SET dlpvalidate.names_dir = :'names_dir';
SELECT dlp_valid(123, 'José García López') AS shipped;
RESET ROLE;
DROP ROLE regress_dlpv_user;
