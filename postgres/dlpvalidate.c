/*
 * dlpvalidate for PostgreSQL: the validators as SQL functions, so that a
 * column is checked where it lives.
 *
 * This file is the PostgreSQL side: arguments, errors, the setting and
 * interrupts. The validators are reached through core_bridge.h only, whose
 * functions never throw, so that an error raised here (a longjmp) never
 * crosses a C++ frame.
 */
#include "postgres.h"

#include <string.h>

#include "catalog/pg_type.h"
#include "fmgr.h"
#include "funcapi.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/memutils.h"

#include "core_bridge.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(dlp_valid_int4);
PG_FUNCTION_INFO_V1(dlp_valid_int8);
PG_FUNCTION_INFO_V1(dlp_explain_int4);
PG_FUNCTION_INFO_V1(dlp_explain_int8);
PG_FUNCTION_INFO_V1(dlp_valid_name);
PG_FUNCTION_INFO_V1(dlp_explain_name);
PG_FUNCTION_INFO_V1(dlp_codes);
PG_FUNCTION_INFO_V1(dlp_find);
PG_FUNCTION_INFO_V1(dlp_redact);

void _PG_init(void);

/* The directory of spanish-name.txt for code 123, as set. */
static char* names_dir = NULL;
/* The directory the core was last pointed at, with its final '/'. */
static char names_dir_applied[MAXPGPATH + 2];
static bool names_dir_pointed = false;

static bool check_names_dir(char** newval, void** extra, GucSource source) {
  size_t length = strlen(*newval);

  if (!is_absolute_path(*newval)) {
    GUC_check_errdetail("dlpvalidate.names_dir must be an absolute path.");
    return false;
  }
  if (length + (length > 0 && (*newval)[length - 1] != '/') > dlpv_pg_names_dir_max() ||
      length >= MAXPGPATH) {
    GUC_check_errdetail("dlpvalidate.names_dir may hold at most %zu bytes before its final '/'.",
                        dlpv_pg_names_dir_max() - 1);
    return false;
  }
  return true;
}

/*
 * Points the core at the directory set, when it differs from the one in use;
 * the file itself is read by the next candidate of code 123. Done lazily so
 * that a SET undone before any such candidate costs nothing.
 */
static void apply_names_dir(void) {
  char dir[MAXPGPATH + 2];
  size_t length = strlen(names_dir);

  /* The setting's check keeps it shorter; the copy is bounded all the same. */
  if (length >= MAXPGPATH) elog(ERROR, "dlpvalidate.names_dir is too long");
  memcpy(dir, names_dir, length);
  if (length == 0 || dir[length - 1] != '/') dir[length++] = '/';
  dir[length] = '\0';
  if (names_dir_pointed && strcmp(dir, names_dir_applied) == 0) return;
  /* The setting's check keeps the path within the core's limit. */
  if (!dlpv_pg_set_names_dir(dir)) elog(ERROR, "dlpvalidate.names_dir is too long");
  memcpy(names_dir_applied, dir, length + 1);
  names_dir_pointed = true;
}

void _PG_init(void) {
  static char default_dir[MAXPGPATH];
  char share[MAXPGPATH];

  dlpv_pg_init();
  get_share_path(my_exec_path, share);
  snprintf(default_dir, sizeof default_dir, "%s/extension/dlpvalidate/", share);

  DefineCustomStringVariable("dlpvalidate.names_dir",
                             "Directory holding spanish-name.txt, read by code 123.",
                             "Only superusers can change this setting, as it makes the server "
                             "read a file of its filesystem.",
                             &names_dir, default_dir, PGC_SUSET, 0, check_names_dir, NULL, NULL);
  MarkGUCPrefixReserved("dlpvalidate");
}

/* Entity type codes are unsigned 32-bit numbers. */
static uint32 code_of(int64 code) {
  if (code < 0 || code > (int64)PG_UINT32_MAX)
    ereport(ERROR, (errcode(ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                    errmsg("entity type code %lld is out of range", (long long)code),
                    errdetail("Entity type codes run from 0 to 4294967295."),
                    errhint("Pass codes above 2147483647 as bigint.")));
  return (uint32)code;
}

/*
 * A code given as text: its number or its name, in any case (IBAN,
 * spain_dni), as the command-line tool takes it.
 */
static uint32 code_named(text* given) {
  uint32 code;
  const char* bytes = VARDATA_ANY(given);
  size_t length = VARSIZE_ANY_EXHDR(given);

  switch (dlpv_pg_parse_code(bytes, length, &code)) {
    case 1:
      return code;
    case -1:
      ereport(ERROR, (errcode(ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                      errmsg("entity type code %s is out of range", text_to_cstring(given)),
                      errdetail("Entity type codes run from 0 to 4294967295.")));
      break;
    default:
      ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                      errmsg("entity type code \"%s\" is neither a number nor a code's name",
                             text_to_cstring(given)),
                      errhint("dlp_codes() lists the codes with their names.")));
  }
  return 0;
}

/*
 * The candidate's bytes, handed to the core as they lie: it copies those of
 * the codes whose validators write, since a value may lie in a shared
 * buffer that must not change.
 */
static const unsigned char* candidate_for(uint32 code, struct varlena* value, int32* length) {
  *length = (int32)VARSIZE_ANY_EXHDR(value);
  if (code == DLPV_PG_NAMES_CODE) apply_names_dir();
  return (const unsigned char*)VARDATA_ANY(value);
}

static Datum valid(uint32 code, FunctionCallInfo fcinfo) {
  struct varlena* value = PG_GETARG_VARLENA_PP(1);
  int32 length;
  const unsigned char* text;
  int answer;

  /* Reading a long value out of TOAST can take a while. */
  CHECK_FOR_INTERRUPTS();
  text = candidate_for(code, value, &length);
  answer = dlpv_pg_valid(code, text, length);
  if (answer < 0) elog(ERROR, "dlpvalidate: the validator of code %u failed", code);
  PG_RETURN_BOOL(answer != 0);
}

Datum dlp_valid_int4(PG_FUNCTION_ARGS) { return valid(code_of(PG_GETARG_INT32(0)), fcinfo); }

Datum dlp_valid_int8(PG_FUNCTION_ARGS) { return valid(code_of(PG_GETARG_INT64(0)), fcinfo); }

Datum dlp_valid_name(PG_FUNCTION_ARGS) { return valid(code_named(PG_GETARG_TEXT_PP(0)), fcinfo); }

static Datum explain(uint32 code, FunctionCallInfo fcinfo) {
  struct varlena* value = PG_GETARG_VARLENA_PP(1);
  int32 length;
  const unsigned char* text;
  DlpvPgExplanation why;
  TupleDesc tupdesc;
  Datum values[4];
  bool nulls[4] = {false, false, false, false};

  if (get_call_result_type(fcinfo, NULL, &tupdesc) != TYPEFUNC_COMPOSITE)
    elog(ERROR, "dlp_explain must return a record");
  CHECK_FOR_INTERRUPTS();
  text = candidate_for(code, value, &length);
  if (!dlpv_pg_explain(code, text, length, &why))
    ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                    errdetail("dlp_explain could not describe the verdict.")));
  values[0] = BoolGetDatum(why.accepted != 0);
  values[1] = CStringGetTextDatum(why.kind);
  values[2] = Int32GetDatum(why.position);
  nulls[2] = why.position < 0;
  if (!why.has_validator)
    values[3] = CStringGetTextDatum("code selects no validator: every candidate is accepted");
  else if (why.detail[0] != '\0')
    values[3] = CStringGetTextDatum(why.detail);
  else
    nulls[3] = true;
  PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(BlessTupleDesc(tupdesc), values, nulls)));
}

Datum dlp_explain_int4(PG_FUNCTION_ARGS) { return explain(code_of(PG_GETARG_INT32(0)), fcinfo); }

Datum dlp_explain_int8(PG_FUNCTION_ARGS) { return explain(code_of(PG_GETARG_INT64(0)), fcinfo); }

Datum dlp_explain_name(PG_FUNCTION_ARGS) {
  return explain(code_named(PG_GETARG_TEXT_PP(0)), fcinfo);
}

Datum dlp_codes(PG_FUNCTION_ARGS) {
  ReturnSetInfo* rsinfo = (ReturnSetInfo*)fcinfo->resultinfo;
  uint32 code;
  const char* name;
  const char* description;

  InitMaterializedSRF(fcinfo, 0);
  for (size_t n = 0; dlpv_pg_code_at(n, &code, &name, &description); ++n) {
    Datum values[3];
    bool nulls[3] = {false, false, false};

    values[0] = Int32GetDatum((int32)code);
    values[1] = CStringGetTextDatum(name);
    values[2] = CStringGetTextDatum(description);
    tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, values, nulls);
  }
  return (Datum)0;
}

/*
 * A document is searched in pieces of this size, each with the bytes around
 * it as context, so that an interrupt is honoured between pieces and the
 * findings go into the tuplestore (which spills to disk) as they come.
 */
#define FIND_PIECE ((size_t)1 << 20)

/* The codes of the array: each one must select a validator. */
static uint32* codes_of(ArrayType* array, int* count) {
  Datum* elements;
  bool* nulls;
  uint32* codes;

  if (ARR_NDIM(array) > 1)
    ereport(ERROR, (errcode(ERRCODE_ARRAY_SUBSCRIPT_ERROR),
                    errmsg("the codes must be a one-dimensional array")));
  deconstruct_array(array, INT4OID, sizeof(int32), true, TYPALIGN_INT, &elements, &nulls, count);
  codes = palloc(sizeof(uint32) * (*count + 1));
  for (int i = 0; i < *count; ++i) {
    if (nulls[i])
      ereport(ERROR, (errcode(ERRCODE_NULL_VALUE_NOT_ALLOWED),
                      errmsg("the codes to find may not hold NULL")));
    /* No code above 2147483647 selects a validator, so there is no bigint form. */
    if (DatumGetInt32(elements[i]) < 0)
      ereport(ERROR, (errcode(ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                      errmsg("entity type code %d is out of range", DatumGetInt32(elements[i])),
                      errdetail("Entity type codes run from 0 to 4294967295.")));
    codes[i] = (uint32)DatumGetInt32(elements[i]);
    if (!dlpv_pg_findable(codes[i]))
      ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                      errmsg("code %u selects no validator: documents cannot be searched for it",
                             codes[i]),
                      errhint("dlp_codes() lists the codes that can be found.")));
  }
  return codes;
}

/* Every code that selects a validator, listed once per process. */
static const uint32* all_codes(int* count) {
  static uint32* codes = NULL;
  static int listed = 0;
  uint32 code;
  const char* name;
  const char* description;

  if (codes == NULL) {
    size_t n = 0;
    uint32* list;

    while (dlpv_pg_code_at(n, &code, &name, &description)) ++n;
    list = MemoryContextAlloc(TopMemoryContext, sizeof(uint32) * (n + 1));
    for (size_t i = 0; i < n; ++i) dlpv_pg_code_at(i, &list[i], &name, &description);
    listed = (int)n;
    codes = list;
  }
  *count = listed;
  return codes;
}

static const char* const kLikelihoods[] = {"low", "medium", "high"};

/* The level a name gives: low, medium or high. */
static int likelihood_of(const char* name) {
  for (int i = 0; i < 3; ++i)
    if (strcmp(name, kLikelihoods[i]) == 0) return i;
  ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("\"%s\" is no likelihood", name),
                  errhint("The likelihoods are low, medium and high.")));
  return 0;
}

Datum dlp_find(PG_FUNCTION_ARGS) {
  ReturnSetInfo* rsinfo = (ReturnSetInfo*)fcinfo->resultinfo;
  struct varlena* value;
  const unsigned char* document;
  size_t size;
  const uint32* codes;
  int count;
  bool names = false;
  DlpvPgMatcher* matcher;
  char error[256];
  int minimum = 0;
  /* The text forms also give each finding in characters of the database's
   * encoding, counted on from the finding before. */
  bool characters;
  size_t counted_bytes = 0;
  int64 counted_characters = 0;

  InitMaterializedSRF(fcinfo, 0);
  characters = rsinfo->setDesc->natts == 6;
  if (PG_NARGS() > 2) minimum = likelihood_of(text_to_cstring(PG_GETARG_TEXT_PP(2)));
  codes = PG_NARGS() > 1 ? codes_of(PG_GETARG_ARRAYTYPE_P(1), &count) : all_codes(&count);
  /* An empty list of codes finds nothing. */
  if (count == 0) return (Datum)0;
  for (int i = 0; i < count; ++i) names = names || codes[i] == DLPV_PG_NAMES_CODE;
  if (names) apply_names_dir();
  if (!dlpv_pg_matcher(codes, (size_t)count, &matcher, error, sizeof error))
    ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("dlpvalidate: %s", error)));
  if (matcher == NULL) return (Datum)0;

  /* Reading a long value out of TOAST can take a while. */
  CHECK_FOR_INTERRUPTS();
  value = PG_GETARG_VARLENA_PP(0);
  document = (const unsigned char*)VARDATA_ANY(value);
  size = VARSIZE_ANY_EXHDR(value);
  for (size_t from = 0; from < size; from += FIND_PIECE) {
    size_t to = size - from > FIND_PIECE ? from + FIND_PIECE : size;
    const DlpvPgFinding* findings;
    size_t found;

    CHECK_FOR_INTERRUPTS();
    if (!dlpv_pg_find(matcher, document, size, from, to, minimum, &findings, &found))
      ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                      errdetail("dlp_find could not search the document.")));
    for (size_t i = 0; i < found; ++i) {
      Datum values[6];
      bool nulls[6] = {false, false, false, false, false, false};
      size_t offset = (size_t)findings[i].offset;

      values[0] = Int32GetDatum((int32)findings[i].code);
      values[1] = Int64GetDatum((int64)findings[i].offset);
      values[2] = Int32GetDatum((int32)findings[i].length);
      values[3] = CStringGetTextDatum(kLikelihoods[findings[i].likelihood]);
      if (characters) {
        if (offset < counted_bytes) counted_bytes = 0, counted_characters = 0;
        counted_characters += pg_mbstrlen_with_len((const char*)document + counted_bytes,
                                                   (int)(offset - counted_bytes));
        counted_bytes = offset;
        values[4] = Int64GetDatum(counted_characters);
        values[5] = Int32GetDatum(
            pg_mbstrlen_with_len((const char*)document + offset, (int)findings[i].length));
      }
      tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, values, nulls);
    }
  }
  return (Datum)0;
}

/*
 * dlp_redact(document text, codes integer[] DEFAULT NULL, style text DEFAULT
 * 'mask', key bytea DEFAULT NULL, min_likelihood text DEFAULT 'low'): the
 * document with dlp_find's findings of the same codes and minimum replaced.
 * A catalog of four arguments (made before the minimum) calls it with
 * four: every finding, as it had.
 * A document in another encoding than UTF-8 is converted to UTF-8 and back,
 * so that a mask keeps the number of characters of the database's encoding.
 */
Datum dlp_redact(PG_FUNCTION_ARGS) {
  text* value;
  char* document;
  char* utf8;
  size_t size;
  const uint32* codes;
  int count;
  bool names = false;
  DlpvPgMatcher* matcher = NULL;
  DlpvPgRedactStyle style = DLPV_PG_MASK;
  const unsigned char* key = NULL;
  size_t key_size = 0;
  const char* redacted;
  size_t redacted_size;
  char* result;
  char error[256];
  int minimum = 0;

  if (PG_ARGISNULL(0)) PG_RETURN_NULL();
  if (PG_NARGS() > 4 && !PG_ARGISNULL(4))
    minimum = likelihood_of(text_to_cstring(PG_GETARG_TEXT_PP(4)));
  if (!PG_ARGISNULL(2)) {
    char* name = text_to_cstring(PG_GETARG_TEXT_PP(2));

    if (strcmp(name, "mask") == 0)
      style = DLPV_PG_MASK;
    else if (strcmp(name, "label") == 0)
      style = DLPV_PG_LABEL;
    else if (strcmp(name, "hash") == 0)
      style = DLPV_PG_HASH;
    else if (strcmp(name, "remove") == 0)
      style = DLPV_PG_REMOVE;
    else
      ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                      errmsg("dlp_redact: unknown style \"%s\"", name),
                      errhint("The styles are mask, label, hash and remove.")));
  }
  if (style == DLPV_PG_HASH) {
    bytea* secret;

    if (PG_ARGISNULL(3))
      ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                      errmsg("dlp_redact: the hash style needs a key"),
                      errhint("A pseudonym without a secret key can be guessed: pass the key "
                              "as the fourth argument.")));
    secret = PG_GETARG_BYTEA_PP(3);
    key = (const unsigned char*)VARDATA_ANY(secret);
    key_size = VARSIZE_ANY_EXHDR(secret);
    if (key_size == 0)
      ereport(ERROR,
              (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("dlp_redact: the key is empty")));
  }
  codes = PG_ARGISNULL(1) ? all_codes(&count) : codes_of(PG_GETARG_ARRAYTYPE_P(1), &count);
  for (int i = 0; i < count; ++i) names = names || codes[i] == DLPV_PG_NAMES_CODE;
  if (names) apply_names_dir();
  if (count > 0 && !dlpv_pg_matcher(codes, (size_t)count, &matcher, error, sizeof error))
    ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("dlpvalidate: %s", error)));

  CHECK_FOR_INTERRUPTS();
  value = PG_GETARG_TEXT_PP(0);
  document = VARDATA_ANY(value);
  size = VARSIZE_ANY_EXHDR(value);
  utf8 = (char*)pg_do_encoding_conversion((unsigned char*)document, (int)size,
                                          GetDatabaseEncoding(), PG_UTF8);
  if (utf8 != document) size = strlen(utf8);
  if (!dlpv_pg_redact(matcher, (const unsigned char*)utf8, size, minimum, style, 0, key, key_size,
                      &redacted, &redacted_size))
    ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                    errdetail("dlp_redact could not redact the document.")));
  result = (char*)pg_do_encoding_conversion((unsigned char*)redacted, (int)redacted_size, PG_UTF8,
                                            GetDatabaseEncoding());
  if (result != redacted) redacted_size = strlen(result);
  PG_RETURN_TEXT_P(cstring_to_text_with_len(result, (int)redacted_size));
}
