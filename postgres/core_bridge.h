/*
 * The validators' core as the extension's C code sees it. Every function
 * here is C++ behind a C face and never throws: the PostgreSQL side, which
 * raises errors by longjmp, never has a C++ frame beneath it.
 */
#ifndef DLPVALIDATE_PG_CORE_BRIDGE_H
#define DLPVALIDATE_PG_CORE_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The code that reads the Spanish name file. */
#define DLPV_PG_NAMES_CODE 123u

/* Sets up the core for a server process: the name loader's one line of
 * standard output has nowhere to go in a backend, so it is dropped. */
void dlpv_pg_init(void);

/* The library's answer, 1 or 0; -1 if the core failed (it does not). The
 * candidate is never written: the core judges a copy where a code's
 * validator writes. */
int dlpv_pg_valid(uint32_t code, const unsigned char* text, int32_t text_len);

typedef struct DlpvPgExplanation {
  int accepted;
  int has_validator;
  const char* kind; /* static text: "accepted", "length", "format", ... */
  int32_t position; /* 0-based byte offset of the character at fault, or -1 */
  char detail[512]; /* empty when accepted */
} DlpvPgExplanation;

/* Why the code accepts or rejects the candidate. Returns 0 when the detail
 * could not be built (no memory), 1 otherwise. */
int dlpv_pg_explain(uint32_t code, const unsigned char* text, int32_t text_len,
                    DlpvPgExplanation* out);

/* A code as text: a decimal number or a code's name, in any case. Returns 1
 * with the code, -1 for digits past 4294967295, 0 for anything else. */
int dlpv_pg_parse_code(const char* text, size_t length, uint32_t* code);

/* The n-th (from 0) code that selects a validator, in code order, with its
 * name and description (static text). Returns 0 past the last. */
int dlpv_pg_code_at(size_t n, uint32_t* code, const char** name, const char** description);

/* The longest directory, with its final '/', that leaves room in the
 * library's path for the name file's name. */
size_t dlpv_pg_names_dir_max(void);

/* Points code 123 at the directory `dir` (ending in '/') and forgets the
 * name lists read so far, so that the next candidate reads the file there.
 * Returns 0, changing nothing, when the path is too long. */
int dlpv_pg_set_names_dir(const char* dir);

/* A compiled set of codes to find in documents, kept by the bridge. */
typedef struct DlpvPgMatcher DlpvPgMatcher;

typedef struct DlpvPgFinding {
  uint32_t code;
  uint64_t offset; /* bytes from the start of the document, from 0 */
  uint32_t length; /* bytes */
  int likelihood;  /* 0 low, 1 medium, 2 high, as `dlpvalidate scan` judges it */
} DlpvPgFinding;

/* Whether documents can be searched for the code: it selects a validator. */
int dlpv_pg_findable(uint32_t code);

/*
 * Sets `out` to the matcher of the `count` codes (findable ones, duplicates
 * allowed), compiled on first use and kept for the process; code 123 uses
 * the first names of the directory the core points at. `out` is NULL when
 * the codes can find nothing (code 123 alone, without first names). Returns
 * 0 with a message in `error` when the matcher cannot be built.
 */
int dlpv_pg_matcher(const uint32_t* codes, size_t count, DlpvPgMatcher** out, char* error,
                    size_t error_size);

/*
 * The findings of the candidates that start in [from, to) of the document,
 * ordered by offset, then code, judged with the bytes around that range as
 * context: every code's finding of a span, of likelihood `minimum` (0 low,
 * 1 medium, 2 high) and above. They stay valid until the next call. Returns
 * 0 when memory ran out, 1 otherwise.
 */
int dlpv_pg_find(const DlpvPgMatcher* matcher, const unsigned char* document, size_t size,
                 size_t from, size_t to, int minimum, const DlpvPgFinding** findings,
                 size_t* count);

/* The styles of dlp_redact, as the tool's redact names them. */
typedef enum DlpvPgRedactStyle {
  DLPV_PG_MASK,
  DLPV_PG_LABEL,
  DLPV_PG_HASH,
  DLPV_PG_REMOVE
} DlpvPgRedactStyle;

/*
 * The UTF-8 document written again with the findings dlpv_pg_find gives
 * from `minimum` up replaced (overlapping findings as one span); `key` is the HMAC key of the
 * hash style (key_size bytes, not empty), ignored by the others. The result
 * stays valid until the next call. Returns 0 when memory ran out, 1
 * otherwise.
 */
int dlpv_pg_redact(const DlpvPgMatcher* matcher, const unsigned char* document, size_t size,
                   int minimum, DlpvPgRedactStyle style, size_t keep_last, const unsigned char* key,
                   size_t key_size, const char** redacted, size_t* redacted_size);

#ifdef __cplusplus
}
#endif

#endif /* DLPVALIDATE_PG_CORE_BRIDGE_H */
